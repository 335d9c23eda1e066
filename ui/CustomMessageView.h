#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/ImageView.h"

#include <memory>
#include <string>

namespace kit {
class ActivityIndicatorView;
class Label;
}  // namespace kit

// The centred message panel every full screen keeps: a short text that fades by itself, a
// text with an icon, or a text with a spinning indicator until stopped. Takes no touches and
// starts hidden. Main thread only.
class CustomMessageView : public kit::ImageView {
public:
    // Icon kinds of showImageMessage.
    static constexpr int kTypeError = 0;
    static constexpr int kTypeSuccess = 1;
    static constexpr int kTypeReminder = 2;

    static std::shared_ptr<CustomMessageView> create(const kit::Rect& frame);

    // Dropped while an icon message or an activity shows. Fades out over `time` seconds.
    void showImageMessage(const std::string& text, int time, int type);
    void show();
    // Fades out over 0.3 seconds; the text is not used.
    void showMessage(const std::string& text);
    // Shows the text and fades 0.5 seconds later, whatever the time; a newer message restarts
    // the wait. Ignores the lock, so it may replace an activity's text.
    void showMessage(const std::string& text, double time);
    void showEnd();
    void showActivityWithMessage(const std::string& text);
    void showDVKActivityWithMessage(const std::string& text);
    void showActivity();
    void stopActivity();
    void stopImageM();

    // The parts of the panel.
    [[nodiscard]] const std::shared_ptr<kit::Label>& messageLabel() const { return m_label; }
    [[nodiscard]] const std::shared_ptr<kit::ActivityIndicatorView>& activityIndicator() const {
        return m_activity;
    }
    [[nodiscard]] const std::shared_ptr<kit::ImageView>& imageView_reminder() const {
        return m_imageView_reminder;
    }
    [[nodiscard]] bool isLockedForTesting() const { return m_lock; }

protected:
    CustomMessageView() = default;
    void initWithFrame(const kit::Rect& frame);

private:
    std::shared_ptr<kit::Label> m_label;
    std::shared_ptr<kit::ActivityIndicatorView> m_activity;
    std::shared_ptr<kit::ImageView> m_imageView_reminder;
    // The delayed fade of the newest plain message.
    kit::Timer m_pendingShowMessage;
    // Set while an icon message or an activity shows.
    bool m_lock = false;
};
