/*
 * Lays out one button, one marker and one option grid per condition, and ties them together by
 * position: entry i of each array belongs to condition i, and tags carry i back into the
 * callbacks. Taps on the buttons, the closing button and calls from the owner all end in `choose`,
 * which opens, closes or swaps lists. A grid counts as open when its frame height is not 0, while
 * `m_openHeight` holds the height last told to the owner. The grids ask this class for their cells
 * and report a chosen one, which is stored in the shared condition before the owner hears of it.
 */
#include "cards/screens/ConditionsView.h"

#include "carddb/chooseElement.h"
#include "kit/graphics/Font.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <cmath>
#include <utility>

namespace {

// Height of the closing button while a list is open; at height 0 it covers nothing.
constexpr double kClosingButtonOpenHeight = 1000;

// Keeps the origin and width, so a list grows and shrinks at its lower edge while its top stays
// under the bar.
void setHeight(kit::View& view, double height) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.x(), frame.y(), frame.width(), height});
}

}  // namespace

std::shared_ptr<ConditionsView> ConditionsView::create(
    const kit::Rect& frame,
    std::vector<std::shared_ptr<chooseElement>> conditions,
    const std::shared_ptr<kit::View>& displayView,
    std::map<std::string, kit::Color> colors) {
    // Init passes weak references to this view to the buttons and grids, so a shared pointer must
    // own it first.
    std::shared_ptr<ConditionsView> self(new ConditionsView);
    self->initWithFrame(frame, std::move(conditions), displayView, std::move(colors));
    return self;
}

ConditionsView::~ConditionsView() {
    // The grids and the closing button live on the display view, which may outlive the bar.
    for (const auto& grid : tableViewsArray) {
        grid->removeFromSuperview();
    }
    if (m_closingButton) {
        m_closingButton->removeFromSuperview();
    }
}

void ConditionsView::initWithFrame(const kit::Rect& frame,
                                   std::vector<std::shared_ptr<chooseElement>> conditions,
                                   const std::shared_ptr<kit::View>& displayView,
                                   std::map<std::string, kit::Color> colors) {
    kit::View::initWithFrame(frame);
    image_point = bundleImage("images/edit/editPoint.png");
    image_arrow = bundleImage("images/edit/editArrow.png");
    theConditionsArray = std::move(conditions);
    m_displayView = displayView;
    m_colors = std::move(colors);

    const double displayWidth = displayView ? displayView->bounds().width() : frame.width();
    // Starts with height 0 at the bar's lower edge. It is added before the grids, so that they lie
    // above it and receive their own taps.
    m_closingButton = kit::Button::create({0, frame.maxY(), displayWidth, 0});
    m_closingButton->addTarget(
        kit::weak(this), &ConditionsView::closeSelf, kit::ControlEvent::TouchUpInside);
    if (displayView) {
        displayView->addSubview(m_closingButton);
    }

    const int count = int(theConditionsArray.size());
    // The buttons share the bar's width equally: 320 with two conditions gives 160 each, at x 0
    // and 160. The check avoids a division by zero when there are no conditions.
    const double width = count > 0 ? frame.width() / count : frame.width();
    // Half of the width the bar leaves free on the screen: a bar of 300 on a screen of 320 gives
    // 10.
    const double inset = (kit::Screen::main().applicationFrame().width() - frame.width()) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& condition = *theConditionsArray[std::size_t(i)];
        auto button = kit::Button::create({width * i, 0, width, frame.height()});
        // Button i is tagged 1000 + i and its grid 10000 + i. The handlers subtract the base to
        // get back to the condition, so the two ranges and the array order must stay in step.
        button->setTag(kButtonTagBase + i);
        button->addTarget(
            kit::weak(this), &ConditionsView::clickChoose, kit::ControlEvent::TouchUpInside);

        auto label = kit::Label::create({0, 10, std::floor(width), 14});
        label->setFont(kit::Font::boldSystemFont(14));
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setBackgroundColor(kit::Color::clear());
        // The label must not take touches, or taps on the text would miss the button beneath it.
        label->setUserInteractionEnabled(false);
        label->setTag(kLabelTag);
        label->setTextColor(kit::Color::white());
        // The button starts with the first option's own "value", although the grid titles that
        // same option "全部". The text stays white unless the option names a known colour.
        if (!condition.values.empty()) {
            const kit::Json& first = condition.values.front();
            label->setText(kit::json::string(first, "value").value_or(""));
            if (const auto color = colorOf(first)) {
                label->setTextColor(*color);
            }
        }
        button->addSubview(std::move(label));

        // Centres the 15 wide marker: in a button 160 wide it starts at 80 - 7.5 = 72.5.
        auto marker = kit::ImageView::create(kit::Rect{width / 2 - 7.5, 30, 15, 15});
        marker->setImage(image_point);
        marker->setTag(kMarkerTag);
        button->addSubview(marker);
        imageViewsArray.push_back(std::move(marker));
        addSubview(button);
        buttonsArray.push_back(std::move(button));

        auto grid = CustomTableButtonView::create({width * i, frame.maxY()}, inset);
        // The data source methods find their condition through the grid's tag, so the source and
        // the tag must both be set before `reloadData`.
        grid->dataSource = kit::weak(this);
        grid->delegate = kit::weak(this);
        grid->setTag(kGridTagBase + i);
        if (displayView) {
            displayView->addSubview(grid);
        }
        grid->reloadData();
        tableViewsArray.push_back(std::move(grid));
    }
}

void ConditionsView::closeSelf(kit::Button&) {
    choose(nullptr);
}

void ConditionsView::reductionView() {
    choose(nullptr);
}

void ConditionsView::clickChoose(kit::Button& sender) {
    choose(&sender);
}

void ConditionsView::choose(kit::Button* button) {
    // Without a button, each open list goes through `closeAnim`, so the owner hears of each one.
    // With nothing open, the owner hears nothing.
    if (!button) {
        for (std::size_t i = 0; i < tableViewsArray.size(); ++i) {
            if (tableViewsArray[i]->frame().height() != 0) {
                closeAnim(*tableViewsArray[i], *buttonsArray[i]);
            }
        }
        updateClosingButton();
        return;
    }
    // Resets every marker first, because a list that is replaced by another one does not go
    // through `closeAnim`. `openAnim` then gives the arrow to the tapped button.
    for (const auto& marker : imageViewsArray) {
        marker->setImage(image_point);
    }
    const int index = button->tag() - kButtonTagBase;
    if (index < 0 || index >= int(tableViewsArray.size())) {
        return;
    }
    auto& grid = *tableViewsArray[std::size_t(index)];
    if (grid.frame().height() == 0) {
        openAnim(grid, *button);
    } else {
        closeAnim(grid, *button);
    }
    // When one list replaces another, the old one collapses at once and the owner gets no close
    // call, just the show call with both heights. The new list starts at the old height, so it
    // seems to change size in place.
    for (const auto& other : tableViewsArray) {
        if (other.get() != &grid && other->frame().height() != 0) {
            setHeight(*other, 0);
        }
    }
    // Must come after the lists have been opened or closed, since it judges by their frames.
    updateClosingButton();
}

void ConditionsView::openAnim(CustomTableButtonView& grid, kit::Button& button) {
    if (const auto marker = button.viewWithTag(kMarkerTag)) {
        if (auto* image = dynamic_cast<kit::ImageView*>(marker.get())) {
            image->setImage(image_arrow);
        }
    }
    const double height = std::floor(grid.self_height);
    // The old height is read before it is overwritten. With a list of 120 open and a new one of
    // 80.6, the owner is told 80 and 120, and the new list moves from 120 to 80. For the first
    // list the old height is 0, so it drops down from the bar.
    const double lastHeight = m_openHeight;
    // Recorded as the list starts moving: a tap during the animation must hear where the owner
    // was last told the list goes, not where an interrupted animation would have left it.
    m_openHeight = height;
    if (const auto answer =
            kit::answering<ConditionsViewDelegate::ShowConditionsViewWithHeight>(delegate)) {
        answer->showConditionsViewWithHeight(height, lastHeight);
    }
    setHeight(grid, lastHeight);
    // The animation retains the grid, so the grid stays alive even if the bar is destroyed
    // meanwhile.
    kit::Animation::animate(kAnimationSeconds,
                            [grid = kit::retain(&grid), height] { setHeight(*grid, height); });
}

void ConditionsView::closeAnim(CustomTableButtonView& grid, kit::Button& button) {
    if (const auto marker = button.viewWithTag(kMarkerTag)) {
        if (auto* image = dynamic_cast<kit::ImageView*>(marker.get())) {
            image->setImage(image_point);
        }
    }
    // Cleared before the owner is told, so `openHeight()` already gives 0 in its callback and the
    // next list opens from 0.
    m_openHeight = 0;
    if (const auto answer = kit::answering<ConditionsViewDelegate::CloseConditionsView>(delegate)) {
        answer->closeConditionsView();
    }
    kit::Animation::animate(kAnimationSeconds,
                            [grid = kit::retain(&grid)] { setHeight(*grid, 0); });
}

// The closing button takes taps below the bar as long as at least one list has a height, and
// shrinks to nothing otherwise.
void ConditionsView::updateClosingButton() {
    bool anyOpen = false;
    for (const auto& grid : tableViewsArray) {
        anyOpen = anyOpen || grid->frame().height() > 0;
    }
    setHeight(*m_closingButton, anyOpen ? kClosingButtonOpenHeight : 0);
}

// A grid tagged 10002 belongs to condition 2. A tag outside the range gives null, which the
// callers treat as a grid without options.
chooseElement* ConditionsView::conditionOf(const CustomTableButtonView& grid) const {
    const int index = grid.tag() - kGridTagBase;
    if (index < 0 || index >= int(theConditionsArray.size())) {
        return nullptr;
    }
    return theConditionsArray[std::size_t(index)].get();
}

// The result points into the condition's own `values`, so it holds only while that vector stays
// unchanged.
const kit::Json* ConditionsView::optionOf(const CustomTableButtonView& grid, int index) const {
    const chooseElement* condition = conditionOf(grid);
    if (!condition || index < 0 || index >= int(condition->values.size())) {
        return nullptr;
    }
    return &condition->values[std::size_t(index)];
}

// There is no colour both when the option has no "color" text and when its name is not in the map
// given at creation.
std::optional<kit::Color> ConditionsView::colorOf(const kit::Json& option) const {
    const auto key = kit::json::string(option, "color");
    if (!key) {
        return std::nullopt;
    }
    const auto found = m_colors.find(*key);
    if (found == m_colors.end()) {
        return std::nullopt;
    }
    return found->second;
}

int ConditionsView::customTableButtonView(CustomTableButtonView& grid) {
    const chooseElement* condition = conditionOf(grid);
    return condition ? int(condition->values.size()) : 0;
}

std::string ConditionsView::titleForRowAtIndex(CustomTableButtonView& grid, int index) {
    // Row 0 has a fixed title and is answered before any look-up; its colour and icon still come
    // from the first option.
    if (index == 0) {
        return "全部";
    }
    const kit::Json* option = optionOf(grid, index);
    return option ? kit::json::string(*option, "value").value_or("") : std::string();
}

kit::Color ConditionsView::titleColorForRowAtIndex(CustomTableButtonView& grid, int index) {
    const kit::Json* option = optionOf(grid, index);
    const auto color = option ? colorOf(*option) : std::nullopt;
    return color.value_or(kit::Color::white());
}

std::optional<std::string> ConditionsView::imageForRowAtIndex(CustomTableButtonView& grid,
                                                              int index) {
    const kit::Json* option = optionOf(grid, index);
    // An option without an "icon" text gives no image.
    return option ? kit::json::string(*option, "icon") : std::nullopt;
}

// Row 0 is chosen like any other: the first option becomes the choice, and the button shows its
// "value", not "全部".
void ConditionsView::didSelectRowAtIndex(CustomTableButtonView& grid, int index) {
    chooseElement* condition = conditionOf(grid);
    const kit::Json* option = optionOf(grid, index);
    if (!condition || !option) {
        return;
    }
    const int conditionIndex = grid.tag() - kGridTagBase;
    // `conditionOf` has already checked this index, and init made one button per condition, so the
    // access stays in range.
    const auto& button = buttonsArray[std::size_t(conditionIndex)];
    if (const auto view = button->viewWithTag(kLabelTag)) {
        if (auto* label = dynamic_cast<kit::Label*>(view.get())) {
            label->setText(kit::json::string(*option, "value").value_or(""));
            if (const auto color = colorOf(*option)) {
                label->setTextColor(*color);
            }
        }
    }
    // The choice is stored as a copy before the owner is told, because the owner reads it from the
    // condition.
    condition->curVale = *option;
    if (const auto answer = kit::answering<ConditionsViewDelegate::ChangeConditions>(delegate)) {
        answer->changeConditions(theConditionsArray[std::size_t(conditionIndex)]);
    }
    // The list closes last, so an owner that implements both calls hears of the new choice before
    // it hears of the closing.
    choose(nullptr);
}
