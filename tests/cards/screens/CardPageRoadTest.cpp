/*
 * Follows the ways to a card page through the real home screen and its navigation: asked for
 * directly, through the library, and through a link on a web page. Each test builds a player store
 * and a home screen on it, performs the step, lets half a second pass and then checks which card
 * the top page has loaded.
 */
#include "app/AppScreens.h"
#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZDataBaseViewController.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZWebViewController.h"
#include "kit/views/Label.h"
#include "kit/views/TableView.h"
#include "kit/web/HtmlDocument.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives null when another kind of screen is on top, so the callers check the result before using
// it.
std::shared_ptr<QZDetailViewController> topCardPage(hometest::HomeScreen& home) {
    return std::dynamic_pointer_cast<QZDetailViewController>(home.navigation->topViewController());
}

}  // namespace

TEST(CardPageRoad, TheAppOpensACardPageOverTheHomePage) {
    mycardstest::PlayerStoreFixture fixture;
    hometest::HomeScreen home(fixture);
    home.navigation->pushViewController(home.screens->cardPage("3"), true);
    home.settle(0.5);
    auto page = topCardPage(home);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->hearAppElement_main);
    // The page hands out its scroll view by weak reference; the lock keeps it alive for the checks
    // below.
    auto body = page->detailScrollView_main.lock();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->label_name->text(), "card3");
    EXPECT_TRUE(home.driver->findByText("卡牌详情"));
}

TEST(CardPageRoad, TheFourthTileThenALibraryRowOpensThatCardsPage) {
    mycardstest::PlayerStoreFixture fixture;
    hometest::HomeScreen home(fixture);
    const auto tile = home.screen->scrollview_main->viewWithTag(4);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(home.driver->tap(*tile));
    home.settle(0.5);
    const auto library =
        std::dynamic_pointer_cast<QZDataBaseViewController>(home.navigation->topViewController());
    ASSERT_TRUE(library);
    const auto& rows = library->datamanager_basic->mutArray_main;
    ASSERT_FALSE(rows.empty());
    // The id is copied before the tap because `rows` refers to the library's own list, which may
    // change once the page opens.
    const std::string firstId = rows.front()->string_id;
    const auto cell = library->tablewview_main->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(home.driver->tap(*cell));
    home.settle(0.5);
    auto page = topCardPage(home);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->hearAppElement_main);
    EXPECT_EQ(page->hearAppElement_main->string_id, firstId);
}

// The link carries the card id in the port position of its address: host "card" with port 5 must
// open card 5 instead of loading a page.
TEST(CardPageRoad, ACardLinkOfTheAppsWebPageOpensTheCard) {
    mycardstest::PlayerStoreFixture fixture;
    hometest::HomeScreen home(fixture);
    test::FakeHttpServer server;
    auto reply = test::FakeReply::text(
        "<html><body><p><a href=\"http://card:5/\">card5</a></p></body></html>");
    reply.contentType = "text/html";
    server.setReply("GET", "/guide", reply);
    home.navigation->pushViewController(home.screens->webPage(server.url("guide")), true);
    home.settle(0.5);
    auto web = std::dynamic_pointer_cast<QZWebViewController>(home.navigation->topViewController());
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->webView->document());
    std::optional<kit::Point> link;
    // Where the link is drawn depends on text layout, so the test probes downwards at x 12 in
    // steps of 2 points, from y 2 to 198, and keeps the first hit.
    for (double y = 2; y < 200 && !link; y += 2) {
        if (web->webView->document()->linkAtPoint({12, y})) {
            link = kit::Point{12, y};
        }
    }
    ASSERT_TRUE(link);
    // The document was probed in the web view's coordinates, while the driver taps in those of the
    // window.
    home.driver->tap(web->webView->convertPointToView(*link, nullptr));
    home.settle(0.5);
    auto page = topCardPage(home);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->hearAppElement_main);
    EXPECT_EQ(page->hearAppElement_main->string_id, "5");
}
