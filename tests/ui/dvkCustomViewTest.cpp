/*
 * Checks the geometry, colours and opacities that the dvkCustomView factories give to separators,
 * headers, panels and plain lines. Three of the four tests are tables: a row pairs a factory, or a
 * view it has already built, with literal expectations, and one loop checks the rows with the
 * row's name in the failure trace. No state passes between tests, and views are read as returned,
 * without being added to a parent. Subviews are read by index, so their order is part of what is
 * checked: in a separator pair the dark strip comes first and the light one second.
 */
#include "ui/dvkCustomView.h"

#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Factory = std::function<std::shared_ptr<kit::View>(const kit::Rect&)>;

// The loop asks for {10, 20, 50, 30}. A vertical separator keeps the origin and the height 30 but
// forces the width to 1; a horizontal one keeps the width 50 and forces the height to 1. That one
// point is split into two strips of 0.5, placed in the container's own coordinates.
TEST(dvkCustomView, SeparatorIsOnePointThickWhateverTheFrameAsked) {
    struct Case {
        const char* name;
        Factory make;
        kit::Rect container;
        kit::Rect dark;
        kit::Rect light;
    };
    const Case cases[] = {
        {"vertical",
         dvkCustomView::CreatNomalVerticalLineViewWithFrame,
         {10, 20, 1, 30},
         {0, 0, 0.5, 30},
         {0.5, 0, 0.5, 30}},
        {"horizontal",
         dvkCustomView::CreatNomalHorizontalLineViewWithFrame,
         {10, 20, 50, 1},
         {0, 0, 50, 0.5},
         {0, 0.5, 50, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = c.make({10, 20, 50, 30});
        EXPECT_EQ(line->frame(), c.container);
        // Must be an ASSERT: the lines below index both subviews, and going on with fewer would
        // read past the end.
        ASSERT_EQ(line->subviews().size(), 2u);
        EXPECT_EQ(line->subviews()[0]->frame(), c.dark);
        EXPECT_EQ(line->subviews()[0]->backgroundColor(), kit::Color::black());
        EXPECT_EQ(line->subviews()[1]->frame(), c.light);
        EXPECT_EQ(line->subviews()[1]->backgroundColor(), kit::Color::white());
    }
}

// Opacity is the view's alpha, not part of its background colour: the normal pair compares equal
// to plain black and white above, yet has alphas 0.64 and 0.19 here.
TEST(dvkCustomView, EachSeparatorPairHasItsOwnAlphas) {
    struct Case {
        const char* name;
        Factory horizontal;
        Factory vertical;
        double dark;
        double light;
    };
    using namespace dvkCustomView;
    const Case cases[] = {
        {"edit shadow",
         CreatHorizontalEditShadowViewFrame,
         CreatVerticalEditShadowViewFrame,
         0.25,
         0.05},
        {"normal",
         CreatNomalHorizontalLineViewWithFrame,
         CreatNomalVerticalLineViewWithFrame,
         0.64,
         0.19},
        {"normal 2",
         CreatNomalHorizontalLine2ViewWithFrame,
         CreatNomalVerticalLine2ViewWithFrame,
         0.64,
         0.13},
        {"normal C",
         CreatNomalHorizontalLineCViewWithFrame,
         CreatNomalVerticalLineCViewWithFrame,
         0.55,
         0.15},
        {"recommend",
         CreatRecommendHorizontalLineViewWithFrame,
         CreatRecommendVerticalLineViewWithFrame,
         0.40,
         0.11},
        {"set", CreatSetHorizontalLineViewWithFrame, CreatSetVerticalLineViewWithFrame, 0.50, 0.06},
        {"home",
         CreatHomeHorizontalLineViewWithFrame,
         CreatHomeVerticalLineViewWithFrame,
         0.48,
         0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orientations of a pair must give the same two alphas, so one row serves two
        // factories. The frame is arbitrary because the alphas do not depend on it.
        for (const auto& make : {c.horizontal, c.vertical}) {
            auto line = make({0, 0, 100, 100});
            ASSERT_EQ(line->subviews().size(), 2u);
            EXPECT_DOUBLE_EQ(line->subviews()[0]->alpha(), c.dark);
            EXPECT_DOUBLE_EQ(line->subviews()[1]->alpha(), c.light);
        }
    }
}

TEST(dvkCustomView, HeaderAndPanelFactories) {
    auto header = dvkCustomView::CreatHeaderViewWithTitle("技能", {0, 120});
    // The caller supplies just the origin; the size 320 x 35 is the factory's. The label is inset
    // 13 on both sides: 320 - 2 x 13 = 294.
    EXPECT_EQ(header->frame(), (kit::Rect{0, 120, 320, 35}));
    ASSERT_EQ(header->subviews().size(), 1u);
    // The cast gives null for any view that is not a label, and the ASSERT then stops the test
    // before the pointer is used.
    auto label = std::dynamic_pointer_cast<kit::Label>(header->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), (kit::Rect{13, 0, 294, 35}));
    EXPECT_EQ(label->text(), "技能");
    EXPECT_EQ(label->font(), kit::Font::boldSystemFont(14));
    EXPECT_EQ(label->textColor(), kit::Color::fromRGB255(28, 125, 156));

    // Without its picture the panel still has its tagged image view.
    auto panel = dvkCustomView::CreatBlackBGWithFrame({5, 6, 200, 100});
    EXPECT_EQ(panel->frame(), (kit::Rect{5, 6, 200, 100}));
    auto image = panel->viewWithTag(1234);
    ASSERT_TRUE(image);
    // The image view's frame is in the panel's coordinates, so it starts at {0, 0} rather than at
    // the panel's {5, 6}, and fills the panel.
    EXPECT_EQ(image->frame(), (kit::Rect{0, 0, 200, 100}));

    auto line = dvkCustomView::CreatLineViewWithPoint({10, 40});
    EXPECT_EQ(line->frame(), (kit::Rect{10, 40, 300, 1}));
}

TEST(dvkCustomView, PlainLinesTakeTheScreenWidthAndTheirColours) {
    using namespace dvkCustomView;
    // Serves for the line itself, in its parent's coordinates, and for its inner strips, in the
    // line's coordinates.
    struct Strip {
        kit::Rect frame;
        kit::Color colour;
    };
    struct Case {
        const char* name;
        // Holds a finished view rather than a factory, because these functions take different
        // arguments: a point, a height, two numbers or nothing.
        std::shared_ptr<kit::View> line;
        Strip view;
        std::vector<Strip> strips;
    };
    const auto rgb = [](int r, int g, int b) { return kit::Color::fromRGB255(r, g, b); };
    const Case cases[] = {
        {"recommended cell line",
         CreatRecommendCellLineViewWithPoint({5, 30}),
         {{5, 30, 320, 9}, rgb(240, 239, 244)},
         {{{0, 0, 320, 0.5}, rgb(185, 186, 186)}, {{0, 8.5, 320, 0.5}, rgb(186, 186, 186)}}},
        {"straight line",
         CreatStraightLineViewWithPoint({7, 8}),
         {{7, 8, 0.5, 50}, rgb(204, 204, 204)},
         {}},
        {"cell line", CreatCellLineWithHeight(44), {{0, 44, 320, 0.5}, rgb(187, 186, 183)}, {}},
        {"detail line",
         CreatDetailLineWithHeight(60, 10),
         {{10, 60, 300, 1}, rgb(20, 20, 20)},
         {{{10, 0.5, 300, 0.5}, rgb(37, 37, 37)}}},
        {"cell line view", CreatCellLineView(), {{14, 43.5, 320, 0.5}, rgb(200, 199, 204)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line->frame(), c.view.frame);
        EXPECT_EQ(c.line->backgroundColor(), c.view.colour);
        // An empty strips list is also an expectation: the line must then have no subviews. Equal
        // sizes also keep the index loop within both lists.
        ASSERT_EQ(c.line->subviews().size(), c.strips.size());
        for (std::size_t i = 0; i < c.strips.size(); ++i) {
            EXPECT_EQ(c.line->subviews()[i]->frame(), c.strips[i].frame);
            EXPECT_EQ(c.line->subviews()[i]->backgroundColor(), c.strips[i].colour);
        }
    }
}

}  // namespace
