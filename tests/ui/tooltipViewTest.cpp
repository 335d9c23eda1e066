/*
 * Checks how the tooltip view stacks a bordered box per entry and which rectangle updateView
 * reports. Entries go in through create or theArray, updateView lays them out, and the boxes are
 * then read back. Expected heights and offsets come from the labels' own measured frames, so the
 * checks do not depend on font metrics.
 */
#include "ui/tooltipView.h"

#include "kit/graphics/TextLayout.h"
#include "kit/views/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

kit::Json entry(const char* name, const char* desc) {
    return {{"name", name}, {"desc", desc}};
}

// Index 0 is the name and 1 the description. A missing subview or one of another type throws,
// which fails the test.
const kit::Label& labelOf(const kit::View& box, std::size_t index) {
    return dynamic_cast<const kit::Label&>(*box.subviews().at(index));
}

}  // namespace

TEST(tooltipView, BoxesStackEightApartAndTheFrameHoldsThemAll) {
    auto tips = tooltipView::create(std::vector<kit::Json>{
        entry("攻击", "提高攻击力"),
        entry("技能",
              "每回合开始时有一定几率对敌方全体造成伤害，并使其在两回合内无法行动，"
              "对首领同样有效。"),
        entry("生命", "提高生命值")});
    const kit::Rect answer = tips->updateView();
    const auto& boxes = tips->subviews();
    ASSERT_EQ(boxes.size(), 3u);
    double y = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& box = *boxes[i];
        const auto& name = labelOf(box, 0);
        const auto& desc = labelOf(box, 1);
        // The taller label decides the height, plus 5 above and 5 below.
        const double height = std::max(name.frame().height(), desc.frame().height()) + 10;
        EXPECT_EQ(box.frame(), (kit::Rect{14, y, 292, height}));
        EXPECT_EQ(box.borderWidth(), 0.5);
        EXPECT_EQ(box.borderColor(), kit::Color::fromRGB255(108, 61, 6));
        EXPECT_EQ(box.cornerRadius(), 4);
        EXPECT_EQ(name.frame().origin, (kit::Point{9, 5}));
        EXPECT_EQ(name.textColor(), kit::Color::white());
        EXPECT_EQ(name.font(), kit::Font::boldSystemFont(13));
        EXPECT_EQ(desc.frame().x(), 9 + name.frame().width());
        // The two labels share 274, the box width 292 less 9 on both sides.
        EXPECT_EQ(desc.frame().width(), 274 - name.frame().width());
        EXPECT_EQ(desc.textColor(), kit::Color::fromRGB255(204, 204, 204));
        EXPECT_EQ(desc.numberOfLines(), 0);
        // The gap goes between boxes only: three boxes add 2 x 8 = 16, and the reported height
        // ends at the last box's edge.
        y += height + (i + 1 < boxes.size() ? 8 : 0);
    }
    EXPECT_EQ(labelOf(*boxes[0], 0).text(), "攻击 : ");
    // The long description wraps: its box is taller than the one-line boxes.
    EXPECT_GT(boxes[1]->frame().height(), boxes[0]->frame().height() + 10);
    EXPECT_EQ(answer, (kit::Rect{0, 0, 320, y}));
}

TEST(tooltipView, RebuildingReplacesTheBoxesAndAnEmptyListIsNoHeight) {
    auto tips = tooltipView::create(std::vector<kit::Json>{entry("攻击", "提高攻击力")});
    const kit::Rect first = tips->updateView();
    EXPECT_EQ(tips->updateView(), first);
    EXPECT_EQ(tips->subviews().size(), 1u);

    // An entry without keys and one whose name is a number still get a box; absent texts read as
    // empty, and the " : " after the name stays.
    tips->theArray = {kit::Json::object(), kit::Json{{"name", 3}}};
    const kit::Rect odd = tips->updateView();
    ASSERT_EQ(tips->subviews().size(), 2u);
    EXPECT_EQ(labelOf(*tips->subviews()[0], 0).text(), " : ");
    EXPECT_EQ(labelOf(*tips->subviews()[1], 1).text(), "");
    EXPECT_GT(odd.height(), 8);

    tips->theArray.clear();
    EXPECT_EQ(tips->updateView(), (kit::Rect{0, 0, 320, 0}));
    EXPECT_TRUE(tips->subviews().empty());
    // The height follows the entries, not the 50 of the given frame.
    EXPECT_EQ(tooltipView::create(kit::Rect{0, 0, 320, 50})->updateView().height(), 0);
}
