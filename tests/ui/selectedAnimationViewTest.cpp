/*
 * Drives the strip's looping flights with a hand-moved clock and checks which of its five pictures
 * are visible and where they are. Tests start the strip, move to a time with advanceTo, then read
 * the hidden flags for take-offs and the presentation values for positions in flight; the model
 * values already hold the flight's end. Picture i takes off at 2 x i seconds and a flight lasts
 * 10, so picture 2 flies from 4 to 14 and then begins again.
 */
#include "ui/selectedAnimationView.h"

#include "kit/views/ImageView.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Centres of a 189 x 55.5 picture whose top left corner is at (50, 150) and at (0, 0): (144.5,
// 177.75) and (94.5, 27.75).
constexpr kit::Point kStart{50 + 189.0 / 2, 150 + 55.5 / 2};
constexpr kit::Point kEnd{189.0 / 2, 55.5 / 2};

// The clock is declared before the strip so that it is in place when the strip is created and
// outlives it, since members are destroyed in reverse order.
class FlightTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<selectedAnimationView> strip = selectedAnimationView::create();
    double now = 0;

    // Moves the clock to `time` seconds after the test began.
    void advanceTo(double time) {
        // The clock takes a step, while callers give absolute times, so times must not go
        // backwards within a test. After advanceTo(1.99), advanceTo(2) moves it by 0.01.
        clock.advance(time - now);
        now = time;
    }
    std::vector<bool> shown() const {
        std::vector<bool> result;
        for (const auto& picture : strip->mutArray_main) {
            result.push_back(!picture->isHidden());
        }
        return result;
    }
    const kit::ImageView& picture(std::size_t i) const { return *strip->mutArray_main.at(i); }
};

// Half a point of tolerance covers samples taken 0.01 seconds off a landing: the flight covers 150
// points of y in 10 seconds, on average 0.15 points in that time.
void expectNear(kit::Point actual, kit::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.5);
    EXPECT_NEAR(actual.y, expected.y, 0.5);
}

}  // namespace

TEST_F(FlightTest, StripHoldsFiveHiddenPictures) {
    EXPECT_EQ(strip->frame(), (kit::Rect{0, 303.5, 320, 199.5}));
    EXPECT_EQ(strip->backgroundColor(), kit::Color::black());
    EXPECT_TRUE(strip->clipsToBounds());
    ASSERT_EQ(strip->mutArray_main.size(), 5u);
    EXPECT_EQ(shown(), std::vector<bool>(5, false));
    EXPECT_EQ(picture(0).center(), (kit::Point{94, 27.75}));
    EXPECT_EQ(picture(0).bounds().size, (kit::Size{189, 55.5}));
    EXPECT_FALSE(strip->bool_animations());
}

TEST_F(FlightTest, PicturesStartTwoSecondsApart) {
    strip->startAnimation();
    EXPECT_TRUE(strip->bool_animations());
    struct Step {
        double time;
        std::vector<bool> shown;
    };
    // Samples just before and exactly at a take-off show that it happens on the even second, not
    // after it.
    const Step steps[] = {
        {0, {true, false, false, false, false}},
        {1.99, {true, false, false, false, false}},
        {2, {true, true, false, false, false}},
        {4, {true, true, true, false, false}},
        {5.99, {true, true, true, false, false}},
        {6, {true, true, true, true, false}},
        {8, {true, true, true, true, true}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        advanceTo(step.time);
        EXPECT_EQ(shown(), step.shown);
    }
    // Picture 2 took off at 4 seconds: at 4 + 10 it has landed and starts its next flight.
    advanceTo(4 + 10 + 0.01);
    expectNear(picture(2).presentationCenter(), kStart);
    EXPECT_NEAR(picture(2).presentationTransform().a, 1, 0.01);
}

// Guards against the scale building up: if a flight shrank the picture from where the last one
// ended, the second landing would be at 0.2 x 0.2 = 0.04 instead of 0.2.
TEST_F(FlightTest, EachLoopStartsFromThePicturesOwnSize) {
    strip->startAnimation();
    for (const double landing : {9.99, 19.99, 29.99}) {
        SCOPED_TRACE(landing);
        advanceTo(landing);
        expectNear(picture(0).presentationCenter(), kEnd);
        EXPECT_NEAR(picture(0).presentationTransform().a, 0.2, 0.01);
        advanceTo(landing + 0.02);
        expectNear(picture(0).presentationCenter(), kStart);
        EXPECT_NEAR(picture(0).presentationTransform().a, 1, 0.01);
        // The model is the flight's end: a fifth of the picture's own size, never less.
        EXPECT_EQ(picture(0).transform(), kit::AffineTransform::scale(0.2, 0.2));
    }
}

TEST_F(FlightTest, ASecondStartWhileRunningIsIgnored) {
    strip->startAnimation();
    advanceTo(1);
    strip->startAnimation();
    advanceTo(2);
    // Picture 1 leaves at 2, counted from the first start; counted from the second it would leave
    // at 3.
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false}));
    // Picture 0 is still on the flight it began at 0: it lands at 10, not 11.
    advanceTo(9.99);
    expectNear(picture(0).presentationCenter(), kEnd);
    advanceTo(10.01);
    expectNear(picture(0).presentationCenter(), kStart);
}

TEST_F(FlightTest, StopLetsEveryPictureFinishItsCurrentFlight) {
    strip->startAnimation();
    advanceTo(5);
    strip->stopAnimation();
    EXPECT_FALSE(strip->bool_animations());
    // Pictures 0, 1 and 2 are flying; 3 and 4 never take off.
    advanceTo(9);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false}));
    // The flight runs from y 177.75 to 27.75, so a larger y than the end's means that picture 0
    // has not landed. It has one second to go.
    EXPECT_GT(picture(0).presentationCenter().y, kEnd.y + 0.01) << "still on its way";
    // The three flights under way land at 10, 12 and 14 seconds, so this is just after the last of
    // them.
    advanceTo(14.01);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectNear(picture(i).presentationCenter(), kEnd);
    }
    // Long enough for further loops to show up: landed pictures stay at the end and stay visible,
    // and the two that were waiting remain hidden.
    advanceTo(40);
    expectNear(picture(0).presentationCenter(), kEnd);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false}));

    // A new start after the stop runs the loop again, one flight per picture.
    strip->startAnimation();
    advanceTo(40.01);
    expectNear(picture(0).presentationCenter(), kStart);
    advanceTo(49.99);
    expectNear(picture(0).presentationCenter(), kEnd);
}

TEST_F(FlightTest, TheStripIsFreedWhenItsOwnerDropsIt) {
    struct Case {
        const char* name;
        bool stop;
        double dropAt;
    };
    // dropAt counts from the stop, 3 seconds after the start. Dropping 20 later is at 23, past the
    // landings of pictures 0 and 1 at 10 and 12; dropping 5 later is at 8, before both.
    const Case cases[] = {
        {"stopped, flights over", true, 20},
        {"stopped, flights under way", true, 5},
        {"still running", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strip->startAnimation();
        advanceTo(now + 3);
        if (c.stop) {
            strip->stopAnimation();
        }
        advanceTo(now + c.dropAt);
        std::weak_ptr<selectedAnimationView> weakStrip = strip;
        std::weak_ptr<kit::ImageView> weakPicture = strip->mutArray_main[0];
        // The fixture holds the strong reference, so expiry right after this proves that no
        // pending timer or animation keeps the strip or its picture alive.
        strip.reset();
        EXPECT_TRUE(weakStrip.expired());
        EXPECT_TRUE(weakPicture.expired());
        // Nothing left scheduled touches it.
        advanceTo(now + 30);
        strip = selectedAnimationView::create();
    }
}
