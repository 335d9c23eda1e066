/*
 * Builds the views of a line-up row once, then refills them for each line-up shown. initWithStyle
 * lays out the labels, the lines and six slots, each a picture with a button on top.
 * updateWithElement writes a line-up into those views and keeps it in element_basic, where
 * jumpToViewWithButton later looks up the tapped card. The slot number ties these together: 1 to 6
 * is the button's tag and, as text, the card's key in mutDictionary_main.
 */
#include "mycards/screens/QZRecommendTableViewCell.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Text.h"
#include "kit/base/Url.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "mycards/QZRecommendAppElement.h"
#include "ui/BundleImage.h"
#include "ui/dvkCustomView.h"

#include <cstddef>
#include <utility>

namespace {

// The slot origins in initWithStyle rely on this size. Columns at 40, 128 and 217 leave gaps of 23
// and 24 points; rows at 49 and 138 leave 14, and the lower row ends at 213, above the line at
// 224.
constexpr double kSlotWidth = 65;
constexpr double kSlotHeight = 75;

// The background is clear so that the row's backdrop shows through the text.
[[nodiscard]] std::shared_ptr<kit::Label> makeLabel(const kit::Rect& frame,
                                                    const kit::Font& font,
                                                    const kit::Color& color,
                                                    kit::TextAlignment alignment) {
    auto label = kit::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(kit::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

std::shared_ptr<QZRecommendTableViewCell> QZRecommendTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    std::shared_ptr<QZRecommendTableViewCell> self(new QZRecommendTableViewCell);
    // The views are built only once a shared pointer owns the cell, because addSlot takes a weak
    // reference to it.
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

void QZRecommendTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                             std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    // The backdrop and lines follow the screen's width, while the title and the slots sit at fixed
    // positions.
    const double width = kit::Screen::main().applicationFrame().width();
    const auto& content = contentView();
    // Loaded once per cell and then shared by all its slots without a card.
    m_withoutCard = bundleImage("images/edit/withoutCard.png");

    // Added first, so everything added later lies above it. It spans 5 to 300, which leaves 5
    // points above and below within the 305-point row.
    auto backdrop = kit::ImageView::create({5, 5, width - 10, 295});
    if (auto image = bundleImage("images/edit/recommendBG.png")) {
        backdrop->setImage(image->stretchable(20, 20));
    }
    content->addSubview(std::move(backdrop));

    label_title = makeLabel({7, 14, 295, 18},
                            kit::Font::boldSystemFont(17),
                            kit::Color::fromRGB255(209, 209, 209),
                            kit::TextAlignment::Center);
    content->addSubview(label_title);
    content->addSubview(
        dvkCustomView::CreatRecommendHorizontalLineViewWithFrame({16, 39, width - 32, 1}));

    // Slots run left to right, then down. The number passed here must match the member's place in
    // slotImages and the line-up's key for that slot.
    addSlot(40, 49, 1, imageView1, button1);
    addSlot(128, 49, 2, imageView2, button2);
    addSlot(217, 49, 3, imageView3, button3);
    addSlot(40, 138, 4, imageView4, button4);
    addSlot(128, 138, 5, imageView5, button5);
    addSlot(217, 138, 6, imageView6, button6);

    content->addSubview(
        dvkCustomView::CreatRecommendHorizontalLineViewWithFrame({6, 224, width - 12, 1}));
    auto skillCaption = makeLabel({17, 233, 110, 18},
                                  kit::Font::systemFont(15),
                                  kit::Color::white(),
                                  kit::TextAlignment::Left);
    skillCaption->setText("推荐队长技能:");
    content->addSubview(std::move(skillCaption));
    // The width runs to the screen's right edge: 197 points on a screen 320 wide.
    label_skill = makeLabel({123, 233, width - 123, 18},
                            kit::Font::boldSystemFont(15),
                            kit::Color::fromRGB255(250, 147, 0),
                            kit::TextAlignment::Left);
    content->addSubview(label_skill);

    content->addSubview(
        dvkCustomView::CreatRecommendHorizontalLineViewWithFrame({6, 263, width - 12, 1}));
    auto equipmentCaption = makeLabel({17, 270, 80, 18},
                                      kit::Font::systemFont(15),
                                      kit::Color::white(),
                                      kit::TextAlignment::Left);
    equipmentCaption->setText("推荐出装:");
    content->addSubview(std::move(equipmentCaption));
    label_equipment = makeLabel({90, 270, width - 90, 18},
                                kit::Font::boldSystemFont(15),
                                kit::Color::fromRGB255(46, 121, 226),
                                kit::TextAlignment::Left);
    content->addSubview(label_equipment);
}

// Creates one slot and stores its two views in the members passed by reference. Both views share
// one frame, so the whole picture can be tapped.
void QZRecommendTableViewCell::addSlot(double x,
                                       double y,
                                       int slot,
                                       std::shared_ptr<kit::RemoteImageView>& picture,
                                       std::shared_ptr<kit::Button>& button) {
    const kit::Rect frame{x, y, kSlotWidth, kSlotHeight};
    picture = kit::RemoteImageView::create(frame);
    // The offset keeps picture and button tags apart: slot 3 gives 1003 and 3.
    picture->setTag(1000 + slot);
    contentView()->addSubview(picture);
    // Over the picture, so the tap reaches it.
    button = kit::Button::create(frame);
    // This tag is all that jumpToViewWithButton has to tell which slot was tapped.
    button->setTag(slot);
    // The target is weak because the cell owns the button; a strong one would form a cycle.
    button->addTarget(kit::weak(this),
                      &QZRecommendTableViewCell::jumpToViewWithButton,
                      kit::ControlEvent::TouchUpInside);
    contentView()->addSubview(button);
}

// Slot n is at index n - 1. The pointers do not own the views and are null until initWithStyle has
// run.
std::array<kit::RemoteImageView*, QZRecommendTableViewCell::kSlots>
QZRecommendTableViewCell::slotImages() const {
    return {imageView1.get(),
            imageView2.get(),
            imageView3.get(),
            imageView4.get(),
            imageView5.get(),
            imageView6.get()};
}

std::string QZRecommendTableViewCell::textOrNone(const std::string& text) {
    // The count is in UTF-16 units, so a lone "火" counts 1 and becomes "无", while a single emoji
    // outside the basic plane counts 2 and is kept.
    return kit::text::utf16Length(text) >= 2 ? text : "无";
}

void QZRecommendTableViewCell::updateWithElement(std::shared_ptr<QZRecommendAppElement> element) {
    // Stored even when null, so that a tap on an emptied row finds no card of the previous
    // line-up.
    element_basic = std::move(element);
    const auto slots = slotImages();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const QZHeroAppElement* card = nullptr;
        if (element_basic) {
            // Array index 0 looks up key "1". A missing key and a null card both leave card null,
            // and the slot then shows the empty picture.
            const auto found = element_basic->mutDictionary_main.find(std::to_string(i + 1));
            if (found != element_basic->mutDictionary_main.end()) {
                card = found->second.get();
            }
        }
        if (card) {
            slots[i]->setImageUrl(kit::url::escapeAddress(card->string_imageUrl));
        } else {
            // The previous card's picture may still be on its way: it must not land here.
            slots[i]->reset();
            slots[i]->setImage(m_withoutCard);
        }
    }
    // The title is shown as it is, even when empty; only the two texts below fall back to "无".
    label_title->setText(element_basic ? element_basic->string_name : std::string());
    label_skill->setText(textOrNone(element_basic ? element_basic->string_skill : std::string()));
    label_equipment->setText(
        textOrNone(element_basic ? element_basic->string_citem : std::string()));
}

void QZRecommendTableViewCell::jumpToViewWithButton(kit::Button& sender) {
    // Buttons stay active over empty slots, so a tap without a line-up or a card has to end
    // quietly here or below.
    if (!element_basic) {
        return;
    }
    const auto found = element_basic->mutDictionary_main.find(std::to_string(sender.tag()));
    if (found == element_basic->mutDictionary_main.end() || !found->second) {
        return;
    }
    // The cell does no navigation itself; whoever observes the notice gets the card as its object.
    kit::NotificationCenter::defaultCenter().post(kJumpNotice, found->second);
}

void QZRecommendTableViewCell::prepareForReuse() {
    kit::TableViewCell::prepareForReuse();
    // Only the pictures are reset. The labels and element_basic keep the old line-up until
    // updateWithElement runs, so a reused cell must be updated before it is shown.
    for (auto* slot : slotImages()) {
        slot->reset();
    }
}
