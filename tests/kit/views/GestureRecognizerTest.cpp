/*
 * Sends touches through a window to two nested views and checks what the views and their
 * recognisers report, and in what order. Recorder acts as view, target and delegate at once, so
 * touches delivered to the view and recogniser states land in the same log and compare as one
 * sequence. A test attaches its recognisers first, then moves touch 1 with tap, drag or direct
 * calls. Time is moved by hand through the clock, which decides double taps, velocities, swipes
 * and long presses.
 */
#include "kit/views/GestureRecognizer.h"

#include "kit/views/Button.h"
#include "kit/views/Event.h"
#include "kit/views/LongPressGestureRecognizer.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/SwipeGestureRecognizer.h"
#include "kit/views/TapGestureRecognizer.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what reaches it, as a view and as every recogniser's target and delegate.
class Recorder
    : public kit::View,
      public kit::GestureRecognizerDelegate,
      public kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin,
      public kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer {
public:
    static std::shared_ptr<Recorder> create(const kit::Rect& frame) {
        std::shared_ptr<Recorder> self(new Recorder);
        self->initWithFrame(frame);
        return self;
    }

    std::vector<std::string> log;
    bool allowBegin = true;
    bool together = false;

    // typeid gives the exact runtime class, so a class derived from one of the three named here
    // would be logged as "press". The state is used as an index into names, so the strings must
    // stay in the order of the enum: Ended is 3 and gives "ended".
    void gesture(kit::GestureRecognizer& g) {
        static const char* names[] = {
            "possible", "began", "changed", "ended", "cancelled", "failed"};
        log.push_back(std::string(typeid(g) == typeid(kit::PanGestureRecognizer)     ? "pan "
                                  : typeid(g) == typeid(kit::TapGestureRecognizer)   ? "tap "
                                  : typeid(g) == typeid(kit::SwipeGestureRecognizer) ? "swipe "
                                                                                     : "press ") +
                      names[int(g.state())]);
    }
    // Entries without a prefix are the view's own touches. These overrides don't call the base
    // class, so a touch logged here goes no further.
    void touchesBegan(const Touches&, const kit::Event&) override { log.push_back("began"); }
    void touchesMoved(const Touches&, const kit::Event&) override { log.push_back("moved"); }
    void touchesEnded(const Touches&, const kit::Event&) override { log.push_back("ended"); }
    void touchesCancelled(const Touches&, const kit::Event&) override {
        log.push_back("cancelled");
    }
    // Both the view's own question and the delegate's: the same name, as on the phone.
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer&) override { return allowBegin; }
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer&,
                                                            kit::GestureRecognizer&) override {
        return together;
    }
};

class GestureTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 480});
    std::shared_ptr<Recorder> outer = Recorder::create({0, 0, 320, 480});
    // Covers (50, 50) to (250, 250) in the window, so a touch at (100, 100) lies over both views
    // and lands on this one.
    std::shared_ptr<Recorder> inner = Recorder::create({50, 50, 200, 200});

    void SetUp() override {
        window->addSubview(outer);
        outer->addSubview(inner);
        window->makeKeyAndVisible();
    }

    // The view that holds the recogniser and the one it reports to are separate arguments. Both
    // links to the target are weak, so the caller has to keep it alive for its log to fill.
    template <typename R>
    std::shared_ptr<R> attach(std::shared_ptr<R> recognizer, Recorder& to, Recorder& target) {
        recognizer->addTarget(kit::weak(&target), &Recorder::gesture);
        recognizer->setDelegate(kit::weak(&target));
        to.addGestureRecognizer(recognizer);
        return recognizer;
    }

    // Each move comes after an equal share of the time, and the last one is already at the end
    // point, so the release adds no distance and no time. From 100 to 130 in 3 steps the moves are
    // at 110, 120 and 130.
    void drag(kit::Point from, kit::Point to, int steps = 10, double seconds = 0.2) {
        window->sendTouch(1, kit::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            clock.advance(seconds / steps);
            window->sendTouch(
                1,
                kit::TouchPhase::Moved,
                {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        window->sendTouch(1, kit::TouchPhase::Ended, to);
    }
    void tap(kit::Point p) {
        window->sendTouch(1, kit::TouchPhase::Began, p);
        window->sendTouch(1, kit::TouchPhase::Ended, p);
    }
};

}  // namespace

TEST_F(GestureTest, TouchesWithoutRecognisersReachTheView) {
    drag({100, 100}, {110, 100}, 2);
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_TRUE(outer->log.empty());
}

TEST_F(GestureTest, TapRecognisesAndCancelsTheViewsTouches) {
    attach(kit::TapGestureRecognizer::create(), *inner, *inner);
    tap({100, 100});
    // On release the view is told its touch was cancelled before the target is called, and it gets
    // no "ended".
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "cancelled", "tap ended"}));
}

TEST_F(GestureTest, TapThatLeavesTouchesInTheView) {
    auto tap1 = attach(kit::TapGestureRecognizer::create(), *inner, *inner);
    tap1->setCancelsTouchesInView(false);
    tap({100, 100});
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "tap ended", "ended"}));
}

TEST_F(GestureTest, TapFailsWhenTheFingerWanders) {
    attach(kit::TapGestureRecognizer::create(), *inner, *inner);
    drag({100, 100}, {130, 100}, 3);
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapSoon) {
    auto doubleTap = attach(kit::TapGestureRecognizer::create(), *inner, *inner);
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->setCancelsTouchesInView(false);
    tap({100, 100});
    clock.advance(0.2);
    tap({102, 100});
    // With cancelling off, the recogniser reports before the view gets its normal end, so "tap
    // ended" is looked for anywhere in the log.
    EXPECT_EQ(inner->log.back(), "ended");
    EXPECT_NE(std::find(inner->log.begin(), inner->log.end(), "tap ended"), inner->log.end());
    inner->log.clear();
    // No time has passed since the double tap, so this also shows that its second tap isn't
    // counted as the first of a new pair.
    tap({100, 100});
    clock.advance(0.5);
    tap({100, 100});
    EXPECT_EQ(std::find(inner->log.begin(), inner->log.end(), "tap ended"), inner->log.end());
}

TEST_F(GestureTest, PanBeginsAfterTenPointsAndReportsTranslationAndVelocity) {
    auto pan = attach(kit::PanGestureRecognizer::create(), *inner, *inner);
    kit::Point translationAtEnd;
    kit::Point velocityAtEnd;
    // The values are read inside the callback because the recogniser is back at Possible once the
    // release has been handled.
    pan->addAction(kit::weak(inner.get()), [&](kit::GestureRecognizer& g) {
        auto& p = static_cast<kit::PanGestureRecognizer&>(g);
        if (p.state() == kit::GestureState::Ended) {
            translationAtEnd = p.translationInView(outer.get());
            velocityAtEnd = p.velocityInView(nullptr);
        }
    });
    window->sendTouch(1, kit::TouchPhase::Began, {100, 100});
    clock.advance(0.05);
    // 9 points is still short of the ten needed, so the view gets this move. The next one, at 12
    // points, crosses the limit and the view gets a cancel instead.
    window->sendTouch(1, kit::TouchPhase::Moved, {109, 100});
    EXPECT_EQ(pan->state(), kit::GestureState::Possible);
    clock.advance(0.05);
    window->sendTouch(1, kit::TouchPhase::Moved, {112, 100});
    EXPECT_EQ(pan->state(), kit::GestureState::Began);
    // The translation counts from where the pan began.
    EXPECT_EQ(pan->translationInView(nullptr), (kit::Point{0, 0}));
    clock.advance(0.05);
    window->sendTouch(1, kit::TouchPhase::Moved, {142, 100});
    window->sendTouch(1, kit::TouchPhase::Ended, {142, 100});
    EXPECT_EQ(translationAtEnd, (kit::Point{30, 0}));
    // The last move covers 30 points in 0.05 s, or 600 a second, while the whole touch averages 42
    // / 0.15 = 280. A limit of 300 thus tells recent speed from the average.
    EXPECT_GT(velocityAtEnd.x, 300);
    EXPECT_EQ(inner->log,
              (std::vector<std::string>{
                  "began", "moved", "cancelled", "pan began", "pan changed", "pan ended"}));
    EXPECT_EQ(pan->state(), kit::GestureState::Possible);
}

TEST_F(GestureTest, ShouldBeginVetoFailsTheRecogniser) {
    auto pan = attach(kit::PanGestureRecognizer::create(), *inner, *inner);
    inner->allowBegin = false;
    drag({100, 100}, {200, 100}, 4);
    // The first 25-point move is already past the pan's threshold, yet after the veto all four
    // moves and the end still go to the view.
    EXPECT_EQ(std::count(inner->log.begin(), inner->log.end(), "moved"), 4);
    EXPECT_EQ(inner->log.back(), "ended");
}

TEST_F(GestureTest, FirstToBeginWinsUnlessSimultaneous) {
    struct Case {
        const char* name;
        bool together;
        std::vector<std::string> innerLog;
        std::vector<std::string> outerLog;
    };
    const Case cases[] = {
        {"exclusive: the inner pan wins",
         false,
         {"began", "cancelled", "pan began", "pan changed", "pan ended"},
         {}},
        {"simultaneous: both run",
         true,
         {"began", "cancelled", "pan began", "pan changed", "pan ended"},
         {"pan began", "pan changed", "pan ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inner->log.clear();
        outer->log.clear();
        for (auto* v : {inner.get(), outer.get()}) {
            // The loop walks its own copy, so removing recognisers can't disturb it.
            for (const auto& r : std::vector(v->gestureRecognizers())) {
                v->removeGestureRecognizer(*r);
            }
        }
        attach(kit::PanGestureRecognizer::create(), *inner, *inner);
        attach(kit::PanGestureRecognizer::create(), *outer, *outer);
        inner->together = c.together;
        outer->together = c.together;
        // Two moves of 20 points: the first takes both pans past ten at once, so no "moved" is
        // logged, and the second gives "pan changed". The touch itself lands on the inner view, so
        // the outer log can hold only pan entries.
        drag({100, 100}, {140, 100}, 2);
        EXPECT_EQ(inner->log, c.innerLog);
        EXPECT_EQ(outer->log, c.outerLog);
    }
}

TEST_F(GestureTest, ControlKeepsItsTapFromAnOuterTapRecogniser) {
    auto button = kit::Button::create({10, 10, 40, 40});
    int taps = 0;
    button->addAction(
        kit::weak(inner.get()), [&](kit::Control&) { ++taps; }, kit::ControlEvent::TouchUpInside);
    inner->addSubview(button);
    attach(kit::TapGestureRecognizer::create(), *inner, *inner);
    // The button covers (60, 60) to (100, 100) in the window, so this lands on it. The empty log
    // means the button kept the touch from its superview as well as from the recogniser.
    tap({70, 70});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(inner->log.empty());
    // Outside the button the outer tap works.
    tap({150, 150});
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "cancelled", "tap ended"}));
}

TEST_F(GestureTest, PanOverAButtonCancelsItsTouch) {
    auto button = kit::Button::create({10, 10, 40, 40});
    std::vector<std::string> events;
    button->addAction(
        kit::weak(inner.get()),
        [&](kit::Control&) { events.push_back("down"); },
        kit::ControlEvent::TouchDown);
    button->addAction(
        kit::weak(inner.get()),
        [&](kit::Control&) { events.push_back("cancel"); },
        kit::ControlEvent::TouchCancel);
    button->addAction(
        kit::weak(inner.get()),
        [&](kit::Control&) { events.push_back("up"); },
        kit::ControlEvent::TouchUpInside);
    inner->addSubview(button);
    attach(kit::PanGestureRecognizer::create(), *outer, *outer);
    // Unlike a tap, a pan does take the touch from a control, even from two views up. The first
    // 20-point step starts the pan, so the button gets a cancel and no up.
    drag({70, 70}, {130, 70}, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirection) {
    struct Case {
        const char* name;
        kit::Point to;
        double seconds;
        bool recognised;
    };
    // The recogniser is left at its default direction, right. The slow case covers 60 points at 30
    // a second instead of 300, and the steep one goes 50 down for 40 across.
    const Case cases[] = {{"right", {160, 102}, 0.2, true},
                          {"left", {40, 100}, 0.2, false},
                          {"too slow", {160, 100}, 2.0, false},
                          {"too steep", {140, 150}, 0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& r : std::vector(inner->gestureRecognizers())) {
            inner->removeGestureRecognizer(*r);
        }
        inner->log.clear();
        attach(kit::SwipeGestureRecognizer::create(), *inner, *inner);
        drag({100, 100}, c.to, 10, c.seconds);
        const bool recognised =
            std::find(inner->log.begin(), inner->log.end(), "swipe ended") != inner->log.end();
        EXPECT_EQ(recognised, c.recognised);
    }
}

TEST_F(GestureTest, LongPressBeginsAfterItsDuration) {
    auto press = attach(kit::LongPressGestureRecognizer::create(), *inner, *inner);
    window->sendTouch(1, kit::TouchPhase::Began, {100, 100});
    clock.advance(0.4);
    EXPECT_EQ(press->state(), kit::GestureState::Possible);
    // Brings the total to 0.5 s, the default duration. The press begins from the clock alone, with
    // no new touch event.
    clock.advance(0.1);
    EXPECT_EQ(press->state(), kit::GestureState::Began);
    window->sendTouch(1, kit::TouchPhase::Moved, {140, 100});
    window->sendTouch(1, kit::TouchPhase::Ended, {140, 100});
    EXPECT_EQ(inner->log,
              (std::vector<std::string>{
                  "began", "cancelled", "press began", "press changed", "press ended"}));
    // Moving early fails it.
    inner->log.clear();
    drag({100, 100}, {130, 100}, 3, 0.3);
    // Runs well past the half second to show that no late press follows.
    clock.advance(1);
    EXPECT_EQ(std::count(inner->log.begin(), inner->log.end(), "press began"), 0);
}

TEST_F(GestureTest, DeadTargetIsNotCalled) {
    auto pan = kit::PanGestureRecognizer::create();
    {
        auto target = Recorder::create({});
        // Calling this target after the block would write to the log of a destroyed object.
        pan->addTarget(kit::weak(target.get()), &Recorder::gesture);
    }
    inner->addGestureRecognizer(pan);
    drag({100, 100}, {200, 100}, 4);
    EXPECT_EQ(pan->state(), kit::GestureState::Possible);
}
