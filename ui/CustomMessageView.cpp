/*
 * Builds a hidden panel with a label, a spinner and an icon, then shows messages by unhiding it
 * and changing those parts. Timed messages fade alpha to 0, and their completion sets it back to 1
 * before hiding, so the next message starts opaque. Icon messages and activities set `m_lock`,
 * which only showImageMessage checks. Every ending goes through showEnd, which clears the lock
 * whoever set it.
 */
#include "ui/CustomMessageView.h"

#include "kit/graphics/Image.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Animation.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"

namespace {

[[nodiscard]] std::shared_ptr<kit::Image> messageImage(const char* name) {
    return bundleImage(std::string("images/message/") + name + ".png");
}

}  // namespace

std::shared_ptr<CustomMessageView> CustomMessageView::create(const kit::Rect& frame) {
    std::shared_ptr<CustomMessageView> self(new CustomMessageView);
    self->initWithFrame(frame);
    return self;
}

void CustomMessageView::initWithFrame(const kit::Rect& frame) {
    kit::ImageView::initWithFrame(frame);
    if (auto background = messageImage("QZMessageViewBG")) {
        setImage(background->stretchable(20, 20));
    }
    setUserInteractionEnabled(false);
    setHidden(true);

    m_label = kit::Label::create({10, 50, 170, 100});
    m_label->setFont(kit::Font::systemFont(15));
    m_label->setTextColor(kit::Color::white());
    m_label->setTextAlignment(kit::TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(kit::LineBreakMode::WordWrap);
    m_label->setText("已添加收藏");
    addSubview(m_label);

    m_activity = kit::ActivityIndicatorView::create(kit::ActivityIndicatorStyle::WhiteLarge);
    // Centred across the width given at creation: a panel 190 wide puts the spinner at x = 85. A
    // later resize does not move it.
    m_activity->setFrame({(frame.width() - 20) / 2, 40, 20, 20});
    addSubview(m_activity);

    m_imageView_reminder = kit::ImageView::create(kit::Rect{70, 15, 50, 50});
    m_imageView_reminder->setHidden(true);
    addSubview(m_imageView_reminder);
}

void CustomMessageView::showImageMessage(const std::string& text, int time, int type) {
    if (m_lock) {
        return;
    }
    m_lock = true;
    setHidden(false);
    // A plain message leaves the label at a taller frame starting at the top, so the frame is set
    // again to sit lower, under the icon.
    m_label->setFrame({10, 50, 170, 100});
    m_label->setText(text);
    // Any type other than error or reminder gets the success icon.
    const char* icon = type == kTypeError      ? "RjError"
                       : type == kTypeReminder ? "RjReminder"
                                               : "RjSuccess";
    m_imageView_reminder->setImage(messageImage(icon));
    m_imageView_reminder->setHidden(false);
    kit::Animation::animate(
        time,
        [this] { setAlpha(0); },
        [self = kit::retain(this)](bool) {
            self->setAlpha(1);
            self->stopImageM();
        });
}

// Shows whatever text the label already holds and leaves the lock alone.
void CustomMessageView::show() {
    setHidden(false);
    kit::Animation::animate(
        2,
        [this] { setAlpha(0); },
        [self = kit::retain(this)](bool) {
            self->setAlpha(1);
            self->showEnd();
        });
}

// Neither unhides the panel nor sets text; the overload below has done both before its timer calls
// this.
void CustomMessageView::showMessage(const std::string&) {
    kit::Animation::animate(
        0.3,
        0,
        kit::AnimationCurve::EaseIn,
        [this] { setAlpha(0); },
        [self = kit::retain(this)](bool) {
            self->setAlpha(1);
            self->showEnd();
        });
}

// A message at 0 s and another at 0.3 s give one fade, starting at 0.8 s.
void CustomMessageView::showMessage(const std::string& text, double) {
    m_pendingShowMessage.cancel();
    setHidden(false);
    m_label->setFrame({10, 0, 170, 150});
    m_label->setText(text);
    // The weak reference lets the panel go during the wait. Passing the text alone picks the
    // fading overload, so the timer does not start itself again.
    m_pendingShowMessage = kit::RunLoop::main().schedule(0.5, [weak = kit::weak(this), text] {
        if (auto self = weak.lock()) {
            self->showMessage(text);
        }
    });
}

void CustomMessageView::showEnd() {
    m_lock = false;
    setHidden(true);
}

void CustomMessageView::showActivityWithMessage(const std::string& text) {
    m_label->setText(text);
    showActivity();
}

void CustomMessageView::showDVKActivityWithMessage(const std::string& text) {
    m_lock = true;
    m_label->setText(text);
    setHidden(false);
    m_activity->startAnimating();
}

void CustomMessageView::showActivity() {
    m_lock = true;
    setHidden(false);
    m_activity->startAnimating();
}

void CustomMessageView::stopActivity() {
    m_activity->stopAnimating();
    showEnd();
}

// The icon is hidden here because showEnd leaves it, and it would otherwise appear beside the next
// plain text or activity.
void CustomMessageView::stopImageM() {
    m_imageView_reminder->setHidden(true);
    showEnd();
}
