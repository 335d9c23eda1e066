/*
 * Lays out an event row once and refills it for each item it is given. The views and both
 * background pictures are made during creation, and resetWithAppElement later changes just the
 * text, icon and colour to suit the item's kind. The background swaps between its normal and
 * pressed pictures in two ways: with the list's highlight, or through setSelectedDown, which
 * schedules its own return to normal.
 */
#include "home/screens/QZHomeEventTableViewCell.h"

#include "home/QZHomeEventAppElement.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

[[nodiscard]] std::shared_ptr<kit::Image> homeImage(const std::string& name) {
    return bundleImage("images/home/" + name + ".png");
}

[[nodiscard]] std::shared_ptr<kit::Image> stretchedHomeImage(const std::string& name) {
    auto image = homeImage(name);
    // A picture that could not be loaded is passed on as null instead of being stretched.
    return image ? image->stretchable(10, 10) : nullptr;
}

}  // namespace

std::shared_ptr<QZHomeEventTableViewCell> QZHomeEventTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    std::shared_ptr<QZHomeEventTableViewCell> self(new QZHomeEventTableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

void QZHomeEventTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                             std::string reuseIdentifier) {
    dvkLeftDeleteTableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    image_bgUp = stretchedHomeImage("homeEventBGUp");
    image_bgDown = stretchedHomeImage("homeEventBGDown");

    imageview_bg = kit::ImageView::create(kit::Rect{6, 0, 308, 54});
    imageview_bg->setImage(image_bgUp);
    // Added first, so the icon and title lie on top of it.
    contentView()->addSubview(imageview_bg);

    imageview_icon = kit::ImageView::create(kit::Rect{15, 17, 65.5, 21.5});
    contentView()->addSubview(imageview_icon);

    // The icon ends at 80.5 (15 + 65.5), so the title starts 7.5 points after it and ends at 308,
    // inside the background's right edge at 314.
    label_main = kit::Label::create({88, 19, 220, 18});
    label_main->setFont(kit::Font::systemFont(17));
    label_main->setBackgroundColor(kit::Color::clear());
    label_main->setUserInteractionEnabled(false);
    contentView()->addSubview(label_main);
}

void QZHomeEventTableViewCell::resetWithAppElement(std::shared_ptr<QZHomeEventAppElement> element) {
    if (!element) {
        return;
    }
    m_appElement_main = std::move(element);
    bool_canDelete = false;
    label_main->setText(m_appElement_main->string_name);
    // Each branch sets both the icon and the colour, so a reused row keeps nothing of the item it
    // showed before. Kinds without a case of their own share the default look.
    switch (m_appElement_main->type_event) {
        case QZHomeEventAppElement::kRecommendation:
            imageview_icon->setImage(homeImage("recommend"));
            label_main->setTextColor(kit::Color::fromRGB255(24, 193, 255));
            break;
        case QZHomeEventAppElement::kOfficialEvent:
            imageview_icon->setImage(homeImage("actionMain"));
            label_main->setTextColor(kit::Color::fromRGB255(192, 183, 123));
            break;
        default:
            imageview_icon->setImage(homeImage("action"));
            label_main->setTextColor(kit::Color::fromRGB255(116, 206, 0));
            break;
    }
}

void QZHomeEventTableViewCell::setHighlighted(bool highlighted, bool animated) {
    dvkLeftDeleteTableViewCell::setHighlighted(highlighted, animated);
    // The picture changes at once, whatever animated says; that flag goes to the base alone.
    imageview_bg->setImage(highlighted ? image_bgDown : image_bgUp);
}

void QZHomeEventTableViewCell::setSelectedDown() {
    imageview_bg->setImage(image_bgDown);
    // The weak capture means the timer does not keep a discarded row alive, and finds nothing to
    // change if the row is gone when it fires.
    m_pendingSelectedUp = kit::RunLoop::main().schedule(0.1, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->setSelectedUp();
        }
    });
}

void QZHomeEventTableViewCell::setSelectedUp() {
    imageview_bg->setImage(image_bgUp);
}
