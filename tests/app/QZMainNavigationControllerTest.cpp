/*
 * Drives the navigation controller's drag-back gesture with made-up touches in a 320 by 568
 * window. The checks cover whether a release pops or springs back, what is shown beneath the
 * moving view, and the list of pictures kept beside the stack. The gesture tests push plain
 * coloured screens, send a touch down, moves and a lift, then call settle, since the manual clock
 * moves on only when a test advances it. Where a loop pushes a screen for each case, the case must
 * end with only the root left, or the next one starts from the wrong stack. The last test covers
 * the shared instance and needs no fixture.
 */
#include "app/QZMainNavigationController.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A screen of one colour, so a picture of it says which screen it shows.
class ColourScreen : public kit::ViewController {
public:
    static std::shared_ptr<ColourScreen> create(const kit::Color& colour) {
        // The constructor is protected, so std::make_shared could not reach it. The colour is set
        // right after construction because loadView reads it later, when the view is first needed.
        std::shared_ptr<ColourScreen> self(new ColourScreen);
        self->m_colour = colour;
        return self;
    }

protected:
    ColourScreen() = default;
    void loadView() override {
        // The base call comes first so that there is a view to colour.
        kit::ViewController::loadView();
        view()->setBackgroundColor(m_colour);
    }

private:
    kit::Color m_colour;
};

const kit::Color kRed = kit::Color::red();
const kit::Color kGreen{0, 1, 0};
const kit::Color kBlue{0, 0, 1};
const kit::Color kYellow{1, 1, 0};

// Members are built in the order they are declared, which matters here: the clock exists before
// any view and goes away after them, and root exists before nav, which takes it.
class DragBackTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<ColourScreen> root = ColourScreen::create(kRed);
    std::shared_ptr<QZMainNavigationController> nav = QZMainNavigationController::create(root);
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});

    void SetUp() override {
        kit::Screen::main().setProfile({});
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Work queued by showing the window is finished here, so a test starts from a settled
        // screen.
        kit::RunLoop::main().runUntilIdle();
    }

    // Pushes without animation, so the new screen is on the stack and the covered one is pictured
    // without a call to settle.
    void push(const kit::Color& colour) {
        nav->pushViewController(ColourScreen::create(colour), false);
    }

    // The three touch helpers send the same touch id, 1, so the window sees one finger. Down and
    // move let 16 ms pass afterwards; lift does not, and leaves the clock to settle.
    void down(kit::Point p) {
        window->sendTouch(1, kit::TouchPhase::Began, p);
        clock.advance(0.016);
    }
    void move(kit::Point p) {
        window->sendTouch(1, kit::TouchPhase::Moved, p);
        clock.advance(0.016);
    }
    void lift(kit::Point p) { window->sendTouch(1, kit::TouchPhase::Ended, p); }
    // Touches down at x, crosses the pan's 10-point slop (the drag counts from x + 10), then
    // drags `distance` further.
    void dragFromEdge(double x, double distance) {
        down({x, 300});
        move({x + 10, 300});
        move({x + 10 + distance, 300});
    }
    // Lets the release animation and what follows it run.
    void settle() {
        clock.advance(0.31);
        kit::RunLoop::main().runUntilIdle();
    }

    // The left edge of the controller's whole view, which is what a drag moves: 0 is at rest, 320
    // is fully off the screen.
    [[nodiscard]] double navX() const { return nav->view()->frame().x(); }
};

TEST_F(DragBackTest, ReleasePopsOnlyBeyondFiftyPoints) {
    struct Case {
        const char* name;
        double distance;
        bool cancel;
        bool pops;
    };
    const Case cases[] = {{"exactly 50 springs back", 50, false, false},
                          {"51 pops", 51, false, true},
                          {"cancelled far out springs back", 200, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        push(kGreen);
        // One picture per covered screen: with the root and one pushed screen, that is one.
        ASSERT_EQ(nav->screenShotsList.size(), 1u);
        dragFromEdge(5, c.distance);
        EXPECT_TRUE(nav->isMoving);
        EXPECT_EQ(navX(), c.distance);
        if (c.cancel) {
            window->cancelAllTouches();
        } else {
            // Lifts where the last move ended, so the release adds no distance of its own. For 51
            // that is x = 66: down at 5, drag counted from 15, then 51 further.
            lift({15 + c.distance, 300});
        }
        settle();
        // A pop removes the screen and its picture together; a spring back keeps both, so the case
        // can be dragged again.
        EXPECT_EQ(nav->viewControllers().size(), c.pops ? 1u : 2u);
        EXPECT_EQ(nav->screenShotsList.size(), c.pops ? 0u : 1u);
        EXPECT_EQ(navX(), 0);
        EXPECT_FALSE(nav->isMoving);
        // The background view outlives the drag. It must exist before the next check reads its
        // hidden state.
        ASSERT_TRUE(nav->backgroundView);
        if (!c.pops) {
            EXPECT_TRUE(nav->backgroundView->isHidden());
            // A case that sprang back still has its pushed screen, which is taken off here so that
            // the next push again makes two.
            static_cast<void>(nav->popViewControllerAnimated(false));
        }
        ASSERT_EQ(nav->viewControllers().size(), 1u);
    }
}

TEST_F(DragBackTest, BeginsOnlyWithinFiftyPointsOfTheLeftEdge) {
    struct Case {
        double x;
        bool begins;
    };
    // The limit itself is outside: 49 begins, 50 does not.
    const Case cases[] = {{0, true}, {49, true}, {50, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        push(kGreen);
        // Straight down first, so the pan decides while the finger is still at x.
        down({c.x, 300});
        // Moving 11 points down passes the 10-point slop without changing x. The sideways move of
        // 100 that follows is therefore counted in full, not from x + 10.
        move({c.x, 311});
        move({c.x + 100, 311});
        EXPECT_EQ(navX(), c.begins ? 100 : 0);
        EXPECT_EQ(nav->isMoving, c.begins);
        lift({c.x + 100, 311});
        settle();
        // A drag that began was let go at 100, beyond the 50 that a pop needs, so the stack is
        // back to the root.
        EXPECT_EQ(nav->viewControllers().size(), c.begins ? 1u : 2u);
        if (!c.begins) {
            static_cast<void>(nav->popViewControllerAnimated(false));
        }
    }
}

TEST_F(DragBackTest, DragSlidesTheRevealedPictureAndLightensTheShade) {
    push(kGreen);
    dragFromEdge(5, 160);

    ASSERT_TRUE(nav->backgroundView);
    const auto& mask = nav->blackMaskForTesting();
    const auto& shot = nav->lastScreenShotViewForTesting();
    ASSERT_TRUE(mask && shot);
    // Just below the controller's view, the picture under the shade.
    const auto& windowViews = window->subviews();
    // Subviews are ordered from back to front, so index 0 lies beneath index 1. The same holds for
    // the picture and the shade inside the background view.
    ASSERT_EQ(windowViews.size(), 2u);
    EXPECT_EQ(windowViews[0], nav->backgroundView);
    EXPECT_EQ(windowViews[1], nav->view());
    ASSERT_EQ(nav->backgroundView->subviews().size(), 2u);
    EXPECT_EQ(nav->backgroundView->subviews()[0], shot);
    EXPECT_EQ(nav->backgroundView->subviews()[1], mask);
    EXPECT_EQ(shot->image(), nav->screenShotsList.back());

    struct Step {
        double fingerX;
        double viewX;
        double shotX;
        double maskAlpha;
    };
    // The drag counts from 15, so a finger at 175 gives 160, half the width of 320. The picture
    // has then gone half its way from -200 to 0 and the shade half its way from 0.4 to 0. A finger
    // at 5 would give -10, which is held at 0.
    const Step steps[] = {{175, 160, -100, 0.2},
                          {15 + 320, 320, 0, 0},
                          // Beyond the screen the top screen stays at its edge.
                          {15 + 600, 320, 0, 0},
                          // Back past the start: clamped at rest.
                          {5, 0, -200, 0.4}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.fingerX);
        move({s.fingerX, 300});
        EXPECT_EQ(navX(), s.viewX);
        EXPECT_EQ(shot->frame(), (kit::Rect{s.shotX, 0, 320, 568}));
        EXPECT_DOUBLE_EQ(mask->alpha(), s.maskAlpha);
    }
    lift({5, 300});
    settle();
}

TEST_F(DragBackTest, NothingMovesWithOnlyTheRootOrWhileSwitchedOff) {
    struct Case {
        const char* name;
        bool pushFirst;
        bool canDragBack;
    };
    const Case cases[] = {{"only the root", false, true}, {"switched off", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pushFirst) {
            push(kGreen);
        }
        nav->canDragBack = c.canDragBack;
        dragFromEdge(5, 200);
        EXPECT_EQ(navX(), 0);
        EXPECT_FALSE(nav->isMoving);
        lift({215, 300});
        settle();
        EXPECT_EQ(nav->viewControllers().size(), c.pushFirst ? 2u : 1u);
        // The background view is made by a drag that begins, so its absence shows that none did.
        EXPECT_FALSE(nav->backgroundView);
        // Both cases use one controller, so the switch and the stack are put back for the next
        // one.
        nav->canDragBack = true;
        static_cast<void>(nav->popToRootViewControllerAnimated(false));
    }
}

TEST_F(DragBackTest, PopToRootDropsThePicturesOfThePoppedScreens) {
    push(kGreen);
    push(kBlue);
    ASSERT_EQ(nav->screenShotsList.size(), 2u);
    // Pictures are taken at the screen's scale, of the screen being covered.
    EXPECT_EQ(nav->screenShotsList[0]->pixelWidth(), 640);
    EXPECT_EQ(nav->screenShotsList[0]->pixelAt(320, 568), (kit::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(nav->screenShotsList[1]->pixelAt(320, 568), (kit::Pixel{0, 255, 0, 255}));

    static_cast<void>(nav->popToRootViewControllerAnimated(false));
    EXPECT_TRUE(nav->screenShotsList.empty());

    // Recolouring the root tells a fresh picture from one left over: the first push pictured it
    // red, the next must picture it yellow.
    root->view()->setBackgroundColor(kYellow);
    nav->pushViewController(ColourScreen::create(kBlue), true);
    settle();
    ASSERT_EQ(nav->screenShotsList.size(), 1u);

    dragFromEdge(5, 100);
    const auto& shot = nav->lastScreenShotViewForTesting();
    ASSERT_TRUE(shot && shot->image());
    // The root as it was when the last screen was pushed.
    EXPECT_EQ(shot->image()->pixelAt(320, 568), (kit::Pixel{255, 255, 0, 255}));
    lift({115, 300});
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(nav->screenShotsList.empty());
}

TEST_F(DragBackTest, RefusedPushLeavesNoPictureBehind) {
    auto screen = ColourScreen::create(kGreen);
    nav->pushViewController(screen, false);
    // The same screen is already on the stack, so this push is refused. The stack stays at two and
    // the root's picture must not be added a second time.
    nav->pushViewController(screen, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->screenShotsList.size(), 1u);
}

TEST_F(DragBackTest, LoadedControllerHidesItsBarAndAllowsDragBack) {
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->canDragBack);
    EXPECT_EQ(root->view()->frame(), (kit::Rect{0, 0, 320, 568}));
}

TEST(QZMainNavigationController, SharedInstanceIsMadeOnceByTheFirstCallWithARoot) {
    test::ManualClockScope clock;
    // Holds only while nothing earlier in the process has asked for the shared instance with a
    // root. The fixture's tests use create, which leaves it unmade.
    EXPECT_FALSE(QZMainNavigationController::getInstance());
    auto first = ColourScreen::create(kRed);
    auto shared = QZMainNavigationController::getInstanceWithRootViewController(first);
    ASSERT_TRUE(shared);
    // A later root is ignored.
    EXPECT_EQ(QZMainNavigationController::getInstanceWithRootViewController(
                  ColourScreen::create(kit::Color::black())),
              shared);
    EXPECT_EQ(QZMainNavigationController::getInstance(), shared);
    ASSERT_EQ(shared->viewControllers().size(), 1u);
    EXPECT_EQ(shared->viewControllers().front(), first);
}

}  // namespace
