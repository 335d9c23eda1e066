/*
 * Turns touches into a swipe: touchesBegan marks a start point and time, touchesMoved measures the
 * stroke from there against the allowed directions, and touchesEnded gives up if nothing matched.
 * The state goes from Possible straight to Ended or Failed. reset clears m_started, without which
 * touchesMoved measures nothing.
 */
#include "kit/views/SwipeGestureRecognizer.h"

#include "kit/views/Event.h"
#include "kit/views/Touch.h"

#include <cmath>

namespace kit {

namespace {

constexpr double kMinimumDistance = 30;
constexpr double kMaximumDuration = 0.5;

}  // namespace

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create() {
    return std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer);
}

void SwipeGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>&,
                                          const Event& event) {
    // A finger beyond the required number fails the gesture. One within it sets the start point
    // and clock again, so a stroke is timed from the last finger down.
    if (int(touches().size()) > m_touchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    m_started = true;
    m_start = locationInView(nullptr);
    m_startTime = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&,
                                          const Event& event) {
    if (!m_started || int(touches().size()) != m_touchesRequired) {
        return;
    }
    if (event.timestamp() - m_startTime > kMaximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    const Point p = locationInView(nullptr);
    const double dx = p.x - m_start.x;
    const double dy = p.y - m_start.y;
    struct Candidate {
        SwipeDirection direction;
        double along;
        double across;
    };
    // The distance along is signed, so a stroke the opposite way is negative and can't reach 30. A
    // move of (40, -15) is a right swipe, since 40 is at least 2 * 15; (40, 25) matches nothing
    // and the gesture keeps waiting.
    const Candidate candidates[] = {{SwipeDirection::Right, dx, dy},
                                    {SwipeDirection::Left, -dx, dy},
                                    {SwipeDirection::Down, dy, dx},
                                    {SwipeDirection::Up, -dy, dx}};
    for (const auto& c : candidates) {
        if (contains(m_direction, c.direction) && c.along >= kMinimumDistance &&
            c.along >= 2 * std::abs(c.across)) {
            setState(GestureState::Ended);
            return;
        }
    }
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&,
                                          const Event&) {
    // A swipe already recognised keeps its Ended state when the finger lifts.
    if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void SwipeGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&,
                                              const Event&) {
    setState(GestureState::Failed);
}

void SwipeGestureRecognizer::reset() {
    m_started = false;
}

}  // namespace kit
