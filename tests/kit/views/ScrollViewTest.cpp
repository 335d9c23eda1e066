/*
 * Drives a scroll view with synthetic touches on a manual clock and checks offsets, delegate calls
 * and drawing. The fixture puts a view of 320 by 400 with content 1000 high into a window, so the
 * vertical offset rests between 0 and 600 unless a test changes the sizes or insets. Touches enter
 * through the window, as a finger's would, and glides, springs and animations move on when the
 * test advances the clock. Recorder is the delegate that keeps the order of the calls, and drag is
 * the shared way to play a whole gesture.
 */
#include "kit/views/ScrollView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down what the scroll view tells, one entry per run of did-scroll.
class Recorder : public kit::ScrollViewDelegate,
                 public kit::ScrollViewDelegate::ScrollViewDidScroll,
                 public kit::ScrollViewDelegate::ScrollViewWillBeginDragging,
                 public kit::ScrollViewDelegate::ScrollViewDidEndDragging,
                 public kit::ScrollViewDelegate::ScrollViewWillBeginDecelerating,
                 public kit::ScrollViewDelegate::ScrollViewDidEndDecelerating,
                 public kit::ScrollViewDelegate::ScrollViewDidEndScrollingAnimation {
public:
    void scrollViewDidScroll(kit::ScrollView&) override {
        // Only a repeat directly after another scroll is folded, so the list does not depend on
        // the number of frames, yet a scroll after "end drag" still gets its own entry.
        if (events.empty() || events.back() != "scroll") {
            events.push_back("scroll");
        }
    }
    void scrollViewWillBeginDragging(kit::ScrollView&) override { events.push_back("drag"); }
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override {
        events.push_back(willDecelerate ? "end drag, decelerate" : "end drag");
        // Runs inside the delegate call, after the event is noted, so a test can change the scroll
        // view at the very moment the drag ends.
        if (onEndDragging) {
            onEndDragging(scrollView);
        }
    }
    void scrollViewWillBeginDecelerating(kit::ScrollView&) override {
        events.push_back("decelerate");
    }
    void scrollViewDidEndDecelerating(kit::ScrollView&) override {
        events.push_back("end decelerate");
    }
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override {
        events.push_back("end animation");
    }

    std::vector<std::string> events;
    // Empty by default; a test sets it to act on the scroll view when the finger lifts.
    std::function<void(kit::ScrollView&)> onEndDragging;
};

class ScrollViewTest : public ::testing::Test {
protected:
    // The content size gives the range the tests count on: 1000 - 400 = 600 is the largest
    // vertical offset.
    ScrollViewTest() {
        window->makeKeyAndVisible();
        scrollView->setContentSize({320, 1000});
        scrollView->setDelegate(recorder);
        window->addSubview(scrollView);
    }

    // A finger from `from` to `to` in `steps` moves a 60th of a second apart; it rests `hold`
    // seconds before it lifts (0: it lifts moving).
    void drag(kit::Point from, kit::Point to, int steps = 12, double hold = 0) {
        window->sendTouch(1, kit::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            clock.advance(1.0 / 60);
            // Runs from 1/steps to exactly 1, so the last move lands on `to`. With 150 points in
            // 12 steps the finger moves 12.5 points per step, or 750 points a second.
            const double t = double(i) / steps;
            window->sendTouch(1,
                              kit::TouchPhase::Moved,
                              {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        // Time passes without a move, so the finger counts as resting and the lift has no speed
        // left to glide on.
        if (hold > 0) {
            clock.advance(hold);
        }
        window->sendTouch(1, kit::TouchPhase::Ended, to);
    }

    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    std::shared_ptr<kit::ScrollView> scrollView = kit::ScrollView::create({0, 0, 320, 400});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, DelegateHearsADragInOrderWithAndWithoutDeceleration) {
    struct Case {
        const char* name;
        double hold;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"flick",
         0,
         {"drag", "scroll", "end drag, decelerate", "decelerate", "scroll", "end decelerate"}},
        {"rest before lifting", 0.2, {"drag", "scroll", "end drag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset({0, 300});
        // Cleared after the offset is set, so that a scroll reported for the setup does not end up
        // in the expected list.
        recorder->events.clear();
        // The finger goes up 150 points, which takes the offset from 300 towards 450 and leaves
        // room before the edge at 600, so no spring mixes into the events.
        drag({100, 300}, {100, 150}, 12, c.hold);
        EXPECT_FALSE(scrollView->isDragging());
        EXPECT_FALSE(scrollView->isTracking());
        EXPECT_EQ(scrollView->isDecelerating(), c.hold == 0);
        // Five seconds are more than the glide needs, so the list is compared when no further
        // event is due.
        clock.advance(5);
        EXPECT_FALSE(scrollView->isDecelerating());
        EXPECT_EQ(recorder->events, c.expected);
    }
}

TEST_F(ScrollViewTest, TrackingAndDraggingFollowTheFinger) {
    window->sendTouch(1, kit::TouchPhase::Began, {100, 300});
    EXPECT_TRUE(scrollView->isTracking());
    // Touching down is enough for tracking, but dragging needs movement.
    EXPECT_FALSE(scrollView->isDragging());
    clock.advance(1.0 / 60);
    window->sendTouch(1, kit::TouchPhase::Moved, {100, 250});
    EXPECT_TRUE(scrollView->isDragging());
    // The pan counts from where it began, so the content does not jump by the slop.
    window->sendTouch(1, kit::TouchPhase::Moved, {100, 200});
    // The finger went from 300 to 200, but the pan was recognized at 250, so the offset is 250 -
    // 200 = 50 and not 100.
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 50);
    // The rest before lifting keeps a glide from starting.
    clock.advance(0.2);
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 200});
    EXPECT_FALSE(scrollView->isTracking());
    EXPECT_FALSE(scrollView->isDragging());
}

TEST_F(ScrollViewTest, FlickGlidesOnSlowsDownAndStopsInRange) {
    struct Case {
        const char* name;
        kit::Point from, to;
        double startOffset;
        // A negative value can stand for "no exact end" because the ends that are known, 0 and
        // 600, are not negative.
        double expectedEnd;  // < 0: somewhere inside, further on than where the finger lifted
    };
    const Case cases[] = {
        {"inside the content", {100, 350}, {100, 250}, 100, -1},
        {"into the bottom edge", {100, 390}, {100, 50}, 500, 600},
        {"into the top edge", {100, 50}, {100, 390}, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset({0, c.startOffset});
        // Six steps take a tenth of a second, so the 100 point flick runs at 1000 points a second
        // and the 340 point ones at 3400, enough to reach an edge from 100 points away.
        drag(c.from, c.to, 6);
        const double lifted = scrollView->contentOffset().y;
        clock.advance(0.2);
        const double early = scrollView->contentOffset().y;
        // Tests for a difference and not a direction, because the top edge case glides the other
        // way and an edge case may already be springing back.
        EXPECT_NE(early, lifted);
        clock.advance(6);
        EXPECT_FALSE(scrollView->isDecelerating());
        const double rest = scrollView->contentOffset().y;
        if (c.expectedEnd >= 0) {
            EXPECT_DOUBLE_EQ(rest, c.expectedEnd);
        } else {
            EXPECT_GT(rest, early);
            EXPECT_LE(rest, 600);
        }
        // One more second without any change shows that the content has really stopped and is not
        // just moving slowly.
        clock.advance(1);
        EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, rest);
    }
}

TEST_F(ScrollViewTest, PullPastAnEdgeStretchesLessAndSpringsBack) {
    window->sendTouch(1, kit::TouchPhase::Began, {100, 100});
    clock.advance(1.0 / 60);
    // The pan begins here; the pull counts from this point.
    window->sendTouch(1, kit::TouchPhase::Moved, {100, 110});
    double previous = 0;
    // Larger than any possible step, so the first pull has nothing to fail against.
    double previousStretch = 1e9;
    for (int pulled = 50; pulled <= 250; pulled += 50) {
        clock.advance(1.0 / 60);
        window->sendTouch(1, kit::TouchPhase::Moved, {100, 110.0 + pulled});
        const double offset = scrollView->contentOffset().y;
        SCOPED_TRACE(pulled);
        // Past the top, less than the finger, and every further pull gives less.
        EXPECT_LT(offset, previous);
        EXPECT_GT(offset, -double(pulled));
        EXPECT_LT(previous - offset, previousStretch);
        previousStretch = previous - offset;
        previous = offset;
    }
    clock.advance(0.2);
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 360});
    // The finger rested, so there is no speed to glide on; the way back from beyond the edge
    // counts as decelerating too.
    EXPECT_TRUE(scrollView->isDecelerating());
    clock.advance(0.1);
    // A tenth of a second in, the offset is still above the top but nearer to 0 than at the
    // release: the spring takes time and does not jump.
    EXPECT_LT(scrollView->contentOffset().y, 0);
    EXPECT_GT(scrollView->contentOffset().y, previous);
    clock.advance(2);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 0);
    EXPECT_EQ(recorder->events.back(), "end decelerate");

    // Without bounces the content stops at the edge.
    scrollView->setBounces(false);
    // Pulls 200 points down from offset 0. The rest before lifting rules out a glide, so the
    // offset has to be 0 straight away, with no time given to spring back.
    drag({100, 100}, {100, 300}, 12, 0.2);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSettlesOnAPage) {
    // Three pages of 320 points side by side, with rest positions at 0, 320 and 640. The content
    // is as high as the view, so there is nothing to scroll vertically.
    scrollView->setContentSize({320 * 3, 400});
    scrollView->setPagingEnabled(true);
    struct Case {
        const char* name;
        double distance;
        int steps;
        double hold;
        double expected;
    };
    // Half a page is 160 points, so slow drags of 100 and 200 fall on either side of it. The flick
    // of 60 points in 3 steps runs at 1200 points a second and turns the page although it is
    // short; 300 points in 2 steps is far faster and still turns just one.
    const Case cases[] = {
        {"less than half, slowly", 100, 12, 0.2, 0},
        {"more than half, slowly", 200, 12, 0.2, 320},
        {"a short flick", 60, 3, 0, 320},
        {"a long flick turns one page only", 300, 2, 0, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset({0, 0});
        recorder->events.clear();
        drag({310, 200}, {310 - c.distance, 200}, c.steps, c.hold);
        clock.advance(1);
        EXPECT_DOUBLE_EQ(scrollView->contentOffset().x, c.expected);
        EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 0);
        // Settling on a page goes through deceleration even after a finger that rested, unlike an
        // ordinary drag, which would finish with "end drag".
        EXPECT_EQ(recorder->events.back(), "end decelerate");
    }
    // Past the last page it springs back to the last page.
    scrollView->setContentOffset({640, 0});
    // A further 250 points to the left from the last page, so the offset goes beyond 640 and has
    // to come back.
    drag({310, 200}, {60, 200}, 12, 0.2);
    EXPECT_GT(scrollView->contentOffset().x, 640);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().x, 640);
}

TEST_F(ScrollViewTest, InsetChangesTheRange) {
    // The order is top, left, bottom, right. The top inset moves the lower limit to -10, and the
    // bottom one moves the upper limit to 1000 + 50 - 400 = 650.
    scrollView->setContentInset({10, 0, 50, 0});
    EXPECT_DOUBLE_EQ(scrollView->minimumContentOffset().y, -10);
    EXPECT_DOUBLE_EQ(scrollView->maximumContentOffset().y, 650);

    // A pull past the bottom springs back to the inset's edge.
    scrollView->setContentOffset({0, 650});
    drag({100, 390}, {100, 200}, 12, 0.2);
    clock.advance(2);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 650);

    // Taking the inset away brings a resting offset back into range; inside an animation
    // block the model moves at once and the drawing follows.
    kit::Animation::animate(0.3, [&] { scrollView->setContentInset({}); });
    // contentOffset is the model value and is 600 as soon as the block returns, while
    // presentationBounds still travels from 650 to 600 over the 0.3 seconds.
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 600);
    clock.advance(0.15);
    EXPECT_GT(scrollView->presentationBounds().y(), 600);
    EXPECT_LT(scrollView->presentationBounds().y(), 650);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(scrollView->presentationBounds().y(), 600);
}

TEST_F(ScrollViewTest, InsetSetAsTheDragEndsIsWhereTheSpringSettles) {
    // As a load-more footer does: released well past the end, the list keeps a gap.
    recorder->onEndDragging = [](kit::ScrollView& s) {
        // The view is 400 high and the content 1000, so this holds once the offset is beyond 650,
        // which is exactly where the new bottom inset of 50 puts the upper limit.
        if (s.contentOffset().y + s.bounds().height() > s.contentSize().height + 50) {
            kit::Animation::animate(0.2, [&] { s.setContentInset({0, 0, 50, 0}); });
        }
    };
    scrollView->setContentOffset({0, 600});
    // A pull of 350 points from the bottom edge is long enough to pass 650 in spite of the
    // resistance there.
    drag({100, 390}, {100, 40}, 12, 0.2);
    EXPECT_GT(scrollView->contentOffset().y, 650);
    clock.advance(2);
    // Without the inset taken into account, the spring would settle at the old limit of 600.
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 650);
    EXPECT_DOUBLE_EQ(scrollView->contentInset().bottom, 50);
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAndTellsTheDelegate) {
    scrollView->setContentOffset({0, 300}, true);
    // An animated move leaves contentOffset at its start and carries it along with the clock,
    // unlike a change of inset inside an animation block.
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 0);
    clock.advance(0.15);
    EXPECT_GT(scrollView->contentOffset().y, 0);
    EXPECT_LT(scrollView->contentOffset().y, 300);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 300);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll", "end animation"}));

    // A finger that touches down holds the content where it is and the animation never ends.
    recorder->events.clear();
    scrollView->setContentOffset({0, 0}, true);
    clock.advance(0.1);
    window->sendTouch(1, kit::TouchPhase::Began, {100, 100});
    // Read right after the touch, part of the way from 300 to 0, as the value that must hold both
    // while the finger is down and after it lifts.
    const double caught = scrollView->contentOffset().y;
    clock.advance(0.5);
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 100});
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, caught);
    // The missing "end animation" is the point: an interrupted animation does not report its end.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll"}));
}

// A row inside a vertical scroll view with a sideways pan of its own, which refuses to begin
// on a vertical drag.
class Swipe : public kit::Object,
              public kit::GestureRecognizerDelegate,
              public kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin {
public:
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) override {
        // The cast holds because this delegate is set on a pan recognizer and on nothing else.
        const auto& pan = static_cast<kit::PanGestureRecognizer&>(recognizer);
        const kit::Point t = pan.translationInView(nullptr);
        // Strictly greater, so an exact diagonal is refused. For the drag by (-160, 5) the pan
        // begins, for (-20, -105) it does not.
        return std::abs(t.x) > std::abs(t.y);
    }
    void panned(kit::PanGestureRecognizer& pan) {
        if (pan.state() == kit::GestureState::Began) {
            ++began;
        }
    }
    int began = 0;
};

TEST_F(ScrollViewTest, SidewaysDragGoesToTheRowAndVerticalDragScrolls) {
    auto row = kit::View::create({0, 100, 320, 50});
    scrollView->addSubview(row);
    auto swipe = std::make_shared<Swipe>();
    auto pan = kit::PanGestureRecognizer::create();
    // The target is passed as a weak pointer, so the local `swipe` is what keeps it alive through
    // the drags.
    pan->addTarget(std::weak_ptr<Swipe>(swipe), &Swipe::panned);
    pan->setDelegate(swipe);
    row->addGestureRecognizer(pan);
    struct Case {
        const char* name;
        kit::Point to;
        bool scrollEnabled;
        bool rowSwipes;
        bool scrolls;
    };
    const Case cases[] = {
        {"sideways", {40, 130}, true, true, false},
        {"vertical", {200, 20}, true, false, true},
        {"mostly vertical", {180, 20}, true, false, true},
        {"sideways with scrolling off", {40, 130}, false, true, false},
        {"vertical with scrolling off", {200, 20}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset({0, 0});
        scrollView->setScrollEnabled(c.scrollEnabled);
        swipe->began = 0;
        // Starts inside the row, which covers y 100 to 150 while the offset is 0; that is why the
        // offset is put back before each case.
        drag({200, 125}, c.to, 12, 0.2);
        // Asks for exactly one beginning, so a pan that started twice in one drag would fail as
        // well.
        EXPECT_EQ(swipe->began == 1, c.rowSwipes);
        EXPECT_EQ(scrollView->contentOffset().y > 0, c.scrolls);
        EXPECT_DOUBLE_EQ(scrollView->contentOffset().x, 0);
    }
    // Content that fits does not take a vertical drag unless told to bounce.
    scrollView->setScrollEnabled(true);
    // Content of 300 points in a view of 400 leaves no vertical range, so only the bounce setting
    // can make the second drag count.
    scrollView->setContentSize({320, 300});
    recorder->events.clear();
    drag({200, 125}, {200, 300}, 12, 0.2);
    EXPECT_TRUE(recorder->events.empty());
    scrollView->setAlwaysBounceVertical(true);
    drag({200, 125}, {200, 300}, 12, 0.2);
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front(), "drag");
}

TEST_F(ScrollViewTest, SubviewsDrawInContentCoordinatesClippedToTheBounds) {
    // The view now covers window y 100 to 200, and the red strip sits at content y 150 to 200. Its
    // window position is 100 + 150 - offset: 250 at offset 0, outside the view, and 150 at offset
    // 100, inside it.
    scrollView->setFrame({0, 100, 320, 100});
    scrollView->setBackgroundColor(kit::Color::white());
    auto red = kit::View::create({0, 150, 320, 50});
    red->setBackgroundColor(kit::Color::fromRGB255(255, 0, 0));
    scrollView->addSubview(red);
    // Loose limits, so slight differences in how the colour is drawn do not matter.
    auto isRed = [](kit::Pixel p) { return p.r > 200 && p.g < 50 && p.b < 50; };
    struct Case {
        double offset;
        int y;
        bool red;
    };
    const Case cases[] = {
        {0, 120, false},    // beyond the bottom of the bounds: clipped
        {0, 260, false},    // where it would be without clipping
        {100, 170, true},   // scrolled into view
        {100, 140, false},  // above it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " at " + std::to_string(c.y));
        scrollView->setContentOffset({0, c.offset});
        const auto image = window->snapshot(1, true);
        ASSERT_TRUE(image);
        EXPECT_EQ(isRed(image->pixelAt(160, c.y)), c.red);
    }
}

TEST_F(ScrollViewTest, IndicatorsShowWhileScrollingUnlessHidden) {
    // No test view is added to the scroll view here, so the subviews that are not hidden are the
    // ones it made itself.
    auto shownExtras = [&] {
        int count = 0;
        for (const auto& v : scrollView->subviews()) {
            count += v->isHidden() ? 0 : 1;
        }
        return count;
    };
    EXPECT_EQ(shownExtras(), 0);
    window->sendTouch(1, kit::TouchPhase::Began, {100, 300});
    clock.advance(1.0 / 60);
    window->sendTouch(1, kit::TouchPhase::Moved, {100, 250});
    // One and not two, because the content is just as wide as the view and there is nothing to
    // show for the horizontal direction.
    EXPECT_EQ(shownExtras(), 1);
    clock.advance(0.2);
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 250});
    // A second after the lift is long enough for the indicator to go away again.
    clock.advance(1);
    EXPECT_EQ(shownExtras(), 0);

    scrollView->setShowsVerticalScrollIndicator(false);
    window->sendTouch(1, kit::TouchPhase::Began, {100, 300});
    clock.advance(1.0 / 60);
    window->sendTouch(1, kit::TouchPhase::Moved, {100, 250});
    EXPECT_EQ(shownExtras(), 0);
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 250});
}

}  // namespace
