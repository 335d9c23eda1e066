#include "app/AppDelegate.h"
#include "app/CusetomGuiButton.h"
#include "app/QZMainNavigationController.h"
#include "home/screens/CustomHomeTopView.h"
#include "home/screens/QZHomeEventTableViewCell.h"
#include "home/screens/QZHomeViewController.h"
#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/base/Time.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/StatusBar.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/FakeContentServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScreenProfileScope.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The app's stores are the process's own and bind to the data root of their first use, so this
// program holds this one test: the app as it starts, on its shared stores, in a data root of its
// own, against the fake servers.

namespace {

kit::Json event(const std::string& id, const std::string& title) {
    return {{"id", id},
            {"title", title},
            {"content", title + "的内容"},
            {"msg", ""},
            {"s_time", 0},
            {"e_time", std::int64_t(kit::time::now()) + 100000}};
}

std::vector<std::string> rowTitles(QZHomeViewController& home) {
    std::vector<std::string> titles;
    for (const auto& cell :
         home.homeTopView_main->dvkLeftDeleteTableView_main()->tableView_main()->visibleCells()) {
        const auto row = std::dynamic_pointer_cast<QZHomeEventTableViewCell>(cell);
        titles.push_back(row ? row->label_main->text() : "<blank>");
    }
    return titles;
}

TEST(AppLaunch, FirstLaunchReachesTheHomePageWithTheServersEvents) {
    test::TempDataRoot root;
    test::ManualClockScope clock;
    const test::ScreenProfileScope screen(568, 7.0);
    test::FakeContentServer content;
    test::FakeAccountServer accounts(
        {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210", "x7q"});
    const test::ScopedSetting contentServer("contentServer", content.url(""));
    const test::ScopedSetting accountServer("accountServer", accounts.baseAddress());
    const test::ScopedSetting formTimeout("timeouts.form", 2 * test::kTimeScale);
    content.setReply(
        "api/notelist",
        {{"sysnotes", {event("e1", "周末双倍掉落")}}, {"notes", {event("n1", "维护公告")}}});

    auto app = AppDelegate::create();
    ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    ASSERT_TRUE(app->window);
    kit::TestDriver driver(app->window);
    driver.runUntilIdle();
    driver.advance(CusetomGuiButton::kFadeSeconds + 0.01);

    // The tour first; its close button leaves it.
    auto guide = driver.find<CusetomGuiButton>();
    ASSERT_TRUE(guide);
    ASSERT_TRUE(driver.tap(*guide->closeButtonForTesting()));
    driver.advance(CusetomGuiButton::kFadeSeconds + 0.01);
    driver.runUntilIdle();
    EXPECT_TRUE(guide->isHidden());

    auto navigation =
        std::dynamic_pointer_cast<QZMainNavigationController>(app->window->rootViewController());
    ASSERT_TRUE(navigation);
    auto home = std::dynamic_pointer_cast<QZHomeViewController>(navigation->topViewController());
    ASSERT_TRUE(home);
    // No cards yet: the placeholder recommendation, then the server's events and notes.
    EXPECT_EQ(rowTitles(*home),
              (std::vector<std::string>{
                  "你有多少卡牌?告诉我吧!", "周末双倍掉落", "维护公告", "<blank>"}));
    EXPECT_TRUE(driver.findByText("卡牌资料库"));
    EXPECT_EQ(kit::StatusBar::shared().style(), kit::StatusBarStyle::BlackOpaque);
    EXPECT_EQ(driver.unknownGlyphCount(), 0);
    driver.saveSnapshot("AppLaunch.FirstLaunchReachesTheHomePageWithTheServersEvents");

    // The update service asked its questions; nobody is signed in, so the account server heard
    // nothing.
    EXPECT_FALSE(content.requestsTo("api/navUpdate").empty());
    EXPECT_FALSE(content.requestsTo("api/version").empty());
    EXPECT_TRUE(accounts.requests().empty());
}

}  // namespace
