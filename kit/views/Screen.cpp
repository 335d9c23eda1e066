/*
 * Builds a screen profile from the settings, falling back field by field to the struct's defaults,
 * and works out the area below the status bar.
 */
#include "kit/views/Screen.h"

#include "kit/foundation/Settings.h"
#include "kit/views/StatusBar.h"

#include <nlohmann/json.hpp>

namespace kit {

ScreenProfile ScreenProfile::fromSettings(const Settings& settings) {
    ScreenProfile profile;
    auto positive = [&](std::string_view key, double fallback) {
        const double value = settings.number(key, fallback);
        // Zero, negative values and 10000 or more take the fallback, and so does a NaN, which
        // fails both comparisons.
        return value > 0 && value < 10000 ? value : fallback;
    };
    profile.size.width = positive("screen.width", profile.size.width);
    profile.size.height = positive("screen.height", profile.size.height);
    profile.scale = positive("screen.scale", profile.scale);
    // The version may be written as a number (7) or as text ("7.0", "6.1").
    if (auto version = settings.value("screen.systemVersion")) {
        if (version->is_number()) {
            profile.systemVersion = version->get<double>();
        } else if (version->is_string()) {
            const std::string text = version->get<std::string>();
            char* end = nullptr;
            const double parsed = std::strtod(text.c_str(), &end);
            // Text counts up to where the number stops, so "7.0.3" gives 7. Text without a leading
            // number leaves end at the start and keeps the default.
            if (end != text.c_str() && parsed > 0) {
                profile.systemVersion = parsed;
            }
        }
    }
    const std::string idiom = settings.string("screen.idiom", "phone");
    profile.idiom = idiom == "pad" ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
    profile.modelName = settings.string(
        "screen.model", profile.idiom == UserInterfaceIdiom::Pad ? "iPad" : "iPhone");
    return profile;
}

Screen& Screen::main() {
    // Created on first use and never deleted, so it outlives other static objects at exit.
    static auto* s_screen = new Screen;
    return *s_screen;
}

Rect Screen::applicationFrame() const {
    // With a 20-point bar shown, a 568-point screen leaves 548 points starting at y 20.
    const double bar = StatusBar::shared().isHidden() ? 0 : StatusBar::kHeight;
    return {0, bar, m_profile.size.width, m_profile.size.height - bar};
}

}  // namespace kit
