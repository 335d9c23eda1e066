#include "tools/gallery/Gallery.h"

#include "kit/graphics/Image.h"
#include "kit/host/TestDriver.h"
#include "kit/views/AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tools/gallery/GalleryScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class GalleryTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;

    void SetUp() override {
        kit::Screen::main().setProfile({});
        window = gallery::makeWindow();
        driver = std::make_unique<kit::TestDriver>(window);
    }
    std::string status() const {
        auto label = std::dynamic_pointer_cast<kit::Label>(
            driver->findByTag(gallery::GalleryScreen::kStatusTag));
        return label ? label->text() : "";
    }
};

}  // namespace

TEST_F(GalleryTest, RendersEveryGlyphAndItsPixels) {
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    auto image = driver->render();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    driver->saveSnapshot("GalleryTest.RendersEveryGlyphAndItsPixels");
    struct Case {
        const char* name;
        int x, y;
        kit::Pixel expected;
    };
    const Case cases[] = {
        {"black opaque status bar", 20, 20, {0, 0, 0, 255}},
        {"screen background", 20, 600, {39, 39, 39, 255}},
        {"stretched button middle", 120, 470, {0, 155, 255, 255}},
        {"button cap keeps its dark rim", 80, 505, {0, 70, 140, 255}},
        {"card background", 560, 300, {245, 245, 245, 255}},
        {"turned square centre", 320, 880, {255, 153, 0, 255}},
        // A corner of the unturned square's box is background: the square is turned.
        {"outside the turned square", 262, 822, {39, 39, 39, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Pixel p = image->pixelAt(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 3);
        EXPECT_NEAR(p.g, c.expected.g, 3);
        EXPECT_NEAR(p.b, c.expected.b, 3);
    }
}

TEST_F(GalleryTest, PushesAndPopsTheDetailScreen) {
    auto push = driver->findByText("推入新页面");
    ASSERT_NE(push, nullptr);
    ASSERT_TRUE(driver->tap(*push));
    driver->advance(kit::NavigationController::kTransitionDuration);
    auto back = driver->findByText("返回");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(driver->findByText("推入新页面"), nullptr);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.PushesAndPopsTheDetailScreen");
    ASSERT_TRUE(driver->tap(*back));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_EQ(driver->findByText("返回"), nullptr);
    EXPECT_NE(driver->findByText("推入新页面"), nullptr);
}

TEST_F(GalleryTest, AlertAnswersThroughItsDelegate) {
    ASSERT_TRUE(driver->tap(*driver->findByText("显示提示框")));
    ASSERT_NE(kit::AlertView::visibleAlert(), nullptr);
    // The alert covers the screen: the button below no longer takes the tap.
    EXPECT_FALSE(driver->tap(*driver->findByText("旋转方块")));
    driver->advance(0.2);
    driver->saveSnapshot("GalleryTest.AlertAnswersThroughItsDelegate");
    ASSERT_TRUE(driver->tap(*driver->findByText("取消")));
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(status(), "选择了取消");
}

TEST_F(GalleryTest, SquareTurnsOverHalfASecond) {
    auto square = driver->findByTag(gallery::GalleryScreen::kSpinnerTag);
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(driver->tap(*driver->findByText("旋转方块")));
    EXPECT_EQ(status(), "旋转中…");
    driver->advance(0.25);
    const double angle =
        std::atan2(square->presentationTransform().b, square->presentationTransform().a);
    EXPECT_GT(angle, std::numbers::pi / 8 + 0.1);
    EXPECT_LT(angle, std::numbers::pi / 8 + std::numbers::pi / 2 - 0.1);
    // A second tap takes the transform over: the first reports itself interrupted.
    ASSERT_TRUE(driver->tap(*driver->findByText("旋转方块")));
    driver->advance(0.25);
    EXPECT_EQ(status(), "旋转被打断");
    driver->advance(0.25);
    EXPECT_EQ(status(), "旋转完成");
}
