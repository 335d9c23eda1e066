/*
 * Exercises a web view's loading, delegate calls, drawing and touch handling against a local fake
 * server. `RecordingDelegate` turns each call it receives into a string in `events`, and the tests
 * compare those strings to pin down both what happened and in which order. Loads are started
 * directly and then carried through by running the main loop until it is idle, so checks placed
 * before that run see just the synchronous part. Its `refuse` and `finished` hooks let a test
 * steer a decision or look at the view in the middle of a load. Drawing is checked by classifying
 * snapshot pixels as ink, red or link blue.
 */
#include "kit/web/WebView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/ScrollView.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "kit/web/HtmlDocument.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::FakeReply;

// Any other navigation type still gets a name, so an unexpected one shows up as readable text in a
// failed comparison.
std::string navigationName(kit::WebViewNavigationType type) {
    return type == kit::WebViewNavigationType::LinkClicked ? "link"
           : type == kit::WebViewNavigationType::Other     ? "other"
                                                           : "another kind";
}

// The words become part of the expected event strings, so changing one means changing the tests
// that spell it out. With no default case, a compiler can warn when a new code is added; a value
// outside the enum falls through to "?".
std::string codeName(kit::WebViewError::Code code) {
    switch (code) {
        case kit::WebViewError::Code::UnsupportedUrl:
            return "unsupported";
        case kit::WebViewError::Code::CannotConnect:
            return "cannot connect";
        case kit::WebViewError::Code::TimedOut:
            return "timed out";
        case kit::WebViewError::Code::HttpStatus:
            return "status";
        case kit::WebViewError::Code::TooManyRedirects:
            return "redirects";
        case kit::WebViewError::Code::Cancelled:
            return "cancelled";
        case kit::WebViewError::Code::TooLarge:
            return "too large";
    }
    return "?";
}

// Writes down everything the web view asks and tells, and refuses what `refuse` says.
class RecordingDelegate : public kit::WebViewDelegate,
                          public kit::WebViewDelegate::ShouldStartLoadWithRequest,
                          public kit::WebViewDelegate::WebViewDidStartLoad,
                          public kit::WebViewDelegate::WebViewDidFinishLoad,
                          public kit::WebViewDelegate::DidFailLoadWithError {
public:
    bool shouldStartLoadWithRequest(kit::WebView&,
                                    const std::string& url,
                                    kit::WebViewNavigationType type) override {
        // The question is recorded before `refuse` is consulted, so a refused load still leaves
        // its "ask" entry.
        events.push_back("ask " + navigationName(type) + " " + url);
        // An unset `refuse` allows everything. The result is inverted because the web view expects
        // true for going ahead.
        return !(refuse && refuse(url));
    }
    void webViewDidStartLoad(kit::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(kit::WebView&) override {
        // The event is recorded before the hook runs, so the hook already sees "finish" in the
        // list.
        events.push_back("finish");
        if (finished) {
            finished();
        }
    }
    void didFailLoadWithError(kit::WebView&, const kit::WebViewError& error) override {
        // The status is added only when positive, giving "fail status 404" for an HTTP error but
        // plain "fail cannot connect" where there is none.
        events.push_back("fail " + codeName(error.code) +
                         (error.status > 0 ? " " + std::to_string(error.status) : ""));
    }

    // Returns true to refuse the address, the opposite of the delegate method's own result.
    std::function<bool(const std::string&)> refuse;
    // Runs inside the finish callback, while pictures may still be on their way.
    std::function<void()> finished;
    std::vector<std::string> events;
};

// Makes a PNG of one flat color, with alpha in the top byte of `argb`. A failed encoding gives an
// empty body rather than stopping the test.
std::string pngBytes(int width, int height, std::uint32_t argb) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
    return kit::Image::fromPixels(width, height, pixels)->pngData().value_or("");
}

// Loose limits let slightly blended pixels count, while white is ruled out by its high green and
// blue.
bool isRed(const kit::Pixel& p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}

// Matches the blue borders in the box test as well as link text.
bool isLinkBlue(const kit::Pixel& p) {
    return p.b > 180 && p.r < 80 && p.g < 80;
}

// Every channel must be below 160, so nothing that passes `isRed` or `isLinkBlue` is ink. Tests
// use this to tell plain text from links and pictures.
bool isInk(const kit::Pixel& p) {
    return p.a > 128 && p.r < 160 && p.g < 160 && p.b < 160;
}

// Rows with dark pixels, as runs of [first, last].
std::vector<std::pair<int, int>> inkBands(const kit::Image& image) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        bool ink = false;
        // One dark pixel is enough to mark the row, so the scan stops there.
        for (int x = 0; x < image.pixelWidth() && !ink; ++x) {
            ink = isInk(image.pixelAt(x, y));
        }
        if (!ink) {
            continue;
        }
        // A row extends the last band only when it follows directly on it. Dark rows 10, 11, 12
        // and 30 give [10, 12] and [30, 30].
        if (!bands.empty() && bands.back().second == y - 1) {
            bands.back().second = y;
        } else {
            bands.push_back({y, y});
        }
    }
    return bands;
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

// The members above the views are built first and destroyed last, so the server and clock outlive
// the window and web view. The delegate is ready before the constructor body hands it over.
class WebViewTest : public ::testing::Test {
protected:
    WebViewTest() {
        window = kit::Window::create(kit::Rect{0, 0, 320, 480});
        webView = kit::WebView::create(kit::Rect{0, 0, 320, 480});
        webView->setTimeoutSeconds(2);
        webView->setDelegate(delegate);
        window->addSubview(webView);
    }

    std::shared_ptr<kit::Image> snapshot() {
        // Layout is settled before drawing, so changes made just before the call are in the
        // picture.
        window->layoutIfNeeded();
        auto image = webView->snapshot(1, true);
        // Setting KIT_SNAPSHOT_DIR saves the pictures for looking at by eye. The write's result is
        // dropped on purpose, so a bad directory does not fail a test.
        if (const char* dir = std::getenv("KIT_SNAPSHOT_DIR"); dir != nullptr && image) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The name comes from the running test, for example WebViewTest.ScriptsDoNothing.png,
            // so a test that takes several snapshots writes to the same path each time.
            const std::string name =
                std::string(info->test_suite_name()) + "." + info->name() + ".png";
            (void)kit::files::writeAtomically(std::filesystem::path(dir) / name,
                                              image->pngData().value_or(""));
        }
        return image;
    }

    // Down and up come at the same point with no clock step between them, so nothing here can pass
    // for a drag. The web view fills the window from its origin, so window points are also view
    // points.
    void tap(kit::Point point) {
        window->sendTouch(1, kit::TouchPhase::Began, point);
        window->sendTouch(1, kit::TouchPhase::Ended, point);
    }

    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::FakeHttpServer server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::WebView> webView;
};

TEST_F(WebViewTest, DrawsHeadingParagraphAndThePictureOnceItArrives) {
    FakeReply picture;
    picture.body = pngBytes(60, 40, 0xFFFF0000);
    picture.contentType = "image/png";
    // The delay keeps the picture pending when the page finishes, which is the state the hook
    // below looks at.
    picture.delaySeconds = 0.2;
    server.setReply("GET", "/site/pic.png", picture);
    webView->loadHTMLString(
        "<html><body><h1>Hg</h1><p>Hg</p><p><a href='next.html'>Next</a></p>"
        "<img src='pic.png'></body></html>",
        server.url("site/index.html"));
    // The loop has not run yet, so asking and starting must both happen inside `loadHTMLString`
    // itself.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"ask other " + server.url("site/index.html"), "start"}));

    // The page is finished once it is laid out and shown; the picture is still on its way.
    int pendingAtFinish = -1;
    // Starting at -1 tells a callback that never ran from a real count of zero.
    int redAtFinish = -1;
    delegate->finished = [&] {
        // A failed ASSERT leaves only this lambda, not the test. The values then stay at -1 and
        // the checks after the loop fail too.
        ASSERT_TRUE(webView->document());
        EXPECT_FALSE(webView->isLoading());
        pendingAtFinish = webView->document()->pendingImageCount();
        redAtFinish = countPixels(*snapshot(), isRed);
    };
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(pendingAtFinish, 1);
    EXPECT_EQ(redAtFinish, 0);
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(webView->document()->pendingImageCount(), 0);
    const auto image = snapshot();
    // The picture has 60 by 40, or 2400, pixels, and 2160 of them must be red. The rest allows for
    // blended edges.
    EXPECT_GE(countPixels(*image, isRed), 60 * 40 * 9 / 10);

    // Heading and paragraph, top to bottom: the same letters, the heading larger. The link is
    // blue, not ink.
    const auto bands = inkBands(*image);
    // Two bands means the heading and the paragraph alone. The count is asserted first because
    // both are indexed next.
    ASSERT_EQ(bands.size(), 2u);
    const int heading = bands[0].second - bands[0].first;
    const int paragraph = bands[1].second - bands[1].first;
    // Hg has both a tall letter and one that hangs below the line, so a band's height follows the
    // font size. A paragraph value of 12 would need a heading above 18.
    EXPECT_GT(heading, paragraph * 3 / 2);
    EXPECT_GT(countPixels(*image, isLinkBlue), 20);
    EXPECT_GT(webView->contentHeight(), 150);
    EXPECT_NE(webView->displayedText().find("Next"), std::string::npos);
}

TEST_F(WebViewTest, TappedLinkAsksWithTheResolvedAddressAndLoadsWhenAllowed) {
    server.setReply("GET", "/dir/next.html", FakeReply::text("<p>Second page</p>"));
    // With no margin and blocks 40 points high, the first link covers rows 0 to 40, the second 40
    // to 80, and the plain text lies below. The spaces around the first address must be trimmed
    // before it is resolved.
    const std::string page =
        "<body style='margin:0'>"
        "<a href=' next.html?x=1 ' style='display:block;height:40px'>Next</a>"
        "<a href='http://card:123/' style='display:block;height:40px'>Card</a>"
        "<p>No link here</p></body>";
    // `asked` is how the events must begin after the tap, and a null `requested` means that
    // nothing may reach the server.
    struct Case {
        const char* name;
        kit::Point point;
        std::vector<std::string> asked;
        bool refused;
        const char* requested;
    };
    const std::string base = server.url("dir/page.html");
    const Case cases[] = {
        {"relative link",
         {10, 10},
         {"ask link " + server.url("dir/next.html?x=1")},
         false,
         "/dir/next.html"},
        {"card link, refused", {10, 50}, {"ask link http://card:123/"}, true, nullptr},
        {"relative link, refused",
         {10, 10},
         {"ask link " + server.url("dir/next.html?x=1")},
         true,
         nullptr},
        {"no link", {10, 100}, {}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An allowed tap leaves this page, so each case loads it afresh.
        webView->loadHTMLString(page, base);
        kit::RunLoop::main().runUntilIdle();
        // Requests and events from loading the page are cleared so that the checks see just what
        // the tap caused.
        server.clearRequests();
        delegate->events.clear();
        delegate->refuse = [&c](const std::string&) { return c.refused; };

        tap(c.point);
        kit::RunLoop::main().runUntilIdle();
        // Guards the iterator arithmetic below, which would run past the end of a shorter list.
        ASSERT_GE(delegate->events.size(), c.asked.size());
        // Only the beginning is compared, because a followed link goes on to record its start and
        // finish. Where nothing is followed, the size check further down rules out extra events.
        EXPECT_EQ(
            std::vector<std::string>(delegate->events.begin(),
                                     delegate->events.begin() + static_cast<long>(c.asked.size())),
            c.asked);
        if (c.requested != nullptr) {
            EXPECT_EQ(server.requestsTo(c.requested).size(), 1u);
            EXPECT_EQ(delegate->events.back(), "finish");
            EXPECT_EQ(webView->url(), server.url("dir/next.html?x=1"));
            EXPECT_NE(webView->displayedText().find("Second page"), std::string::npos);
        } else {
            EXPECT_EQ(server.requestCount(), 0u);
            EXPECT_EQ(delegate->events.size(), c.asked.size());
            EXPECT_EQ(webView->url(), base);
            EXPECT_NE(webView->displayedText().find("No link here"), std::string::npos);
        }
        // The next case loads its page through the same question, and a refusal left in place
        // would stop it.
        delegate->refuse = nullptr;
    }
}

TEST_F(WebViewTest, RefusedLoadStartsNothing) {
    server.setReply("GET", "/a.html", FakeReply::text("<p>A</p>"));
    delegate->refuse = [](const std::string&) { return true; };
    webView->loadRequest(server.url("a.html"));
    // With no base address the question is asked about about:blank. Neither refused load may
    // record a start or a failure.
    webView->loadHTMLString("<p>B</p>", "");
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(
        delegate->events,
        (std::vector<std::string>{"ask other " + server.url("a.html"), "ask other about:blank"}));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(webView->document());
    EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewTest, PageThatFailsReportsDidFail) {
    std::string closedPort;
    {
        // The server lives only in this inner scope. Once it is gone its address remains as a
        // string, with nothing listening on the port.
        test::FakeHttpServer gone;
        closedPort = gone.url("page.html");
    }
    // Error pages carry a body on purpose: it must not become the document.
    server.setReply("GET", "/missing.html", FakeReply::text("<p>Not here</p>", 404));
    server.setReply("GET", "/broken.html", FakeReply::text("oops", 500));
    struct Case {
        const char* name;
        std::string url;
        std::string failure;
    };
    const Case cases[] = {
        {"not found", server.url("missing.html"), "fail status 404"},
        {"server error", server.url("broken.html"), "fail status 500"},
        {"nobody listening", closedPort, "fail cannot connect"},
        {"another scheme", "ftp://127.0.0.1/page.html", "fail unsupported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        webView->loadRequest(c.url);
        kit::RunLoop::main().runUntilIdle();
        // A start comes before the failure in all four cases, even for a scheme that the view does
        // not support.
        EXPECT_EQ(delegate->events,
                  (std::vector<std::string>{"ask other " + c.url, "start", c.failure}));
        EXPECT_FALSE(webView->isLoading());
        EXPECT_FALSE(webView->document());
    }
}

TEST_F(WebViewTest, RedirectIsANavigationTheDelegateDecides) {
    server.setReply("GET", "/old.html", FakeReply::redirect("/new.html"));
    server.setReply("GET", "/new.html", FakeReply::text("<p>New</p>"));
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "allowed");
        server.clearRequests();
        delegate->events.clear();
        // Only the redirect's target contains "new", so the first request is allowed in both
        // rounds and the refusal falls on the second question.
        delegate->refuse = [refused](const std::string& url) {
            return refused && url.find("new") != std::string::npos;
        };
        webView->loadRequest(server.url("old.html"));
        kit::RunLoop::main().runUntilIdle();
        // The target is asked about as an "other" navigation with no second start. Refusing it
        // ends the load already begun, so it is reported as cancelled and /new.html is never
        // requested.
        EXPECT_EQ(delegate->events,
                  (std::vector<std::string>{"ask other " + server.url("old.html"),
                                            "start",
                                            "ask other " + server.url("new.html"),
                                            refused ? "fail cancelled" : "finish"}));
        EXPECT_EQ(server.requestsTo("/new.html").size(), refused ? 0u : 1u);
    }
}

TEST_F(WebViewTest, NewerLoadDropsTheOlderOnesAnswer) {
    FakeReply slow = FakeReply::text("<p>Old page</p>");
    slow.delaySeconds = 0.2;
    server.setReply("GET", "/slow.html", slow);
    server.setReply("GET", "/fast.html", FakeReply::text("<p>New page</p>"));
    webView->loadRequest(server.url("slow.html"));
    // The loop does not run between the two calls, so the first load is still open when the second
    // begins.
    webView->loadRequest(server.url("fast.html"));
    kit::RunLoop::main().runUntilIdle();
    // The older load is cancelled after the newer one has been asked about and before it starts,
    // so starts and endings never overlap.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"ask other " + server.url("slow.html"),
                                        "start",
                                        "ask other " + server.url("fast.html"),
                                        "fail cancelled",
                                        "start",
                                        "finish"}));
    EXPECT_NE(webView->displayedText().find("New page"), std::string::npos);
    EXPECT_EQ(webView->displayedText().find("Old page"), std::string::npos);
}

TEST_F(WebViewTest, ChineseTextHasEveryGlyph) {
    const std::string text = "卡牌数据免费云端保存，永不丢失";
    webView->loadHTMLString("<h2>玩家交流</h2><p>" + text + "</p>", "");
    kit::RunLoop::main().runUntilIdle();
    const std::string shown = webView->displayedText();
    EXPECT_NE(shown.find(text), std::string::npos);
    // The string can be right while the font has no glyph for a character, so missing glyphs are
    // counted apart from the text.
    EXPECT_EQ(kit::unknownGlyphCount(shown, kit::TextStyle{}), 0);
    EXPECT_GT(countPixels(*snapshot(), isInk), 100);
}

TEST_F(WebViewTest, ScriptsDoNothing) {
    webView->loadHTMLString(
        "<p id='t'>Before</p><script>document.getElementById('t').innerHTML='After';</script>", "");
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
    EXPECT_NE(webView->displayedText().find("Before"), std::string::npos);
    // "After" also stands in the script's source, so this shows both that the script did not run
    // and that its code is not displayed as text.
    EXPECT_EQ(webView->displayedText().find("After"), std::string::npos);
    EXPECT_EQ(webView->displayedText().find("gray"), std::string::npos);
    EXPECT_EQ(webView->displayedText().find("Title"), std::string::npos);
}

TEST_F(WebViewTest, DrawsBoxesTablesAndLists) {
    webView->loadHTMLString(
        "<body style='margin:0'>"
        "<div style='background:#f00;border-radius:10px;width:100px;height:40px'></div>"
        "<div style='border:4px solid #00f;border-radius:8px;width:92px;height:32px;"
        "margin-top:10px'></div>"
        "<table border='1' style='margin-top:10px'><tr><th>Name</th><th>Star</th></tr>"
        "<tr><td>A</td><td>5</td></tr></table>"
        "<ul><li>one</li><li>two</li></ul><ol><li>first</li><li>second</li></ol>"
        "<h2>Heading two</h2><p>A <b>bold</b> and <i>italic</i> word, <u>underlined</u>.</p>"
        "</body>",
        "");
    kit::RunLoop::main().runUntilIdle();
    const auto image = snapshot();
    // The filled box: red inside, its rounded corner left white.
    EXPECT_TRUE(isRed(image->pixelAt(50, 20)));
    // With a radius of 10 the corner curves around (10, 10), and this pixel lies about 12 points
    // from there, outside the curve. At (10, 1) the curve has ended and the top edge is red.
    EXPECT_FALSE(isRed(image->pixelAt(1, 1)));
    EXPECT_TRUE(isRed(image->pixelAt(10, 1)));
    // The bordered box: blue edge, white inside.
    EXPECT_TRUE(isLinkBlue(image->pixelAt(1, 70)));
    // The second box starts at row 50, after 40 points of box and 10 of margin, and is 40 high
    // with its borders. Row 70 is its middle, where column 1 is in the 4 point border and column
    // 50 is inside.
    EXPECT_FALSE(isLinkBlue(image->pixelAt(50, 70)));
    // Bullets stand left of the list's text, which starts 40 points in.
    bool bullet = false;
    // A range of rows is searched because the exact place of the lists depends on the height of
    // the table's text above them.
    for (int y = 160; y < 220 && !bullet; ++y) {
        for (int x = 16; x < 36 && !bullet; ++x) {
            bullet = isInk(image->pixelAt(x, y));
        }
    }
    EXPECT_TRUE(bullet);
}

TEST_F(WebViewTest, TransparentViewPaintsOnlyThePage) {
    // The default round must come first, since the transparent settings stay on the view once
    // made.
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "default");
        if (transparent) {
            webView->setOpaque(false);
            webView->setBackgroundColor(kit::Color::clear());
        }
        webView->loadHTMLString("<p>Text</p>", "");
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        // Calls the view directly because the fixture's `snapshot` passes true for the second
        // argument. Pixel (300, 400) is far from the short text, so its alpha shows the background
        // alone: 0 when clear, 255 by default.
        const auto image = webView->snapshot(1, false);
        EXPECT_EQ(image->pixelAt(300, 400).a, transparent ? 0 : 255);
        EXPECT_GT(countPixels(*image, isInk), 20);
    }
}

}  // namespace

TEST_F(WebViewTest, DragScrollsThePageAndATapFollowsTheLinkWhereItIsShown) {
    // The link lies at rows 600 to 640 of a page 1240 points high, below the 480 point window, and
    // leaves room to scroll 760 points.
    webView->loadHTMLString(
        "<html><body style='margin:0'><div style='height:600px'></div>"
        "<a href='far.html' style='display:block;height:40px'>Far</a>"
        "<div style='height:600px'></div></body></html>",
        server.url("site/index.html"));
    kit::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    ASSERT_TRUE(webView->scrollView());
    EXPECT_DOUBLE_EQ(webView->scrollView()->contentSize().height, webView->contentHeight());
    delegate->events.clear();

    // Nothing under the finger before scrolling; a drag moves the page and follows nothing.
    tap({20, 120});
    window->sendTouch(1, kit::TouchPhase::Began, {20, 400});
    // Ten steps of 30 points move the finger from 400 up to 100. The page must follow for more
    // than 250 of those 300 points.
    for (int i = 1; i <= 10; ++i) {
        clock.advance(1.0 / 60);
        window->sendTouch(1, kit::TouchPhase::Moved, {20, 400 - 30.0 * i});
    }
    clock.advance(0.2);
    window->sendTouch(1, kit::TouchPhase::Ended, {20, 100});
    EXPECT_GT(webView->contentOffsetY(), 250);
    EXPECT_TRUE(delegate->events.empty());

    // The link now sits 500 points higher on the screen.
    webView->setContentOffsetY(500);
    tap({20, 120});
    // The loop is not run after the tap, so the list ends at "start", and far.html needs no reply
    // on the server.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"ask link " + server.url("site/far.html"), "start"}));
}
