/*
 * Turns a height and the main screen's bounds into the keyboard's frames, announces them and
 * paints the area. A focus change enters at firstResponderDidChange, which picks the
 * notifications, and post packs frame and duration as JSON. The two static readers unpack the same
 * keys on the receiving side, so writer and readers must change together.
 */
#include "kit/views/Keyboard.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/views/Screen.h"

#include <algorithm>

namespace kit {

Keyboard& Keyboard::shared() {
    // Allocated once and not destroyed, so code that runs during exit can still reach it.
    static Keyboard* keyboard = new Keyboard;
    return *keyboard;
}

void Keyboard::setHeight(double height) {
    // A negative height counts as 0. Nothing is posted from here.
    m_height = std::max(0.0, height);
}

Rect Keyboard::shownFrame() const {
    const Rect screen = Screen::main().bounds();
    return {0, screen.height() - m_height, screen.width(), m_height};
}

Rect Keyboard::hiddenFrame() const {
    const Rect screen = Screen::main().bounds();
    return {0, screen.height(), screen.width(), m_height};
}

// Moving between two fields (true, true) posts will-show alone; false to false posts nothing.
void Keyboard::firstResponderDidChange(bool wasUp, bool isUp) const {
    KIT_DCHECK(RunLoop::isMainThread());
    if (isUp) {
        if (!wasUp) {
            post(kKeyboardWillChangeFrameNotification, shownFrame());
        }
        post(kKeyboardWillShowNotification, shownFrame());
    } else if (wasUp) {
        post(kKeyboardWillChangeFrameNotification, hiddenFrame());
        post(kKeyboardWillHideNotification, hiddenFrame());
    }
}

void Keyboard::post(const char* name, const Rect& frame) const {
    Json userInfo = Json::object();
    userInfo[kKeyboardFrameKey] = {
        {"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}};
    userInfo[kKeyboardAnimationDurationKey] = kAnimationDuration;
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

void Keyboard::draw(DrawingContext& context) const {
    const Rect frame = shownFrame();
    // A height of 0 leaves an empty frame, and then the hairline must not be drawn either.
    if (frame.isEmpty()) {
        return;
    }
    // A plain stand-in for the phone's light keyboard: its grey, and the hairline above it.
    context.fillRect(frame, Color::fromRGB255(209, 213, 219));
    context.fillRect({frame.x(), frame.y(), frame.width(), 0.5}, Color::fromRGB255(160, 164, 170));
}

std::optional<Rect> Keyboard::frameFromUserInfo(const Json& userInfo) {
    const auto frame = json::object(userInfo, kKeyboardFrameKey);
    if (!frame) {
        return std::nullopt;
    }
    const auto x = json::number(*frame, "x");
    const auto y = json::number(*frame, "y");
    const auto width = json::number(*frame, "width");
    const auto height = json::number(*frame, "height");
    // A frame missing one of its four numbers counts as no frame, rather than being filled in with
    // zeros.
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return Rect{*x, *y, *width, *height};
}

std::optional<double> Keyboard::animationDurationFromUserInfo(const Json& userInfo) {
    return json::number(userInfo, kKeyboardAnimationDurationKey);
}

}  // namespace kit
