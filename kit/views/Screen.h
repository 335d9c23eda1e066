#pragma once

#include "kit/graphics/Geometry.h"

#include <string>

namespace kit {

class Settings;

enum class UserInterfaceIdiom { Phone, Pad };

// The device the app believes it runs on: a phone-sized screen in points, its scale and the
// system version whose layout rules apply (from 7.0 on, views reach under the 20-point status
// bar).
struct ScreenProfile {
    Size size{320, 568};
    double scale = 2;
    double systemVersion = 7.0;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    std::string modelName = "iPhone";

    // From the settings "screen.width", "screen.height" (568 or 480 on a phone), "screen.scale",
    // "screen.systemVersion", "screen.idiom" ("phone" or "pad") and "screen.model"; a missing
    // or unusable value keeps the default.
    [[nodiscard]] static ScreenProfile fromSettings(const Settings& settings);
};

// The main screen. Main thread, after the profile is set at start (or by a test).
class Screen {
public:
    static Screen& main();

    void setProfile(const ScreenProfile& profile) { m_profile = profile; }
    [[nodiscard]] const ScreenProfile& profile() const { return m_profile; }

    [[nodiscard]] Rect bounds() const {
        return {0, 0, m_profile.size.width, m_profile.size.height};
    }
    [[nodiscard]] double scale() const { return m_profile.scale; }
    [[nodiscard]] double systemVersion() const { return m_profile.systemVersion; }
    [[nodiscard]] UserInterfaceIdiom idiom() const { return m_profile.idiom; }
    [[nodiscard]] const std::string& modelName() const { return m_profile.modelName; }
    // The screen below the status bar.
    [[nodiscard]] Rect applicationFrame() const;
    // System version 7 and later: views lie under the status bar.
    [[nodiscard]] bool extendsUnderStatusBar() const { return m_profile.systemVersion >= 7.0; }

private:
    Screen() = default;
    ScreenProfile m_profile;
};

}  // namespace kit
