/*
 * Checks the drawing of placeholder text by its pixels: the first row with ink gives the vertical
 * position, the most opaque pixel gives the grey. One group of tests calls drawPlaceholderInRect
 * directly for different system versions and tags. The last one installs the drawing for text
 * fields, compares a field with the direct result and then uninstalls it again.
 */
#include "ui/VokPlaceHolder.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/views/Screen.h"
#include "kit/views/TextField.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScreenProfileScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The row is counted from the top of the page; inkOf replaces the -1 as soon as it finds ink.
struct Ink {
    int top = -1;
    kit::Pixel colour;
};

// The first row with ink and the colour of the most opaque pixel, or none for a blank page.
std::optional<Ink> inkOf(const kit::DrawingContext& context) {
    std::optional<Ink> ink;
    int bestAlpha = 0;
    for (int y = 0; y < context.pixelHeight(); ++y) {
        for (int x = 0; x < context.pixelWidth(); ++x) {
            const kit::Pixel p = context.pixelAt(x, y);
            if (p.a == 0) {
                continue;
            }
            // Rows are read from top to bottom, so the first pixel with ink fixes the top row, and
            // later pixels change only the colour.
            if (!ink) {
                ink = Ink{y, p};
            }
            // Glyph edges are partly transparent, so the most opaque pixel stands for the text
            // colour. Among equals the first one found stays.
            if (p.a > bestAlpha) {
                bestAlpha = p.a;
                ink->colour = p;
            }
        }
    }
    return ink;
}

// Draws on a fresh transparent page at scale 1, where a row equals a point. The page is 60 high
// for a rectangle of 30, which leaves room for text that is shifted down.
std::optional<Ink> draw(double systemVersion, const char* placeholder, int tag) {
    const test::ScreenProfileScope screen(568, systemVersion);
    auto context = kit::DrawingContext::create({200, 60}, false, 1);
    VokPlaceHolder::drawPlaceholderInRect(*context, {0, 0, 200, 30}, placeholder, tag);
    return inkOf(*context);
}

TEST(VokPlaceHolder, SearchFieldsAreLighterAndShiftLessFromVersionSeven) {
    // The plain field on 6.1 serves as the baseline. The other cases are compared with its top
    // row, so the test does not depend on where the font places its glyphs.
    const auto unmoved = draw(6.1, "请输入卡牌名称", 0);
    ASSERT_TRUE(unmoved);
    struct Case {
        const char* name;
        double systemVersion;
        int tag;
        int shift;
        int grey;
    };
    // The tag chooses the grey, 153 or 184, on both versions, while the shift needs version 7 as
    // well: 13 rows for a plain field, 9 for a search field and 0 before 7.
    const Case cases[] = {{"plain field", 7.0, 0, 13, 153},
                          {"search field", 7.0, VokPlaceHolder::kSearchFieldTag, 9, 184},
                          {"search field before 7", 6.1, VokPlaceHolder::kSearchFieldTag, 0, 184}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ink = draw(c.systemVersion, "请输入卡牌名称", c.tag);
        ASSERT_TRUE(ink);
        EXPECT_EQ(ink->top, unmoved->top + c.shift);
        EXPECT_NEAR(ink->colour.r, c.grey, 1);
        // The tolerance of 1 applies to the brightness only; the three channels must match
        // exactly, so that the colour is a true grey.
        EXPECT_EQ(ink->colour.r, ink->colour.g);
        EXPECT_EQ(ink->colour.g, ink->colour.b);
    }
}

TEST(VokPlaceHolder, EmptyPlaceholderDrawsNothing) {
    // No ink at all gives an empty optional, for a search field as well as for a plain one.
    EXPECT_FALSE(draw(7.0, "", VokPlaceHolder::kSearchFieldTag));
    EXPECT_FALSE(draw(7.0, "", 0));
}

}  // namespace

TEST(VokPlaceHolder, InstalledItDrawsEveryFieldsPlaceholder) {
    test::ManualClockScope clock;
    const test::ScreenProfileScope screen(568, 7.0);
    auto field = kit::TextField::create({0, 0, 200, 30});
    field->setPlaceholder("请输入卡牌名称");
    // A new page for each call, so that ink from an earlier drawing cannot mix with the next.
    const auto inkOfField = [&field] {
        auto context = kit::DrawingContext::create({200, 60}, false, 1);
        field->renderInContext(*context);
        return inkOf(*context);
    };
    const auto plain = inkOfField();
    const auto expected = draw(7.0, "请输入卡牌名称", 0);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(expected);
    // Makes sure the field's own grey differs from the expected one. If they were equal, the
    // checks after installing would pass without proving anything.
    EXPECT_NE(plain->colour.r, expected->colour.r);

    VokPlaceHolder::install();
    const auto installed = inkOfField();
    // Removed before the assertions, because a failing ASSERT_TRUE leaves the test at once and the
    // drawing would stay installed for later tests.
    VokPlaceHolder::uninstall();
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->top, expected->top);
    EXPECT_EQ(installed->colour, expected->colour);
    // The field was made before the installation and now draws as it did at first, so the choice
    // is made at drawing time and not stored in the field.
    EXPECT_EQ(inkOfField()->colour, plain->colour);
}
