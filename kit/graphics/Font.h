#pragma once

#include <string>
#include <utility>

namespace kit {

// A font request: family, absolute size in points, weight, slant. The system family is a Latin
// sans with "WenQuanYi Micro Hei" for CJK, the monospace family a Latin monospace with the CJK
// face's monospace cut; the faces come from a pinned set so images are the same on every
// machine. Italic is slanted from the upright face where the set has no italic.
struct Font {
    std::string family;
    double size = 17;
    bool bold = false;
    bool italic = false;

    // The family name that means the system font.
    static constexpr const char* kSystemFamily = "system";
    // The family name that means the monospace font.
    static constexpr const char* kMonospaceFamily = "monospace";

    [[nodiscard]] static Font systemFont(double size) { return {kSystemFamily, size, false}; }
    [[nodiscard]] static Font boldSystemFont(double size) { return {kSystemFamily, size, true}; }
    // A family the pinned set does not have falls back to the system font's faces.
    [[nodiscard]] static Font named(std::string family, double size) {
        return {std::move(family), size, false};
    }
    [[nodiscard]] Font withSize(double newSize) const { return {family, newSize, bold, italic}; }
    [[nodiscard]] bool isSystem() const { return family == kSystemFamily; }

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace kit
