/*
 * Shows a card's class name in its colour on a button and lets the user pick another card from a
 * panel that unfolds below. create builds the button and a hidden panel without cards;
 * resetWithArray supplies them, and resetWithElement or resetAtIndex sets the button's text.
 * Button and rows both take text and colour from getNameWithElement, so they agree. A tap flips
 * `show`, and showAnimation derives the panel's height and visibility from it; choosing a row
 * updates the button, tells the delegate and folds the panel.
 */
#include "cards/screens/CustomQZChooseButton.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/DetailImage.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace {

// Used for the row height as well as for the table and panel heights, which have to agree or rows
// would be cut off.
constexpr double kRowHeight = 30;
// The table starts this far down the panel.
constexpr double kPanelTop = 7;
// Two less than the button's 195; with the panel's x one point in, that leaves one point at either
// side.
constexpr double kPanelWidth = 193;
constexpr int kRowLabelTag = 101;
constexpr const char* kRowIdentifier = "RJMyordersCell";

std::shared_ptr<kit::Image> chooseBackground() {
    return detailImage("images/detail/chooseBG.png", 5, 5);
}

}  // namespace

std::shared_ptr<CustomQZChooseButton> CustomQZChooseButton::create(kit::Point point,
                                                                   kit::View& superView,
                                                                   const std::string&) {
    // Owned by a shared pointer before initWithPoint, which needs kit::retain(this) and
    // kit::weak(this).
    std::shared_ptr<CustomQZChooseButton> self(new CustomQZChooseButton);
    self->initWithPoint(point, superView);
    return self;
}

void CustomQZChooseButton::initWithPoint(kit::Point point, kit::View& superView) {
    kit::Button::initWithFrame({point.x, point.y, 195, 38});
    setBackgroundImage(chooseBackground());
    addTarget(
        kit::weak(this), &CustomQZChooseButton::middleViewShow, kit::ControlEvent::TouchUpInside);

    label_name = kit::Label::create({7, 0, 145, 38});
    label_name->setFont(kit::Font::systemFont(16));
    label_name->setTextColor(kit::Color::white());
    label_name->setBackgroundColor(kit::Color::clear());
    addSubview(label_name);

    imageview_arrow = kit::ImageView::create({175, 11, 15, 15});
    imageview_arrow->setImage(detailImage("images/detail/iconArrowUp.png"));
    addSubview(imageview_arrow);

    superView.addSubview(kit::retain(this));
    // addTableView sets tableview_main itself but only returns the panel, so the panel is stored
    // here. Both must be in place before resetWithArray or showAnimation is called.
    imageview_middle = addTableView(point);
    superView.addSubview(imageview_middle);
}

std::shared_ptr<kit::ImageView> CustomQZChooseButton::addTableView(kit::Point point) {
    auto panel =
        kit::ImageView::create({point.x + 1, point.y + 38 - 7 + 47, kPanelWidth, openHeight()});
    panel->setImage(chooseBackground());
    panel->setCornerRadius(3);
    panel->setClipsToBounds(true);
    panel->setUserInteractionEnabled(true);
    // Hidden until showAnimation reveals it, since the panel is created with its open height and
    // not with 0.
    panel->setHidden(true);

    tableview_main =
        kit::TableView::create({0, kPanelTop, kPanelWidth, kRowHeight * double(array_main.size())});
    tableview_main->setBackgroundColor(kit::Color::clear());
    tableview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableview_main->setDataSource(kit::weak(this));
    tableview_main->setDelegate(kit::weak(this));
    panel->addSubview(tableview_main);
    return panel;
}

double CustomQZChooseButton::openHeight() const {
    // Four cards give 4 * 30 + 7 = 127, which is just where the table ends when it starts 7 down
    // and is 120 high.
    return kRowHeight * double(array_main.size()) + kPanelTop;
}

void CustomQZChooseButton::resetWithArray(std::vector<std::shared_ptr<QZHeroAppElement>> cards) {
    // The entries must not be null: resetAtIndex and the row builder dereference them unchecked.
    // The panel's own height follows at the next showAnimation, and the button's text stays as it
    // was.
    array_main = std::move(cards);
    tableview_main->setFrame(
        {0, kPanelTop, imageview_middle->frame().width(), kRowHeight * double(array_main.size())});
    tableview_main->reloadData();
}

void CustomQZChooseButton::resetWithElement(const QZHeroAppElement& card) {
    const ClassName name = getNameWithElement(card);
    label_name->setTextColor(name.color);
    label_name->setText(name.text);
}

void CustomQZChooseButton::resetAtIndex(int index) {
    // An index outside the cards leaves the button's text and colour unchanged.
    if (index < 0 || index >= int(array_main.size())) {
        return;
    }
    resetWithElement(*array_main[std::size_t(index)]);
}

void CustomQZChooseButton::middleViewShow(kit::Button&) {
    setUserInteractionEnabled(false);
    // Flipped before the call, because showAnimation reads `show` to choose the target.
    show = !show;
    showAnimation(true, 0.3);
    setUserInteractionEnabled(true);
}

void CustomQZChooseButton::hiddenTableView() {
    // Set, not flipped, so a call on a folded panel keeps it folded.
    show = false;
    showAnimation(true, 0.3);
}

void CustomQZChooseButton::showAnimation(bool animated, double time) {
    const kit::Rect current = imageview_middle->frame();
    // Position and width stay put; only the height changes, to openHeight or to 0.
    const kit::Rect target{current.x(), current.y(), kPanelWidth, show ? openHeight() : 0};
    if (!animated) {
        imageview_middle->setFrame(target);
        imageview_middle->setHidden(!show);
        return;
    }
    const auto panel = imageview_middle;
    // The completion holds the button weakly, so a running animation does not keep it alive; if
    // the button is gone by then, the panel is left as it is. The panel itself is held strongly.
    const auto weakSelf = kit::weak(this);
    kit::Animation::animate(
        time,
        [panel, target] { panel->setFrame(target); },
        [weakSelf, panel, target](bool) {
            const auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            panel->setFrame(target);
            // Reads `show` when the animation ends, not when it began, so if the state was flipped
            // in between, the later choice decides whether the panel is hidden.
            panel->setHidden(!self->show);
        });
}

CustomQZChooseButton::ClassName CustomQZChooseButton::getNameWithElement(
    const QZHeroAppElement& card) {
    std::string className;
    // Black stays in force for 6 stars and for the default case, which set no colour of their own.
    kit::Color color = kit::Color::black();
    switch (card.number_star) {
        case 2:
            className = "白卡";
            color = kit::Color::fromRGB255(115, 115, 115);
            break;
        case 3:
            className = "绿卡";
            color = kit::Color::fromRGB255(82, 145, 0);
            break;
        case 4:
            className = "蓝卡";
            color = kit::Color::fromRGB255(28, 78, 170);
            break;
        case 5:
            className = "紫卡";
            color = kit::Color::fromRGB255(119, 66, 172);
            break;
        case 6:
            className = "橙卡";
            break;
        default:
            className = "特殊";
            break;
    }
    // The card's suffix follows the class name: 5 stars with string_add "+1" give "紫卡+1" in
    // purple.
    return {className + card.string_add, color};
}

// kit::TableViewDataSource.

int CustomQZChooseButton::numberOfRowsInSection(kit::TableView&, int) {
    return int(array_main.size());
}

std::shared_ptr<kit::TableViewCell> CustomQZChooseButton::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(array_main.size())) {
        return nullptr;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    // The line and label are built once per cell; text and colour are set below on each call, for
    // new and reused cells alike.
    if (!cell) {
        cell = kit::TableViewCell::create(kit::TableViewCellStyle::Default, kRowIdentifier);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(kit::Color::clear());
        // The divider takes the last point of the 30-high row, inset 3 at both sides: 187 wide in
        // a table of 193.
        cell->contentView()->addSubview(dvkCustomView::CreatNomalHorizontalLineViewWithFrame(
            {3, 29, tableView.bounds().width() - 6, 1}));
        auto label = kit::Label::create({7, 0, 145, 38});
        label->setFont(kit::Font::systemFont(15));
        label->setTextColor(kit::Color::white());
        label->setBackgroundColor(kit::Color::clear());
        label->setTag(kRowLabelTag);
        cell->contentView()->addSubview(std::move(label));
    }
    const ClassName name = getNameWithElement(*array_main[std::size_t(indexPath.row)]);
    if (auto label = std::dynamic_pointer_cast<kit::Label>(cell->viewWithTag(kRowLabelTag))) {
        label->setTextColor(name.color);
        label->setText(name.text);
    }
    return cell;
}

double CustomQZChooseButton::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    // Must stay the same value that resetWithArray and openHeight multiply by the number of cards.
    return kRowHeight;
}

void CustomQZChooseButton::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                   const kit::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    // The button is updated before the delegate is told, so if the delegate calls
    // resetWithElement, its text is the one that stays. Folding afterwards does not touch the
    // label and happens even when no delegate answers.
    resetAtIndex(indexPath.row);
    if (auto d = kit::answering<CustomQZChooseButtonDelegate::SwitchTableViewWithIndex>(delegate)) {
        d->switchTableViewWithIndex(indexPath.row);
    }
    hiddenTableView();
}
