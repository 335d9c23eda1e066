/*
 * Tests the filter bar with its drop-down grids, the opening search field and the two-title switch
 * bar, each with a delegate double that records what it is told. Animations run on a manual clock
 * that the tests advance, so both finished and half-run ones can be looked at. The filter and
 * switch bars are worked by calling their click and select methods directly; the search field is
 * driven through a window, because typing needs a focused field. The order of the recorded calls
 * is part of what is checked.
 */
#include "cards/screens/ConditionsView.h"

#include "carddb/chooseElement.h"
#include "cards/screens/CustomEditBottomVIew.h"
#include "cards/screens/CustomSearchBar.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The callbacks are spread over three nested interfaces, and the double inherits each of them
// besides the base so that it gets all the calls.
struct BarEvents : ConditionsViewDelegate,
                   ConditionsViewDelegate::ChangeConditions,
                   ConditionsViewDelegate::ShowConditionsViewWithHeight,
                   ConditionsViewDelegate::CloseConditionsView {
    void changeConditions(const std::shared_ptr<chooseElement>& condition) override {
        changed.push_back(condition->key);
    }
    void showConditionsViewWithHeight(double height, double lastHeight) override {
        shows.push_back({height, lastHeight});
    }
    void closeConditionsView() override { ++closes; }

    struct Show {
        double height;
        double lastHeight;
        bool operator==(const Show&) const = default;
    };
    std::vector<std::string> changed;
    std::vector<Show> shows;
    int closes = 0;
};

std::shared_ptr<chooseElement> condition(const std::string& key, std::vector<kit::Json> values) {
    auto made = chooseElement::create();
    made->key = key;
    made->values = std::move(values);
    return made;
}

kit::Json option(const std::string& value, const char* color = nullptr) {
    // The colour key is left out when none is given, because a missing colour and a named one are
    // separate cases for the bar.
    kit::Json made{{"value", value}, {"where", ""}};
    if (color) {
        made["color"] = color;
    }
    return made;
}

// A bar of a 3-option and a 4-option condition over a display view, with a delegate double.
struct Bar {
    // Builds three conditions: "Star_ex", whose first option has no colour, "Star", whose first
    // option has one, and "Class" with no options at all. The bar lies at y 44 and is 45 high, so
    // its lower edge is at 89, where the closing button starts.
    Bar() {
        display = kit::View::create({0, 0, 320, 500});
        conditions = {
            condition("Star_ex", {option("进阶"), option("未进阶"), option("进阶+", "gold")}),
            condition(
                "Star",
                {option("星级", "gray"), option("1星"), option("2星"), option("3星", "gold")}),
            condition("Class", {})};
        bar = ConditionsView::create({0, 44, 320, 45},
                                     conditions,
                                     display,
                                     {{"gold", kit::Color::fromRGB255(255, 201, 38)},
                                      {"gray", kit::Color::fromRGB255(141, 141, 141)}});
        // The double already exists at this point: default member initializers run before the
        // constructor body, even for a member declared last.
        bar->delegate = events;
        display->addSubview(bar);
    }
    [[nodiscard]] kit::Label& label(int i) const {
        return *std::dynamic_pointer_cast<kit::Label>(
            bar->buttonsArray[std::size_t(i)]->viewWithTag(ConditionsView::kLabelTag));
    }
    [[nodiscard]] double gridHeight(int i) const {
        return bar->tableViewsArray[std::size_t(i)]->frame().height();
    }

    // First member, so the manual clock is in force before the views are made and outlives the
    // members below.
    test::ManualClockScope clock;
    std::shared_ptr<kit::View> display;
    std::vector<std::shared_ptr<chooseElement>> conditions;
    std::shared_ptr<ConditionsView> bar;
    std::shared_ptr<BarEvents> events = std::make_shared<BarEvents>();
};

TEST(ConditionsView, OpenHeightFollowsTheOptionCount) {
    Bar f;
    struct Case {
        int condition;
        double height;
    };
    // Three options fill one row of 44 points, four take two; no option still one empty row.
    for (const Case& c : {Case{0, 44}, Case{1, 88}, Case{2, 44}}) {
        SCOPED_TRACE(c.condition);
        // The first click opens the list and a second on the same button closes it; 0.31 seconds
        // is enough for either animation to end.
        f.bar->clickChoose(*f.bar->buttonsArray[std::size_t(c.condition)]);
        f.clock.advance(0.31);
        EXPECT_EQ(f.gridHeight(c.condition), c.height);
        EXPECT_EQ(f.bar->closingButton()->frame().height(), 1000);
        EXPECT_EQ(f.bar->closingButton()->frame().y(), 89);
        f.bar->clickChoose(*f.bar->buttonsArray[std::size_t(c.condition)]);
        f.clock.advance(0.31);
        EXPECT_EQ(f.gridHeight(c.condition), 0);
        EXPECT_EQ(f.bar->closingButton()->frame().height(), 0);
    }
    // Each list was closed before the next opened, so the height it starts from is 0 in each
    // report.
    EXPECT_EQ(f.events->shows, (std::vector<BarEvents::Show>{{44, 0}, {88, 0}, {44, 0}}));
    EXPECT_EQ(f.events->closes, 3);
    // The grid's cells: three to a row, 107 points wide.
    const auto& star = *f.bar->tableViewsArray[1];
    // Cell 3 is the first of the second row: 3 / 3 = 1 gives y 44, and 3 % 3 = 0 gives x 0.
    EXPECT_EQ(star.mutArray_buttons[3]->frame(), (kit::Rect{0, 44, 107, 44}));
    // The first cell is titled "全部" in place of its own value, "星级", which the bar's label shows.
    EXPECT_EQ(star.mutArray_buttons[0]->currentTitle(), "全部");
    EXPECT_EQ(star.mutArray_buttons[2]->currentTitle(), "2星");
}

TEST(ConditionsView, SwitchingButtonsWhileAListOpensReportsTheHeightBeingOpened) {
    Bar f;
    f.bar->clickChoose(*f.bar->buttonsArray[1]);
    f.clock.advance(0.1);
    // Mid-animation: the owner was told 88, so that is where the next list comes from.
    f.bar->clickChoose(*f.bar->buttonsArray[0]);
    EXPECT_EQ(f.gridHeight(1), 0);
    f.clock.advance(0.31);
    EXPECT_EQ(f.gridHeight(0), 44);
    EXPECT_EQ(f.gridHeight(1), 0);
    f.bar->clickChoose(*f.bar->buttonsArray[1]);
    f.clock.advance(0.31);
    // The second number is the height last reported as opening: 88 for the switch at 0.1 seconds,
    // though the grid had not reached it, then 44 for the switch back.
    EXPECT_EQ(f.events->shows, (std::vector<BarEvents::Show>{{88, 0}, {44, 88}, {88, 44}}));
    EXPECT_EQ(f.gridHeight(0), 0);
    EXPECT_EQ(f.gridHeight(1), 88);

    // Closing during the animation: the next list comes from nothing.
    f.bar->closeSelf(*f.bar->closingButton());
    f.clock.advance(0.1);
    f.bar->clickChoose(*f.bar->buttonsArray[0]);
    f.clock.advance(0.31);
    // Closing resets the starting height, so 0 is reported although the close animation had run
    // for only 0.1 seconds.
    EXPECT_EQ(f.events->shows.back(), (BarEvents::Show{44, 0}));
}

TEST(ConditionsView, ChoosingAnOptionSetsTheConditionAndItsLabel) {
    Bar f;
    // Before a choice the label shows the first option's value, in that option's colour or in
    // white when it names none; with no options it is empty.
    EXPECT_EQ(f.label(1).text(), "星级");
    EXPECT_EQ(f.label(1).textColor(), kit::Color::fromRGB255(141, 141, 141));
    EXPECT_EQ(f.label(0).textColor(), kit::Color::white());
    EXPECT_EQ(f.label(2).text(), "");
    const auto& grid = *f.bar->tableViewsArray[1];
    // An option without "color" is listed in white.
    EXPECT_EQ(grid.mutArray_buttons[1]->titleColorForState(kit::ControlState::Normal),
              kit::Color::white());
    EXPECT_EQ(grid.mutArray_buttons[3]->titleColorForState(kit::ControlState::Normal),
              kit::Color::fromRGB255(255, 201, 38));

    struct Case {
        int option;
        const char* label;
        kit::Color color;
    };
    const Case cases[] = {{3, "3星", kit::Color::fromRGB255(255, 201, 38)},
                          // Without a colour the label keeps the one it had.
                          {1, "1星", kit::Color::fromRGB255(255, 201, 38)},
                          {0, "星级", kit::Color::fromRGB255(141, 141, 141)}};
    // The order counts: option 1 has no colour and must show the gold that option 3 left, and
    // option 0 brings back its own gray.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        f.bar->clickChoose(*f.bar->buttonsArray[1]);
        f.clock.advance(0.31);
        f.bar->didSelectRowAtIndex(*f.bar->tableViewsArray[1], c.option);
        f.clock.advance(0.31);
        EXPECT_EQ(f.label(1).text(), c.label);
        EXPECT_EQ(f.label(1).textColor(), c.color);
        EXPECT_EQ(f.conditions[1]->curVale, f.conditions[1]->values[std::size_t(c.option)]);
        EXPECT_EQ(f.gridHeight(1), 0);
    }
    EXPECT_EQ(f.events->changed, (std::vector<std::string>{"Star", "Star", "Star"}));

    // A cell the condition has no option for changes nothing.
    f.bar->didSelectRowAtIndex(*f.bar->tableViewsArray[2], 0);
    f.bar->didSelectRowAtIndex(*f.bar->tableViewsArray[0], 5);
    EXPECT_EQ(f.events->changed.size(), 3u);
    EXPECT_FALSE(f.conditions[2]->curVale);
}

struct SearchEvents : CustomSearchBarDelegate,
                      CustomSearchBarDelegate::StartShowWith,
                      CustomSearchBarDelegate::EndShowWith,
                      CustomSearchBarDelegate::ChangeWithString {
    void startShowWith(CustomSearchBar& bar) override {
        // The width is logged to show that the bar already has its open size, 320, when the owner
        // hears of it.
        log.push_back("start " + std::to_string(int(bar.frame().width())));
    }
    void endShowWith(CustomSearchBar&) override { log.push_back("end"); }
    void changeWithString(const std::string& text) override { log.push_back(text); }
    std::vector<std::string> log;
};

TEST(CustomSearchBar, OpensReportsWholeTextsByCodePointAndCloses) {
    test::ManualClockScope clock;
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->makeKeyAndVisible();
    kit::TestDriver driver(window);
    auto bar = CustomSearchBar::create({75, 0});
    auto events = std::make_shared<SearchEvents>();
    bar->delegate = events;
    window->addSubview(bar);
    EXPECT_TRUE(bar->button_cancel->isHidden());
    EXPECT_EQ(bar->frame().width(), 160);

    ASSERT_TRUE(driver.tap(*bar->button_show));
    EXPECT_TRUE(bar->isOpen());
    EXPECT_FALSE(bar->button_cancel->isHidden());
    EXPECT_FALSE(bar->button_show->isUserInteractionEnabled());
    EXPECT_TRUE(bar->textField_main->isFirstResponder());

    // Traced on the text: "中" and "中a" are typed, Left puts the caret before "a", the paste gives
    // "中文a", and two backspaces take off "文" and then "中". End and one more backspace empty the
    // field. "中" is three bytes in UTF-8, so a deletion by single bytes would leave broken text.
    driver.typeText("中a");
    driver.pressKey(kit::Key::Left);
    driver.paste("文");
    driver.backspace();
    driver.backspace();
    driver.pressKey(kit::Key::End);
    driver.backspace();
    driver.typeText("b");
    ASSERT_TRUE(driver.tap(*bar->button_cancel));
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(bar->textField_main->isFirstResponder());
    EXPECT_EQ(bar->frame().width(), 160);
    EXPECT_TRUE(bar->button_show->isUserInteractionEnabled());
    // Deleting the last character sends nothing; the text typed stays in the field.
    EXPECT_EQ(
        events->log,
        (std::vector<std::string>{"start 320", "中", "中a", "中文a", "中a", "a", "b", "end"}));
    EXPECT_EQ(bar->textField_main->text(), "b");
}

struct SwitchEvents : CustomEditBottomViewDelegate {
    void SwitchBarDidSelectedChange(CustomEditBottomVIew& bar) override {
        selected.push_back(bar.currentSelectedIndex());
    }
    std::vector<int> selected;
};

TEST(CustomEditBottomVIew, ReportsOnlyAChangeOfTitle) {
    test::ManualClockScope clock;
    auto bar = CustomEditBottomVIew::create({0, 513, 320, 35}, 1);
    bar->setMutArray_string({"主角卡", "非主角卡"});
    auto events = std::make_shared<SwitchEvents>();
    bar->delegate = events;
    bar->customTabBar();
    EXPECT_EQ(bar->currentSelectedIndex(), 0);
    // Title 0 is already selected, so this sends nothing; the next call moves to 1 and is
    // reported, and its repeat is silent.
    bar->selectedTab(*bar->mutArray_buttons[0]);
    bar->selectedTab(*bar->mutArray_buttons[1]);
    bar->selectedTab(*bar->mutArray_buttons[1]);
    EXPECT_EQ(events->selected, (std::vector<int>{1}));
    // Two titles share 320 points, so the marker is 160 wide and title 1 starts at 160.
    EXPECT_EQ(bar->imageview_bg->frame(), (kit::Rect{160, 0, 160, 6}));
    EXPECT_EQ(bar->mutArray_labels[1]->textColor(), kit::Color::fromRGB255(255, 201, 38));
    EXPECT_EQ(bar->mutArray_labels[0]->textColor(), kit::Color::fromRGB255(226, 226, 226));
    // With two titles only 0 and 1 are valid; an index on either side is ignored and the selection
    // stays at 1.
    bar->setCurrentSelectedIndex(2);
    bar->setCurrentSelectedIndex(-1);
    EXPECT_EQ(bar->currentSelectedIndex(), 1);
}

}  // namespace
