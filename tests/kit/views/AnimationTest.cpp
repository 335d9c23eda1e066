/*
 * Checks kit::Animation against a manual clock. Setting a property in an animation block changes
 * the view's model value at once, while the presentation value moves towards it as the clock
 * advances. Tests therefore start an animation, advance the clock by a chosen amount and compare
 * the presentation value with one worked out from the curve. Completions receive true when the
 * animation ran to its end and false when a later change cut it short.
 */
#include "kit/views/Animation.h"

#include "kit/views/View.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

class AnimationTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 480});
    std::shared_ptr<kit::View> view = kit::View::create({0, 0, 100, 100});

    // In the window the view can be hit tested, and its animation can ask the window for frames.
    void SetUp() override { window->addSubview(view); }
};

}  // namespace

TEST_F(AnimationTest, ModelChangesAtOncePresentationFollowsTheCurve) {
    // Stays empty until the completion runs, which keeps "not called" apart from "called with
    // false".
    std::optional<bool> finished;
    kit::Animation::animate(
        1.0,
        0,
        kit::AnimationCurve::Linear,
        [&] {
            view->setFrame({100, 0, 100, 100});
        },
        [&](bool f) { finished = f; });
    // Hit testing and conversion read the model at once.
    EXPECT_EQ(view->frame().x(), 100);
    // The point lies inside the new frame, x from 100 to 200, and outside the old one, x from 0 to
    // 100.
    EXPECT_EQ(window->hitTest({150, 50}, nullptr), view);
    EXPECT_EQ(view->presentationFrame().x(), 0);
    clock.advance(0.25);
    // A quarter of the way from 0 to 100 on a linear curve.
    EXPECT_NEAR(view->presentationFrame().x(), 25, 1e-6);
    EXPECT_FALSE(finished.has_value());
    clock.advance(0.75);
    EXPECT_EQ(finished, true);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->presentationFrame().x(), 100);
}

TEST_F(AnimationTest, CurvesShapeProgress) {
    struct Case {
        const char* name;
        kit::AnimationCurve curve;
        double atQuarter;
    };
    const Case cases[] = {{"linear", kit::AnimationCurve::Linear, 0.25},
                          {"ease in starts slow", kit::AnimationCurve::EaseIn, 0.093},
                          {"ease out starts fast", kit::AnimationCurve::EaseOut, 0.378},
                          {"ease in and out", kit::AnimationCurve::EaseInOut, 0.129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values are rounded to three places, so the tolerance is loose. The end
        // points are held tighter, because a curve that missed 0 or 1 would make the view jump.
        EXPECT_NEAR(kit::Animation::ease(c.curve, 0.25), c.atQuarter, 0.01);
        EXPECT_NEAR(kit::Animation::ease(c.curve, 0), 0, 1e-6);
        EXPECT_NEAR(kit::Animation::ease(c.curve, 1), 1, 1e-6);
    }
}

TEST_F(AnimationTest, DelayHoldsTheOldValue) {
    bool done = false;
    // The duration comes first, then the delay: the value holds until 0.5 and moves until 1.0.
    kit::Animation::animate(
        0.5,
        0.5,
        kit::AnimationCurve::Linear,
        [&] { view->setAlpha(0); },
        [&](bool) { done = true; });
    EXPECT_EQ(view->alpha(), 0);
    clock.advance(0.4);
    EXPECT_EQ(view->presentationAlpha(), 1);
    clock.advance(0.35);
    // The clock stands at 0.75, which is 0.25 into a 0.5 second run, so alpha is halfway from 1 to
    // 0.
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    EXPECT_FALSE(done);
    clock.advance(0.25);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, NewerChangeInterruptsFromThePresentationValue) {
    std::vector<std::string> events;
    kit::Animation::animate(
        1.0,
        0,
        kit::AnimationCurve::Linear,
        [&] {
            view->setCenter({150, 50});
        },
        [&](bool f) { events.push_back(f ? "first finished" : "first interrupted"); });
    clock.advance(0.5);
    // The centre starts at 50 and heads for 150, so half the time puts it at 100.
    EXPECT_NEAR(view->presentationCenter().x, 100, 1e-6);
    kit::Animation::animate(
        1.0,
        0,
        kit::AnimationCurve::Linear,
        [&] {
            view->setCenter({300, 50});
        },
        [&](bool f) { events.push_back(f ? "second finished" : "second interrupted"); });
    // The second starts where the first had got to.
    EXPECT_NEAR(view->presentationCenter().x, 100, 1e-6);
    clock.advance(0.5);
    // Halfway from 100, where the first was cut off, to 300. Starting from the first one's target
    // of 150 would give 225.
    EXPECT_NEAR(view->presentationCenter().x, 200, 1e-6);
    EXPECT_EQ(events, std::vector<std::string>{"first interrupted"});
    clock.advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"first interrupted", "second finished"}));
}

TEST_F(AnimationTest, ChangeOutsideABlockStopsTheAnimation) {
    std::optional<bool> finished;
    kit::Animation::animate(
        1.0, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    clock.advance(0.5);
    // Set outside any block, so it replaces the running animation of the same property and shows
    // at once.
    view->setAlpha(0.7);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->presentationAlpha(), 0.7);
    clock.advance(0.5);
    // The animation was cut short, so its completion gets false, even once its full duration has
    // passed.
    EXPECT_EQ(finished, false);
}

TEST_F(AnimationTest, OtherPropertiesDoNotInterrupt) {
    std::optional<bool> finished;
    kit::Animation::animate(
        1.0, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    // This is also a change outside a block, but to the centre. Interruption goes by property, so
    // the alpha animation runs on and finishes.
    view->setCenter({10, 10});
    clock.advance(1.0);
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationTest, CompletionsChainFurtherAnimations) {
    std::vector<double> steps;
    kit::Animation::animate(
        0.3,
        [&] { view->setAlpha(0.99); },
        [&](bool) {
            // Records the clock at each completion, so the gap between the two can be measured.
            steps.push_back(kit::RunLoop::main().now());
            kit::Animation::animate(
                0.5,
                [&] { view->setAlpha(0); },
                [&](bool) { steps.push_back(kit::RunLoop::main().now()); });
        });
    clock.advance(0.3);
    ASSERT_EQ(steps.size(), 1u);
    clock.advance(0.4);
    // The second animation has run 0.4 of its 0.5 seconds, a progress of 0.8, going from 0.99 to
    // 0. The formula also shows that the short form of animate uses EaseInOut.
    EXPECT_NEAR(view->presentationAlpha(),
                0.99 * (1 - kit::Animation::ease(kit::AnimationCurve::EaseInOut, 0.8)),
                1e-6);
    clock.advance(0.11);
    ASSERT_EQ(steps.size(), 2u);
    // The clock was advanced 0.51 past the first completion, yet the gap is 0.5: a completion runs
    // at its due time, not at the end of the advance.
    EXPECT_NEAR(steps[1] - steps[0], 0.5, 1e-9);
}

TEST_F(AnimationTest, BeginCommitReportsDidStopWithItsId) {
    std::vector<std::string> stopped;
    kit::Animation::beginAnimations("slide");
    kit::Animation::setAnimationDuration(0.3);
    kit::Animation::setAnimationCurve(kit::AnimationCurve::EaseOut);
    kit::Animation::setAnimationDidStopHandler([&](const std::string& id, bool finished) {
        stopped.push_back(id + (finished ? " finished" : " interrupted"));
    });
    view->setTransform(kit::AffineTransform::rotation(1));
    // A second animated property in the same block. The handler must still report once for the
    // whole block.
    view->setBackgroundColor(kit::Color::red());
    kit::Animation::commitAnimations();
    EXPECT_TRUE(view->isAnimating());
    clock.advance(0.29);
    EXPECT_TRUE(stopped.empty());
    clock.advance(0.01);
    EXPECT_EQ(stopped, std::vector<std::string>{"slide finished"});
    EXPECT_EQ(view->presentationBackgroundColor(), kit::Color::red());
}

TEST_F(AnimationTest, TransformTurnsThroughTheMiddle) {
    kit::Animation::animate(1.0, 0, kit::AnimationCurve::Linear, [&] {
        // Near half a turn the two ways of blending differ most. Averaging the matrices would give
        // about 0.005 and 0.071 where the cosine and sine of 1.5 are about 0.071 and 0.997.
        view->setTransform(kit::AffineTransform::rotation(3.0));
    });
    clock.advance(0.5);
    const auto t = view->presentationTransform();
    // Half of a 3-radian turn, not a shrunken mix of the two matrices.
    EXPECT_NEAR(t.a, std::cos(1.5), 1e-6);
    EXPECT_NEAR(t.b, std::sin(1.5), 1e-6);
}

TEST_F(AnimationTest, ContentOffsetAnimatesThroughTheBoundsOrigin) {
    kit::Animation::animate(1.0, 0, kit::AnimationCurve::Linear, [&] {
        view->setBounds({0, 200, 100, 100});
    });
    clock.advance(0.5);
    EXPECT_NEAR(view->presentationBounds().y(), 100, 1e-6);
    EXPECT_EQ(view->bounds().y(), 200);
}

TEST_F(AnimationTest, DisabledAnimationsApplyAtOnceButStillComplete) {
    bool done = false;
    // The inner animate still asks for one second. The value is applied without moving, but the
    // completion keeps its time and runs after that second.
    kit::Animation::performWithoutAnimation([&] {
        kit::Animation::animate(
            1.0, [&] { view->setAlpha(0.2); }, [&](bool) { done = true; });
    });
    EXPECT_EQ(view->presentationAlpha(), 0.2);
    EXPECT_FALSE(done);
    clock.advance(1.0);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, FramesAreRequestedWhileRunning) {
    kit::Animation::animate(0.5, [&] { view->setAlpha(0); });
    // Clears the request made by starting the animation, so the flag seen next must come from the
    // clock advancing.
    window->clearNeedsRender();
    clock.advance(0.1);
    EXPECT_TRUE(window->needsRender());
    clock.advance(0.5);
    // At 0.6 the animation is over. Its last frame may still be asked for, so the flag is cleared
    // before checking that an idle half second requests nothing more.
    window->clearNeedsRender();
    clock.advance(0.5);
    EXPECT_FALSE(window->needsRender());
}
