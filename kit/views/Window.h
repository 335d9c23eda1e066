#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class GestureRecognizer;
class Touch;
class ViewController;
enum class TouchPhase;

// The root of the view tree the host shows: the root controller's view at the back, overlays
// added above it, alerts above everything. It routes the host's touches, text and keys, and
// tells the host when a new frame is due. Main thread only.
class Window : public View {
public:
    static std::shared_ptr<Window> create(const Rect& frame);
    ~Window() override;

    // The window made key last, or null.
    [[nodiscard]] static std::shared_ptr<Window> keyWindow();
    void makeKeyAndVisible();
    [[nodiscard]] bool isKeyWindow() const;

    [[nodiscard]] const std::shared_ptr<ViewController>& rootViewController() const {
        return m_rootViewController;
    }
    // Its view goes to the back, sized to the window (below the status bar before system
    // version 7).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // The host's input. Locations are in window points; the time is the run loop's.
    void sendTouch(int identifier, TouchPhase phase, Point location);
    // Cancels every touch still down (the host lost the pointer).
    void cancelAllTouches();
    void sendText(const std::string& text);
    // An input method's composition in progress ("" when it ends without a result).
    void sendMarkedText(const std::string& text);
    void sendKey(Key key);
    void sendMemoryWarning();

    // Something changed since the last frame.
    [[nodiscard]] bool needsRender() const { return m_needsRender; }
    // Main thread (checked in debug builds): a worker that touches a view is caught here.
    void markNeedsRender();
    void clearNeedsRender() { m_needsRender = false; }

    [[nodiscard]] std::shared_ptr<View> firstResponder() const { return m_firstResponder.lock(); }
    // The first responder takes text (the host turns its text input on).
    [[nodiscard]] bool wantsTextInput() const;

    // A view kept above every other subview of the window (the alerts' layer).
    void setTopmostView(std::shared_ptr<View> view);

    // kit::View:
    [[nodiscard]] std::shared_ptr<View> hitTest(Point point, const Event* event) override;

protected:
    Window() = default;

    // kit::View:
    void didAddSubview(View& subview) override;

private:
    friend class View;
    friend class GestureRecognizer;

    // `force`: the old responder is not asked whether it may resign.
    bool setFirstResponder(View* view, bool force);
    void resignFirstResponderIfInside(const View& view);

    // Gesture arbitration.
    [[nodiscard]] std::vector<std::shared_ptr<GestureRecognizer>> sharingTouches(
        const GestureRecognizer& recognizer) const;
    [[nodiscard]] bool gestureMayBegin(GestureRecognizer& recognizer);
    void gestureDidBegin(GestureRecognizer& recognizer);
    void cancelViewTouches(const std::vector<std::shared_ptr<Touch>>& touches);
    [[nodiscard]] static bool recognizeTogether(GestureRecognizer& a, GestureRecognizer& b);

    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<View> m_firstResponder;
    std::weak_ptr<View> m_topmost;
    std::vector<std::shared_ptr<Touch>> m_touches;
    // For the tap count: where and when the last touch lifted.
    Point m_lastTouchEnd;
    double m_lastTouchEndTime = -1;
    int m_lastTapCount = 0;
    bool m_needsRender = true;
    bool m_visible = false;
};

}  // namespace kit
