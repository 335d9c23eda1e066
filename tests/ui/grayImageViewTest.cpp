/*
 * Checks the grey conversion of small solid images and its delivery to an image view. getGrayImage
 * returns its result directly, while setGrayImage changes the view later through the main run
 * loop, so that test has to run the loop before it looks.
 */
#include "ui/grayImageView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<kit::Image> solid(std::uint32_t premultipliedArgb, double scale = 1) {
    return kit::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, premultipliedArgb), scale);
}

TEST(grayImageView, GreyIsTheWeightedSumTruncatedWithAlphaKept) {
    struct Case {
        const char* name;
        std::uint32_t argb;
        kit::Pixel grey;
    };
    // Green's 150 pins its weight to about 0.588 to 0.592 under truncation, and white must still
    // come out as 255.
    const Case cases[] = {
        // 0.3 x 255 = 76.5.
        {"red", 0xffff0000u, {76, 76, 76, 255}},
        {"green", 0xff00ff00u, {150, 150, 150, 255}},
        {"white", 0xffffffffu, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grey = grayImageView::getGrayImage(*solid(c.argb));
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->pixelAt(1, 1), c.grey);
    }
    auto translucent = grayImageView::getGrayImage(*solid(0x80800000u));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->pixelAt(1, 1).a, 128);
}

// Two pixels at scale 2 are one point, and the copy has one pixel per point, hence a width of 1.
TEST(grayImageView, GreyCopyIsAtScaleOneAndThePointSize) {
    auto grey = grayImageView::getGrayImage(*solid(0xffff0000u, 2));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->scale(), 1);
    EXPECT_EQ(grey->pixelWidth(), 1);
}

TEST(grayImageView, ImageViewKeepsItsImageUntilTheGreyCopyReachesMain) {
    test::ManualClockScope clock;
    auto view = kit::ImageView::create(kit::Rect{0, 0, 2, 2});
    auto before = solid(0xff0000ffu);
    view->setImage(before);

    grayImageView::setGrayImage(*view, solid(0xffff0000u));
    // The same image object must still be there, as the main loop has not run yet.
    EXPECT_EQ(view->image(), before);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelAt(0, 0), (kit::Pixel{76, 76, 76, 255}));

    // A null source clears the view instead of leaving the previous grey picture.
    grayImageView::setGrayImage(*view, nullptr);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->image());
}

}  // namespace
