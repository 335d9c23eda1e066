/*
 * Checks a label that draws found keywords in a second colour, both by its stored ranges and by
 * the pixels it draws. Setting a text with a keyword appends a byte range to the label's list, and
 * illuminatedString turns the list into coloured runs when drawing. The pixel tests take a
 * snapshot, count the ink of both colours and compare its position with the measured width of the
 * text before the keyword.
 */
#include "ui/RJcnvUILabel.h"

#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ranges = std::vector<RJcnvUILabel::Range>;

// Pure red and pure blue are as far apart as possible, so inkOf can tell them apart by simple
// thresholds even when glyph edges are softened.
const kit::Color kKeyword = kit::Color::fromRGB255(255, 0, 0);
const kit::Color kText = kit::Color::fromRGB255(0, 0, 255);

struct Ink {
    int keyword = 0;
    int text = 0;
    // Keyword ink left of `from` or right of `to`, text ink between them.
    int stray = 0;
};

// Sorts the solid pixels into keyword and text ink. The limits from and to are in pixels, which
// equal points here because the snapshots are taken at scale 1.
Ink inkOf(const kit::Image& image, double from, double to) {
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const kit::Pixel p = image.pixelAt(x, y);
            // Skips empty and faint pixels, such as soft glyph edges, whose colour says little.
            if (p.a < 128) {
                continue;
            }
            if (p.r > 200 && p.g < 60 && p.b < 60) {
                ++ink.keyword;
                // One pixel of tolerance on both sides: keyword ink may reach slightly beyond the
                // limits, and text ink slightly into them. The comparison is evaluated first and
                // then picks 1 or 0.
                ink.stray += x < from - 1 || x > to + 1 ? 1 : 0;
            } else if (p.b > 200 && p.r < 60 && p.g < 60) {
                ++ink.text;
                ink.stray += x > from + 1 && x < to - 1 ? 1 : 0;
            }
        }
    }
    return ink;
}

double widthOf(const std::string& text, const kit::Font& font) {
    kit::TextStyle style;
    style.font = font;
    // An empty text counts as width 0 without being measured, as needed when the keyword starts
    // the line.
    return text.empty() ? 0 : kit::measureText(text, style, {}).width;
}

class KeywordLabelTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<RJcnvUILabel> label = RJcnvUILabel::create({0, 0, 240, 30});

    void SetUp() override {
        label->setFont(kit::Font::boldSystemFont(20));
        label->cnv_setUIlabelTextColor(kText, kKeyword);
    }
    // Works for a keyword that directly follows the given text at the left edge of the label. A
    // failed snapshot is reported and gives empty counts, since a function that returns a value
    // cannot use ASSERT_TRUE.
    Ink drawn(const std::string& before, const std::string& keyword) const {
        auto image = label->snapshot(1, false);
        EXPECT_TRUE(image);
        const double from = widthOf(before, label->font());
        return image ? inkOf(*image, from, from + widthOf(keyword, label->font())) : Ink{};
    }
};

}  // namespace

TEST_F(KeywordLabelTest, StartsEmptyWithoutColours) {
    auto plain = RJcnvUILabel::create();
    EXPECT_EQ(plain->text(), "");
    EXPECT_FALSE(plain->stringColor);
    EXPECT_FALSE(plain->keywordColor);
    EXPECT_TRUE(plain->list.empty());
    EXPECT_EQ(label->stringColor, kText);
    EXPECT_EQ(label->keywordColor, kKeyword);
}

TEST_F(KeywordLabelTest, EachKeywordFoundAddsItsFirstRange) {
    // Ranges count UTF-8 bytes, three for each of these characters. Five characters precede the
    // first keyword, so it spans 15 to 21; one more character follows, and the next keyword spans
    // 24 to 30. The second occurrence of the first keyword, at the end, is not recorded.
    const std::string text = "本周推荐：火焰龙骑士，火焰";
    label->cnv_setUILabelText(text, "冰霜");
    EXPECT_EQ(label->text(), text);
    EXPECT_TRUE(label->list.empty()) << "a keyword that does not occur";
    label->cnv_setUILabelText(text, "火焰");
    EXPECT_EQ(label->list, (Ranges{{15, 21}}));
    label->cnv_setUILabelText(text, "骑士");
    // The list grows from call to call and is not cleared by setting a text, even the same one.
    EXPECT_EQ(label->list, (Ranges{{15, 21}, {24, 30}}));
    label->cnv_setUILabelText(text, "");
    EXPECT_EQ(label->list.size(), 2u) << "an empty keyword";
}

TEST_F(KeywordLabelTest, KeywordPixelsTakeTheKeywordColour) {
    label->cnv_setUILabelText("HHH MMM HHH", "MMM");
    const Ink ink = drawn("HHH ", "MMM");
    EXPECT_GT(ink.keyword, 0);
    EXPECT_GT(ink.text, 0);
    EXPECT_EQ(ink.stray, 0);

    // Without a keyword colour the keyword is drawn like the rest.
    label->keywordColor.reset();
    const Ink plain = drawn("HHH ", "MMM");
    EXPECT_EQ(plain.keyword, 0);
    EXPECT_GT(plain.text, ink.text);
}

TEST_F(KeywordLabelTest, RangesPastAShorterTextAreNotDrawn) {
    // Leaves the range 9 to 13 behind. The next text has only 5 bytes, so that range lies wholly
    // past its end and must give no run, while 0 to 2 still does.
    label->cnv_setUILabelText("HHHHHHHH MMMM", "MMMM");
    label->cnv_setUILabelText("MM HH", "MM");
    EXPECT_EQ(label->list, (Ranges{{9, 13}, {0, 2}}));
    const auto shown = label->illuminatedString(label->text(), label->font());
    ASSERT_EQ(shown.runs.size(), 1u);
    EXPECT_EQ(shown.runs[0].begin, 0u);
    EXPECT_EQ(shown.runs[0].end, 2u);
    EXPECT_EQ(shown.runs[0].color, kKeyword);
    const Ink ink = drawn("", "MM");
    EXPECT_GT(ink.keyword, 0);
    EXPECT_EQ(ink.stray, 0);

    // A range that ends inside a character of the new text colours that character whole.
    label->cnv_setUILabelText("卡牌", "");
    label->list = {{0, 4}};
    const Ink cut = drawn("", "卡牌");
    EXPECT_GT(cut.keyword, 0);
    EXPECT_EQ(cut.text, 0);
}

TEST_F(KeywordLabelTest, IlluminatedStringOfNothingIsEmpty) {
    // Stores one range, which the empty string below is too short for and the full one fits.
    label->cnv_setUILabelText("火焰", "火焰");
    const auto empty = label->illuminatedString("", label->font());
    EXPECT_EQ(empty.text, "");
    EXPECT_TRUE(empty.runs.empty());
    const auto full = label->illuminatedString("火焰", kit::Font::systemFont(13));
    // The font comes from the argument, not from the label, whose own font is bold 20.
    EXPECT_EQ(full.font, kit::Font::systemFont(13));
    EXPECT_EQ(full.color, kText);
    EXPECT_EQ(full.runs.size(), 1u);
}
