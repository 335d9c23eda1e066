/*
 * Turns a view's touch callbacks into ControlEvent masks and runs the registered actions that
 * share a bit with them. The enabled, selected and highlighted flags form the state; their setters
 * ignore repeated values and call stateDidChange so that a subclass can update its look. A touch
 * passes through began, moved, then ended or cancelled, with the tracking and inside flags carried
 * between those calls. All but the cancel callback read the first touch, so their list must not be
 * empty.
 */
#include "kit/views/Control.h"

#include "kit/views/Event.h"
#include "kit/views/Touch.h"

#include <algorithm>

namespace kit {

namespace {

// How far outside its bounds a tracked touch still counts as inside.
constexpr double kTrackingSlop = 70;

}  // namespace

std::shared_ptr<Control> Control::create(const Rect& frame) {
    std::shared_ptr<Control> self(new Control);
    self->initWithFrame(frame);
    return self;
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        // Cleared directly rather than through setHighlighted, so disabling causes one
        // stateDidChange, which sees both flags updated. Enabling again does not bring the
        // highlight back.
        m_highlighted = false;
    }
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

ControlState Control::state() const {
    std::uint32_t mask = 0;
    if (m_highlighted) {
        mask |= std::uint32_t(ControlState::Highlighted);
    }
    if (!m_enabled) {
        mask |= std::uint32_t(ControlState::Disabled);
    }
    if (m_selected) {
        mask |= std::uint32_t(ControlState::Selected);
    }
    return ControlState(mask);
}

void Control::addAction(std::weak_ptr<const void> owner,
                        std::function<void(Control&)> action,
                        ControlEvent events) {
    // Read before `owner` is moved from, which empties it. The plain address lets removeTarget
    // match the entry even after the owner has died.
    const void* identity = owner.lock().get();
    m_actions.push_back({std::move(owner), identity, events, std::move(action)});
}

void Control::removeTarget(const void* target, ControlEvent events) {
    for (auto& a : m_actions) {
        if (a.identity == target) {
            // An action for TouchDown | TouchUpInside (1 | 64 = 65) keeps 64 when TouchDown is
            // removed; it is erased once no bit is left.
            a.events = ControlEvent(std::uint32_t(a.events) & ~std::uint32_t(events));
        }
    }
    m_actions.erase(std::remove_if(m_actions.begin(),
                                   m_actions.end(),
                                   [](const Action& a) { return std::uint32_t(a.events) == 0; }),
                    m_actions.end());
}

bool Control::hasActionsForControlEvents(ControlEvent events) const {
    return std::any_of(m_actions.begin(), m_actions.end(), [&](const Action& a) {
        return intersects(a.events, events) && !a.owner.expired();
    });
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // Keeps the control and a copy of the list: an action may remove either.
    auto self = retain(this);
    // An action added during the pass waits for the next send, and one removed during it can still
    // run.
    const auto actions = m_actions;
    for (const auto& a : actions) {
        if (intersects(a.events, events) && !a.owner.expired() && a.action) {
            a.action(*this);
        }
    }
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
    // Returning before View::hitTest keeps the subviews of a disabled control from being hit as
    // well.
    if (!m_enabled) {
        return nullptr;
    }
    return View::hitTest(point, event);
}

bool Control::isInsideForTracking(Point point) const {
    // The negative inset grows the rectangle: bounds of 100 x 40 at the origin accept x from -70
    // to 170 and y from -70 to 110.
    return bounds().inset(-kTrackingSlop, -kTrackingSlop).contains(point);
}

void Control::touchesBegan(const Touches& touches, const Event& event) {
    Touch& touch = *touches.front();
    auto self = retain(this);
    // Set before highlighting, so stateDidChange already sees a tracked touch inside.
    // beginTracking then decides whether tracking goes on; TouchDown is sent either way.
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    m_tracking = beginTracking(touch, event);
    ControlEvent events = ControlEvent::TouchDown;
    if (touch.tapCount() > 1) {
        events = events | ControlEvent::TouchDownRepeat;
    }
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const Touches& touches, const Event& event) {
    Touch& touch = *touches.front();
    auto self = retain(this);
    const bool wasInside = m_touchInside;
    m_touchInside = isInsideForTracking(touch.locationInView(this));
    setHighlighted(m_touchInside);
    // Once a hook has answered false, later moves skip it and endTracking is not called, but drag
    // events still go out.
    if (m_tracking) {
        m_tracking = continueTracking(touch, event);
    }
    ControlEvent events =
        m_touchInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Crossing the edge adds a bit to the same mask: leaving sends TouchDragOutside |
    // TouchDragExit (8 | 32 = 40), so an action registered for both runs once.
    if (wasInside != m_touchInside) {
        events =
            events | (m_touchInside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    }
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touches& touches, const Event& event) {
    Touch& touch = *touches.front();
    auto self = retain(this);
    m_touchInside = isInsideForTracking(touch.locationInView(this));
    if (m_tracking) {
        endTracking(&touch, &event);
    }
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEvent::TouchUpInside
                                              : ControlEvent::TouchUpOutside);
    // Cleared after the actions so that they can still read isTouchInside(); tracking and
    // highlight are already off by then.
    m_touchInside = false;
}

void Control::touchesCancelled(const Touches&, const Event& event) {
    auto self = retain(this);
    if (m_tracking) {
        cancelTracking(&event);
    }
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

bool Control::beginTracking(Touch&, const Event&) {
    return true;
}

bool Control::continueTracking(Touch&, const Event&) {
    return true;
}

void Control::endTracking(Touch*, const Event*) {
}
void Control::cancelTracking(const Event*) {
}
void Control::stateDidChange() {
}

}  // namespace kit
