/*
 * Turns touch calls into gesture states with the help of a timer. The timer starts when the
 * required number of fingers is down, and its callback is what moves the state to Began; lifting,
 * cancelling or straying too far before that gives Failed. After Began, movement reports Changed
 * until the touches end or are cancelled.
 */
#include "kit/views/LongPressGestureRecognizer.h"

#include "kit/views/Touch.h"

#include <cmath>

namespace kit {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create() {
    return std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer);
}

void LongPressGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>&,
                                              const Event&) {
    const int down = int(touches().size());
    if (down > m_touchesRequired) {
        // An extra finger fails only a press that has not begun; one already recognised carries
        // on.
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
        }
        return;
    }
    if (down < m_touchesRequired) {
        return;
    }
    // Movement is measured from where the fingers are once the last required one is down.
    m_start = locationInView(nullptr);
    m_timer = RunLoop::main().schedule(m_minimumDuration, [weak = weak(this)] {
        // Main: held long enough.
        auto self = weak.lock();
        // State and finger count may have changed while the timer ran, so both are checked again
        // before beginning.
        if (self && self->state() == GestureState::Possible &&
            int(self->touches().size()) == self->m_touchesRequired) {
            self->setState(GestureState::Began);
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&,
                                              const Event&) {
    if (state() == GestureState::Possible) {
        const Point p = locationInView(nullptr);
        // Straight-line distance: with 10 allowed, a move of 6 across and 8 down is exactly 10 and
        // still passes.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowableMovement) {
            m_timer.cancel();
            setState(GestureState::Failed);
        }
        return;
    }
    // Once begun, the distance no longer matters.
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&,
                                              const Event&) {
    m_timer.cancel();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&,
                                                  const Event&) {
    m_timer.cancel();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::reset() {
    // Keeps a timer from an earlier press from firing into the next one.
    m_timer.cancel();
}

}  // namespace kit
