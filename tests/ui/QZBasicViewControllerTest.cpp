/*
 * Checks the base screen controller through BackScreen, a small subclass that adds content and a
 * title bar the way a real screen does. Asking for view() loads the view and runs viewDidLoad,
 * which creates the content view and the message panel, so a test must do that before it reads
 * those members. The tests then cover the layout for several screen profiles, the tiled
 * backgrounds, the timed error message, and the path of a tap from the bar's button to the
 * controller's leftTouchDown.
 */
#include "ui/QZBasicViewController.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBundle.h"
#include "tests/support/ScreenProfileScope.h"
#include "ui/CustomMessageView.h"
#include "ui/CustomTopView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A screen as the app's are built: the base first, then its own content, a title bar with a
// back button and a right button the base does not answer.
class BackScreen : public QZBasicViewController {
public:
    // The constructor is protected, so std::make_shared could not call it from outside.
    static std::shared_ptr<BackScreen> create() {
        return std::shared_ptr<BackScreen>(new BackScreen);
    }

    int backTaps = 0;
    // Not owned; valid for comparison only while the title bar still holds the button.
    kit::Button* lastSender = nullptr;

    void leftTouchDown(kit::Button& sender) override {
        ++backTaps;
        lastSender = &sender;
    }

protected:
    BackScreen() = default;
    void viewDidLoad() override {
        // Must come first: it creates view_basic, used on the next lines, and adds the panel. The
        // title bar added afterwards then lies in front of both.
        QZBasicViewController::viewDidLoad();
        // Content far larger than the screen must not move the panel.
        view_basic->addSubview(kit::View::create({-100, -100, 1000, 2000}));
        auto bar = CustomTopView::create("标题");
        // Set before the buttons, because they are wired to the delegate found when they are
        // added. Set later, a tap on the back button would reach nobody.
        bar->delegate = kit::weak(this);
        bar->addleftBackButton();
        bar->addRightButtonWithName("保存");
        // Stored before the bar is moved away on the next line. The member is weak, so it is the
        // parent view that keeps the bar alive.
        topView_main = bar;
        view()->addSubview(std::move(bar));
    }
};

// The clock is declared first and so destroyed last, after the pictures and the screen profile.
class BasicScreenTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    test::PictureBundle pictures;
    test::ScreenProfileScope profileScope;

    static void useProfile(double height, double systemVersion) {
        test::ScreenProfileScope::use(height, systemVersion);
    }
};

TEST_F(BasicScreenTest, ContentViewAndPanelFollowTheApplicationFrame) {
    struct Case {
        double height;
        double systemVersion;
        kit::Rect content;
        kit::Rect panel;
    };
    // The content is the screen height less 20, and the panel of 190 by 150 is centred in that
    // size: (320 - 190) / 2 = 65, (548 - 150) / 2 = 199 and (460 - 150) / 2 = 155. Only the
    // content's y depends on the version, 20 from 7 on and 0 before.
    const Case cases[] = {{568, 7.0, {0, 20, 320, 548}, {65, 199, 190, 150}},
                          {568, 6.1, {0, 0, 320, 548}, {65, 199, 190, 150}},
                          {480, 7.0, {0, 20, 320, 460}, {65, 155, 190, 150}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " on " + std::to_string(c.systemVersion));
        // The profile has to be in place before the view loads, since the frames are worked out
        // then.
        useProfile(c.height, c.systemVersion);
        auto screen = BackScreen::create();
        // Loads the view. Before this call view_basic and messageView_main are not there to be
        // checked.
        const auto& view = screen->view();
        EXPECT_EQ(screen->view_basic->frame(), c.content);
        EXPECT_TRUE(screen->view_basic->backgroundColor().isClear());
        auto panel = screen->messageView_main.lock();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->frame(), c.panel);
        EXPECT_TRUE(panel->isHidden());
        // Content view at the back, the panel right above it, the title bar on top.
        ASSERT_EQ(view->subviews().size(), 3u);
        EXPECT_EQ(view->subviews()[0], screen->view_basic);
        EXPECT_EQ(view->subviews()[1], panel);
        EXPECT_EQ(view->subviews()[2], screen->topView_main.lock());
    }
}

TEST_F(BasicScreenTest, BackgroundsTileTheirPictures) {
    // The two pictures have different colours, so one pixel is enough to tell which file a
    // background was made from.
    ASSERT_TRUE(pictures.add("images/custom/homeBG.png", {10, 20, 30, 255}));
    ASSERT_TRUE(pictures.add("images/custom/contentBG.png", {40, 50, 60, 255}));
    auto screen = BackScreen::create();

    screen->addHomeBG();
    const auto& home = screen->view()->backgroundColor();
    ASSERT_TRUE(home.isPattern());
    EXPECT_EQ(home.patternImage()->pixelAt(0, 0), (kit::Pixel{10, 20, 30, 255}));

    // Replaces the home background, which is why the first pattern is checked completely before
    // this call.
    screen->addDetailBG();
    const auto& detail = screen->view()->backgroundColor();
    ASSERT_TRUE(detail.isPattern());
    EXPECT_EQ(detail.patternImage()->pixelAt(0, 0), (kit::Pixel{40, 50, 60, 255}));
}

TEST_F(BasicScreenTest, MissingBackgroundPictureLeavesTheViewClear) {
    auto screen = BackScreen::create();
    // No picture was registered in this test, so the lookup fails and the background must stay as
    // it was, clear.
    screen->addHomeBG();
    EXPECT_TRUE(screen->view()->backgroundColor().isClear());
    // Drawing without the picture is fine too.
    EXPECT_TRUE(screen->view()->snapshot(1, false));
}

TEST_F(BasicScreenTest, ErrorShowsWithTheErrorIconForThreeSeconds) {
    // Registered before the error is shown, so the icon has an image whose colour can be
    // recognised.
    ASSERT_TRUE(pictures.add("images/message/RjError.png", {200, 0, 0, 255}));
    auto screen = BackScreen::create();
    // Called only for its effect: it loads the view, and the panel does not exist before that. The
    // cast marks the result as unused on purpose.
    static_cast<void>(screen->view());
    auto panel = screen->messageView_main.lock();
    ASSERT_TRUE(panel);

    screen->showErrorWithString("网络连接错误");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->messageLabel()->text(), "网络连接错误");
    const auto& icon = panel->imageView_reminder();
    EXPECT_FALSE(icon->isHidden());
    ASSERT_TRUE(icon->image());
    EXPECT_EQ(icon->image()->pixelAt(0, 0), (kit::Pixel{200, 0, 0, 255}));

    // The two steps, 2.9 and then 0.2 seconds, enclose the limit of three: still visible at 2.9,
    // hidden at 3.1. The icon is hidden together with the panel.
    clock.advance(2.9);
    EXPECT_FALSE(panel->isHidden());
    clock.advance(0.2);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(icon->isHidden());
}

TEST_F(BasicScreenTest, BackButtonReachesTheScreenAndTheUnansweredRightButtonStaysInert) {
    auto window = kit::Window::create({0, 0, 320, 568});
    auto screen = BackScreen::create();
    // Puts the screen's view into the window, without which the touches sent below could not reach
    // its buttons.
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto bar = screen->topView_main.lock();
    ASSERT_TRUE(bar);
    auto left = bar->button_left.lock();
    auto right = bar->button_right.lock();
    ASSERT_TRUE(left && right);
    // The controller has no answer for the right button, so no action is attached to it at all,
    // rather than one that does nothing.
    EXPECT_FALSE(right->hasActionsForControlEvents(kit::ControlEvent::TouchUpInside));

    auto tap = [&](const kit::View& view) {
        // The touch is sent in the window's coordinates, so the centre of the button is converted
        // first.
        const kit::Point p = view.convertPointToView(
            {view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
        window->sendTouch(1, kit::TouchPhase::Began, p);
        window->sendTouch(1, kit::TouchPhase::Ended, p);
        clock.advance(0.5);
    };
    // The right button is tapped first, while the counter is still 0, so a tap wrongly sent to the
    // back operation would show.
    tap(*right);
    EXPECT_EQ(screen->backTaps, 0);
    tap(*left);
    EXPECT_EQ(screen->backTaps, 1);
    EXPECT_EQ(screen->lastSender, left.get());
}

}  // namespace
