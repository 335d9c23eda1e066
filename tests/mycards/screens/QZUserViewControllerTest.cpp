/*
 * Opens the page from the home screen by tapping, as a player would, and checks what it shows.
 * Each case builds its own player store and home screen, taps the left button of the top bar and
 * works on the controller that ends up on top of the navigation stack. One test runs cached
 * contact replies through the group line and the jump button, the other measures the footer at two
 * screen heights.
 */
#include "mycards/screens/QZUserViewController.h"

#include "app/AppScreens.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/web/WebView.h"
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using hometest::HomeScreen;
using mycardstest::PlayerStoreFixture;

// A missing bar or button fails the expectation instead of crashing. The result is null when
// another kind of controller is on top, so callers assert it before use.
std::shared_ptr<QZUserViewController> openMorePage(HomeScreen& home) {
    const auto bar = home.screen->topView_main.lock();
    const auto left = bar ? bar->button_left.lock() : nullptr;
    EXPECT_TRUE(left && home.driver->tap(*left));
    home.settle(0.5);
    return std::dynamic_pointer_cast<QZUserViewController>(home.navigation->topViewController());
}

TEST(QZUserViewController, TheChatGroupLineAndLinkComeFromTheCachedReplyWhenUsable) {
    const std::string builtIn = "玩家交流QQ群：20000002";
    const std::string web = "http://127.0.0.1:9/join.html";
    const struct {
        const char* name;
        std::optional<kit::Json> contact;
        std::string line;
        // The address the tap loads; "" when it loads nothing.
        std::string loads;
    } cases[] = {
        {"no cached reply", std::nullopt, builtIn, ""},
        {"number and web link",
         kit::Json{{"qq", "123456"}, {"qqlink", web}},
         "玩家交流QQ群：123456",
         web},
        {"number sent as a number", kit::Json{{"qq", 654321}}, "玩家交流QQ群：654321", ""},
        {"number of the wrong kind", kit::Json{{"qq", {{"n", 1}}}, {"qqlink", web}}, builtIn, web},
        {"no number", kit::Json{{"qqlink", web}}, builtIn, web},
        {"link to a local file",
         kit::Json{{"qq", "1"}, {"qqlink", "file:///etc/passwd"}},
         "玩家交流QQ群：1",
         ""},
        {"link for another program", kit::Json{{"qqlink", "mqqapi://card/show"}}, builtIn, ""},
        {"link of the wrong kind", kit::Json{{"qqlink", 7}}, builtIn, ""},
    };
    // The two fields are judged apart: a qq of the wrong kind falls back to the built-in line
    // while its qqlink still loads, and a refused link leaves the number shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        if (c.contact) {
            // Stored before the home screen is built, so the reply is there whenever the page
            // reads it.
            fixture.writePlayerFile("QZContactInfo", *c.contact);
        }
        HomeScreen home(fixture);
        auto more = openMorePage(home);
        ASSERT_TRUE(more);
        EXPECT_EQ(more->labelqq.lock()->text(), c.line);
        ASSERT_TRUE(home.driver->tap(*more->button_jump.lock()));
        home.settle();
        if (c.loads.empty()) {
            EXPECT_FALSE(more->webview);
            EXPECT_EQ(home.driver->findByText("跳转中"), nullptr);
        } else {
            ASSERT_TRUE(more->webview);
            EXPECT_EQ(more->webview->url(), c.loads);
            EXPECT_NE(home.driver->findByText("跳转中"), nullptr);
            home.settle(3.1);
            EXPECT_EQ(home.driver->findByText("跳转中"), nullptr);
        }
    }
}

TEST(QZUserViewController, FooterLinesKeepTheirDistanceFromTheBottom) {
    for (const double height : {568.0, 480.0}) {
        SCOPED_TRACE(height);
        PlayerStoreFixture fixture;
        HomeScreen home(fixture, {height, 7.0});
        auto more = openMorePage(home);
        ASSERT_TRUE(more);
        const auto business = home.driver->findByText("商务合作 : QQ30000003");
        ASSERT_TRUE(business);
        // The offset is taken from the bottom edge, so it must hold for both heights.
        EXPECT_EQ(business->frame().y(), more->view_basic->bounds().height() - 45);
    }
}

}  // namespace
