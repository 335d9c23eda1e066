#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/View.h"

#include <functional>
#include <memory>

namespace kit {
class ImageView;
}

// A press-and-hold button: it tells its owner when a touch begins, every 0.1 second while it is
// held and when it ends (wherever it ends). The repeating timer lives only while the button is
// held and in a window; it holds the button weakly. Main thread only.
class CustomTouchButton : public kit::View {
public:
    using Action = std::function<void(CustomTouchButton&)>;

    static std::shared_ptr<CustomTouchButton> create(const kit::Rect& frame);
    ~CustomTouchButton() override;

    // The pictures shown while released and while pressed, 30 by 30 and centred.
    [[nodiscard]] const std::shared_ptr<kit::ImageView>& imageview_touchUp() const {
        return m_imageview_touchUp;
    }
    [[nodiscard]] const std::shared_ptr<kit::ImageView>& imageview_touDown() const {
        return m_imageview_touDown;
    }

    // Each may be empty. An action that captures its owner captures it weakly.
    Action sel_touchOn;
    Action sel_touchIn;
    Action sel_touchUpInside;

    [[nodiscard]] bool isHeldForTesting() const { return m_time_event.isActive(); }

    // kit::View:
    void touchesBegan(const Touches& touches, const kit::Event& event) override;
    void touchesEnded(const Touches& touches, const kit::Event& event) override;
    void touchesCancelled(const Touches& touches, const kit::Event& event) override;

protected:
    CustomTouchButton() = default;
    void initWithFrame(const kit::Rect& frame);
    void addViews();

    // kit::View:
    void willMoveToWindow(kit::Window* newWindow) override;

private:
    void startCycle();
    void timerFireMethod();
    void endCycle();

    std::shared_ptr<kit::ImageView> m_imageview_touchUp;
    std::shared_ptr<kit::ImageView> m_imageview_touDown;
    // Replaced by each touch-down, so only one timer ever runs.
    kit::Timer m_time_event;
};
