/*
 * Checks that pressing a cell swaps in its pressed background and that the normal one returns a
 * tenth of a second after the latest press.
 */
#include "home/screens/QZHomeEventTableViewCell.h"

#include "kit/views/ImageView.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QZHomeEventTableViewCell, PressedLookGoesBackATenthOfASecondAfterTheLastPress) {
    test::ManualClockScope clock;
    auto cell = QZHomeEventTableViewCell::create(kit::TableViewCellStyle::Default, "row");
    // Without this, two missing images would compare equal below.
    ASSERT_TRUE(cell->image_bgUp);
    ASSERT_TRUE(cell->image_bgDown);
    EXPECT_FALSE(cell->bool_canDelete);
    EXPECT_EQ(cell->imageview_bg->image(), cell->image_bgUp);

    cell->setSelectedDown();
    EXPECT_EQ(cell->imageview_bg->image(), cell->image_bgDown);
    clock.advance(0.05);
    // A second press takes the place of the first's pending release.
    cell->setSelectedDown();
    clock.advance(0.09);
    // This is 0.14 s after the first press but only 0.09 s after the second; the next step makes
    // it 0.11 s.
    EXPECT_EQ(cell->imageview_bg->image(), cell->image_bgDown);
    clock.advance(0.02);
    EXPECT_EQ(cell->imageview_bg->image(), cell->image_bgUp);
}

}  // namespace
