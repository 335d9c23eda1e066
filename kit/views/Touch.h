#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen from touch-down to lift-off, with the view it began in. Main thread.
class Touch : public Object {
public:
    [[nodiscard]] static std::shared_ptr<Touch> create(int identifier,
                                                       Point windowLocation,
                                                       double timestamp);

    [[nodiscard]] int identifier() const { return m_identifier; }
    [[nodiscard]] TouchPhase phase() const { return m_phase; }
    // Run-loop seconds of the last change.
    [[nodiscard]] double timestamp() const { return m_timestamp; }
    [[nodiscard]] int tapCount() const { return m_tapCount; }
    // The view the touch began in (kept for the whole touch), or null when it hit nothing.
    [[nodiscard]] const std::shared_ptr<View>& view() const { return m_view; }
    [[nodiscard]] std::shared_ptr<Window> window() const { return m_window.lock(); }
    // In `view`'s bounds coordinates; null: the window's.
    [[nodiscard]] Point locationInView(const View* view) const;
    [[nodiscard]] Point previousLocationInView(const View* view) const;
    // The recognisers that receive this touch, deepest view's first.
    [[nodiscard]] const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers()
        const {
        return m_recognizers;
    }

private:
    friend class Window;
    Touch(int identifier, Point location, double timestamp);
    void moveTo(TouchPhase phase, Point location, double timestamp);

    int m_identifier = 0;
    TouchPhase m_phase = TouchPhase::Began;
    Point m_location;
    Point m_previousLocation;
    double m_timestamp = 0;
    int m_tapCount = 1;
    std::shared_ptr<View> m_view;
    std::weak_ptr<Window> m_window;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    // The view has been told the touch was cancelled; it hears nothing more of it.
    bool m_cancelledForView = false;
};

}  // namespace kit
