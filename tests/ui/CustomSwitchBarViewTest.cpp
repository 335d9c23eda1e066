/*
 * Exercises CustomSwitchBarView, a row of buttons of which at most one is selected. A test fills
 * the picture lists, and for some the label lists, calls customTabBar() to build the row, and then
 * moves the selection with setCurrentSelectedIndex() or a touch. In style 0 the move shows as a
 * swap: the chosen button's normal-state background becomes its selected picture, and the previous
 * button gets its normal one back. The delegate hears of a change when the touch ends inside the
 * button, not when it begins.
 */
#include "ui/CustomSwitchBarView.h"

#include "kit/graphics/Image.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/Screen.h"
#include "kit/views/ViewController.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Makes 1 by 1 opaque images, each its own object. The tests compare the shared pointers, so a
// match means the very same image and not merely an equal colour.
std::vector<std::shared_ptr<kit::Image>> tiles(std::uint32_t base, int count) {
    std::vector<std::shared_ptr<kit::Image>> images;
    for (int i = 0; i < count; ++i) {
        images.push_back(kit::Image::fromPixels(1, 1, {0xff000000u | (base + std::uint32_t(i))}));
    }
    return images;
}

// Notes the index the bar reports at the moment of the call, so a bar that told its delegate
// before updating its own index would leave the old number in the list.
class Listener : public CustomSwitchBarDelegate,
                 public CustomSwitchBarDelegate::OnSwitchBarDidSelectedChange {
public:
    void SwitchBarDidSelectedChange(CustomSwitchBarView& bar) override {
        heard.push_back(bar.currentSelectedIndex());
    }
    std::vector<int> heard;
};

class SwitchBarTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::vector<std::shared_ptr<kit::Image>> normal = tiles(0x100000, 3);
    std::vector<std::shared_ptr<kit::Image>> selected = tiles(0x200000, 3);

    // Leaves the row unbuilt: customTabBar() is up to the test, which can first shorten the
    // picture lists or add label views.
    std::shared_ptr<CustomSwitchBarView> makeBar(int style = 0, int current = 0) {
        auto bar = CustomSwitchBarView::create({0, 100, 320, 40}, style, current);
        bar->buttonNormalImages = normal;
        bar->buttonSelectedImages = selected;
        return bar;
    }
    // Reads the Normal state on purpose. The bar shows a selection by replacing that background,
    // so this is the picture that reveals which look a button currently has.
    static std::shared_ptr<kit::Image> shown(const CustomSwitchBarView& bar, std::size_t i) {
        return bar.buttons[i]->backgroundImageForState(kit::ControlState::Normal);
    }
};

}  // namespace

TEST_F(SwitchBarTest, ThreePicturesGive106PointButtonsWithOnePointSeparators) {
    auto bar = makeBar();
    bar->customTabBar();
    ASSERT_EQ(bar->buttons.size(), 3u);
    ASSERT_EQ(bar->subviews().size(), 1u);
    const auto& container = bar->subviews().front();
    EXPECT_EQ(container->frame(), (kit::Rect{0, 0, 320, 40}));
    std::vector<kit::Rect> separators;
    for (const auto& view : container->subviews()) {
        // The container holds buttons and separators side by side; whatever is not a button is
        // taken for a separator.
        if (!dynamic_cast<kit::Button*>(view.get())) {
            separators.push_back(view->frame());
            EXPECT_EQ(view->backgroundColor(), kit::Color::fromRGB255(216, 216, 216));
        }
    }
    // Three buttons with two gaps of one point fill 320: (320 - 2) / 3 = 106. Button i starts at
    // 107 * i and its separator one point before it, at -1, 106 and 213, so the first one falls
    // outside the container's left edge.
    EXPECT_EQ(separators,
              (std::vector<kit::Rect>{{-1, 0, 1, 40}, {106, 0, 1, 40}, {213, 0, 1, 40}}));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar->buttons[i]->frame(), (kit::Rect{107.0 * double(i), 0, 106, 40}));
        EXPECT_EQ(bar->buttons[i]->tag(), int(i));
        EXPECT_EQ(shown(*bar, i), i == 0 ? selected[i] : normal[i]);
        EXPECT_EQ(bar->buttons[i]->backgroundImageForState(kit::ControlState::Highlighted),
                  selected[i]);
    }
}

TEST_F(SwitchBarTest, SettingTheIndexSelectsAndMinusOneChangesNothing) {
    auto bar = makeBar();
    bar->customTabBar();
    // Values on both sides of the valid range 0 to 2; 3 is the first one past the end. None may
    // move the selection or disturb the picture of button 0.
    for (const int index : {-1, 3, 99, -5}) {
        SCOPED_TRACE(index);
        bar->setCurrentSelectedIndex(index);
        EXPECT_EQ(bar->currentSelectedIndex(), 0);
        EXPECT_EQ(shown(*bar, 0), selected[0]);
    }
    bar->setCurrentSelectedIndex(2);
    EXPECT_EQ(bar->currentSelectedIndex(), 2);
    EXPECT_EQ(shown(*bar, 2), selected[2]);
    EXPECT_EQ(shown(*bar, 0), normal[0]);
    EXPECT_FALSE(bar->buttons[0]->isSelected());
    // The selected button again: marked selected, nothing else.
    bar->setCurrentSelectedIndex(2);
    EXPECT_TRUE(bar->buttons[2]->isSelected());
    EXPECT_EQ(bar->currentSelectedIndex(), 2);
}

TEST_F(SwitchBarTest, TheDelegateHearsTheChangeOnTouchUpInside) {
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->setRootViewController(kit::ViewController::create());
    window->makeKeyAndVisible();
    auto bar = makeBar();
    auto listener = std::make_shared<Listener>();
    bar->delegate = listener;
    bar->customTabBar();
    // The driver taps through the window, so the bar has to be in its view tree before the first
    // tap.
    window->rootViewController()->view()->addSubview(bar);
    kit::TestDriver driver(window);

    // Touch-down alone already moves the selection; the delegate has to wait for the touch to end.
    bar->buttons[1]->sendActionsForControlEvents(kit::ControlEvent::TouchDown);
    EXPECT_EQ(bar->currentSelectedIndex(), 1);
    EXPECT_TRUE(listener->heard.empty()) << "a touch that is not over yet";

    ASSERT_TRUE(driver.tap(*bar->buttons[2]));
    // Only the 2 of the finished tap is heard, and once. The earlier move to 1 had no touch-up and
    // is not reported late.
    EXPECT_EQ(listener->heard, (std::vector<int>{2}));
    EXPECT_EQ(shown(*bar, 1), normal[1]);

    // A delegate that is gone, or does not answer, is not told.
    listener.reset();
    ASSERT_TRUE(driver.tap(*bar->buttons[0]));
    EXPECT_EQ(bar->currentSelectedIndex(), 0);
    bar->delegate = std::make_shared<CustomSwitchBarDelegate>();
    ASSERT_TRUE(driver.tap(*bar->buttons[1]));
    EXPECT_EQ(bar->currentSelectedIndex(), 1);
}

TEST_F(SwitchBarTest, NoPicturesOrAShortSelectedListStaySafe) {
    auto empty = CustomSwitchBarView::create({0, 0, 320, 40}, 0, 0);
    empty->customTabBar();
    EXPECT_TRUE(empty->buttons.empty());
    empty->setCurrentSelectedIndex(0);
    EXPECT_EQ(empty->currentSelectedIndex(), 0);

    auto bar = makeBar();
    // Leaves a selected picture for button 0 only. Selecting button 2 must still move the index
    // and give button 0 its normal picture back, with button 2 showing no picture at all.
    bar->buttonSelectedImages.resize(1);
    bar->customTabBar();
    ASSERT_EQ(bar->buttons.size(), 3u);
    EXPECT_EQ(bar->buttons[2]->backgroundImageForState(kit::ControlState::Selected), nullptr);
    bar->setCurrentSelectedIndex(2);
    EXPECT_EQ(bar->currentSelectedIndex(), 2);
    EXPECT_EQ(shown(*bar, 2), nullptr);
    EXPECT_EQ(shown(*bar, 0), normal[0]);
    // Lists emptied after the row was built.
    bar->buttonNormalImages.clear();
    bar->buttonSelectedImages.clear();
    // The three buttons outlive the lists they were built from, so the range check on an index
    // cannot rest on the length of a picture list, and each picture lookup needs a check of its
    // own.
    bar->setCurrentSelectedIndex(1);
    EXPECT_EQ(bar->currentSelectedIndex(), 1);
    EXPECT_EQ(shown(*bar, 2), nullptr);
}

TEST_F(SwitchBarTest, LabelViewsFollowTheSelection) {
    auto bar = makeBar();
    for (int i = 0; i < 3; ++i) {
        bar->buttonNormalTexts.push_back(kit::View::create());
        bar->buttonSelectedTexts.push_back(kit::View::create());
    }
    // Two selected labels for three buttons, which sets up the last step of this test.
    bar->buttonSelectedTexts.pop_back();
    bar->customTabBar();
    // buttonLabels holds, for each button, the view on show at the moment: the selected label for
    // button 0, the normal one for the others.
    EXPECT_EQ(bar->buttonLabels[0], bar->buttonSelectedTexts[0]);
    EXPECT_EQ(bar->buttonLabels[1], bar->buttonNormalTexts[1]);
    EXPECT_EQ(bar->buttonLabels[1]->frame(), bar->buttons[1]->frame());
    EXPECT_FALSE(bar->buttonLabels[1]->isHidden());

    bar->setCurrentSelectedIndex(1);
    EXPECT_EQ(bar->buttonLabels[1], bar->buttonSelectedTexts[1]);
    // The label that is swapped out must leave the view tree, or both would be drawn on top of
    // each other.
    EXPECT_EQ(bar->buttonNormalTexts[1]->superview(), nullptr);
    EXPECT_EQ(bar->buttonLabels[0], bar->buttonNormalTexts[0]);
    EXPECT_EQ(bar->buttonSelectedTexts[0]->superview(), nullptr);
    // No selected label view for the last button: its normal one stays.
    bar->setCurrentSelectedIndex(2);
    EXPECT_EQ(bar->buttonLabels[2], bar->buttonNormalTexts[2]);
    EXPECT_NE(bar->buttonNormalTexts[2]->superview(), nullptr);
}

TEST_F(SwitchBarTest, SlidingStyleMovesOnlyTheIndex) {
    auto bar = makeBar(1, CustomSwitchBarView::kNoSelection);
    bar->customTabBar();
    EXPECT_EQ(shown(*bar, 0), normal[0]);
    // In style 1 the index moves but the button keeps its normal picture, where style 0 would swap
    // in the selected one.
    bar->setCurrentSelectedIndex(2);
    EXPECT_EQ(bar->currentSelectedIndex(), 2);
    EXPECT_EQ(shown(*bar, 2), normal[2]);
}

TEST_F(SwitchBarTest, NoInitialSelectionThenATap) {
    auto bar = makeBar(0, CustomSwitchBarView::kNoSelection);
    bar->customTabBar();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(*bar, i), normal[i]);
    }
    // The first selection has no previous button to restore, so the bar must not use kNoSelection
    // as an index into its buttons.
    bar->setCurrentSelectedIndex(1);
    EXPECT_EQ(bar->currentSelectedIndex(), 1);
    EXPECT_EQ(shown(*bar, 1), selected[1]);
}
