/*
 * Builds three layouts of one two-label button. Each factory makes the bare object, gives it a
 * frame and adds the labels through shared helpers, which create a label with default font and
 * colours, store it in its member and attach it. The factory then overrides the defaults its
 * layout does not want, so a helper has to run before its member is used. Except for the origin
 * title, the texts are left for the caller to set.
 */
#include "cards/screens/QZInfoButton.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"

std::shared_ptr<QZInfoButton> QZInfoButton::createComeFromButton(kit::Point point) {
    std::shared_ptr<QZInfoButton> self(new QZInfoButton);
    const double width = kit::Screen::main().applicationFrame().width();
    // On a frame 320 points wide the button is 308 wide, and the info label, ending at 80 + 215 =
    // 295, fits inside. The label's width is fixed and does not follow the screen.
    self->initWithFrame({point.x, point.y, width - 12, 32});
    self->addLabelInfo({80, 0, 215, 32});
    self->addLabelName({13, 0, 80, 32});
    self->label_name->setText("卡牌来源:");
    return self;
}

std::shared_ptr<QZInfoButton> QZInfoButton::createSkillButton(kit::Point point) {
    std::shared_ptr<QZInfoButton> self(new QZInfoButton);
    self->initWithFrame({point.x, point.y, 228, 60});
    self->addLabelInfo({10, 36, 228, 17});
    self->label_info->setTextColor(kit::Color::fromRGB255(176, 176, 176));
    self->addLabelName({10, 8, 228, 18});
    self->label_name->setFont(kit::Font::systemFont(17));
    self->label_name->setTextColor(kit::Color::fromRGB255(255, 174, 0));
    return self;
}

std::shared_ptr<QZInfoButton> QZInfoButton::createJumpHero(kit::Point point) {
    std::shared_ptr<QZInfoButton> self(new QZInfoButton);
    self->initWithFrame({point.x, point.y, 154, 47});
    self->addLabelInfo({0, 28, 97, 17});
    self->label_info->setTextAlignment(kit::TextAlignment::Center);
    // Both labels span x 0 to 97 and are centred, so the two texts share one axis and end just
    // before the picture, which starts at 98.
    self->addLabelName({0, 8, 97, 17});
    self->label_name->setTextAlignment(kit::TextAlignment::Center);
    self->addImageMain();
    return self;
}

void QZInfoButton::addLabelInfo(const kit::Rect& frame) {
    label_info = kit::Label::create(frame);
    label_info->setTextColor(kit::Color::fromRGB255(208, 208, 208));
    label_info->setFont(kit::Font::systemFont(15));
    label_info->setBackgroundColor(kit::Color::clear());
    addSubview(label_info);
}

void QZInfoButton::addLabelName(const kit::Rect& frame) {
    label_name = kit::Label::create(frame);
    label_name->setTextColor(kit::Color::white());
    label_name->setFont(kit::Font::boldSystemFont(15));
    label_name->setBackgroundColor(kit::Color::clear());
    addSubview(label_name);
}

void QZInfoButton::addImageMain() {
    imageview_main = kit::RemoteImageView::create({98, 7, 30, 30});
    addSubview(imageview_main);
}
