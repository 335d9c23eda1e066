/*
 * Checks how a tab bar controller swaps its child screens, judged by the view tree and by the
 * appearance calls the screens receive. Page writes those calls into a log, and the fixture shows
 * two pages in a key window, so each test starts with the first one selected and its two
 * appearance calls already logged. Tests that look at later calls clear the log first.
 */
#include "kit/views/TabBarController.h"

#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Page : public kit::ViewController {
public:
    static std::shared_ptr<Page> create(std::string name, Log& log) {
        // The constructor is protected, which rules out std::make_shared, so the object is made
        // with new and wrapped here.
        return std::shared_ptr<Page>(new Page(std::move(name), log));
    }

protected:
    Page(std::string name, Log& log)
        : m_name(std::move(name))
        , m_log(log) {}
    void viewWillAppear(bool) override { m_log.push_back(m_name + " will appear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " did appear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + " will disappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + " did disappear"); }

private:
    std::string m_name;
    // A reference, so the log has to outlive the page; the fixture declares its log before the
    // pages for that reason.
    Log& m_log;
};

// Gives the position in the parent's subview list, or -1 if the child is not in it. Tests compare
// two positions to see which view lies above the other.
std::ptrdiff_t subviewIndex(const kit::View& parent, const kit::View& child) {
    const auto& subviews = parent.subviews();
    const auto it = std::find_if(
        subviews.begin(), subviews.end(), [&](const auto& v) { return v.get() == &child; });
    return it == subviews.end() ? -1 : it - subviews.begin();
}

class TabBarTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    Log log;
    std::shared_ptr<kit::Window> window = kit::Window::create(kit::Screen::main().bounds());
    std::shared_ptr<Page> first = Page::create("first", log);
    std::shared_ptr<Page> second = Page::create("second", log);
    std::shared_ptr<kit::TabBarController> tabs = kit::TabBarController::create();

    void SetUp() override {
        kit::Screen::main().setProfile({});
        tabs->setViewControllers({first, second});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
};

}  // namespace

TEST_F(TabBarTest, ShowsTheFirstScreenAboveTheBar) {
    EXPECT_EQ(log, (Log{"first will appear", "first did appear"}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(tabs->selectedViewController(), first);
    EXPECT_EQ(first->parentViewController(), tabs);
    const auto& bar = tabs->tabBar();
    // The bar takes the last 49 points of 568 and starts at 519, and the screen gets the 519
    // points above it, so the two do not overlap.
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 568 - kit::TabBarController::kTabBarHeight, 320, 49}));
    EXPECT_EQ(first->view()->frame(), (kit::Rect{0, 0, 320, 568 - 49}));
    EXPECT_LT(subviewIndex(*tabs->view(), *first->view()), subviewIndex(*tabs->view(), *bar));
    // A screen that has not been selected has no view yet; asking for view() here instead would
    // load it.
    EXPECT_FALSE(second->isViewLoaded());
}

TEST_F(TabBarTest, SelectingSwapsTheScreensWithAppearanceCalls) {
    log.clear();
    tabs->setSelectedIndex(1);
    // The old screen finishes disappearing before the new one starts to appear; the four calls do
    // not interleave.
    EXPECT_EQ(log,
              (Log{"first will disappear",
                   "first did disappear",
                   "second will appear",
                   "second did appear"}));
    EXPECT_EQ(tabs->selectedViewController(), second);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), tabs->view());
    EXPECT_EQ(second->view()->frame(), (kit::Rect{0, 0, 320, 519}));
    EXPECT_LT(subviewIndex(*tabs->view(), *second->view()),
              subviewIndex(*tabs->view(), *tabs->tabBar()));
    // The touch at (100, 100) goes to the new screen, so the old view is out of the way for
    // touches as well.
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), second->view());

    log.clear();
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(log.empty()) << "the shown screen again";
}

TEST_F(TabBarTest, AnIndexOutsideTheListChangesNothing) {
    log.clear();
    // With two screens, -1 lies just below the valid range, 2 just beyond its end and 7 far
    // beyond.
    for (const int index : {-1, 2, 7}) {
        SCOPED_TRACE(index);
        tabs->setSelectedIndex(index);
        EXPECT_EQ(tabs->selectedIndex(), 0);
        EXPECT_EQ(first->view()->superview(), tabs->view());
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(TabBarTest, HiddenFrameSwapsScreensWithoutAppearanceCalls) {
    // This controller is not put into a window. It gets its own log, so calls from the visible
    // fixture cannot mix in.
    auto hidden = kit::TabBarController::create();
    Log own;
    auto a = Page::create("a", own);
    auto b = Page::create("b", own);
    hidden->setViewControllers({a, b});
    (void)hidden->view();
    // The view is loaded before this, so the swap has to change real subviews and still keep
    // silent.
    hidden->setSelectedIndex(1);
    EXPECT_TRUE(own.empty());
    EXPECT_EQ(b->view()->superview(), hidden->view());
    EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST_F(TabBarTest, EmptyListSelectsNothingAndBadgesBelongToTheirScreens) {
    tabs->setBadgeValue(1, "3");
    // Index 5 has no screen, so the value is dropped and reads back as an empty string.
    tabs->setBadgeValue(5, "9");
    EXPECT_EQ(tabs->badgeValue(1), "3");
    EXPECT_EQ(tabs->badgeValue(5), "");
    tabs->setViewControllers({second, first});
    // Index 1 was `second` when its badge was set and is `first` now, which had none, so the badge
    // did not stay with the position.
    EXPECT_EQ(tabs->badgeValue(1), "");
    EXPECT_EQ(tabs->selectedViewController(), second);
    tabs->setViewControllers({});
    // With no screens there is no valid index, so -1 stands for no selection, and the last screen
    // is detached from both the view tree and its parent.
    EXPECT_EQ(tabs->selectedIndex(), -1);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_EQ(second->parentViewController(), nullptr);
}

TEST_F(TabBarTest, ATabsNavigationStackFindsItsOwnController) {
    auto root = Page::create("root", log);
    auto navigation = kit::NavigationController::create(root);
    tabs->setViewControllers({navigation});
    // The root is two levels below the tabs, and its navigation controller is the nearest one
    // around it, not the tab bar controller.
    EXPECT_EQ(root->navigationController(), navigation);
    EXPECT_EQ(navigation->parentViewController(), tabs);
}
