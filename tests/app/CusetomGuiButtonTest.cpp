/*
 * Tests the paged picture guide that lies over the home page: fading in, leaving by a drag past
 * the last picture or by the close button, and which touches it lets through. The fixture puts a
 * tap-counting button beneath the guide in a real window and moves a manual clock, so fades and
 * springs end at known moments. The two ways out end differently: the close button hides the
 * guide, while the drag leaves it unhidden at alpha 0.
 */
#include "app/CusetomGuiButton.h"

#include "kit/views/Button.h"
#include "kit/views/PageControl.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScreenProfileScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr double kWidth = 320;
constexpr int kPictures = 4;
// Where the last picture rests.
constexpr double kLastPage = (kPictures - 1) * kWidth;

class GuideTest : public ::testing::Test {
protected:
    // Declared before the window and the guide, so the clock and the screen profile outlive the
    // views that run on them.
    test::ManualClockScope clock;
    test::ScreenProfileScope profileScope;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    // What lies beneath: the home page's stand-in, counting the taps it gets.
    std::shared_ptr<kit::Button> beneath = kit::Button::create({0, 0, 320, 568});
    std::shared_ptr<CusetomGuiButton> guide;
    int tapsBeneath = 0;
    // Carried on from one grab to the next, each moving it 30 to the left: four grabs in one test
    // take x from 200 to 80, still inside the window.
    kit::Point m_finger{200, 300};

    void SetUp() override { makeGuide(kit::UserInterfaceIdiom::Phone); }
    // Lets animations that are still running end while the window and the guide exist.
    void TearDown() override { clock.advance(5); }

    // Starts over with a new window, button and guide. The profile is set first because the
    // guide's limits depend on the idiom. The tap count is not reset.
    void makeGuide(kit::UserInterfaceIdiom idiom) {
        kit::ScreenProfile profile;
        profile.idiom = idiom;
        kit::Screen::main().setProfile(profile);
        window = kit::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
        beneath = kit::Button::create({0, 0, 320, 568});
        beneath->addAction(
            window, [this](kit::Control&) { ++tapsBeneath; }, kit::ControlEvent::TouchUpInside);
        window->addSubview(beneath);
        // Pictures that are missing leave their pages blank; the paging is the same.
        guide = CusetomGuiButton::create({0, 0, 320, 568},
                                         std::vector<std::shared_ptr<kit::Image>>(kPictures));
        window->addSubview(guide);
        guide->showButton();
        clock.advance(0.31);
    }

    // The reference belongs to the current guide and must not be kept across makeGuide, which
    // replaces it.
    [[nodiscard]] kit::ScrollView& pager() const { return *guide->scrollViewForTesting(); }

    // A finger on the pager, dragging to the left past the pan's slop.
    void grab() {
        // Two moves of 15 give 30 points in all, enough for the pager to take the touch as a drag.
        // The clock moves between them so each counts as a separate frame.
        window->sendTouch(1, kit::TouchPhase::Began, m_finger);
        clock.advance(0.016);
        for (int i = 0; i < 2; ++i) {
            m_finger.x -= 15;
            window->sendTouch(1, kit::TouchPhase::Moved, m_finger);
            clock.advance(0.016);
        }
        ASSERT_TRUE(pager().isDragging());
    }
    void lift() {
        // Letting go is what decides between leaving and springing back; the second that follows
        // is enough for either to finish.
        window->sendTouch(1, kit::TouchPhase::Ended, m_finger);
        clock.advance(1);
    }
    void tap(kit::Point point) {
        // Uses touch 2, so it cannot be mistaken for the dragging finger, touch 1.
        window->sendTouch(2, kit::TouchPhase::Began, point);
        window->sendTouch(2, kit::TouchPhase::Ended, point);
    }
    [[nodiscard]] bool guideTakesTouchAt(kit::Point point) const {
        auto hit = window->hitTest(point, nullptr);
        return hit && hit->isDescendantOfView(*guide);
    }
};

TEST_F(GuideTest, FadesInTakingNoTouchesUntilItIsIn) {
    // SetUp has already faded the guide in, so it is hidden first to see a fade from its start.
    guide->setHidden(true);
    guide->showButton();
    EXPECT_FALSE(guide->isHidden());
    EXPECT_FALSE(guide->isUserInteractionEnabled());
    EXPECT_LT(guide->presentationAlpha(), 0.01);
    clock.advance(0.31);
    EXPECT_EQ(guide->presentationAlpha(), 1);
    EXPECT_TRUE(guide->isUserInteractionEnabled());
    EXPECT_EQ(pager().contentSize(), (kit::Size{kPictures * kWidth, 568}));
    EXPECT_TRUE(pager().isPagingEnabled());
    // Ends at 272 + 44 = 316, 4 points from the right edge. Its centre, 294 by 42, is the point
    // other tests tap.
    EXPECT_EQ(guide->closeButtonForTesting()->frame(), (kit::Rect{272, 20, 44, 44}));
}

// The limit is 100 points on a phone and 320, a full page, on a tablet, and reaching it is enough.
// On a phone an offset of 960 + 99 = 1059 stays and 1060 leaves.
TEST_F(GuideTest, DraggingPastTheLastPictureLeavesOnlyFromTheLimit) {
    struct Case {
        const char* name;
        kit::UserInterfaceIdiom idiom;
        double past;
        bool leaves;
    };
    const Case cases[] = {
        {"phone, 99 points", kit::UserInterfaceIdiom::Phone, 99, false},
        {"phone, 100 points", kit::UserInterfaceIdiom::Phone, 100, true},
        {"tablet, 319 points", kit::UserInterfaceIdiom::Pad, 319, false},
        {"tablet, 320 points", kit::UserInterfaceIdiom::Pad, 320, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGuide(c.idiom);
        pager().setContentOffset({kLastPage, 0});
        grab();
        // Set directly while the finger is down, since the drag itself covers too little and would
        // not land on an exact offset.
        pager().setContentOffset({kLastPage + c.past, 0});
        lift();
        // Holds for both outcomes: leaving by a drag only fades the guide to alpha 0, so alpha
        // tells the cases apart.
        EXPECT_FALSE(guide->isHidden());
        EXPECT_EQ(guide->presentationAlpha(), c.leaves ? 0 : 1);
        EXPECT_TRUE(guide->isUserInteractionEnabled());
        // Leaving rewinds to the first picture; staying springs back onto the last.
        EXPECT_EQ(pager().contentOffset().x, c.leaves ? 0 : kLastPage);
    }
}

TEST_F(GuideTest, CloseButtonWorksOnAnyPageAndTheGuideCanShowAgain) {
    for (int page = 0; page < kPictures; ++page) {
        SCOPED_TRACE(page);
        pager().setContentOffset({page * kWidth, 0});
        tap({294, 42});
        clock.advance(0.31);
        EXPECT_TRUE(guide->isHidden());
        EXPECT_EQ(pager().contentOffset(), (kit::Point{0, 0}));
        EXPECT_TRUE(guide->isUserInteractionEnabled());
        // The close button must keep its tap to itself; the count stays 0 over all four pages.
        EXPECT_EQ(tapsBeneath, 0);

        guide->showButton();
        clock.advance(0.31);
        EXPECT_FALSE(guide->isHidden());
        EXPECT_EQ(guide->presentationAlpha(), 1);
    }
}

TEST_F(GuideTest, HitTestingLetsTouchesThroughTheFadedOutGuide) {
    EXPECT_TRUE(guideTakesTouchAt({160, 300}));
    tap({160, 300});
    EXPECT_EQ(tapsBeneath, 0);

    pager().setContentOffset({kLastPage, 0});
    grab();
    pager().setContentOffset({kLastPage + 100, 0});
    lift();
    // Still in the window and taking touches, but at alpha 0.
    ASSERT_EQ(guide->superview(), window);
    ASSERT_TRUE(guide->isUserInteractionEnabled());
    ASSERT_FALSE(guide->isHidden());

    // The second point is the centre of the close button, which must not catch touches once the
    // guide has faded out either.
    for (const kit::Point point : {kit::Point{160, 300}, kit::Point{294, 42}}) {
        SCOPED_TRACE(point.x);
        // The guide is unhidden and enabled here, so only its alpha of 0 can make hit testing pass
        // it by.
        EXPECT_FALSE(guideTakesTouchAt(point));
        tapsBeneath = 0;
        tap(point);
        EXPECT_EQ(tapsBeneath, 1);
    }
}

TEST_F(GuideTest, TabletLayoutAddsPageDotsThatGoBackToTheFirstPageOnClosing) {
    auto pad = CusetomGuiButton::create({0, 0, 768, 1024},
                                        std::vector<std::shared_ptr<kit::Image>>(kPictures));
    EXPECT_FALSE(pad->thePageControl);
    pad->addMainViewPad();
    ASSERT_TRUE(pad->thePageControl);
    // Centred to within half a point: 355 + 57 / 2 = 383.5, against 768 / 2 = 384.
    EXPECT_EQ(pad->thePageControl->frame(), (kit::Rect{355, 866, 57, 10}));
    EXPECT_EQ(pad->thePageControl->numberOfPages(), kPictures);
    EXPECT_EQ(pad->thePageControl->currentPage(), 0);
    ASSERT_TRUE(pad->closeButtonForTesting());
    EXPECT_EQ(pad->closeButtonForTesting()->frame(), (kit::Rect{720, 20, 44, 44}));

    // Moved off the first page so that the return to 0 on closing can be seen.
    pad->thePageControl->setCurrentPage(2);
    // Called directly because this guide was never added to a window, so no touch could reach its
    // button.
    pad->hiddenButton(*pad->closeButtonForTesting());
    clock.advance(0.31);
    EXPECT_TRUE(pad->isHidden());
    EXPECT_EQ(pad->thePageControl->currentPage(), 0);
}

}  // namespace
