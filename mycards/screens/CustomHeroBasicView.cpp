/*
 * Builds the parts the card tiles share and runs their press effect. initWithFrame stacks two
 * pictures, the name, a full-size button and the overlay, then has addRightImageView fill the
 * overlay. A touch starts in touchDown, which notes the time and lowers the picture, and ends
 * either in touchOut or in tapped, which hands the tap to touchDownWithButton before it releases
 * the picture. The picture's y position is itself the record of whether the tile is pressed.
 */
#include "mycards/screens/CustomHeroBasicView.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

constexpr double kPictureWidth = 88;
constexpr double kPictureHeight = 100;
// A tap shorter than this keeps the press on show until it has lasted so long.
constexpr double kShortestPress = 0.1;

}  // namespace

void CustomHeroBasicView::initWithFrame(const kit::Rect& frame,
                                        std::weak_ptr<QZPersonalHerosDataManager> store) {
    kit::View::initWithFrame(frame);
    dataManager = std::move(store);
    setClipsToBounds(true);
    setBackgroundColor(kit::Color::clear());

    imageView_second = kit::RemoteImageView::create(pictureFrame());
    imageView_second->setHidden(true);
    addSubview(imageView_second);
    imageView_main = kit::RemoteImageView::create(pictureFrame());
    addSubview(imageView_main);

    label_name = kit::Label::create({0, 116, frame.width(), 15});
    label_name->setFont(kit::Font::systemFont(14));
    label_name->setTextColor(kit::Color::fromRGB255(219, 219, 219));
    label_name->setTextAlignment(kit::TextAlignment::Center);
    label_name->setBackgroundColor(kit::Color::clear());
    addSubview(label_name);

    button_main = kit::Button::create({0, 0, frame.width(), frame.height()});
    button_main->addTarget(
        kit::weak(this), &CustomHeroBasicView::touchDown, kit::ControlEvent::TouchDown);
    button_main->addTarget(
        kit::weak(this), &CustomHeroBasicView::tapped, kit::ControlEvent::TouchUpInside);
    // A finger dragged off the tile before lifting, or a cancelled touch, ends the press too.
    button_main->addAction(
        kit::weak(this),
        [this](kit::Control&) { touchOut(); },
        kit::ControlEvent::TouchUpOutside | kit::ControlEvent::TouchCancel);
    addSubview(button_main);

    view_editing = kit::View::create({0, 0, frame.width(), frame.height()});
    view_editing->setBackgroundColor(kit::Color::clear());
    // The overlay lies over the button, so it has to let touches through for a tap to reach
    // button_main.
    view_editing->setUserInteractionEnabled(false);
    view_editing->setHidden(true);
    addSubview(view_editing);
    // This virtual call comes last because overrides add to view_editing. It still runs before a
    // subclass's own set-up, so an override can't use views made there.
    addRightImageView();
}

kit::Rect CustomHeroBasicView::pictureFrame() const {
    // Centred across the tile: a width of 106 gives x = (106 - 88) / 2 = 9.
    return {(bounds().width() - kPictureWidth) / 2, kPictureY, kPictureWidth, kPictureHeight};
}

std::shared_ptr<QZPersonalHerosDataManager> CustomHeroBasicView::store() const {
    return dataManager.lock();
}

void CustomHeroBasicView::resetInfoWithElement(const QZHeroAppElement& card) {
    label_name->setText(card.string_name);
    imageView_main->setImageUrl(kit::url::escapeAddress(card.string_imageUrl));
}

void CustomHeroBasicView::touchDown(kit::Button&) {
    // A release still waiting from the last quick tap would lift the picture in the middle of this
    // press.
    m_release.cancel();
    date_main = kit::RunLoop::main().now();
    const kit::Rect frame = imageView_main->frame();
    imageView_main->setFrame({frame.x(), kPressedPictureY, frame.width(), frame.height()});
}

void CustomHeroBasicView::touchOut() {
    m_release.cancel();
    const kit::Rect frame = imageView_main->frame();
    // Only a picture at the pressed height is moved, so a call without a press, or while a slide
    // has the picture elsewhere, changes nothing.
    if (frame.y() == kPressedPictureY) {
        imageView_main->setFrame({frame.x(), kPictureY, frame.width(), frame.height()});
    }
}

bool CustomHeroBasicView::isPressed() const {
    return imageView_main->frame().y() == kPressedPictureY;
}

void CustomHeroBasicView::tapped(kit::Button& sender) {
    // The tap acts at once; only the picture's return may be delayed.
    touchDownWithButton(sender);
    const double held = kit::RunLoop::main().now() - date_main;
    // A tap held for 0.03 s is released 0.07 s later. One held for 0.1 s or more is released at
    // once, as is a tap with date_main still at -1.
    if (date_main >= 0 && held < kShortestPress) {
        m_release = kit::RunLoop::main().schedule(kShortestPress - held, [weak = kit::weak(this)] {
            if (auto self = weak.lock()) {
                self->touchOut();
            }
        });
        return;
    }
    touchOut();
}

void CustomHeroBasicView::touchDownWithButton(kit::Button&) {
}

void CustomHeroBasicView::changeEditView() {
}

void CustomHeroBasicView::addRightImageView() {
    auto mark = kit::ImageView::create(bundleImage("images/custom/selected.png"));
    mark->setFrame({30, 38, 44, 44});
    view_editing->addSubview(std::move(mark));
}
