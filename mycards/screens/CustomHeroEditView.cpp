/*
 * Shows a card for picking and keeps a count of its copies beside the store's list.
 * resetWithHeroInfo reads the count from the store; from then on a tap, the add button and the
 * reduce button each ask the store for a change and adjust number themselves. editing stands for a
 * count other than zero and decides whether the overlay and the two buttons show. Without a store
 * or a card, a press changes neither the list nor the count.
 */
#include "mycards/screens/CustomHeroEditView.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "ui/BundleImage.h"

#include <string>
#include <utility>

std::shared_ptr<CustomHeroEditView> CustomHeroEditView::create(
    kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<CustomHeroEditView> self(new CustomHeroEditView);
    self->initWithPoint(point, std::move(store));
    return self;
}

void CustomHeroEditView::initWithPoint(kit::Point point,
                                       std::weak_ptr<QZPersonalHerosDataManager> store) {
    initWithFrame({point.x, point.y, kTileWidth, kTileHeight}, std::move(store));
    // Added after the overlay and the tile's own button, these two lie on top and get their
    // touches first.
    button_add = bundleImageButton({73, 0, 30, 30}, "images/edit", "editAddUp", "editAddDown");
    button_add->addTarget(
        kit::weak(this), &CustomHeroEditView::addHeroWithButton, kit::ControlEvent::TouchUpInside);
    addSubview(button_add);
    button_reduce =
        bundleImageButton({0, 0, 30, 30}, "images/edit", "editReduceUp", "editReduceDown");
    button_reduce->addTarget(kit::weak(this),
                             &CustomHeroEditView::reduceHeroWithButton,
                             kit::ControlEvent::TouchUpInside);
    addSubview(button_reduce);
    resetEditView();
}

// Called from the base initWithFrame, so label_number exists before anything sets its text.
void CustomHeroEditView::addRightImageView() {
    auto box = kit::ImageView::create(bundleImage("images/custom/redBox.png"));
    box->setFrame({0, 0, 106, 140});
    view_editing->addSubview(std::move(box));
    label_number = kit::Label::create({30, 0, 45, 30});
    label_number->setFont(kit::Font::systemFont(12));
    label_number->setTextColor(kit::Color::white());
    label_number->setTextAlignment(kit::TextAlignment::Center);
    label_number->setBackgroundColor(kit::Color::clear());
    view_editing->addSubview(label_number);
}

void CustomHeroEditView::resetWithHeroInfo(std::shared_ptr<QZHeroAppElement> card, int tag) {
    if (!card) {
        setHidden(true);
        // Without its card the hidden tile can't change the list, since the handlers stop at a
        // null heroAppElement.
        heroAppElement.reset();
        return;
    }
    setHidden(false);
    editing = false;
    heroAppElement = std::move(card);
    const auto owner = store();
    // The count must be known before editing and the label are set from it. A store that has gone
    // counts as 0.
    number = owner ? owner->findElement(*heroAppElement) : 0;
    editing = number != 0;
    resetNumber();
    resetEditView();
    resetInfoWithElement(*heroAppElement);
    setTag(tag);
}

void CustomHeroEditView::resetNumber() {
    label_number->setText(std::to_string(number));
}

void CustomHeroEditView::resetEditView() {
    view_editing->setHidden(!editing);
    button_add->setHidden(!editing);
    button_reduce->setHidden(!editing);
}

void CustomHeroEditView::changeEditView() {
    resetEditView();
}

void CustomHeroEditView::touchDownWithButton(kit::Button&) {
    const auto owner = store();
    if (!owner || !heroAppElement) {
        return;
    }
    owner->bool_edit = true;
    // A tap adds only the first copy; after that it takes one away. With 3 copies it leaves 2 and
    // the overlay stays; with 1 it leaves 0 and the overlay goes. The count moves only when the
    // store reports success.
    if (number == 0) {
        if (owner->addNewElement(heroAppElement)) {
            number = 1;
        }
    } else if (owner->removeOldElement(*heroAppElement)) {
        --number;
    }
    // A refusal at the cap leaves the tile as its count says: not editing at 0.
    editing = number != 0;
    resetNumber();
    resetEditView();
}

void CustomHeroEditView::addHeroWithButton(kit::Button&) {
    kit::NotificationCenter::defaultCenter().post(kNumberChangeNotice);
    const auto owner = store();
    if (!owner || !heroAppElement) {
        return;
    }
    owner->bool_edit = true;
    if (owner->addNewElement(heroAppElement)) {
        ++number;
        resetNumber();
    }
}

void CustomHeroEditView::reduceHeroWithButton(kit::Button&) {
    kit::NotificationCenter::defaultCenter().post(kNumberChangeNotice);
    const auto owner = store();
    if (!owner || !heroAppElement || number <= 0) {
        return;
    }
    owner->bool_edit = true;
    --number;
    (void)owner->removeOldElement(*heroAppElement);
    resetNumber();
    // Taking the last copy, 1 to 0, hides the overlay and both buttons, this one included, so the
    // next copy has to come from a tap on the tile.
    if (number == 0) {
        editing = false;
        resetEditView();
    }
}
