/*
 * Loads awkward pages into a web view and checks that they finish, fail cleanly or draw as
 * expected. The fixture puts a 320 by 480 web view in a window, and `load` serves a body from a
 * local fake server, starts the request and runs the main loop until it is idle. By then the
 * delegate has written the outcome into `events`, which `load` empties beforehand. Drawing is
 * judged from a snapshot by counting or probing pixels, so the helpers sort colors by loose ranges
 * rather than exact values.
 */
#include "kit/base/Text.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/ScrollView.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "kit/web/HtmlDocument.h"
#include "kit/web/HtmlSource.h"
#include "kit/web/WebView.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using test::FakeReply;

// Pages written by others, good and bad, loaded the way the app loads them.
class Outcome : public kit::WebViewDelegate,
                public kit::WebViewDelegate::WebViewDidFinishLoad,
                public kit::WebViewDelegate::DidFailLoadWithError {
public:
    // Outcomes are kept as strings in order, so comparing the whole list also catches a second
    // finish or a failure after a finish.
    void webViewDidFinishLoad(kit::WebView&) override { events.push_back("finish"); }
    void didFailLoadWithError(kit::WebView&, const kit::WebViewError& error) override {
        events.push_back(error.code == kit::WebViewError::Code::TooLarge ? "fail too large"
                                                                         : "fail");
    }

    std::vector<std::string> events;
};

// A count of zero or less gives an empty string.
std::string repeated(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// Makes a PNG of one flat color. The top byte of `argb` is alpha, so 0xFFFF0000 is opaque red. If
// encoding fails the result is empty, and the test sees a picture that never draws. The pixel
// count is worked out as an int, so keep the sizes modest.
std::string pngBytes(int width, int height, std::uint32_t argb) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
    return kit::Image::fromPixels(width, height, pixels)->pngData().value_or("");
}

// The content type is replaced after `text` builds the reply, so the default carries no charset
// and the page itself has to settle it.
FakeReply page(std::string body, std::string contentType = "text/html") {
    FakeReply reply = FakeReply::text(std::move(body));
    reply.contentType = std::move(contentType);
    return reply;
}

// Mid-gray with three equal channels. The range leaves out black text and white background, but
// the softened edges of letters can still match, which is why `longestGrayRun` looks at length
// rather than count.
bool isGray(const kit::Pixel& p) {
    return p.a > 128 && p.r > 90 && p.r < 200 && p.r == p.g && p.g == p.b;
}

// The longest run of gray pixels along a row: a frame's edge, where text has only short ones.
int longestGrayRun(const kit::Image& image) {
    int longest = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // The run starts again on each row and drops to zero at the first pixel that is not gray,
        // so gray at the end of one row never joins gray at the start of the next.
        int run = 0;
        for (int x = 0; x < image.pixelWidth(); ++x) {
            run = isGray(image.pixelAt(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Members are initialized in the order they are declared, so the data root, clock and server exist
// before the constructor body builds the views, and they are destroyed after them.
class WebViewHostilePageTest : public ::testing::Test {
protected:
    WebViewHostilePageTest() {
        window = kit::Window::create(kit::Rect{0, 0, 320, 480});
        webView = kit::WebView::create(kit::Rect{0, 0, 320, 480});
        webView->setTimeoutSeconds(5);
        // `outcome` already exists here because its member initializer runs before this body.
        webView->setDelegate(outcome);
        window->addSubview(webView);
    }

    // Loads the page served at `path` and waits for its outcome.
    void load(const std::string& path, FakeReply reply) {
        // The reply must be in place before the request starts. Old events are cleared from
        // `outcome` alone, so a test that installs another delegate has to drive the load itself.
        server.setReply("GET", path, std::move(reply));
        outcome->events.clear();
        // `setReply` takes the path with its leading slash and `url` without it, so "/table.html"
        // becomes "table.html" here.
        webView->loadRequest(server.url(path.substr(1)));
        kit::RunLoop::main().runUntilIdle();
    }

    // Pending layout is settled first, so the picture shows the current frame and offset. At scale
    // 1 the tests read pixel coordinates as points.
    std::shared_ptr<kit::Image> snapshot() {
        window->layoutIfNeeded();
        return webView->snapshot(1, true);
    }

    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::FakeHttpServer server;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::WebView> webView;
};

TEST_F(WebViewHostilePageTest, HostilePagesAreShownAndDrawn) {
    // `shown` is text inside or after the troublesome part, so finding it proves that parsing and
    // layout got that far. Tables and list items are left unclosed 2000 levels deep, while the
    // divs and spans are closed.
    const struct {
        std::string_view name;
        std::string html, shown;
    } cases[] = {
        {"far negative colspan", "<table><tr><td>a<td>b<tr><td colspan=-100000000>n</table>", "n"},
        {"huge spans", "<table><tr><td colspan=1000000 rowspan=99999999>n<td>m</table>", "m"},
        {"colspan minus one", "<table><tr><td>a<td>b<tr><td colspan=-1>n</table>", "n"},
        {"nested tables", repeated("<table><tr><td>", 2000) + "deep", "deep"},
        {"nested list items", repeated("<ul><li>", 2000) + "deep", "deep"},
        {"nested divs", repeated("<div>", 2000) + "deep" + repeated("</div>", 2000), "deep"},
        {"nested spans", repeated("<span>", 2000) + "deep" + repeated("</span>", 2000), "deep"},
        {"huge font",
         "<p style='font-size:100000px'>big</p><p style='font-size:-5px'>small</p>",
         "small"},
        {"long word", "<p>" + std::string(200000, 'w') + "</p><p>after</p>", "after"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load("/hostile.html", page(c.html));
        EXPECT_EQ(outcome->events, std::vector<std::string>{"finish"});
        EXPECT_NE(webView->displayedText().find(c.shown), std::string::npos);
        EXPECT_GT(webView->contentHeight(), 0);
        // Scrolling to the middle makes the snapshot draw a part of the page other than its top,
        // where the very tall or deep cases could go wrong.
        webView->setContentOffsetY(webView->contentHeight() / 2);
        EXPECT_TRUE(snapshot());
    }
}

TEST_F(WebViewHostilePageTest, PageOverTheCapFailsItsLoad) {
    // One byte past the cap is the smallest page that must fail. The same size is tried over the
    // network and then as a string, since both ways in must keep the limit.
    load("/large.html", page(std::string(kit::HtmlSource::kMaxPageBytes + 1, 'x')));
    EXPECT_EQ(outcome->events, std::vector<std::string>{"fail too large"});
    EXPECT_FALSE(webView->isLoading());

    // The string load does not go through `load`, so the earlier failure has to be cleared by hand
    // or it would be counted again.
    outcome->events.clear();
    webView->loadHTMLString(std::string(kit::HtmlSource::kMaxPageBytes + 1, 'x'), "");
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome->events, std::vector<std::string>{"fail too large"});
    EXPECT_FALSE(webView->document());
}

TEST_F(WebViewHostilePageTest, PageReadsInTheCharsetItDeclares) {
    const std::string chinese = "卡牌数据免费云端保存";
    // GB18030 encodes these characters with the same bytes as GBK, so its encoder can supply the
    // GBK pages. Should encoding fail, the pages come out empty and the search for the text fails.
    const std::string gbk = kit::text::encodeGb18030(chinese).value_or("");
    const struct {
        std::string_view name;
        FakeReply reply;
    } cases[] = {{"meta", page("<meta charset=gbk><p>" + gbk + "</p>")},
                 {"header", page("<p>" + gbk + "</p>", "text/html; charset=GBK")},
                 {"undeclared UTF-8", page("<p>" + chinese + "</p>")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load("/page.html", c.reply);
        const std::string shown = webView->displayedText();
        EXPECT_NE(shown.find(chinese), std::string::npos) << shown;
        // Correct text is not enough: a character the font lacks would still be found in the
        // string, so the glyphs are counted too.
        EXPECT_EQ(kit::unknownGlyphCount(shown, kit::TextStyle{}), 0);
    }
}

TEST_F(WebViewHostilePageTest, TableBorderZeroDrawsNoFrame) {
    for (const std::string_view border : {"0", "1"}) {
        SCOPED_TRACE(border);
        load("/table.html",
             page("<table border='" + std::string(border) +
                  "'><tr><td>cell</td><td>other</td></tr></table>"));
        // Both sides are booleans, so this checks two things: border 1 must give a gray run longer
        // than 20 pixels, and border 0 must not.
        EXPECT_EQ(longestGrayRun(*snapshot()) > 20, border == "1");
    }
}

TEST_F(WebViewHostilePageTest, PagesFitThePhoneAndWhatOverflowsScrollsSideways) {
    server.setReply("GET", "/wide.png", [] {
        FakeReply picture;
        picture.body = pngBytes(1000, 500, 0xFFFF0000);
        picture.contentType = "image/png";
        return picture;
    }());
    // Without a body margin the picture starts at the top left corner, which the pixel positions
    // below depend on. The `pre` text is 18 characters repeated 40 times, 720 on one line, far
    // wider than the view.
    load("/fit.html",
         page("<body style='margin:0'><img src='wide.png'>"
              "<pre>" +
              repeated("long line of code ", 40) + "</pre></body>"));
    EXPECT_EQ(outcome->events, std::vector<std::string>{"finish"});
    const auto image = snapshot();
    // The picture is the view's width and keeps its shape: 320 by 160.
    EXPECT_TRUE(image->pixelAt(310, 150).r > 200);
    // White also has a high red value, so green must be low as well before the pixel counts as
    // red. Row 170 lies below a picture 160 high.
    EXPECT_FALSE(image->pixelAt(310, 170).r > 200 && image->pixelAt(310, 170).g < 60);
    // The code wraps; only the space at a line's end may hang past the edge.
    EXPECT_LE(webView->scrollView()->contentSize().width, 320 + 12);

    load("/wide.html", page("<div style='width:900px'>wide</div>"));
    window->layoutIfNeeded();
    EXPECT_GE(webView->scrollView()->contentSize().width, 900);
    // A finger dragged to the left brings what lies past the right edge.
    window->sendTouch(1, kit::TouchPhase::Began, {300, 200});
    // Ten steps of 25 points take the finger from 300 to 50, or 250 points. The check asks for
    // more than 150, leaving slack, and the page has at least 580 points to scroll.
    for (int i = 1; i <= 10; ++i) {
        clock.advance(1.0 / 60);
        window->sendTouch(1, kit::TouchPhase::Moved, {300 - 25.0 * i, 200});
    }
    clock.advance(0.2);
    window->sendTouch(1, kit::TouchPhase::Ended, {50, 200});
    EXPECT_GT(webView->scrollView()->contentOffset().x, 150);
}

TEST_F(WebViewHostilePageTest, PicturesAnsweringInOneTurnShareOneLayout) {
    // The pictures have no size in the markup, so their arrival changes the layout. Separate paths
    // make twenty separate pictures.
    std::string html;
    for (int i = 0; i < 20; ++i) {
        const std::string path = "/pic" + std::to_string(i) + ".png";
        FakeReply picture;
        picture.body = pngBytes(10, 10, 0xFF00FF00);
        picture.contentType = "image/png";
        server.setReply("GET", path, picture);
        html += "<p>Line <img src='" + path.substr(1) + "'></p>";
    }
    load("/pictures.html", page(html));
    ASSERT_TRUE(webView->document());
    EXPECT_EQ(webView->document()->pendingImageCount(), 0);

    // The second time every picture answers from memory, all at once.
    load("/pictures.html", page(html));
    ASSERT_TRUE(webView->document());
    EXPECT_EQ(webView->document()->pendingImageCount(), 0);
    // One layout puts the page up and one more takes in all twenty pictures. A layout for each
    // picture would bring the count to 21.
    EXPECT_EQ(webView->document()->layoutCountForTesting(), 2);
}

}  // namespace

namespace {

TEST_F(WebViewHostilePageTest, LinkedStylesheetsFromThePagesOwnServerApply) {
    test::FakeHttpServer elsewhere;
    // The import is relative to the stylesheet, not the page, so it must resolve to /css/more.css.
    FakeReply own = FakeReply::text("@import 'more.css'; p { background: #f00 }");
    own.contentType = "text/css";
    server.setReply("GET", "/css/site.css", own);
    server.setReply("GET", "/css/more.css", FakeReply::text("h1 { display: none }"));
    // This sheet is linked last and would turn the paragraph blue if it were applied.
    elsewhere.setReply("GET", "/other.css", FakeReply::text("p { background: #00f }"));
    load("/page.html",
         page("<link rel='stylesheet' href='css/site.css'>"
              "<link rel='stylesheet' href='" +
              elsewhere.url("other.css") +
              "'>"
              "<h1 style='height:200px'>Hidden</h1><p style='height:40px'>Red</p>"));
    EXPECT_EQ(outcome->events, std::vector<std::string>{"finish"});
    const auto image = snapshot();
    // Row 30 falls in the 40 point paragraph only if the 200 point heading is gone, so a red pixel
    // here proves both the linked sheet and its import took effect.
    const kit::Pixel inside = image->pixelAt(100, 30);
    EXPECT_TRUE(inside.r > 200 && inside.g < 60 && inside.b < 60);
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    EXPECT_EQ(server.requestsTo("/css/more.css").size(), 1u);
}

}  // namespace

namespace {

// Dark in all three channels, so pure red or blue does not count as ink.
bool isInk(const kit::Pixel& p) {
    return p.a > 128 && p.r < 160 && p.g < 160 && p.b < 160;
}

int countPixels(const kit::Image& image, bool (*test)(const kit::Pixel&)) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            count += test(image.pixelAt(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WebViewHostilePageTest, MissingPictureShowsItsAltTextOrNothing) {
    // No reply is set for missing.png, and page.html is the page itself, which arrives but cannot
    // be decoded as a picture. Either way the page must still finish.
    const struct {
        std::string_view name, html;
        bool ink;
    } cases[] = {{"alt", "<img src='missing.png' alt='Chart of the sales'>", true},
                 {"alt, sized", "<img src='missing.png' width=200 height=40 alt='Chart'>", true},
                 {"not a picture", "<img src='page.html' alt='Chart of the sales'>", true},
                 {"no alt", "<img src='missing.png' width=200 height=40>", false},
                 {"empty alt", "<img src='missing.png' alt=''>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load("/page.html", page("<body style='margin:0'>" + std::string(c.html) + "</body>"));
        EXPECT_EQ(outcome->events, std::vector<std::string>{"finish"});
        // More than 20 dark pixels counts as text. A sized picture without alt text must leave its
        // box bare.
        EXPECT_EQ(countPixels(*snapshot(), isInk) > 20, c.ink);
    }
}

}  // namespace

namespace {

// The rightmost inked column in each run of inked rows, top to bottom.
std::vector<int> lineEnds(const kit::Image& image) {
    std::vector<int> ends;
    bool inLine = false;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // -1 marks a row without ink, since column 0 is a valid right edge.
        int right = -1;
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (isInk(image.pixelAt(x, y))) {
                right = x;
            }
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            ends.push_back(right);
            inLine = true;
        }
        // Rows of one line end at different columns, and the widest wins: ends of 40, 52 and 47
        // leave a single entry of 52. A blank row closes the run, so a letter with a vertical gap,
        // such as i, could split a line in two.
        ends.back() = std::max(ends.back(), right);
    }
    return ends;
}

TEST_F(WebViewHostilePageTest, CodeKeepsItsColumns) {
    // The letters l and M have no gaps from top to bottom, so each line of text gives one entry in
    // `lineEnds`.
    load("/code.html",
         page("<body style='margin:0'><pre>llllllllll</pre><pre>MMMMMMMMMM</pre>"
              "<p style='font-family:\"Courier New\", monospace'>llllllllll</p>"
              "<p>llllllllll</p><p>MMMMMMMMMM</p></body>"));
    const auto ends = lineEnds(*snapshot());
    // The entries follow page order: l and M in `pre`, l in the monospace paragraph, then l and M
    // in plain paragraphs. The count is asserted before they are indexed.
    ASSERT_EQ(ends.size(), 5u);
    // Ten narrow and ten wide letters must end at nearly the same column. The 3 pixels allow for
    // the blank space inside a letter's cell.
    EXPECT_NEAR(ends[0], ends[1], 3);
    EXPECT_NEAR(ends[0], ends[2], 3);
    // Plain paragraphs must stay proportional, or the checks above would pass with one fixed-width
    // font everywhere.
    EXPECT_GT(ends[4], ends[3] * 2);
}

}  // namespace

namespace {

class FinishWatch : public Outcome {
public:
    void webViewDidFinishLoad(kit::WebView& webView) override {
        // The base call keeps the "finish" entry that the test compares.
        Outcome::webViewDidFinishLoad(webView);
        heightAtFinish = webView.contentHeight();
    }

    // A negative height means the page never finished.
    double heightAtFinish = -1;
};

TEST_F(WebViewHostilePageTest, PicturesReserveTheirSpaceAndKeepTheirShape) {
    auto watch = std::make_shared<FinishWatch>();
    // This replaces the fixture's `outcome`, so the load is driven by hand and the events are read
    // from `watch`.
    webView->setDelegate(watch);
    FakeReply picture;
    picture.body = pngBytes(1000, 500, 0xFFFF0000);
    picture.contentType = "image/png";
    server.setReply("GET", "/big.png", picture);
    server.setReply("GET",
                    "/page.html",
                    page("<body style='margin:0'><img src='big.png' width='1000' height='500'>"
                         "<p>After</p></body>"));
    webView->loadRequest(server.url("page.html"));
    kit::RunLoop::main().runUntilIdle();
    ASSERT_EQ(watch->events, std::vector<std::string>{"finish"});
    // Laid out before the picture came, with its room already kept: nothing moves after.
    EXPECT_DOUBLE_EQ(watch->heightAtFinish, webView->contentHeight());
    const auto image = snapshot();
    EXPECT_GT(image->pixelAt(310, 150).r, 200);
    EXPECT_FALSE(image->pixelAt(310, 170).r > 200 && image->pixelAt(310, 170).g < 60);
    // The 1000 by 500 attributes shrink to 320 by 160, plus one paragraph. Keeping the height of
    // 500 as written would go well past 250.
    EXPECT_LT(webView->contentHeight(), 250);
}

}  // namespace

namespace {

TEST_F(WebViewHostilePageTest, NarrowerViewLaysThePageOutAgainOffMain) {
    load("/page.html", page("<p>" + repeated("words that wrap ", 60) + "</p>"));
    // Read before the frame changes, as the height to compare with.
    const double wide = webView->contentHeight();
    webView->setFrame({0, 0, 200, 480});
    window->layoutIfNeeded();
    ASSERT_TRUE(webView->document());
    // Layout must still be running after `layoutIfNeeded` returns, which shows that the resize did
    // not wait for it. The loop then runs it to the end.
    EXPECT_TRUE(webView->document()->isLayingOut());
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(webView->document()->isLayingOut());
    // Going from 320 to 200 points wide needs roughly 1.6 times as many lines, so a growth of 1.3
    // leaves room for margins and uneven wrapping.
    EXPECT_GT(webView->contentHeight(), wide * 1.3);
    EXPECT_DOUBLE_EQ(webView->scrollView()->contentSize().width, 200);
    EXPECT_DOUBLE_EQ(webView->scrollView()->contentSize().height, webView->contentHeight());
}

}  // namespace
