/*
 * Checks how kit::Color converts 0 to 255 components into its 0 to 1 range, and how a colour that
 * carries a pattern image behaves under comparison and alpha changes.
 */
#include "kit/graphics/Color.h"

#include "kit/graphics/Image.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Color, FromRGB255ScalesAndClampsComponents) {
    struct Case {
        std::string_view name;
        double r, g, b, alpha;
        kit::Color expected;
    };
    // Alpha is already on the 0 to 1 scale and is only clamped, so 2 becomes 1. Components are
    // divided by 255 and clamped: 51 gives 0.2, 300 gives 1 and -4 gives 0.
    const Case cases[] = {
        {"placeholder grey", 184, 184, 184, 1, {184 / 255.0, 184 / 255.0, 184 / 255.0, 1}},
        {"primaries", 255, 0, 51, 0.5, {1, 0, 0.2, 0.5}},
        {"out of range", 300, -4, 255, 2, {1, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Color color = kit::Color::fromRGB255(c.r, c.g, c.b, c.alpha);
        EXPECT_DOUBLE_EQ(color.r, c.expected.r);
        EXPECT_DOUBLE_EQ(color.g, c.expected.g);
        EXPECT_DOUBLE_EQ(color.b, c.expected.b);
        EXPECT_DOUBLE_EQ(color.a, c.expected.a);
        EXPECT_FALSE(color.isPattern());
    }
    EXPECT_EQ(kit::Color::grey(0.4, 0.5), (kit::Color{0.4, 0.4, 0.4, 0.5}));
    EXPECT_TRUE(kit::Color::clear().isClear());
}

TEST(Color, PatternsCompareByImageAndKeepItThroughAlpha) {
    const auto tile = kit::Image::fromPixels(1, 1, {0xFF00FF00});
    // Same pixels but a separate image, so the two patterns must differ: equality goes by image
    // identity, not by content.
    const auto sameLooking = kit::Image::fromPixels(1, 1, {0xFF00FF00});
    ASSERT_TRUE(tile && sameLooking);
    const kit::Color pattern = kit::Color::pattern(tile);
    EXPECT_TRUE(pattern.isPattern());
    EXPECT_FALSE(pattern.isClear());
    EXPECT_EQ(pattern, kit::Color::pattern(tile));
    EXPECT_NE(pattern, kit::Color::pattern(sameLooking));
    EXPECT_EQ(pattern.withAlpha(0.3).patternImage(), tile);
    // Without an image the result is no pattern colour.
    EXPECT_FALSE(kit::Color::pattern(nullptr).isPattern());
}

}  // namespace
