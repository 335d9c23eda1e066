#pragma once

#include <cstdint>
#include <memory>

namespace kit {

class Image;

// A colour with straight (not premultiplied) components from 0 to 1, or a pattern tiled from an
// image. A pattern is anchored at the origin of whatever it fills (the view's origin), and
// its r, g, b, a are 0 except a, which scales the pattern's opacity (1 unless withAlpha).
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    Color() = default;
    Color(double red, double green, double blue, double alpha = 1)
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha) {}

    // Components from 0 to 255; alpha from 0 to 1, as the platform's colour calls take them.
    [[nodiscard]] static Color fromRGB255(double r, double g, double b, double alpha = 1);
    [[nodiscard]] static Color rgba(double r, double g, double b, double alpha = 1) {
        return {r, g, b, alpha};
    }
    [[nodiscard]] static Color grey(double white, double alpha = 1) {
        return {white, white, white, alpha};
    }
    [[nodiscard]] static Color clear() { return {0, 0, 0, 0}; }
    [[nodiscard]] static Color white() { return {1, 1, 1, 1}; }
    [[nodiscard]] static Color black() { return {0, 0, 0, 1}; }
    [[nodiscard]] static Color red() { return {1, 0, 0, 1}; }
    // Tiled from the image at its size in points; a null image gives clear.
    [[nodiscard]] static Color pattern(std::shared_ptr<Image> image);

    [[nodiscard]] Color withAlpha(double alpha) const;
    [[nodiscard]] bool isPattern() const { return m_pattern != nullptr; }
    // The pattern's tile, or null for a plain colour.
    [[nodiscard]] const std::shared_ptr<Image>& patternImage() const { return m_pattern; }
    // Nothing would be painted: a plain colour with alpha 0 (a pattern never counts as clear).
    [[nodiscard]] bool isClear() const { return !isPattern() && a <= 0; }

    // Patterns compare by image identity.
    friend bool operator==(const Color&, const Color&) = default;

private:
    std::shared_ptr<Image> m_pattern;
};

// One pixel as 0-255 straight components, read back from an image or a drawing context.
struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // The straight colour of one premultiplied ARGB32 pixel, as Cairo stores it.
    [[nodiscard]] static Pixel fromPremultipliedArgb(std::uint32_t argb);

    friend bool operator==(const Pixel&, const Pixel&) = default;
};

}  // namespace kit
