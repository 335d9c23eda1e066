/*
 * Drives a web page screen against a fake HTTP server and checks which links, redirects, addresses
 * and charsets it accepts. A test that loads a page first registers replies on its own
 * CardPageFixture, then opens the page and lets the run loop settle. Outcomes are read from three
 * places: the navigation stack, the requests the server recorded, and the page's webView.
 * Following a link or redirect either reloads the same screen or pushes another, so the stack size
 * and the request count together tell the two apart. The last two tests call static functions and
 * need no server.
 */
#include "cards/screens/QZWebViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZDetailViewController.h"
#include "kit/graphics/Image.h"
#include "kit/views/ScrollView.h"
#include "kit/web/HtmlDocument.h"
#include "tests/cards/screens/CardPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardpagetest::CardPageFixture;

// Names UTF-8 in the content type so that the Chinese link texts do not depend on how a missing
// charset is treated. The body is inserted without escaping, so callers pass finished markup.
test::FakeReply html(const std::string& body) {
    auto reply = test::FakeReply::text("<html><body>" + body + "</body></html>");
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// Returns after half a second of settling, which gives the reply time to arrive before the caller
// looks at the page. The path has no leading slash here, while setReply takes one: "guide" opens
// what is registered as "/guide".
std::shared_ptr<QZWebViewController> openPage(CardPageFixture& fixture, const std::string& path) {
    auto page = QZWebViewController::create(fixture.opener, fixture.url(path));
    fixture.push(page);
    fixture.settle(0.5);
    return page;
}

// Taps the page's first link from the top (each page here has one).
void tapLink(CardPageFixture& fixture, QZWebViewController& page) {
    // An ASSERT in a void helper returns from the helper only; the calling test goes on and fails
    // again at its own expectations.
    auto document = page.webView->document();
    ASSERT_TRUE(document);
    // Probes down the column x = 20 in steps of 4 and taps the first hit, so no text metrics are
    // needed. A link must cross that column above y = 400 to be found.
    for (double y = 4; y < 400; y += 4) {
        if (document->linkAtPoint({20, y})) {
            // linkAtPoint works in the web view's coordinates but the driver taps in the window's,
            // hence the conversion with a null target view.
            const kit::Point inWindow = page.webView->convertPointToView({20, y}, nullptr);
            fixture.driver->tap(inWindow);
            fixture.settle(0.5);
            return;
        }
    }
    FAIL() << "no link on the page";
}

}  // namespace

TEST(QZWebViewController, CardLinkOpensTheCardAndThePageStays) {
    CardPageFixture fixture;
    // The card id stands where a URL has its port, so this link has to be recognised as a card
    // before it is treated as a web address.
    const std::string link = "http://card:102/";
    fixture.server.setReply("GET", "/guide", html("<p><a href=\"" + link + "\">青龙</a></p>"));
    auto page = openPage(fixture, "guide");
    ASSERT_TRUE(page->webView->document());
    tapLink(fixture, *page);
    EXPECT_EQ(fixture.opener->cardIds, (std::vector<std::string>{"102"}));
    auto card = std::dynamic_pointer_cast<QZDetailViewController>(fixture.top());
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->hearAppElement_main);
    EXPECT_EQ(card->hearAppElement_main->string_id, "102");
    // An unchanged address and a single request show that the tap was handed to the opener and the
    // web view itself loaded nothing.
    EXPECT_EQ(page->webView->url(), fixture.url("guide"));
    EXPECT_EQ(fixture.server.requestsTo("/guide").size(), 1u);
}

TEST(QZWebViewController, SamePathLoadsInPlaceAndAnotherPathPushesOnePage) {
    CardPageFixture fixture;
    fixture.server.setReply("GET", "/guide", html("<p><a href=\"/guide?page=2\">下一页</a></p>"));
    auto page = openPage(fixture, "guide");
    // Counted after the first page is pushed, so loading in place leaves the number as it is and
    // one new page makes it screens + 1.
    const std::size_t screens = fixture.navigation->viewControllers().size();
    tapLink(fixture, *page);
    EXPECT_EQ(fixture.navigation->viewControllers().size(), screens);
    const auto requests = fixture.server.requestsTo("/guide");
    ASSERT_EQ(requests.size(), 2u);
    // Entry 0 is the load that opened the page and entry 1 the tapped link. The fake server
    // matches on the path alone, so one reply serves both queries.
    EXPECT_EQ(requests[1].query, "page=2");
    EXPECT_EQ(page->webView->url(), fixture.url("guide?page=2"));

    // Replaces the earlier reply to /guide; the page has to be loaded again before its link points
    // at /other.
    fixture.server.setReply("GET", "/guide", html("<p><a href=\"/other\">别处</a></p>"));
    fixture.server.setReply("GET", "/other", html("<p>别处</p>"));
    // The web view is at guide?page=2 by now. Going back to guide keeps the path, so this load
    // must not push a screen either, or the count below would be off by one.
    page->webView->loadRequest(fixture.url("guide"));
    fixture.settle(0.5);
    tapLink(fixture, *page);
    EXPECT_EQ(fixture.navigation->viewControllers().size(), screens + 1);
    auto other = std::dynamic_pointer_cast<QZWebViewController>(fixture.top());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->url_newWeb, fixture.url("other"));
    // A page opened by a tap starts counting from 0; the depth grows with redirects, not with
    // links the user follows.
    EXPECT_EQ(other->redirectDepth(), 0);
    EXPECT_EQ(fixture.server.requestsTo("/other").size(), 1u);
}

// The two addresses differ in path, so following each redirect pushes a new page that carries a
// depth one higher than the last. Without the bound the stack would grow for as long as the loop
// below runs.
TEST(QZWebViewController, RedirectCycleStopsAtTheBound) {
    CardPageFixture fixture;
    fixture.server.setReply("GET", "/a", test::FakeReply::redirect(fixture.url("b")));
    fixture.server.setReply("GET", "/b", test::FakeReply::redirect(fixture.url("a")));
    const std::size_t before = fixture.navigation->viewControllers().size();
    openPage(fixture, "a");
    // Gives the chain time to go on past the bound if nothing stopped it, so the exact count below
    // is not just a snapshot taken midway.
    for (int i = 0; i < 10; ++i) {
        fixture.settle(0.5);
    }
    // The first page, then one page per redirect up to the bound.
    EXPECT_EQ(fixture.navigation->viewControllers().size(),
              before + 1 + QZWebViewController::kMaxRedirectDepth);
    auto last = std::dynamic_pointer_cast<QZWebViewController>(fixture.top());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->redirectDepth(), QZWebViewController::kMaxRedirectDepth);
}

// The target differs from /loop by its query alone, so it counts as the same page and is loaded
// without a push. The bound must therefore also hold where no new screen carries the depth along.
TEST(QZWebViewController, RedirectToTheSamePageIsFollowedInPlaceAndBounded) {
    CardPageFixture fixture;
    fixture.server.setReply("GET", "/loop", test::FakeReply::redirect(fixture.url("loop?again")));
    const std::size_t before = fixture.navigation->viewControllers().size();
    openPage(fixture, "loop");
    for (int i = 0; i < 10; ++i) {
        fixture.settle(0.5);
    }
    // The one extra screen is the page opened above. The requests are the opening load plus one
    // for each redirect followed.
    EXPECT_EQ(fixture.navigation->viewControllers().size(), before + 1);
    EXPECT_EQ(fixture.server.requestsTo("/loop").size(),
              std::size_t(1 + QZWebViewController::kMaxRedirectDepth));
}

TEST(QZWebViewController, OnlyHttpAndHttpsAddressesLoad) {
    CardPageFixture fixture;
    auto page = QZWebViewController::create(fixture.opener, "file:///etc/passwd");
    fixture.push(page);
    fixture.settle(0.5);
    ASSERT_TRUE(page->webView);
    // With a file address the web view exists but stays without a document, and nothing reaches
    // the server. With the empty address further down, not even the web view is made.
    EXPECT_FALSE(page->webView->document());
    EXPECT_EQ(fixture.server.requestCount(), 0u);

    auto blank = QZWebViewController::create(fixture.opener, "");
    fixture.push(blank);
    EXPECT_FALSE(blank->webView);
}

TEST(QZWebViewController, PagesShowInTheCharsetTheReplyOrThePageNames) {
    // "青龙" in GBK.
    const std::string gbk = "\xC7\xE0\xC1\xFA";
    struct Case {
        const char* name;
        std::string contentType;
        std::string head;
    };
    // Each row names the charset in one place only: the first in the reply's header, the second in
    // the page's meta element. So neither can pass on the strength of the other.
    const Case cases[] = {
        {"reply", "text/html; charset=gbk", ""},
        {"meta", "text/html", "<meta charset=\"gb2312\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardPageFixture fixture;
        auto reply = test::FakeReply::text("<html><head>" + c.head + "</head><body><p>" + gbk +
                                           "</p></body></html>");
        reply.contentType = c.contentType;
        fixture.server.setReply("GET", "/gbk", reply);
        auto page = openPage(fixture, "gbk");
        ASSERT_TRUE(page->webView->document());
        EXPECT_NE(page->webView->displayedText().find("青龙"), std::string::npos);
    }
}

// The page asks for red twice, in a stylesheet and in an inline style, because overriding just one
// of them would still leave the background red.
TEST(QZWebViewController, PageBackgroundIsTransparentWhateverItsStylesheet) {
    CardPageFixture fixture;
    auto reply = test::FakeReply::text(
        "<html><head><style>html,body{background:#ff0000}</style></head><body style=\"background:"
        "#ff0000\"><p>x</p></body></html>");
    reply.contentType = "text/html";
    fixture.server.setReply("GET", "/red", reply);
    auto page = openPage(fixture, "red");
    ASSERT_TRUE(page->webView->document());
    const auto image = fixture.driver->render();
    ASSERT_TRUE(image);
    // The rendered image is measured in pixels and the view in points, so the probe is multiplied
    // by the image's scale. At x = 200 it lies well to the right of the single letter and meets
    // background, not text.
    const kit::Point probe = page->webView->convertPointToView({200, 12}, nullptr);
    const kit::Pixel pixel =
        image->pixelAt(int(probe.x * image->scale()), int(probe.y * image->scale()));
    // Rules out red instead of expecting one colour, since what shows through depends on the
    // screen behind the page.
    EXPECT_FALSE(pixel.r > 200 && pixel.g < 50 && pixel.b < 50);
    // Never wider than the screen.
    EXPECT_LE(page->webView->scrollView()->contentSize().width, page->webView->bounds().width());
}

// Query and fragment are ignored, port 80 equals no port for http, and an empty path equals "/".
// Text that is no address is not the same page even as itself, so a failed parse can never count
// as a match.
TEST(QZWebViewController, SamePageComparesSchemeHostPortAndPath) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"http://h/p?x=1", "http://h/p?y=2#f", true},
        {"http://h:80/p", "http://h/p", true},
        {"http://h/", "http://h", true},
        {"http://h/p", "https://h/p", false},
        {"http://h/p", "http://g/p", false},
        {"http://h:81/p", "http://h/p", false},
        {"http://h/p", "http://h/q", false},
        {"not an address", "not an address", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(QZWebViewController::isSamePage(c.a, c.b), c.same);
    }
}

// Everything after the prefix is kept except slashes, wherever they stand: "1/2/" becomes "12". An
// address with another prefix, even one as close as "cards", gives no id at all.
TEST(QZWebViewController, CardIdOfALinkDropsThePrefixAndEverySlash) {
    EXPECT_EQ(QZWebViewController::cardIdOfLink("http://card:123/"), "123");
    EXPECT_EQ(QZWebViewController::cardIdOfLink("http://card:1/2/"), "12");
    EXPECT_EQ(QZWebViewController::cardIdOfLink("http://cards:1/"), std::nullopt);
}
