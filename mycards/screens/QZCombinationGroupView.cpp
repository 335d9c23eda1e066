/*
 * Builds a team's panel and mirrors the team's cards onto its slots. Both factories run the same
 * setup, where the team number picks the background and title and becomes the panel's tag. Taps go
 * out through the weak delegate with the button and the panel, whose tags identify slot and team.
 * The panel keeps no copy of the team, so whoever changes the team must call resetWithArray
 * afterwards.
 */
#include "mycards/screens/QZCombinationGroupView.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"
#include "ui/dvkCustomView.h"

#include <string>

namespace {

[[nodiscard]] std::shared_ptr<kit::Image> combinationImage(const std::string& name) {
    return bundleImage("images/combination/" + name + ".png");
}

}  // namespace

std::shared_ptr<QZCombinationGroupView> QZCombinationGroupView::initWithFirstPoint(
    kit::Point point) {
    std::shared_ptr<QZCombinationGroupView> self(new QZCombinationGroupView);
    self->initWithPoint(point, 1);
    return self;
}

std::shared_ptr<QZCombinationGroupView> QZCombinationGroupView::initWithSecondPoint(
    kit::Point point) {
    std::shared_ptr<QZCombinationGroupView> self(new QZCombinationGroupView);
    self->initWithPoint(point, 2);
    return self;
}

void QZCombinationGroupView::initWithPoint(kit::Point point, int team) {
    // Leaves 5 points free on either side when the panel is placed at x = 5.
    const double width = kit::Screen::main().applicationFrame().width() - 10;
    kit::View::initWithFrame({point.x, point.y, width, kHeight});
    setTag(team);
    setClipsToBounds(true);
    setBackgroundColor(kit::Color::clear());

    auto background = combinationImage(team == 1 ? "redBg" : "blueBg");
    // Without the image the view is still made, just with nothing to draw.
    auto backgroundView =
        kit::ImageView::create(background ? background->stretchable(20, 20) : nullptr);
    backgroundView->setFrame(bounds());
    addSubview(std::move(backgroundView));

    auto label = kit::Label::create({10, 0, 55, 25});
    label->setFont(kit::Font::boldSystemFont(14));
    label->setTextColor(kit::Color::white());
    label->setBackgroundColor(kit::Color::clear());
    label->setText(team == 1 ? "团队1" : "团队2");
    addSubview(std::move(label));

    addSubview(dvkCustomView::CreatNomalHorizontalLineCViewWithFrame({10, 26, 288, 2}));

    for (int i = 0; i < kSlotCount; ++i) {
        // Slots sit 60 apart and are 51 wide, so slot 4 spans 250 to 301.
        auto button = kit::Button::create({10 + 60 * double(i), 30, 51, 51});
        button->setTag(i);
        button->setImage(combinationImage("addHeroUp"));
        button->setImage(combinationImage("addHeroDown"), kit::ControlState::Highlighted);
        // The target is weak, so the button, which the panel owns, does not keep the panel alive
        // in a cycle.
        button->addTarget(
            kit::weak(this), &QZCombinationGroupView::touchHeros, kit::ControlEvent::TouchUpInside);
        // Centred in the button: 9 + 33 + 9 = 51. It is hidden at first, which leaves the add
        // image visible.
        auto picture = kit::RemoteImageView::create({9, 9, 33, 33});
        picture->setHidden(true);
        // The tap belongs to the slot under the picture.
        picture->setUserInteractionEnabled(false);
        button->addSubview(picture);
        mutArray_images.push_back(std::move(picture));
        addSubview(button);
        mutArray_buttons.push_back(std::move(button));
    }
}

// Walks the slots rather than the cards, so each slot is either filled or cleared and cards beyond
// the fifth are ignored. With two cards, slots 2 to 4 are cleared. A null card counts as an empty
// slot.
void QZCombinationGroupView::resetWithArray(
    const std::vector<std::shared_ptr<QZHeroAppElement>>& team) {
    for (std::size_t i = 0; i < mutArray_images.size(); ++i) {
        const auto& picture = mutArray_images[i];
        const auto card = i < team.size() ? team[i] : nullptr;
        if (card) {
            picture->setImageUrl(card->imageLittleUrl);
            picture->setHidden(false);
        } else {
            // An emptied slot never shows a late picture of the card it held.
            picture->reset();
            picture->setHidden(true);
        }
    }
}

// Changes nothing itself; without a living delegate the tap is dropped.
void QZCombinationGroupView::touchHeros(kit::Button& sender) {
    if (auto answer = delegate.lock()) {
        answer->touchHerosWithButton(sender, *this);
    }
}
