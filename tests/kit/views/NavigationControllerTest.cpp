/*
 * Pushes and pops screens on a navigation controller and checks the order of their callbacks,
 * where their views end up and which view takes touches during a slide. The pages and the delegate
 * write to one shared log, so the order can be checked across all of them. SetUp shows the root
 * screen and then clears the log, so each fixture test starts from a visible root and an empty
 * list. Slides advance with the manual clock. The last test stands apart and checks the default
 * frame of a plain view controller.
 */
#include "kit/views/NavigationController.h"

#include "kit/views/Screen.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScreenProfileScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Page : public kit::ViewController {
public:
    static std::shared_ptr<Page> create(std::string name, Log& log) {
        std::shared_ptr<Page> self(new Page(std::move(name), log));
        return self;
    }

protected:
    Page(std::string name, Log& log)
        : m_name(std::move(name))
        , m_log(log) {}
    void viewDidLoad() override { m_log.push_back(m_name + " load"); }
    void viewWillAppear(bool) override { m_log.push_back(m_name + " will appear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " did appear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + " will disappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + " did disappear"); }
    void didReceiveMemoryWarning() override { m_log.push_back(m_name + " memory"); }

private:
    std::string m_name;
    // Not owned: the log has to outlive the page. The fixture declares it before the window and
    // controllers, so it is destroyed after them.
    Log& m_log;
};

class Follower : public kit::Object,
                 public kit::NavigationControllerDelegate,
                 public kit::NavigationControllerDelegate::DidShowViewController {
public:
    static std::shared_ptr<Follower> create(Log& log) {
        return std::shared_ptr<Follower>(new Follower(log));
    }
    void didShowViewController(kit::NavigationController& navigation,
                               kit::ViewController& controller,
                               bool animated) override {
        // Compares with the top at the moment of the call, so a report for a screen that is no
        // longer on top would read "other".
        const bool top = navigation.topViewController().get() == &controller;
        m_log.push_back(std::string("shown ") + (animated ? "animated " : "") +
                        (top ? "top" : "other"));
    }

private:
    explicit Follower(Log& log)
        : m_log(log) {}
    Log& m_log;
};

class NavigationTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    Log log;
    std::shared_ptr<kit::Window> window = kit::Window::create(kit::Screen::main().bounds());
    std::shared_ptr<Page> root = Page::create("root", log);
    std::shared_ptr<kit::NavigationController> navigation = kit::NavigationController::create(root);
    std::shared_ptr<Follower> follower = Follower::create(log);

    void SetUp() override {
        kit::Screen::main().setProfile({});
        navigation->setNavigationBarHidden(true, false);
        navigation->setDelegate(kit::weak(follower.get()));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        log.clear();
    }
};

}  // namespace

TEST_F(NavigationTest, WindowShowsTheRootScreenFullSize) {
    EXPECT_TRUE(root->isViewLoaded());
    EXPECT_EQ(root->view()->frame(), (kit::Rect{0, 0, 320, 568}));
    EXPECT_TRUE(root->view()->isDescendantOfView(*window));
    EXPECT_EQ(root->navigationController(), navigation);
}

TEST_F(NavigationTest, AnimatedPushSlidesAndReportsInOrder) {
    auto second = Page::create("second", log);
    navigation->pushViewController(second, true);
    EXPECT_EQ(navigation->topViewController(), second);
    // Loading and both "will" calls happen within the push; the "did" calls and the delegate wait
    // for the end of the slide.
    EXPECT_EQ(log, (Log{"second load", "root will disappear", "second will appear"}));
    // Half way the new screen is coming in from the right; touches wait.
    clock.advance(kit::NavigationController::kTransitionDuration / 2);
    // The presentation frame is where the view appears now: half way across 320 points is x = 160.
    EXPECT_NEAR(second->view()->presentationFrame().x(), 160, 1);
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), window);
    clock.advance(kit::NavigationController::kTransitionDuration / 2);
    EXPECT_EQ(log,
              (Log{"second load",
                   "root will disappear",
                   "second will appear",
                   "root did disappear",
                   "second did appear",
                   "shown animated top"}));
    // A covered screen stays in the stack, but its view is taken out of the hierarchy.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->frame(), (kit::Rect{0, 0, 320, 568}));
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), second->view());
}

TEST_F(NavigationTest, TouchesTurnedOffDuringASlideStayOff) {
    auto second = Page::create("second", log);
    navigation->pushViewController(second, true);
    // The flag stays on although touches are held back during the slide, so that block doesn't use
    // it. If the slide turned the flag off and on again, the change made below would be lost.
    EXPECT_TRUE(navigation->view()->isUserInteractionEnabled());
    // A panel closing while it still slides in turns its touches off for good.
    navigation->view()->setUserInteractionEnabled(false);
    clock.advance(kit::NavigationController::kTransitionDuration);
    // The slide must be over first, since during it the hit test would give the window anyway.
    ASSERT_FALSE(navigation->isTransitioning());
    EXPECT_FALSE(navigation->view()->isUserInteractionEnabled());
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), window);
}

TEST_F(NavigationTest, PopsWithoutAnimationAndToRoot) {
    auto a = Page::create("a", log);
    auto b = Page::create("b", log);
    navigation->pushViewController(a, false);
    navigation->pushViewController(b, false);
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    log.clear();
    const auto popped = navigation->popToRootViewControllerAnimated(false);
    // The popped screens come back in stack order, lowest first.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<kit::ViewController>>{a, b}));
    // Only the visible page and the one revealed get callbacks; a was covered and goes silently.
    EXPECT_EQ(log,
              (Log{"b will disappear",
                   "root will appear",
                   "b did disappear",
                   "root did appear",
                   "shown top"}));
    EXPECT_EQ(a->navigationController(), nullptr);
    // The root can't be popped: a single pop gives null and a pop to root an empty list.
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(navigation->popToRootViewControllerAnimated(false).size(), 0u);
}

TEST_F(NavigationTest, PopToAGivenScreen) {
    auto a = Page::create("a", log);
    auto b = Page::create("b", log);
    auto c = Page::create("c", log);
    for (const auto& page : {a, b, c}) {
        navigation->pushViewController(page, false);
    }
    const auto popped = navigation->popToViewController(*a, false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<kit::ViewController>>{b, c}));
    EXPECT_EQ(navigation->topViewController(), a);
    EXPECT_TRUE(a->view()->isDescendantOfView(*window));
}

TEST_F(NavigationTest, PushDuringASlideFinishesTheSlideFirst) {
    auto a = Page::create("a", log);
    auto b = Page::create("b", log);
    navigation->pushViewController(a, true);
    clock.advance(0.1);
    navigation->pushViewController(b, true);
    // The second push completes the first slide at once, so a is in place as the screen to slide
    // away from.
    EXPECT_EQ(a->view()->superview(), navigation->view());
    clock.advance(1);
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(root->view()->superview(), nullptr);
    // Exactly once each: cutting the first slide short neither drops a's callbacks nor repeats
    // them.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a did appear"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a did disappear"), 1);
    EXPECT_EQ(b->view()->frame().x(), 0);
}

TEST_F(NavigationTest, MemoryWarningReachesEveryScreen) {
    navigation->pushViewController(Page::create("a", log), false);
    log.clear();
    window->sendMemoryWarning();
    // The root is covered by now, yet the warning reaches it too, in stack order.
    EXPECT_EQ(log, (Log{"root memory", "a memory"}));
}

TEST(ViewController, DefaultViewFollowsTheSystemVersion) {
    test::ManualClockScope clock;
    struct Case {
        const char* name;
        double version;
        double height;
        kit::Rect expected;
    };
    // Version 6.1 leaves 20 points at the top, so a 480-point screen gives a height of 480 - 20 =
    // 460.
    const Case cases[] = {{"7 reaches under the status bar", 7.0, 568, {0, 0, 320, 568}},
                          {"6 starts below it", 6.1, 480, {0, 20, 320, 460}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Height and version are set before view() is called, as the expected frame depends on
        // both.
        const test::ScreenProfileScope screen(c.height, c.version);
        auto controller = kit::ViewController::create();
        EXPECT_EQ(controller->view()->frame(), c.expected);
    }
}
