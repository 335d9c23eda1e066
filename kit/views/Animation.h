#pragma once

#include "kit/dispatch/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Animated changes of view properties (frame, centre, bounds and so the content offset, alpha,
// transform, background colour). The block sets model values at once; the drawing follows a
// presentation copy driven by the run loop's clock (a 60 Hz timer runs only while something
// animates; on a manual clock `advance` drives it). The completion runs on the run loop after
// the delay and duration, with `finished` false when a newer change of one of its properties
// took over first. Main thread only.
class Animation {
public:
    using Completion = std::function<void(bool finished)>;
    using Animations = std::function<void()>;

    static void animate(double duration,
                        double delay,
                        AnimationCurve curve,
                        const Animations& animations,
                        Completion completion = {});
    static void animate(double duration, const Animations& animations, Completion completion = {});

    // The begin/commit form: changes between the two calls animate together. Defaults:
    // 0.2 seconds, no delay, ease in and out.
    static void beginAnimations(std::string animationId = {});
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    // Called when the committed animation stops, with its id and whether it finished.
    static void setAnimationDidStopHandler(
        std::function<void(const std::string& animationId, bool finished)> handler);
    static void commitAnimations();

    // While disabled, changes inside blocks take effect without animating.
    static void setAnimationsEnabled(bool enabled);
    [[nodiscard]] static bool areAnimationsEnabled();
    static void performWithoutAnimation(const Animations& changes);

    // The curve's eased progress for a linear progress from 0 to 1.
    [[nodiscard]] static double ease(AnimationCurve curve, double progress);
};

// One committed set of changes with its timing; views point at it while they animate.
struct AnimationGroup {
    std::string animationId;
    double start = 0;
    double delay = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    Animation::Completion completion;
    std::function<void(const std::string&, bool)> didStop;
    bool interrupted = false;
    std::vector<std::weak_ptr<View>> views;
    Timer endTimer;

    // The eased progress at `now`: 0 during the delay, 1 from the end on.
    [[nodiscard]] double progress(double now) const;
    // The innermost open block, or null outside blocks and while animations are disabled.
    [[nodiscard]] static std::shared_ptr<AnimationGroup> current();
    void addView(View& view);
    // Hands every view back its model values.
    void endViews();
};

}  // namespace kit
