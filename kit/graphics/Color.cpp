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
    copy.a = std::clamp(alpha, 0.0, 1.0);
    return copy;
}

}  // namespace kit
