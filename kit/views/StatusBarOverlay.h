#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace kit {

class DrawingContext;
class View;
class Window;

// A layer the host draws above the status bar (which itself lies over the app's window), such
// as a shade that dims the bar while a panel covers the screen. It never becomes the key window
// and takes no touches: alerts, keyboard input and touches keep going to the app's window while
// it shows. Changes of its view and its animations ask for a new frame. Main thread only.
class StatusBarOverlay : public Object {
public:
    // Hidden; `frame` in screen points.
    static std::shared_ptr<StatusBarOverlay> create(const Rect& frame);
    ~StatusBarOverlay() override;

    // Where the overlay's content goes: fills the overlay; colour, alpha and animations on it
    // show above the status bar.
    [[nodiscard]] const std::shared_ptr<View>& view() const;

    [[nodiscard]] bool isVisible() const { return m_visible; }
    // Shown overlays are drawn in the order they were shown.
    void show();
    void hide();

    // The overlays shown, oldest first.
    [[nodiscard]] static std::vector<std::shared_ptr<StatusBarOverlay>> visibleOverlays();
    // For the host: an overlay shown changed since the last frame.
    [[nodiscard]] static bool anyNeedsRender();
    // For the host: draws every shown overlay over the frame, and clears their marks.
    static void drawVisibleOverlays(DrawingContext& context);

protected:
    StatusBarOverlay() = default;

private:
    // The overlay's own window: never made key, never handed the host's input.
    std::shared_ptr<Window> m_window;
    std::shared_ptr<View> m_view;
    bool m_visible = false;
};

}  // namespace kit
