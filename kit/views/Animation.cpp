/*
 * Times animated changes and drives the redraws they need. A block or a begin/commit pair puts an
 * AnimationGroup on the open stack, where AnimationGroup::current finds it and addView records the
 * views concerned. Committing moves the group to the running list and schedules its end, while one
 * frame timer shared by all groups asks their views to redraw; progress turns the clock into an
 * eased value. At the end, finish removes the group, gives the views back their model values and
 * then runs the callbacks. The shared state has no lock, hence the main thread rule.
 */
#include "kit/views/Animation.h"

#include "kit/base/Check.h"
#include "kit/views/View.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kDefaultDuration = 0.2;

struct AnimationState {
    // Open blocks, innermost last.
    std::vector<std::shared_ptr<AnimationGroup>> open;
    std::vector<std::shared_ptr<AnimationGroup>> running;
    Timer frameTimer;
    bool enabled = true;
};

AnimationState& state() {
    static auto* s_state = new AnimationState;
    return *s_state;
}

// A cubic Bézier timing curve from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2).
double bezier(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of the curve at parameter t. The start point is 0 and adds nothing; the end
    // point is 1 and leaves the bare cube of t.
    auto coordinate = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    auto slope = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
    };
    // Time is the curve's x, so the t that yields the given x is solved for first, and y is then
    // read at that t. For ease in and out at x = 0.5, t = 0.5 already fits, the loop stops at once
    // and the result is 0.5.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(x1, x2, t) - x;
        if (std::abs(error) < 1e-7) {
            break;
        }
        const double d = slope(x1, x2, t);
        // Dividing by a nearly flat slope would throw t far off; the check after the loop decides
        // whether this t is good enough.
        if (std::abs(d) < 1e-6) {
            break;
        }
        t -= error / d;
    }
    // Bisection when Newton's steps left the interval or did not settle.
    if (t < 0 || t > 1 || std::abs(coordinate(x1, x2, t) - x) > 1e-5) {
        double lo = 0;
        double hi = 1;
        t = x;
        // Works because x rises steadily with t for the curves used here. Forty halvings narrow
        // the interval to less than 1e-12.
        for (int i = 0; i < 40; ++i) {
            if (coordinate(x1, x2, t) < x) {
                lo = t;
            } else {
                hi = t;
            }
            t = (lo + hi) / 2;
        }
    }
    return coordinate(y1, y2, t);
}

void tick() {
    // Main: each frame of a running animation needs drawing.
    auto& s = state();
    // A run loop reset between tests drops end timers; their groups will never finish.
    s.running.erase(std::remove_if(s.running.begin(),
                                   s.running.end(),
                                   [](const auto& g) { return !g->endTimer.isActive(); }),
                    s.running.end());
    if (s.running.empty()) {
        s.frameTimer.cancel();
        return;
    }
    // Walks a copy, so the loop stays valid if the running list changes while views are being
    // marked.
    auto running = s.running;
    for (const auto& group : running) {
        for (const auto& weak : group->views) {
            if (auto view = weak.lock()) {
                view->setNeedsDisplay();
            }
        }
    }
}

void finish(const std::shared_ptr<AnimationGroup>& group) {
    auto& s = state();
    s.running.erase(std::remove(s.running.begin(), s.running.end(), group), s.running.end());
    if (s.running.empty()) {
        s.frameTimer.cancel();
    }
    // Comes before the callbacks, so that they find the views already back at their model values.
    group->endViews();
    const bool finished = !group->interrupted;
    // The callbacks may start new animations; they see this group gone already.
    auto completion = std::move(group->completion);
    // Moving both callbacks out of the group lets them, and whatever they capture, be freed when
    // this function returns.
    auto didStop = std::move(group->didStop);
    if (didStop) {
        didStop(group->animationId, finished);
    }
    if (completion) {
        completion(finished);
    }
}

void commit(const std::shared_ptr<AnimationGroup>& group) {
    auto& s = state();
    s.running.push_back(group);
    // Delay and duration add up: 0.1 and 0.2 end after 0.3 seconds. A negative sum counts as zero,
    // and even then the end comes through the run loop, not inside this call.
    group->endTimer = RunLoop::main().schedule(std::max(0.0, group->delay + group->duration),
                                               [group] { finish(group); });
    if (!s.frameTimer.isActive()) {
        s.frameTimer = RunLoop::main().scheduleRepeating(kFrameInterval, tick);
    }
}

std::shared_ptr<AnimationGroup> openGroup(std::string animationId,
                                          double duration,
                                          double delay,
                                          AnimationCurve curve) {
    auto group = std::make_shared<AnimationGroup>();
    group->animationId = std::move(animationId);
    group->start = RunLoop::main().now();
    group->duration = duration;
    group->delay = delay;
    group->curve = curve;
    state().open.push_back(group);
    return group;
}

// Unlike AnimationGroup::current, this ignores the enabled flag, so an open block can still be
// configured while animations are off.
AnimationGroup* innermostOpen() {
    auto& open = state().open;
    return open.empty() ? nullptr : open.back().get();
}

}  // namespace

// With start 10, delay 0.5 and duration 2, the result is 0 until 10.5, the eased value of 0.5 at
// 11.5, and 1 from 12.5 on. The test for a duration of zero or less also guards the division.
double AnimationGroup::progress(double now) const {
    const double elapsed = now - start - delay;
    if (elapsed < 0) {
        return 0;
    }
    if (duration <= 0 || elapsed >= duration) {
        return 1;
    }
    return Animation::ease(curve, elapsed / duration);
}

std::shared_ptr<AnimationGroup> AnimationGroup::current() {
    auto& s = state();
    if (!s.enabled || s.open.empty()) {
        return nullptr;
    }
    return s.open.back();
}

// A view changed in several properties is listed once, so it is redrawn and ended once per group.
// The list holds weak references and does not keep views alive.
void AnimationGroup::addView(View& view) {
    for (const auto& weak : views) {
        if (weak.lock().get() == &view) {
            return;
        }
    }
    views.push_back(retain(&view));
}

void Animation::animate(double duration,
                        double delay,
                        AnimationCurve curve,
                        const Animations& animations,
                        Completion completion) {
    KIT_DCHECK(RunLoop::isMainThread());
    auto group = openGroup({}, duration, delay, curve);
    group->completion = std::move(completion);
    if (animations) {
        animations();
    }
    auto& open = state().open;
    // The block must leave the stack as it found it: a beginAnimations inside it needs its
    // commitAnimations there too, or the pop below would take the wrong group.
    KIT_CHECK(!open.empty() && open.back() == group);
    open.pop_back();
    commit(group);
}

void Animation::animate(double duration, const Animations& animations, Completion completion) {
    animate(duration, 0, AnimationCurve::EaseInOut, animations, std::move(completion));
}

void Animation::beginAnimations(std::string animationId) {
    KIT_DCHECK(RunLoop::isMainThread());
    openGroup(std::move(animationId), kDefaultDuration, 0, AnimationCurve::EaseInOut);
}

void Animation::setAnimationDuration(double seconds) {
    // Outside an open block there is nothing to configure and the call has no effect; the other
    // setters behave alike.
    if (auto* group = innermostOpen()) {
        group->duration = seconds;
    }
}

void Animation::setAnimationDelay(double seconds) {
    if (auto* group = innermostOpen()) {
        group->delay = seconds;
    }
}

void Animation::setAnimationCurve(AnimationCurve curve) {
    if (auto* group = innermostOpen()) {
        group->curve = curve;
    }
}

void Animation::setAnimationDidStopHandler(
    std::function<void(const std::string& animationId, bool finished)> handler) {
    if (auto* group = innermostOpen()) {
        group->didStop = std::move(handler);
    }
}

void Animation::commitAnimations() {
    KIT_DCHECK(RunLoop::isMainThread());
    auto& open = state().open;
    // A commit without its begin has nothing to commit.
    if (open.empty()) {
        return;
    }
    auto group = open.back();
    open.pop_back();
    // Restarts the clock set when the block was opened, so time spent between begin and commit
    // does not shorten the animation.
    group->start = RunLoop::main().now();
    commit(group);
}

void Animation::setAnimationsEnabled(bool enabled) {
    state().enabled = enabled;
}

bool Animation::areAnimationsEnabled() {
    return state().enabled;
}

void Animation::performWithoutAnimation(const Animations& changes) {
    auto& s = state();
    // The earlier value is restored rather than true, so nested calls and a general switch-off
    // stay in force afterwards.
    const bool wasEnabled = s.enabled;
    s.enabled = false;
    if (changes) {
        changes();
    }
    s.enabled = wasEnabled;
}

void AnimationGroup::endViews() {
    for (const auto& weak : views) {
        if (auto view = weak.lock()) {
            view->endAnimations(*this);
        }
    }
    views.clear();
}

double Animation::ease(AnimationCurve curve, double progress) {
    // Progress outside 0 to 1 is held at the nearer end, which also keeps the curve solver within
    // its interval.
    const double x = std::clamp(progress, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::Linear:
            return x;
        case AnimationCurve::EaseIn:
            return bezier(0.42, 0, 1, 1, x);
        case AnimationCurve::EaseOut:
            return bezier(0, 0, 0.58, 1, x);
        case AnimationCurve::EaseInOut:
            return bezier(0.42, 0, 0.58, 1, x);
    }
    // Reached only by a value that matches none of the enumerators, which is then treated as
    // linear.
    return x;
}

}  // namespace kit
