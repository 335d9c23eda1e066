#pragma once

#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit {

class DrawingContext;

// Settings a text input passes to the keyboard. They are kept as plain settings: the desktop's
// keyboard is the real one, so none of them changes what can be typed.
enum class KeyboardType {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    Url,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Join, Next, Route, Search, Send, Done };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

// Posted on the default notification centre (main thread, no object) when the focus changes:
// will-show when a view takes the focus, also when it moves from one field to another while the
// keyboard stays up; will-hide when the last one lets go. Will-change-frame comes first, only
// when the keyboard appears or goes.
inline constexpr const char* kKeyboardWillShowNotification = "kit.keyboardWillShow";
inline constexpr const char* kKeyboardWillHideNotification = "kit.keyboardWillHide";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "kit.keyboardWillChangeFrame";
// User info: the frame the keyboard ends at, in screen points, as {"x", "y", "width", "height"}
// (below the screen's bottom edge when it hides, still its full height), and the animation's
// duration in seconds.
inline constexpr const char* kKeyboardFrameKey = "frame";
inline constexpr const char* kKeyboardAnimationDurationKey = "animationDuration";

// The on-screen keyboard: a full-width area at the bottom of the screen, up while a view of the
// window takes text. The host draws it; the window announces it. Main thread.
class Keyboard {
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    // Points; a change shows at the next announcement.
    [[nodiscard]] double height() const { return m_height; }
    void setHeight(double height);
    // In screen points.
    [[nodiscard]] Rect shownFrame() const;
    [[nodiscard]] Rect hiddenFrame() const;

    // The window's focus moved; `wasUp` and `isUp` say whether a view took text before and
    // after.
    void firstResponderDidChange(bool wasUp, bool isUp) const;

    // Paints the keyboard's area at its shown frame into the screen's frame.
    void draw(DrawingContext& context) const;

    // What a keyboard notification carries; none when the user info lacks it.
    [[nodiscard]] static std::optional<Rect> frameFromUserInfo(const Json& userInfo);
    [[nodiscard]] static std::optional<double> animationDurationFromUserInfo(const Json& userInfo);

private:
    Keyboard() = default;
    void post(const char* name, const Rect& frame) const;

    double m_height = kDefaultHeight;
};

}  // namespace kit
