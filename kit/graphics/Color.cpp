/*
 * Makes colours with components clamped to the range 0 to 1, and turns premultiplied pixels back
 * into straight ones.
 */
#include "kit/graphics/Color.h"

#include <algorithm>

namespace kit {

namespace {

double component255(double value) {
    return std::clamp(value, 0.0, 255.0) / 255.0;
}

}  // namespace

Color Color::fromRGB255(double r, double g, double b, double alpha) {
    return {component255(r), component255(g), component255(b), std::clamp(alpha, 0.0, 1.0)};
}

Color Color::pattern(std::shared_ptr<Image> image) {
    Color color;
    if (image) {
        color.a = 1;
        color.m_pattern = std::move(image);
    }
    return color;
}

Color Color::withAlpha(double alpha) const {
    Color copy = *this;
    // Replaces the old alpha rather than multiplying by it.
    copy.a = std::clamp(alpha, 0.0, 1.0);
    return copy;
}

Pixel Pixel::fromPremultipliedArgb(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 0) {
        return {};
    }
    auto channel = [&](int shift) {
        const std::uint32_t value = (argb >> shift) & 0xFF;
        // Undoes the premultiplication, with alpha / 2 added to round to nearest: a stored 64 at
        // alpha 128 gives (16320 + 64) / 128 = 128. The cap covers a channel larger than its
        // alpha.
        return static_cast<std::uint8_t>(
            std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
    };
    return {channel(16), channel(8), channel(0), static_cast<std::uint8_t>(alpha)};
}

}  // namespace kit
