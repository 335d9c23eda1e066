/*
 * Keeps the state, touches and actions of one gesture and leaves recognition to subclasses, whose
 * touch hooks are empty here. They move the gesture on with setState, which asks the window before
 * a start and then runs the actions. A finished gesture keeps its end state until its touches are
 * gone, when resetIfIdle makes it ready for the next.
 */
#include "kit/views/GestureRecognizer.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/views/Event.h"
#include "kit/views/Touch.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"

#include <algorithm>

namespace kit {

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        if (m_state == GestureState::Began || m_state == GestureState::Changed) {
            // Goes through setState so that actions hear of the cancel, while a gesture that has
            // not begun fails silently below.
            setState(GestureState::Cancelled);
        } else if (m_state == GestureState::Possible && !m_touches.empty()) {
            m_state = GestureState::Failed;
        }
        resetIfIdle();
    }
}

std::shared_ptr<View> GestureRecognizer::view() const {
    return m_view ? retain(m_view) : nullptr;
}

void GestureRecognizer::addAction(std::weak_ptr<const void> owner,
                                  std::function<void(GestureRecognizer&)> action) {
    const void* identity = owner.lock().get();
    m_actions.push_back({std::move(owner), identity, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    m_actions.erase(std::remove_if(m_actions.begin(),
                                   m_actions.end(),
                                   [&](const Action& a) { return a.identity == target; }),
                    m_actions.end());
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point window = m_lastLocation;
    if (!m_touches.empty()) {
        double x = 0;
        double y = 0;
        for (const auto& touch : m_touches) {
            const Point p = touch->locationInView(nullptr);
            x += p.x;
            y += p.y;
        }
        // Averages in window coordinates: touches at (10, 20) and (30, 60) give (20, 40). With no
        // touch left, the stored last location stands in and avoids a division by zero.
        window = {x / double(m_touches.size()), y / double(m_touches.size())};
    }
    if (!view) {
        return window;
    }
    return view->convertPointFromView(window, nullptr);
}

void GestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>&, const Event&) {
}
void GestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&, const Event&) {
}
void GestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&, const Event&) {
}
void GestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&, const Event&) {
}
void GestureRecognizer::reset() {
}

void GestureRecognizer::setState(GestureState state) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Changed may repeat, so actions hear of further movement; other repeats are dropped.
    if (state == m_state && state != GestureState::Changed) {
        return;
    }
    // Keeps the recogniser while its actions run; one may remove it from its view.
    auto self = retain(this);
    // Ended straight from Possible also counts as a start, so a gesture without a Began phase
    // faces the same arbitration.
    const bool begins = m_state == GestureState::Possible &&
                        (state == GestureState::Began || state == GestureState::Ended);
    if (begins) {
        auto window = m_window.lock();
        if (!m_enabled || !window || !window->gestureMayBegin(*this)) {
            m_state = GestureState::Failed;
            return;
        }
        // The state is set first, so didBegin and the window both see a begun gesture; actions run
        // last.
        m_state = state;
        didBegin();
        window->gestureDidBegin(*this);
    } else {
        m_state = state;
    }
    if (state != GestureState::Failed && state != GestureState::Possible) {
        sendActions();
    }
}

void GestureRecognizer::failOutsideTouches() {
    if (m_state == GestureState::Possible) {
        m_state = GestureState::Failed;
    }
    // With touches still down this leaves the gesture failed, so the same touches can't start it
    // again.
    resetIfIdle();
}

bool GestureRecognizer::isFinished() const {
    return m_state == GestureState::Ended || m_state == GestureState::Cancelled ||
           m_state == GestureState::Failed;
}

void GestureRecognizer::resetIfIdle() {
    if (m_touches.empty() && isFinished()) {
        // Set before reset(), so a subclass's hook already finds the gesture in Possible.
        m_state = GestureState::Possible;
        reset();
    }
}

void GestureRecognizer::sendActions() {
    // A copy: an action may add or remove actions.
    const auto actions = m_actions;
    for (const auto& a : actions) {
        if (!a.owner.expired() && a.action) {
            a.action(*this);
        }
    }
}

}  // namespace kit
