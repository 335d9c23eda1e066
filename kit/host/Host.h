#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kit {

class DrawingContext;
class Image;
class Window;

// The shell around the window: shows it with the status bar at the screen's scale, feeds it
// the pointer, wheel, keys and text, and draws a frame only when something changed. One back
// end is chosen at start: the SDL window on a desktop, or the headless one (tests, no display).
// Main thread only.
class Host {
public:
    virtual ~Host();

    // Draws into memory only; needs no display.
    [[nodiscard]] static std::unique_ptr<Host> createHeadless(std::shared_ptr<Window> window);
    // A desktop window of the screen's size in points times `windowScale` (pixels per point; 0
    // or less follows desktopScale()); the mouse acts as one finger and the wheel as a drag, in
    // points at any scale. None when no window can be opened.
    [[nodiscard]] static std::unique_ptr<Host> createSdl(std::shared_ptr<Window> window,
                                                         double windowScale,
                                                         const std::string& title);
    // The desktop's scale factor: GDK_SCALE or QT_SCALE_FACTOR where set, else the display's
    // DPI over 96 when that is 1.5 or more (once SDL's video is up); rounded to quarters, 1 to 4.
    // 1 where the desktop reports none.
    [[nodiscard]] static double desktopScale();

    [[nodiscard]] const std::shared_ptr<Window>& window() const { return m_window; }

    // Runs the main loop until quit(): input, posted tasks, timers, frames.
    virtual void run() = 0;
    // One turn: waits up to `maxWait` seconds for input or work, handles it, draws if needed.
    virtual void runOnce(double maxWait) = 0;
    virtual void quit() = 0;

    // The latest frame, drawn now if something changed since.
    [[nodiscard]] std::shared_ptr<Image> snapshot();
    // The latest frame as a PNG file (folders made as needed).
    [[nodiscard]] bool saveSnapshot(const std::filesystem::path& file);
    // Draws a new frame when the window or the status bar changed; answers whether it did.
    bool renderIfNeeded();

protected:
    explicit Host(std::shared_ptr<Window> window);

    // The frame the host shows: screen size in points at the screen's scale.
    [[nodiscard]] const std::shared_ptr<DrawingContext>& frame() const { return m_frame; }
    // A frame was drawn; the back end shows it.
    virtual void present();

private:
    void render();

    std::shared_ptr<Window> m_window;
    std::shared_ptr<DrawingContext> m_frame;
};

}  // namespace kit
