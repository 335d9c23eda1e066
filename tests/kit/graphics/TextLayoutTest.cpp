/*
 * Measures text and draws it into small bitmaps, then compares the two. Glyph shapes depend on the
 * fonts in use, so the checks are mostly relations, such as wider, within a width or about twice
 * as high, with a little slack for rounding. Most tests build a style with styleOf, take a size
 * from measureText and find the drawn extent through drawn and inkOf. Sizes and ink boxes are in
 * points, while raw pixel loops count in pixels, so the scale matters when the two meet.
 */
#include "kit/graphics/TextLayout.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Long enough to pass 200 points on one line at size 15 and to need at least three lines at a
// width of 150.
constexpr std::string_view kSentence =
    "The quick brown fox jumps over the lazy dog again and again";

// Starts inside out, so the first inked pixel replaces all four sides through min and max. A right
// side still at -1 means nothing was drawn, since a real pixel ends above 0.
struct Ink {
    double left = 1e9;
    double right = -1;
    double top = 1e9;
    double bottom = -1;
    bool any() const { return right >= 0; }
};

// The box of every pixel with any coverage, in points.
Ink inkOf(const kit::Image& image) {
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y).a > 0) {
                // A pixel covers the span from x to x + 1: at scale 2, pixel 4 lies between 2 and
                // 2.5 points. The left side takes the start and the right side the end.
                ink.left = std::min(ink.left, x / image.scale());
                ink.right = std::max(ink.right, (x + 1) / image.scale());
                ink.top = std::min(ink.top, y / image.scale());
                ink.bottom = std::max(ink.bottom, (y + 1) / image.scale());
            }
        }
    }
    return ink;
}

Ink drawn(std::string_view text,
          const kit::TextStyle& style,
          kit::Rect rect,
          double scale,
          kit::Size canvas = {320, 80}) {
    // inkOf judges by alpha alone, so the canvas must begin fully transparent for untouched pixels
    // not to count as ink.
    auto context = kit::DrawingContext::create(canvas, false, scale);
    kit::drawText(*context, text, style, rect);
    return inkOf(*context->makeImage());
}

void saveSnapshot(const kit::DrawingContext& context, const std::string& name) {
    // Pictures are saved only when this variable is set, so an ordinary run writes no files.
    // Failure to create the folder is ignored and doesn't fail the test.
    const char* folder = std::getenv("KIT_SNAPSHOT_DIR");
    if (folder == nullptr) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (auto png = context.makeImage()->pngData()) {
        std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary) << *png;
    }
}

// The defaults give word wrapping with no line limit, as 0 lines means unlimited.
kit::TextStyle styleOf(kit::Font font,
                       kit::LineBreakMode mode = kit::LineBreakMode::WordWrap,
                       int lines = 0) {
    kit::TextStyle style;
    style.font = std::move(font);
    style.lineBreak = mode;
    style.numberOfLines = lines;
    return style;
}

TEST(TextLayout, EveryGlyphIsFound) {
    struct Case {
        std::string_view name;
        std::string_view text;
        kit::Font font;
    };
    const Case cases[] = {
        {"CJK", "确定取消", kit::Font::systemFont(15)},
        {"bold CJK", "确定取消", kit::Font::boldSystemFont(15)},
        {"mixed", "卡片来源:Level 3 (★)", kit::Font::systemFont(13)},
        {"Latin", "Hello, world!", kit::Font::boldSystemFont(17)},
        {"unknown family", "确定 OK", kit::Font::named("No Such Family", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count has to be 0 even for a family that doesn't exist and for scripts mixed in one
        // string, so this relies on fallback to other fonts.
        EXPECT_EQ(kit::unknownGlyphCount(c.text, styleOf(c.font)), 0);
    }
    // A private-use character has no glyph anywhere, so the count can fail.
    EXPECT_GT(kit::unknownGlyphCount("\uE000", styleOf(kit::Font::systemFont(15))), 0);
}

TEST(TextLayout, DrawnTextMatchesItsMeasureAtEveryScale) {
    const kit::TextStyle style = styleOf(kit::Font::systemFont(17));
    // A width and height of 0 mean no limit, so this is the natural size on one line.
    const kit::Size measured = kit::measureText("确定 Cancel 取消", style, {0, 0});
    const Ink one = drawn("确定 Cancel 取消", style, {10, 10, 300, 40}, 1);
    const Ink two = drawn("确定 Cancel 取消", style, {10, 10, 300, 40}, 2);
    const Ink three = drawn("确定 Cancel 取消", style, {10, 10, 300, 40}, 3);
    ASSERT_TRUE(one.any() && two.any() && three.any());
    EXPECT_NEAR(two.right, one.right, 1);
    EXPECT_NEAR(three.right, one.right, 1);
    EXPECT_NEAR(two.bottom, one.bottom, 1);
    // The rectangle starts at 10, which is taken off before comparing. Ink may stop short of the
    // measured width because glyphs carry blank space at their sides, hence 2 points of slack.
    EXPECT_NEAR(one.right - 10, measured.width, 2);
    EXPECT_LE(one.bottom - 10, measured.height);
}

TEST(TextLayout, MeasuresWholePointsAndWrapsToTheWidth) {
    const kit::TextStyle style = styleOf(kit::Font::systemFont(15));
    const double lineHeight = kit::measureText("A", style, {0, 0}).height;
    const kit::Size single = kit::measureText(kSentence, style, {0, 0});
    EXPECT_GT(single.width, 200);
    EXPECT_EQ(single.height, lineHeight);
    // A width equal to its own ceiling is a whole number of points.
    EXPECT_EQ(single.width, std::ceil(single.width));

    const kit::Size wrapped = kit::measureText(kSentence, style, {150, 0});
    EXPECT_LE(wrapped.width, 150);
    EXPECT_GT(wrapped.width, 100);
    // The slack is for rounding. If a line of 17.4 points measures 18, three lines take 52.2 and
    // measure 53, not 54.
    EXPECT_GE(wrapped.height, 3 * lineHeight - 3);
    EXPECT_GT(wrapped.height, 2 * lineHeight);

    // A line limit and a height limit both cut the wrapped text.
    EXPECT_NEAR(
        kit::measureText(kSentence, styleOf(style.font, kit::LineBreakMode::WordWrap, 2), {150, 0})
            .height,
        2 * lineHeight,
        1);
    // Only whole lines count: a limit of two and a half lines leaves two.
    EXPECT_NEAR(
        kit::measureText(kSentence, style, {150, 2.5 * lineHeight}).height, 2 * lineHeight, 1);
    // Empty text takes no space at all, not the height of one blank line.
    EXPECT_EQ(kit::measureText("", style, {150, 0}), kit::Size{});
}

TEST(TextLayout, CharWrapFillsLinesWordWrapBreaksAtSpaces) {
    const kit::Font font = kit::Font::systemFont(15);
    const std::string_view text = "ab abcdefghijklmnopqrstuvwxyz";
    // The width has room for the short word and ten letters of the long one. The 26-letter word
    // can't fit, so word wrapping leaves only the short one on the first line, while character
    // wrapping fills it to within about one letter.
    const double width = kit::measureText("ab abcdefghij", styleOf(font), {0, 0}).width;
    const kit::Size byWord =
        kit::measureText(text, styleOf(font, kit::LineBreakMode::WordWrap, 1), {width, 0});
    const kit::Size byChar =
        kit::measureText(text, styleOf(font, kit::LineBreakMode::CharWrap, 1), {width, 0});
    EXPECT_LT(byWord.width, width / 2);
    EXPECT_GT(byChar.width, width - 12);
    EXPECT_LE(byChar.width, width);
}

TEST(TextLayout, TruncationKeepsOneLineWithinTheWidth) {
    const kit::Font font = kit::Font::systemFont(15);
    const double lineHeight = kit::measureText("A", styleOf(font), {0, 0}).height;
    for (const auto mode : {kit::LineBreakMode::TruncateTail,
                            kit::LineBreakMode::TruncateHead,
                            kit::LineBreakMode::TruncateMiddle}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const kit::TextStyle style = styleOf(font, mode, 1);
        const kit::Size size = kit::measureText(kSentence, style, {120, 0});
        EXPECT_LE(size.width, 120);
        // The lower bound catches truncation that drops far more text than it needs to.
        EXPECT_GT(size.width, 90);
        EXPECT_EQ(size.height, lineHeight);
        const Ink ink = drawn(kSentence, style, {0, 0, 120, 40}, 2);
        // Half a point is one pixel at scale 2, which allows for a softened edge.
        EXPECT_LE(ink.right, 120.5);
        EXPECT_LE(ink.bottom, lineHeight + 0.5);
    }
    // Unlimited lines in a short box: the last line that fits is truncated, the rest not shown.
    const kit::TextStyle any = styleOf(font, kit::LineBreakMode::TruncateTail, 0);
    const Ink ink = drawn(kSentence, any, {0, 0, 120, 2 * lineHeight}, 1);
    EXPECT_LE(ink.bottom, 2 * lineHeight + 0.5);
    // Ink below the first line shows that the second was drawn too, not cut along with the rest.
    EXPECT_GT(ink.bottom, lineHeight);
}

TEST(TextLayout, AlignsWithinTheRect) {
    const kit::TextStyle base = styleOf(kit::Font::systemFont(17));
    const double width = kit::measureText("Hi", base, {0, 0}).width;
    struct Case {
        kit::TextAlignment alignment;
        double expectedLeft;
    };
    // The rectangle runs from 20 to 220. For a text 16 points wide, centring would start it at 20
    // + 184 / 2 = 112 and right alignment at 204.
    const Case cases[] = {{kit::TextAlignment::Left, 20},
                          {kit::TextAlignment::Center, 20 + (200 - width) / 2},
                          {kit::TextAlignment::Right, 220 - width}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        kit::TextStyle style = base;
        style.alignment = c.alignment;
        const Ink ink = drawn("Hi", style, {20, 5, 200, 30}, 2);
        EXPECT_NEAR(ink.left, c.expectedLeft, 2.5);
    }
}

TEST(TextLayout, MeasureIsTheSameForEveryAlignment) {
    // One line and unlimited lines are both tried. Aligned lines start at an offset inside the
    // box, and that offset must not be counted as part of the text's width.
    for (const int lines : {1, 0}) {
        SCOPED_TRACE(lines);
        kit::TextStyle style =
            styleOf(kit::Font::systemFont(15), kit::LineBreakMode::WordWrap, lines);
        const kit::Size left = kit::measureText(kSentence, style, {150, 0});
        for (const auto alignment : {kit::TextAlignment::Center, kit::TextAlignment::Right}) {
            style.alignment = alignment;
            EXPECT_EQ(kit::measureText(kSentence, style, {150, 0}), left);
        }
    }
}

TEST(TextLayout, BoxHeightCutsOnlyLinesAfterTheFirst) {
    const kit::Font font = kit::Font::systemFont(15);
    const double lineHeight = kit::measureText("A", styleOf(font), {0, 0}).height;
    // Returns every pixel rather than an ink box, so a shifted or clipped line shows up even if
    // its extent stays the same.
    auto pixels = [](const kit::TextStyle& style, double height) {
        auto context = kit::DrawingContext::create({120, 60}, false, 2);
        kit::drawText(*context, kSentence, style, {0, 0, 120, height});
        return context->makeImage()->premultipliedPixels();
    };
    // One line shows whole, the same, in a box of any height.
    const kit::TextStyle single = styleOf(font, kit::LineBreakMode::TruncateTail, 1);
    const auto reference = pixels(single, 60);
    // Even half a line of height must neither hide nor clip the only line.
    for (const double height : {lineHeight / 2, lineHeight, 2 * lineHeight}) {
        SCOPED_TRACE(height);
        EXPECT_EQ(pixels(single, height), reference);
    }
    // Two lines: a box one line high shows only the first.
    const kit::TextStyle two = styleOf(font, kit::LineBreakMode::TruncateTail, 2);
    // Here the box height does limit the text, though the style allows two lines. The next check
    // gives it room for both, to show that the second line was there to cut.
    EXPECT_LE(drawn(kSentence, two, {0, 0, 120, lineHeight}, 2).bottom, lineHeight + 0.5);
    EXPECT_GT(drawn(kSentence, two, {0, 0, 120, 2 * lineHeight}, 2).bottom, lineHeight + 0.5);
}

TEST(TextLayout, BoldIsWiderAndSizeScalesTheLine) {
    const std::string_view text = "Bold 确定";
    const kit::Size regular = kit::measureText(text, styleOf(kit::Font::systemFont(15)), {0, 0});
    const kit::Size bold = kit::measureText(text, styleOf(kit::Font::boldSystemFont(15)), {0, 0});
    const kit::Size large = kit::measureText(text, styleOf(kit::Font::systemFont(30)), {0, 0});
    EXPECT_GT(bold.width, regular.width);
    // Each measurement is rounded on its own and doubling also doubles the rounding of the smaller
    // one, so an exact factor of two can't be expected.
    EXPECT_NEAR(large.width, 2 * regular.width, 3);
    EXPECT_NEAR(large.height, 2 * regular.height, 3);
    // Synthesised bold for the CJK face: its strokes are heavier, so more pixels are inked.
    auto inked = [](const kit::Font& font) {
        auto context = kit::DrawingContext::create({80, 30}, false, 2);
        kit::drawText(*context, "确定", styleOf(font), {0, 0, 80, 30});
        saveSnapshot(*context, font.bold ? "TextLayout.BoldCJK" : "TextLayout.RegularCJK");
        const auto image = context->makeImage();
        int total = 0;
        for (const auto p : image->premultipliedPixels()) {
            total += static_cast<int>(p >> 24);
        }
        return total;
    };
    // Bold has to carry more than a tenth more ink, which is beyond small differences in edge
    // smoothing. Multiplying before dividing keeps the integer arithmetic from losing the
    // fraction.
    EXPECT_GT(inked(kit::Font::boldSystemFont(15)), inked(kit::Font::systemFont(15)) * 11 / 10);
    const kit::FontMetrics metrics = kit::fontMetrics(kit::Font::systemFont(15));
    // Ascent and descent make up the whole line height, with no extra gap. The measured height may
    // differ from it by rounding, so that check allows a point.
    EXPECT_NEAR(metrics.ascent + metrics.descent, metrics.lineHeight, 1e-9);
    EXPECT_NEAR(metrics.lineHeight, regular.height, 1);
}

TEST(TextLayout, MonospaceKeepsColumnsAndItalicSlants) {
    const auto width = [](std::string_view text, const kit::Font& font) {
        return kit::measureText(text, styleOf(font), {0, 0}).width;
    };
    const kit::Font mono = kit::Font::named(kit::Font::kMonospaceFamily, 15);
    // The narrowest and widest letters must take equal room in a monospace face. The system font
    // serves as the contrast: there the same strings differ by more than a factor of two.
    EXPECT_NEAR(width("iiiiiiii", mono), width("MMMMMMMM", mono), 1);
    EXPECT_GT(width("MMMMMMMM", kit::Font::systemFont(15)),
              width("iiiiiiii", kit::Font::systemFont(15)) * 2);
    EXPECT_EQ(kit::unknownGlyphCount("代码 code", styleOf(mono)), 0);

    // The slanted face leans: its ink reaches further right at the top than at the bottom.
    auto inkRight = [](const kit::Font& font, int fromRow, int toRow) {
        auto context = kit::DrawingContext::create({40, 30}, false, 2);
        kit::drawText(*context, "l", styleOf(font), {4, 0, 36, 30});
        const auto image = context->makeImage();
        int right = -1;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = 0; x < image->pixelWidth(); ++x) {
                if (image->pixelAt(x, y).a > 128) {
                    right = std::max(right, x);
                }
            }
        }
        return right;
    };
    kit::Font italic = kit::Font::systemFont(24);
    italic.italic = true;
    const kit::Font upright = kit::Font::systemFont(24);
    // Rows 10 to 15 are near the top of the letter and 36 to 41 lower down. An upright stem ends
    // at the same column in both, while the slanted one must differ by more than 3 pixels.
    EXPECT_NEAR(inkRight(upright, 10, 16), inkRight(upright, 36, 42), 1);
    EXPECT_GT(inkRight(italic, 10, 16), inkRight(italic, 36, 42) + 3);
}

TEST(TextLayout, WorkerThreadsMeasureLikeMain) {
    const kit::TextStyle style = styleOf(kit::Font::boldSystemFont(14));
    const kit::Size onMain = kit::measureText(kSentence, style, {140, 0});
    // Each thread writes its own element and both are joined before the results are read, so no
    // lock is needed here.
    kit::Size onWorkers[2];
    std::thread first([&] { onWorkers[0] = kit::measureText(kSentence, style, {140, 0}); });
    // The second thread starts without waiting for the first, so the two measurements can overlap
    // and exercise any state the text code shares.
    std::thread second([&] { onWorkers[1] = kit::measureText(kSentence, style, {140, 0}); });
    first.join();
    second.join();
    EXPECT_EQ(onWorkers[0], onMain);
    EXPECT_EQ(onWorkers[1], onMain);
}

}  // namespace

TEST(TextLayout, TextRunsColourOnlyTheirOwnLetters) {
    const kit::Color red = kit::Color::fromRGB255(255, 0, 0);
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<kit::TextRun> runs;
        // The red ink lies between the widths of these two beginnings of the text.
        std::string_view redFrom;
        std::string_view redTo;
    };
    // Runs are byte offsets into the UTF-8 text, with the end excluded. Each of the Chinese
    // characters takes three bytes, so 4 to 5 falls inside the second one, bytes 3 to 5, and
    // colours all of it. An end past the text is cut back to its length.
    const Case cases[] = {
        {"second word", "HHHH MMMM", {{5, 9, red}}, "HHHH ", "HHHH MMMM"},
        {"first word", "HHHH MMMM", {{0, 4, red}}, "", "HHHH"},
        {"run past the end", "HHHH", {{2, 100, red}}, "HH", "HHHH"},
        {"run inside a character takes it whole", "卡牌图鉴", {{4, 5, red}}, "卡", "卡牌"},
        {"empty run", "HHHH", {{2, 2, red}}, "", ""},
        {"run wholly past the end", "HH", {{5, 9, red}}, "", ""},
    };
    const kit::TextStyle style = styleOf(kit::Font::boldSystemFont(20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = kit::DrawingContext::create({240, 40}, false, 1);
        ASSERT_TRUE(context);
        kit::drawTextRuns(*context, c.text, style, c.runs, {0, 0, 240, 40});
        // An empty beginning stands for position 0, so the cases that expect no red have both ends
        // at 0.
        const double from = c.redFrom.empty() ? 0 : kit::measureText(c.redFrom, style, {}).width;
        const double to = c.redTo.empty() ? 0 : kit::measureText(c.redTo, style, {}).width;
        int redPixels = 0;
        int blackPixels = 0;
        int strayRed = 0;
        int strayBlack = 0;
        for (int y = 0; y < context->pixelHeight(); ++y) {
            for (int x = 0; x < context->pixelWidth(); ++x) {
                const kit::Pixel p = context->pixelAt(x, y);
                // Faint edge pixels are passed over, because their colour is too uncertain to
                // assign to a run.
                if (p.a < 128) {
                    continue;
                }
                // The scale is 1, so pixel columns compare directly with widths in points. One
                // point of slack on each side allows for glyphs that lean over their measured
                // edge.
                const bool inRun = x >= from - 1 && x < to + 1;
                if (p.r > 200 && p.g < 60 && p.b < 60) {
                    ++redPixels;
                    strayRed += inRun ? 0 : 1;
                } else if (p.r < 60 && p.g < 60 && p.b < 60) {
                    ++blackPixels;
                    // Black counts as stray only when more than a point inside the run, since a
                    // neighbouring black letter may touch its border. Blends of neither clear
                    // colour are not counted at all.
                    strayBlack += x > from + 1 && x < to - 1 ? 1 : 0;
                }
            }
        }
        // Red must appear exactly when the expected range has some width, so an empty run that
        // colours anything fails as well.
        EXPECT_EQ(redPixels > 0, to > from);
        EXPECT_EQ(strayRed, 0);
        EXPECT_EQ(strayBlack, 0);
        // Each case leaves some letters outside the run, and these must keep the style's own
        // colour.
        EXPECT_GT(blackPixels, 0);
    }
}
