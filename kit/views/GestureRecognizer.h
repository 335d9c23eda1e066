#pragma once

#include "kit/base/Check.h"
#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace kit {

class Event;
class GestureRecognizer;
class Touch;
class View;
class Window;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// What a recogniser asks the object that steers it; each method is optional.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;

    struct GestureRecognizerShouldBegin {
        virtual ~GestureRecognizerShouldBegin() = default;
        // Asked when the recogniser would leave the possible state; false makes it fail.
        virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) = 0;
    };
    struct ShouldReceiveTouch {
        virtual ~ShouldReceiveTouch() = default;
        // Asked for every new touch; false keeps the touch from the recogniser.
        virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) = 0;
    };
    struct ShouldRecognizeSimultaneouslyWithGestureRecognizer {
        virtual ~ShouldRecognizeSimultaneouslyWithGestureRecognizer() = default;
        // True lets both recognisers work on the same touches at once.
        virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(
            GestureRecognizer& recognizer, GestureRecognizer& other) = 0;
    };
};

// Turns the touches of the view it is attached to (and of its subviews) into one gesture.
// Recognisers of the touched view and its ancestors see every touch before the views do; the
// first that begins makes the others of the same touches fail unless they may recognise
// together, and (unless told otherwise) cancels the touches in the view. Actions go to weak
// targets at every change of state but to failed. Main thread only.
class GestureRecognizer : public Object {
public:
    ~GestureRecognizer() override;

    [[nodiscard]] GestureState state() const { return m_state; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // Disabling cancels a gesture under way.
    void setEnabled(bool enabled);
    [[nodiscard]] std::shared_ptr<View> view() const;
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    [[nodiscard]] const std::weak_ptr<GestureRecognizerDelegate>& delegate() const {
        return m_delegate;
    }
    // True by default: the view's touches are cancelled once the gesture is recognised.
    [[nodiscard]] bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    // `action` runs on `target` while the target lives: addTarget(kit::weak(this),
    // &Screen::paningGestureReceive) with `void paningGestureReceive(kit::PanGestureRecognizer&)`.
    template <typename T, typename C, typename R>
    void addTarget(const std::weak_ptr<T>& target, void (C::*action)(R&)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<GestureRecognizer, R>);
        addAction(target, [target, action](GestureRecognizer& sender) {
            if (auto locked = target.lock()) {
                (static_cast<C&>(*locked).*action)(static_cast<R&>(sender));
            }
        });
    }
    // Runs while `owner` lives.
    void addAction(std::weak_ptr<const void> owner, std::function<void(GestureRecognizer&)> action);
    // Drops every action whose target or owner is `target`.
    void removeTarget(const void* target);

    // The centre of the touches, in `view`'s bounds coordinates (null: the window's); after the
    // last touch lifts, where it lifted.
    [[nodiscard]] Point locationInView(const View* view) const;
    [[nodiscard]] std::size_t numberOfTouches() const { return m_touches.size(); }

protected:
    GestureRecognizer() = default;

    // Hooks for the kinds of gesture; each sees the touches that changed.
    virtual void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches,
                              const Event& event);
    virtual void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches,
                              const Event& event);
    virtual void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches,
                              const Event& event);
    virtual void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches,
                                  const Event& event);
    // Back to the start once the gesture is over and its touches have lifted.
    virtual void reset();
    // A kind's own veto on beginning, asked before the views and the delegate.
    [[nodiscard]] virtual bool canBegin() { return true; }
    // The arbitration let the gesture begin; runs before the first action goes out.
    virtual void didBegin() {}

    // Leaving the possible state for began or ended goes through the arbitration and may end
    // in failed instead.
    void setState(GestureState state);
    [[nodiscard]] const std::vector<std::shared_ptr<Touch>>& touches() const { return m_touches; }
    // Ends a gesture outside touch delivery (a timer), resetting it when no touch is down.
    void failOutsideTouches();

private:
    friend class View;
    friend class Window;

    struct Action {
        std::weak_ptr<const void> owner;
        const void* identity = nullptr;
        std::function<void(GestureRecognizer&)> action;
    };

    [[nodiscard]] bool isFinished() const;
    void sendActions();
    void resetIfIdle();

    GestureState m_state = GestureState::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    // Not owning: the view owns its recognisers and clears this when it lets go.
    View* m_view = nullptr;
    std::weak_ptr<Window> m_window;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<std::shared_ptr<Touch>> m_touches;
    std::vector<Action> m_actions;
    Point m_lastLocation;
};

}  // namespace kit
