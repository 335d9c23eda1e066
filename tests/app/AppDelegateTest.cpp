#include "app/AppDelegate.h"

#include "app/CusetomGuiButton.h"
#include "app/QZMainNavigationController.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/base/Log.h"
#include "kit/foundation/DeviceIdentity.h"
#include "kit/foundation/Preferences.h"
#include "kit/net/Http.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/Window.h"
#include "tests/support/HomeScreenFixture.h"
#include "tests/support/ScreenProfileScope.h"
#include "ui/VokPlaceHolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A phone without network: the update service and the stores fail at once, as they do on a
// first launch in a lift.
class Offline {
public:
    Offline() { kit::Http::setOffline(true); }
    ~Offline() { kit::Http::setOffline(false); }
    Offline(const Offline&) = delete;
    Offline& operator=(const Offline&) = delete;
};

// Each launch on stores of the test's own (the shared ones would keep the first test's data
// root for the rest of the process).
class AppStartTest : public ::testing::Test {
protected:
    mycardstest::PlayerStoreFixture fixture;
    Offline offline;

    void TearDown() override {
        kit::StatusBar::shared().setStyle(kit::StatusBarStyle::Default);
        VokPlaceHolder::uninstall();
    }

    // One launch as a fresh process sees it: the preferences read from the file again.
    std::shared_ptr<AppDelegate> launch() {
        kit::Preferences::resetForTesting();
        auto app = AppDelegate::create();
        app->screens = hometest::makeAppStores(fixture).screens;
        EXPECT_TRUE(app->didFinishLaunchingWithOptions());
        return app;
    }
    // Lets the start-up threads finish and the guide fade in.
    static void settle(kit::TestDriver& driver) {
        driver.runUntilIdle();
        driver.advance(0.31);
        driver.runUntilIdle();
    }
};

TEST_F(AppStartTest, FirstLaunchShowsTheGuideOverTheHomePageAndOnlyOnce) {
    kit::ScopedLogCapture log;
    auto first = launch();
    // Stored at once, so a first launch cut short never shows the guide again.
    EXPECT_EQ(kit::Preferences::standard().string(AppDelegate::kGuideKey), "tremolanth");

    kit::TestDriver driver(first->window);
    settle(driver);
    EXPECT_TRUE(log.contains(kit::DeviceIdentity::app()));
    EXPECT_EQ(kit::StatusBar::shared().style(), kit::StatusBarStyle::BlackOpaque);
    ASSERT_TRUE(first->window->isKeyWindow());
    auto nav =
        std::dynamic_pointer_cast<QZMainNavigationController>(first->window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<QZHomeViewController>(nav->topViewController()));

    auto guide = driver.find<CusetomGuiButton>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(first->window->subviews().back(), guide);
    EXPECT_EQ(guide->frame(), (kit::Rect{0, 0, 320, 568}));
    EXPECT_EQ(guide->presentationAlpha(), 1);
    EXPECT_TRUE(guide->isUserInteractionEnabled());
    driver.saveSnapshot("AppStartTest.FirstLaunch");

    auto second = launch();
    kit::TestDriver secondDriver(second->window);
    settle(secondDriver);
    // Not even a hidden or faded one.
    for (const auto& view : second->window->subviews()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<CusetomGuiButton>(view));
    }
    ASSERT_TRUE(second->window->rootViewController());
    EXPECT_EQ(second->window->subviews().front(), second->window->rootViewController()->view());
    EXPECT_EQ(kit::Preferences::standard().string(AppDelegate::kGuideKey), "tremolanth");
}

TEST_F(AppStartTest, GuideCoversTheStatusBarFromSystemVersionSeven) {
    struct Case {
        double systemVersion;
        double height;
        double guideHeight;
    };
    const Case cases[] = {{7.0, 568, 568}, {6.1, 568, 548}, {7.0, 480, 480}, {6.1, 480, 460}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.systemVersion << " " << c.height);
        kit::Preferences::standard().remove(AppDelegate::kGuideKey);
        const test::ScreenProfileScope screen(c.height, c.systemVersion);
        auto app = launch();
        kit::TestDriver driver(app->window);
        settle(driver);
        auto guide = driver.find<CusetomGuiButton>();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->frame(), (kit::Rect{0, 0, 320, c.guideHeight}));
    }
}

}  // namespace
