/*
 * Builds four parts on top of one another inside a button and switches between them by hiding, so
 * a reset creates and removes no views. initWithFrame has to run before any reset, because
 * showPart touches all four parts. The resets for an item set and for family cards first choose
 * their part, then write texts and picture addresses into views that already exist. Item pictures
 * are found by tag through slot, and the card line is measured and centred anew on each
 * resetWithHeros.
 */
#include "cards/screens/CustomDetailMaterial.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/QZDetailSetElement.h"
#include "cards/QZSetElement.h"
#include "cards/screens/DetailImage.h"
#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"

namespace {

// The widest hero text: the 290 limit in resetWithHeros less the 40 kept for the picture and its
// gaps.
constexpr double kMaxTextWidth = 250;

std::shared_ptr<kit::Label> boldLabel(const kit::Rect& frame, const kit::Color& color) {
    auto label = kit::Label::create(frame);
    label->setFont(kit::Font::boldSystemFont(15));
    label->setTextColor(color);
    label->setBackgroundColor(kit::Color::clear());
    return label;
}

}  // namespace

std::shared_ptr<CustomDetailMaterial> CustomDetailMaterial::create(const kit::Rect& frame) {
    std::shared_ptr<CustomDetailMaterial> self(new CustomDetailMaterial);
    self->initWithFrame(frame);
    return self;
}

void CustomDetailMaterial::initWithFrame(const kit::Rect& frame) {
    kit::Button::initWithFrame(frame);
    addViewsFromHeros();
    addViewsFromMaterial();
    view_upgrade = kit::View::create({0, 0, frame.width(), frame.height()});
    addSubview(view_upgrade);
}

void CustomDetailMaterial::addViewsFromHeros() {
    view_heros = kit::View::create(bounds());
    view_heros->setUserInteractionEnabled(false);
    label_heroName = boldLabel({1, 11, 95, 16}, kit::Color::fromRGB255(162, 162, 162));
    view_heros->addSubview(label_heroName);
    imageview_hero = kit::RemoteImageView::create({8, 6, 28, 28});
    view_heros->addSubview(imageview_hero);
    addSubview(view_heros);
}

void CustomDetailMaterial::addViewsFromMaterial() {
    imageview_material = kit::ImageView::create({8, 0, 290, 43});
    imageview_material->setImage(detailImage("images/detail/rim.png", 20, 20));
    label_mName = boldLabel({1, 11, 95, 16}, kit::Color::fromRGB255(175, 176, 177));
    label_mName->setTextAlignment(kit::TextAlignment::Center);
    imageview_material->addSubview(label_mName);
    for (int k = 0; k < kSlotCount; ++k) {
        // Five pictures 28 wide at a pitch of 34, starting at x 98, 132, 166, 200 and 234; the
        // last ends at 262, inside the 290 of the frame. The tags run from 100 to 104 and are the
        // only handle slot has on them.
        auto slotView = kit::RemoteImageView::create({98 + 34.0 * k, 6, 28, 28});
        slotView->setTag(kFirstSlotTag + k);
        imageview_material->addSubview(std::move(slotView));
    }
    addSubview(imageview_material);

    label_name = boldLabel({8, 14, 290, 16}, kit::Color::white());
    label_name->setTextAlignment(kit::TextAlignment::Center);
    // The text is fixed here, so resetWithNoneInfo only has to show the label.
    label_name->setText("已是最高级");
    addSubview(label_name);
}

void CustomDetailMaterial::showPart(Part part) {
    m_part = part;
    label_name->setHidden(part != Part::NoneInfo);
    view_upgrade->setHidden(part != Part::Upgrade);
    imageview_material->setHidden(part != Part::Material);
    view_heros->setHidden(part != Part::Heros);
}

void CustomDetailMaterial::resetWithNoneInfo() {
    showPart(Part::NoneInfo);
}

void CustomDetailMaterial::resetWithUpgrade() {
    showPart(Part::Upgrade);
}

std::shared_ptr<kit::RemoteImageView> CustomDetailMaterial::slot(int k) const {
    // Null when no view carries the tag or when the view found is of another type; fillSlots skips
    // such a slot.
    return std::dynamic_pointer_cast<kit::RemoteImageView>(
        imageview_material->viewWithTag(kFirstSlotTag + k));
}

void CustomDetailMaterial::fillSlots(
    const std::vector<std::shared_ptr<QZDetailSetElement>>& items) {
    // The loop runs over the slots, not the items, so a sixth item is ignored and an empty list
    // clears all five.
    for (int k = 0; k < kSlotCount; ++k) {
        const auto slotView = slot(k);
        if (!slotView) {
            continue;
        }
        // A slot past the set's end is cleared: it must not keep another set's item.
        if (std::size_t(k) < items.size() && items[std::size_t(k)]) {
            slotView->setImageUrl(items[std::size_t(k)]->string_imageUrl);
        } else {
            slotView->reset();
        }
    }
}

void CustomDetailMaterial::resetMaterialWithElement(const QZSetElement& set) {
    showPart(Part::Material);
    label_mName->setText(set.string_name);
    fillSlots(set.mutArray_detailSetElements);
}

void CustomDetailMaterial::resetMaterialWithName(const std::string& name) {
    showPart(Part::Material);
    label_mName->setText(name);
    fillSlots({});
}

void CustomDetailMaterial::resetWithHeros(const QZHeroAppElement& card, std::int64_t number) {
    showPart(Part::Heros);
    imageview_hero->setImageUrl(kit::url::escapeAddress(card.imageLittleUrl));
    // A '+' in the name selects the gold wording. With 5 stars and 2 cards, "A+" gives
    // "A+5星金龙（2张）" and "A" gives "A5星（2张）".
    const bool gold = card.string_name.find('+') != std::string::npos;
    const std::string text = card.string_name + std::to_string(card.number_star) +
                             (gold ? "星金龙（" : "星（") + std::to_string(number) + "张）";
    label_heroName->setText(text);

    kit::TextStyle style;
    style.font = kit::Font::systemFont(15);
    double t = kit::measureText(text, style, {0, 20}).width;
    if (t + 40 > 290) {
        t = kMaxTextWidth;
    }
    // Centres text and picture as one group of t + 40: the text, a gap of 8, the picture of 28 and
    // 4 to spare. In a box 306 wide with t = 100, x0 is 83, the text ends at 183 and the picture
    // starts at 191.
    const double x0 = (bounds().width() - (t + 40)) / 2;
    const kit::Rect label = label_heroName->frame();
    label_heroName->setFrame({x0, label.y(), t, label.height()});
    const kit::Rect picture = imageview_hero->frame();
    imageview_hero->setFrame({x0 + t + 8, picture.y(), picture.width(), picture.height()});
}
