#pragma once

#include "kit/base/Check.h"
#include "kit/views/View.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace kit {

enum class ControlEvent : std::uint32_t {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    AllTouchEvents = 0x1ffu,
    AllEvents = 0xffffffffu,
};
[[nodiscard]] constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return ControlEvent(std::uint32_t(a) | std::uint32_t(b));
}
[[nodiscard]] constexpr bool intersects(ControlEvent a, ControlEvent b) {
    return (std::uint32_t(a) & std::uint32_t(b)) != 0;
}

// A control's state as a mask: normal is none of the others.
enum class ControlState : std::uint32_t { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
[[nodiscard]] constexpr ControlState operator|(ControlState a, ControlState b) {
    return ControlState(std::uint32_t(a) | std::uint32_t(b));
}

// A view that turns touches into events (touch down, up inside or outside, drags in and out,
// cancel, value changed) for weak targets. While tracking, a touch up to 70 points outside
// the bounds still counts as inside, as on the phone. A disabled control takes no touches.
class Control : public View {
public:
    static std::shared_ptr<Control> create(const Rect& frame = {});

    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    [[nodiscard]] ControlState state() const;
    [[nodiscard]] bool isTracking() const { return m_tracking; }
    [[nodiscard]] bool isTouchInside() const { return m_touchInside; }

    // `action` runs on `target` while the target lives, for any of `events`:
    // addTarget(kit::weak(this), &Screen::leftTouchDown, kit::ControlEvent::TouchUpInside) with
    // `void leftTouchDown(kit::Button& sender)`.
    template <typename T, typename C, typename S>
    void addTarget(const std::weak_ptr<T>& target, void (C::*action)(S&), ControlEvent events) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Control, S>);
        addAction(
            target,
            [target, action](Control& sender) {
                if (auto locked = target.lock()) {
                    (static_cast<C&>(*locked).*action)(static_cast<S&>(sender));
                }
            },
            events);
    }
    // Runs while `owner` lives.
    void addAction(std::weak_ptr<const void> owner,
                   std::function<void(Control&)> action,
                   ControlEvent events);
    // Drops the target's actions for those events.
    void removeTarget(const void* target, ControlEvent events = ControlEvent::AllEvents);
    [[nodiscard]] bool hasActionsForControlEvents(ControlEvent events) const;
    // Runs the actions for the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvent events);

    // kit::View:
    [[nodiscard]] std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    Control() = default;

    // Tracking hooks; answering false from the first two stops tracking the touch.
    virtual bool beginTracking(Touch& touch, const Event& event);
    virtual bool continueTracking(Touch& touch, const Event& event);
    virtual void endTracking(Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);
    // The state changed (enabled, selected or highlighted): subclasses update their look.
    virtual void stateDidChange();

private:
    struct Action {
        std::weak_ptr<const void> owner;
        const void* identity = nullptr;
        ControlEvent events;
        std::function<void(Control&)> action;
    };
    [[nodiscard]] bool isInsideForTracking(Point point) const;

    std::vector<Action> m_actions;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

}  // namespace kit
