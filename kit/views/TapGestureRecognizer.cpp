/*
 * Turns finger touches into a count of finished taps and sets the gesture state from it. The first
 * touch fixes a start point that later touches and movements are measured against, and a tap
 * counts once its last finger lifts. Between taps a timer on the main run loop waits for the next
 * one, and reset clears the counts, the start point and the timer.
 */
#include "kit/views/TapGestureRecognizer.h"

#include "kit/views/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A finger that moves further than this is no longer tapping.
constexpr double kAllowableMovement = 10;
// The next tap of a multiple tap must start within this time and distance.
constexpr double kNextTapInterval = 0.35;
constexpr double kNextTapDistance = 40;

}  // namespace

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create() {
    return std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer);
}

void TapGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches,
                                        const Event&) {
    m_nextTapTimer.cancel();
    const Point p = touches.front()->locationInView(nullptr);
    // The start point is kept through the whole sequence, so a third tap is compared with the
    // first, not with the second.
    if (!m_hasStart) {
        m_hasStart = true;
        m_start = p;
    } else if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kNextTapDistance) {
        setState(GestureState::Failed);
        return;
    }
    m_mostTouches = std::max(m_mostTouches, this->touches().size());
    if (int(this->touches().size()) > m_touchesRequired) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches,
                                        const Event&) {
    for (const auto& touch : touches) {
        const Point p = touch->locationInView(nullptr);
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowableMovement) {
            setState(GestureState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches,
                                        const Event&) {
    // The touches that end are still counted among ours.
    if (this->touches().size() > touches.size()) {
        return;
    }
    // The peak is compared because fingers may land and lift one by one: when two are required, a
    // lone finger leaves a peak of 1 and fails here.
    if (int(m_mostTouches) != m_touchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    ++m_taps;
    // The next tap has to reach the required finger count by itself.
    m_mostTouches = 0;
    if (m_taps >= m_tapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    // The timer holds a weak reference, so waiting doesn't keep the recogniser alive.
    m_nextTapTimer = RunLoop::main().schedule(kNextTapInterval, [weak = weak(this)] {
        // Main: no further tap came in time.
        if (auto self = weak.lock()) {
            self->failOutsideTouches();
        }
    });
}

void TapGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&,
                                            const Event&) {
    setState(GestureState::Failed);
}

void TapGestureRecognizer::reset() {
    m_taps = 0;
    m_mostTouches = 0;
    m_hasStart = false;
    m_nextTapTimer.cancel();
}

}  // namespace kit
