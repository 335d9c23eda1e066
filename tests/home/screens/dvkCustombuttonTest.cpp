/*
 * Builds one selected button from a rectangle and a title and checks its look: the idle state has
 * no background image, while the highlighted state gets a stretchable one.
 */
#include "home/screens/dvkCustombutton.h"

#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(dvkCustombutton, SelectedButtonHasAWhiteTitleAndAStretchedPressedBackground) {
    test::ManualClockScope clock;
    auto button = dvkCustombutton::CreateSelectedButtonsWithRect({10, 20, 100, 40}, "全部");
    EXPECT_EQ(button->frame(), (kit::Rect{10, 20, 100, 40}));
    EXPECT_EQ(button->titleForState(kit::ControlState::Normal), "全部");
    EXPECT_EQ(button->titleColorForState(kit::ControlState::Normal), kit::Color::white());
    EXPECT_EQ(button->titleLabel()->font(), kit::Font::systemFont(13));
    EXPECT_FALSE(button->clipsToBounds());
    EXPECT_FALSE(button->backgroundImageForState(kit::ControlState::Normal));
    const auto pressed = button->backgroundImageForState(kit::ControlState::Highlighted);
    // A fatal check, because the lines below dereference the image and a missing one would crash
    // the test instead of failing it.
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(pressed->isStretchable());
    EXPECT_EQ(pressed->leftCapWidth(), 20);
}

}  // namespace
