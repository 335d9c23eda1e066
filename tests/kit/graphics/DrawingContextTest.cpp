/*
 * Draws into small kit::DrawingContext bitmaps and reads single pixels back to pin down image
 * stretching, patterns, transparency groups, clips, shadows and gradients. Coordinates passed to
 * the drawing calls are in points, while pixelAt takes device pixels, so at scale 2 the point (3,
 * 5) is read at (6, 10). Source images give their pixels distinct colours, which lets a probe tell
 * which source pixel landed where. State changed inside a Saved or TransparencyGroup scope ends
 * with that scope, so some blocks exist only to end it before the pixels are read.
 */
#include "kit/graphics/DrawingContext.h"

#include "kit/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Packs alpha into the top byte, then red, green and blue. Nothing is masked, so each argument
// must stay within 0 to 255.
std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Each pixel names its own column and row: red = 50 x column, green = 50 x row.
std::shared_ptr<kit::Image> coordinateImage(int width, int height, double scale) {
    // Steps of 50 limit a side to six pixels: a seventh would need 300, which spills into the next
    // channel.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(argb(255, 50 * x, 50 * y, 0));
        }
    }
    return kit::Image::fromPixels(width, height, pixels, scale);
}

// The colour as pixelAt reports it for a fully covered pixel.
kit::Pixel opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {r, g, b, 255};
}

TEST(DrawingContext, StretchableImageStretchesOnlyTheCapPixel) {
    // 5 x 5 points, caps at 2: column and row 2 stretch, the others keep one point each.
    const auto image = coordinateImage(5, 5, 1)->stretchable(2, 2);
    auto context = kit::DrawingContext::create({20, 15}, false, 1);
    ASSERT_TRUE(context);
    context->drawImage(*image, {0, 0, 20, 15});
    // Of the 20 columns, two on each side are caps, so source column 2 fills device columns 2 to
    // 17. In the same way row 2 fills rows 2 to 12 of 15. The expected colour is worked out from
    // the source column and row.
    struct Probe {
        std::string_view name;
        int x, y;
        int column, row;
    };
    const Probe probes[] = {
        {"top-left corner", 0, 0, 0, 0},
        {"inside the left cap", 1, 1, 1, 1},
        {"first stretched pixel", 2, 2, 2, 2},
        {"stretched middle", 10, 7, 2, 2},
        {"last stretched pixel", 17, 12, 2, 2},
        {"right cap", 18, 7, 3, 2},
        {"bottom-right corner", 19, 14, 4, 4},
        {"top edge stretched", 9, 0, 2, 0},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(context->pixelAt(p.x, p.y), opaque(50 * p.column, 50 * p.row, 0));
    }
}

TEST(DrawingContext, StretchableCapsAreInPointsAtScaleTwo) {
    const auto image = coordinateImage(4, 2, 2)->stretchable(1, 0);  // 2 x 1 points
    // Ten points at scale 2 make a bitmap of 20 by 2 pixels.
    auto context = kit::DrawingContext::create({10, 1}, false, 2);
    context->drawImage(*image, {0, 0, 10, 1});
    // The left cap is one point: two device pixels from the first two columns.
    EXPECT_EQ(context->pixelAt(0, 0).r, 0);
    EXPECT_EQ(context->pixelAt(1, 0).r, 50);
    // The stretched point (pixel columns 2 and 3) fills the rest; a zero top cap scales rows.
    EXPECT_EQ(context->pixelAt(10, 0).a, 255);
    // Source columns 2 and 3 have red 100 and 150. Where smoothing puts the change between them is
    // left open, so a range is accepted here.
    EXPECT_GE(context->pixelAt(10, 0).r, 100);
    EXPECT_LE(context->pixelAt(10, 0).r, 150);
    EXPECT_EQ(context->pixelAt(19, 1).r, 150);
}

TEST(DrawingContext, ZeroCapStretchesTheWholeAxis) {
    // Two columns, left blue and right red; a zero left cap scales both across the width.
    const auto image = kit::Image::fromPixels(2, 1, {argb(255, 0, 0, 255), argb(255, 255, 0, 0)})
                           ->stretchable(0, 0);
    auto context = kit::DrawingContext::create({20, 4}, false, 1);
    context->drawImage(*image, {0, 0, 20, 4});
    EXPECT_EQ(context->pixelAt(0, 2), opaque(0, 0, 255));
    EXPECT_EQ(context->pixelAt(19, 2), opaque(255, 0, 0));
    // Well inside the left half, so smoothing around the middle of the width cannot reach it.
    EXPECT_EQ(context->pixelAt(2, 3), opaque(0, 0, 255));
}

// The tiling starts at the view's own origin, moved by any pattern origin, and not at the corner
// of the bitmap. A view that moves therefore carries its pattern along.
TEST(DrawingContext, PatternStartsAtTheFillOrigin) {
    // A 4 x 4 point tile at the screen's scale whose top-left point alone is white.
    auto patternAt = [](int scale) {
        const int side = 4 * scale;
        // Starts all black; the loops then whiten a block of scale by scale pixels, which is one
        // point.
        std::vector<std::uint32_t> tile(side * side, argb(255, 0, 0, 0));
        for (int y = 0; y < scale; ++y) {
            for (int x = 0; x < scale; ++x) {
                tile[y * side + x] = argb(255, 255, 255, 255);
            }
        }
        return kit::Color::pattern(kit::Image::fromPixels(side, side, tile, scale));
    };
    struct Case {
        std::string_view name;
        double scale;
        // The pattern origin is measured after this translation: (3, 5) and (1, 2) put the first
        // mark at (4, 7).
        kit::Point translation;
        kit::Point patternOrigin;
        kit::Point firstMark;  // in points
    };
    const Case cases[] = {
        {"view at the origin", 1, {0, 0}, {0, 0}, {0, 0}},
        {"view moved", 1, {3, 5}, {0, 0}, {3, 5}},
        {"origin told", 1, {3, 5}, {1, 2}, {4, 7}},
        {"scale 2", 2, {3, 5}, {0, 0}, {3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = kit::DrawingContext::create({24, 24}, false, c.scale);
        context->translate(c.translation.x, c.translation.y);
        context->setPatternOrigin(c.patternOrigin);
        context->fillRect({0, 0, 16, 16}, patternAt(static_cast<int>(c.scale)));
        const int x = static_cast<int>(c.firstMark.x * c.scale);
        const int y = static_cast<int>(c.firstMark.y * c.scale);
        // One tile in device pixels, 4 at scale 1 and 8 at scale 2.
        const int step = static_cast<int>(4 * c.scale);
        EXPECT_EQ(context->pixelAt(x, y), opaque(255, 255, 255));
        EXPECT_EQ(context->pixelAt(x + step, y + step), opaque(255, 255, 255));
        // The last pixel before the next tile must be black, which shows that the mark was neither
        // widened nor shifted by scaling.
        EXPECT_EQ(context->pixelAt(x + step - 1, y), opaque(0, 0, 0));
    }
}

// Both fills are drawn opaque within the group and the finished result is faded once, so the
// overlap in columns 10 to 19 looks like the rest.
TEST(DrawingContext, GroupAlphaAppliesOnceToOverlaps) {
    auto context = kit::DrawingContext::create({30, 10}, false, 1);
    {
        kit::DrawingContext::TransparencyGroup group(*context, 0.5);
        context->fillRect({0, 0, 20, 10}, kit::Color::red());
        context->fillRect({10, 0, 20, 10}, kit::Color::red());
    }
    // Column 5 is covered by one fill and column 15 by both.
    EXPECT_EQ(context->pixelAt(5, 5), context->pixelAt(15, 5));
    EXPECT_NEAR(context->pixelAt(15, 5).a, 128, 1);
    // Full red at half alpha: pixelAt returns components that are not multiplied by alpha.
    EXPECT_EQ(context->pixelAt(15, 5).r, 255);

    // Without a group, each half-transparent layer adds to the overlap.
    auto plain = kit::DrawingContext::create({30, 10}, false, 1);
    plain->fillRect({0, 0, 20, 10}, kit::Color::red().withAlpha(0.5));
    plain->fillRect({10, 0, 20, 10}, kit::Color::red().withAlpha(0.5));
    // Two half-transparent layers give 1 - 0.5 x 0.5 = 0.75, about 191 of 255, well above the 128
    // of the group.
    EXPECT_GT(plain->pixelAt(15, 5).a, 180);
}

// Clipping to the shape and filling the shape directly must agree. The bitmap is 40 pixels wide
// and the radius 16, so pixel 20 on the top or left edge lies on the straight part, while the
// corners lie outside the arc.
TEST(DrawingContext, RoundedCornersLeaveTheCornerPixelClear) {
    struct Case {
        std::string_view name;
        bool clip;
    };
    for (const Case& c : {Case{"clip", true}, Case{"fill", false}}) {
        SCOPED_TRACE(c.name);
        auto context = kit::DrawingContext::create({20, 20}, false, 2);
        if (c.clip) {
            // Lives only inside this branch, so the clip ends before the pixels are read.
            kit::DrawingContext::Saved saved(*context);
            context->clipToRoundedRect({0, 0, 20, 20}, 8);
            context->fillRect({0, 0, 20, 20}, kit::Color::white());
        } else {
            context->fillRoundedRect({0, 0, 20, 20}, 8, kit::Color::white());
        }
        EXPECT_EQ(context->pixelAt(0, 0).a, 0);
        EXPECT_EQ(context->pixelAt(39, 39).a, 0);
        EXPECT_EQ(context->pixelAt(39, 0).a, 0);
        EXPECT_EQ(context->pixelAt(20, 0).a, 255);
        EXPECT_EQ(context->pixelAt(20, 20).a, 255);
        EXPECT_EQ(context->pixelAt(0, 20).a, 255);
    }
}

TEST(DrawingContext, SavedStateRestoresClipAndTransform) {
    auto context = kit::DrawingContext::create({10, 10}, false, 1);
    {
        kit::DrawingContext::Saved saved(*context);
        context->translate(5, 0);
        // Set after the move, so it covers device columns 5 and 6 of the first two rows.
        context->clipToRect({0, 0, 2, 2});
        EXPECT_EQ(context->currentTransform(), kit::AffineTransform::translation(5, 0));
    }
    EXPECT_TRUE(context->currentTransform().isIdentity());
    context->fillRect({0, 0, 10, 10}, kit::Color::black());
    // This pixel would stay clear if the clip had outlived the scope.
    EXPECT_EQ(context->pixelAt(9, 9).a, 255);
}

// A line centred on the edge would lose half its width outside the rectangle and cover pixel 0
// only partly. Full black in columns 0 and 9, with column 1 untouched, shows that the line was
// moved inwards.
TEST(DrawingContext, BorderLiesInsideTheRect) {
    auto context = kit::DrawingContext::create({10, 10}, false, 1);
    context->strokeRect({0, 0, 10, 10}, 1, kit::Color::black());
    EXPECT_EQ(context->pixelAt(0, 5), opaque(0, 0, 0));
    EXPECT_EQ(context->pixelAt(9, 5), opaque(0, 0, 0));
    EXPECT_EQ(context->pixelAt(1, 5).a, 0);
}

// With pixels aligned one to one, no smoothing may occur: every source pixel must arrive with its
// exact colour.
TEST(DrawingContext, ImageDrawnPixelForPixelLandsOnItsPixels) {
    // 4 x 3 pixels at scale 2, drawn at its own size 3 pixels right and 2 down.
    const auto image = coordinateImage(4, 3, 2);
    struct Case {
        std::string_view name;
        bool inGroup;
        kit::Point at;
    };
    // The offset of 1.5 points, or 3 pixels, comes either from the transform or from the
    // rectangle, and the result must be the same.
    const Case cases[] = {
        {"by the transform", false, {1.5, 0}},
        {"by the rectangle", false, {0, 0}},
        {"inside a transparency group", true, {1.5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = kit::DrawingContext::create({6, 4}, false, 2);
        ASSERT_TRUE(context);
        if (c.inGroup) {
            context->beginTransparencyGroup();
        }
        context->translate(c.at.x, c.at.y);
        // Subtracting the translation keeps the final place fixed: 1.5 points across and 1 down,
        // which is pixel (3, 2).
        const kit::Rect target{1.5 - c.at.x, 1, 2, 1.5};
        context->drawImage(*image, target);
        if (c.inGroup) {
            // Alpha 1 fades nothing, so the group must leave the colours exact as well.
            context->endTransparencyGroup(1);
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(context->pixelAt(3 + x, 2 + y), opaque(50 * x, 50 * y, 0));
            }
        }
        // The image covers columns 3 to 6. Its neighbours on both sides must stay clear, which
        // they would not if the edges were smoothed.
        EXPECT_EQ(context->pixelAt(2, 2).a, 0);
        EXPECT_EQ(context->pixelAt(7, 2).a, 0);
    }
}

// The counterpart of the exact case: the shortcut for aligned images must not snap one that is
// really off the grid.
TEST(DrawingContext, ImageHalfAPixelOffStillBlendsItsNeighbours) {
    const auto image = coordinateImage(4, 1, 2);
    auto context = kit::DrawingContext::create({3, 1}, false, 2);
    ASSERT_TRUE(context);
    // A quarter of a point is half a device pixel. The centre of pixel 2, at 2.5, maps to 2.0 in
    // the source, on the border of columns 1 and 2, so red is (50 + 100) / 2 = 75.
    context->drawImage(*image, {0.25, 0, 2, 0.5});
    // Device pixel 2 samples halfway between columns 1 and 2.
    EXPECT_NEAR(context->pixelAt(2, 0).r, 75, 1);
}

TEST(DrawingContext, ImageAlphaAndSnapshots) {
    // Two by two pixels at scale 2, so the image measures one point each way.
    const auto image = kit::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF), 2);
    auto context = kit::DrawingContext::create({4, 2}, false, 2);
    context->drawImage(*image, {0, 0, 1, 1});
    context->drawImage(*image, {2, 0, 1, 1}, 0.5);
    const auto snapshot = context->makeImage();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->scale(), 2);
    // The snapshot keeps the context's scale: 8 by 4 pixels still report a size of 4 by 2 points.
    EXPECT_EQ(snapshot->size(), (kit::Size{4, 2}));
    EXPECT_EQ(snapshot->pixelAt(1, 1), opaque(0, 0, 255));
    // Drawn at 2 points across, so the half-transparent copy begins at pixel 4.
    EXPECT_NEAR(snapshot->pixelAt(4, 0).a, 128, 1);
    EXPECT_EQ(snapshot->pixelAt(7, 3).a, 0);
    // Drawing after the snapshot leaves it unchanged.
    context->fillRect({0, 0, 4, 2}, kit::Color::white());
    EXPECT_EQ(snapshot->pixelAt(1, 1), opaque(0, 0, 255));
}

// An opaque context has no clear state and begins as solid black. An empty side, a zero scale or a
// far too large bitmap, here 2,000,000 pixels wide, yields null instead of a context.
TEST(DrawingContext, OpaqueStartsBlackAndBadSizesGiveNone) {
    auto context = kit::DrawingContext::create({2, 2}, true, 1);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->pixelAt(1, 1), opaque(0, 0, 0));
    EXPECT_FALSE(kit::DrawingContext::create({0, 10}, false, 1));
    EXPECT_FALSE(kit::DrawingContext::create({10, 10}, false, 0));
    EXPECT_FALSE(kit::DrawingContext::create({1e6, 10}, false, 2));
}

// The square would cover rows 5 to 14, so its shadow, moved down by 3, covers rows 8 to 17.
TEST(DrawingContext, ShadowFallsAtTheOffset) {
    const auto square = kit::Image::fromPixels(10, 10, std::vector<std::uint32_t>(100, 0xFFFFFFFF));
    auto context = kit::DrawingContext::create({30, 30}, false, 1);
    context->drawShadow(*square, {5, 5, 10, 10}, kit::Color::black(), {0, 3}, 2);
    EXPECT_GT(context->pixelAt(10, 14).a, 200);
    // The image is white, so a red of 0 shows that only the shadow is drawn and not the image
    // itself.
    EXPECT_EQ(context->pixelAt(10, 14).r, 0);
    // Six rows above the shadow's top edge, beyond the reach of the blur.
    EXPECT_EQ(context->pixelAt(10, 2).a, 0);
    // Softened: the shadow fades across its lower edge.
    const int alpha = context->pixelAt(10, 18).a;
    // Row 18 is the first below the unblurred shadow, so any cover there comes from the blur.
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
}

}  // namespace

TEST(DrawingContext, LinearGradientHitsItsStopsAndPadsPastTheEnds) {
    auto context = kit::DrawingContext::create({10, 100}, false, 1);
    ASSERT_TRUE(context);
    // From y 20 to y 80: red, green halfway, blue.
    context->fillLinearGradient({0, 0, 10, 100},
                                {0, 20},
                                {0, 80},
                                {{0, kit::Color::fromRGB255(255, 0, 0)},
                                 {0.5, kit::Color::fromRGB255(0, 255, 0)},
                                 {1, kit::Color::fromRGB255(0, 0, 255)}});
    struct Probe {
        std::string_view name;
        int y;
        int r, g, b;
    };
    // Positions run along the 60 rows from 20 to 80. Row 35 is a quarter of the way, hence halfway
    // between red and green: 128 of each. Beyond either end the nearest stop's colour continues.
    const Probe probes[] = {
        {"before the start", 5, 255, 0, 0},
        {"start", 20, 255, 0, 0},
        {"a quarter", 35, 128, 128, 0},
        {"middle stop", 50, 0, 255, 0},
        {"end", 79, 0, 0, 255},
        {"past the end", 95, 0, 0, 255},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        const kit::Pixel pixel = context->pixelAt(5, p.y);
        // Colours change by 255 / 30 = 8.5 per row, and a row is sampled at its centre, half a row
        // further on. That shifts a value by about 4, which the tolerance of 6 allows.
        EXPECT_NEAR(pixel.r, p.r, 6);
        EXPECT_NEAR(pixel.g, p.g, 6);
        EXPECT_NEAR(pixel.b, p.b, 6);
        EXPECT_EQ(pixel.a, 255);
    }
}

// The gradient line may be longer than the rectangle; the rectangle and the current clip alone
// limit what is painted.
TEST(DrawingContext, LinearGradientStaysInsideItsRectAndTheClip) {
    auto context = kit::DrawingContext::create({40, 40}, false, 1);
    ASSERT_TRUE(context);
    {
        kit::DrawingContext::Saved saved(*context);
        context->clipToRect({0, 0, 40, 20});
        // Both stops are white, so these probes depend on cover alone and not on the position
        // along the gradient.
        context->fillLinearGradient({10, 10, 20, 20},
                                    {0, 0},
                                    {0, 40},
                                    {{0, kit::Color::white()}, {1, kit::Color::white()}});
    }
    EXPECT_EQ(context->pixelAt(15, 15).a, 255);
    EXPECT_EQ(context->pixelAt(5, 15).a, 0) << "left of the rect";
    EXPECT_EQ(context->pixelAt(15, 25).a, 0) << "below the clip";
    // No stops: nothing.
    context->fillLinearGradient({0, 0, 40, 40}, {0, 0}, {0, 40}, {});
    // Neither painted by the first call nor clipped any more, so it stays clear only if an empty
    // stop list draws nothing.
    EXPECT_EQ(context->pixelAt(5, 35).a, 0);
}

TEST(DrawingContext, EachCornerClipsWithItsOwnRadius) {
    // A corner pixel one point in: outside a 20-point arc, inside a 2-point one.
    struct Case {
        std::string_view name;
        // The order is top left, top right, bottom right, bottom left, as the cases below show.
        kit::CornerRadii radii;
        int x, y;
        bool filled;
    };
    // For a 20-point arc the centre is at (20, 20), and pixel (1, 1) is about 26 away, so it is
    // cut off. For a 2-point arc the centre is (2, 2), and the whole pixel lies within 2 of it.
    const Case cases[] = {
        {"big top left", {20, 2, 2, 2}, 1, 1, false},
        {"small top right", {20, 2, 2, 2}, 38, 1, true},
        {"big top right", {2, 20, 2, 2}, 38, 1, false},
        {"small bottom left", {2, 20, 20, 2}, 1, 38, true},
        {"big bottom left", {2, 2, 2, 20}, 1, 38, false},
        {"big bottom right", {2, 2, 20, 2}, 38, 38, false},
        {"square corner", {20, 20, 0, 20}, 39, 39, true},
        // Limited to half the side, the arc still leaves the middle of the edges.
        {"huge radius", {100, 100, 100, 100}, 20, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = kit::DrawingContext::create({40, 40}, false, 1);
        ASSERT_TRUE(context);
        {
            kit::DrawingContext::Saved saved(*context);
            context->clipToRoundedRect({0, 0, 40, 40}, c.radii);
            context->fillRect({0, 0, 40, 40}, kit::Color::fromRGB255(255, 0, 0));
        }
        EXPECT_EQ(context->pixelAt(c.x, c.y).a, c.filled ? 255 : 0);
        // Guards against a clip that removes everything, which would satisfy the cases that expect
        // a clear corner.
        EXPECT_EQ(context->pixelAt(20, 20).a, 255) << "the middle";
    }
}

TEST(DrawingContext, OpaquePatternBlendsItsEdgesLikeAColour) {
    // An opaque tile is copied rather than blended; where the fill only partly covers a pixel
    // it must still mix with what is below as a colour fill does.
    const kit::Color blue(0.1, 0.2, 0.9);
    // The same blue rounded down to bytes: 0.1 x 255 = 25.5 becomes 25, and 0.9 x 255 = 229.5
    // becomes 229.
    auto tile = kit::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, argb(255, 25, 51, 229)));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isOpaque());
    // The second rectangle runs from 2.5 to 11.75 across and from 1.5 to 12 down, so three of its
    // edges cover pixels partly. A clip radius of 0 means no clip.
    const struct {
        const char* name;
        kit::Rect rect;
        double clipRadius;
    } cases[] = {{"whole pixels", {2, 2, 10, 10}, 0},
                 {"half a pixel off", {2.5, 1.5, 9.25, 10.5}, 0},
                 {"in a rounded clip", {0, 0, 16, 16}, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the picture filled with the pattern and index 1 the one filled with the
        // plain colour; everything else about them is the same.
        std::vector<std::uint32_t> pictures[2];
        for (int i = 0; i < 2; ++i) {
            auto context = kit::DrawingContext::create({16, 16}, true, 1);
            // A background unlike the fill in every colour channel, so a wrong mix at an edge
            // shows up clearly.
            context->clearAll(kit::Color(0.9, 0.5, 0.1));
            if (c.clipRadius > 0) {
                context->clipToRoundedRect({1, 1, 14, 14}, c.clipRadius);
            }
            context->fillRect(c.rect, i == 0 ? kit::Color::pattern(tile) : blue);
            pictures[i] = context->makeImage()->premultipliedPixels();
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        for (std::size_t p = 0; p < pictures[0].size(); ++p) {
            // Compares the four channels byte by byte, from blue up to alpha.
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = int((pictures[0][p] >> shift) & 0xFF);
                const int b = int((pictures[1][p] >> shift) & 0xFF);
                // One step of difference is allowed because the tile's bytes are already rounded
                // while the colour is not. It is fatal, so one bad picture does not report every
                // pixel.
                ASSERT_LE(std::abs(a - b), 1) << "pixel " << p;
            }
        }
    }
}
