/*
 * Builds a bar with a number badge and a clear button, and passes the button's touches to the
 * delegate. Whoever owns the bar supplies the count through updateWithNumber, as the bar does not
 * work it out itself.
 */
#include "mycards/screens/CustomBottomView.h"

#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"
#include "ui/dvkCustomView.h"

#include <string>

std::shared_ptr<CustomBottomView> CustomBottomView::initWithSelectedStycle(const kit::Rect& frame) {
    std::shared_ptr<CustomBottomView> self(new CustomBottomView);
    self->initWithFrame(frame);
    return self;
}

void CustomBottomView::initWithFrame(const kit::Rect& frame) {
    kit::ImageView::initWithFrame(frame);
    setUserInteractionEnabled(true);
    setBackgroundColor(kit::Color::fromRGB255(112, 112, 112));
    auto badge = kit::ImageView::create(bundleImage("images/custom/selectBottomNBg.png"));
    badge->setFrame({10, 3, 32, 32});
    addSubview(std::move(badge));
    // The label spans x 13 to 39 and the badge 10 to 42, so both centre on 26 and the number sits
    // in the middle of the badge.
    label_number = kit::Label::create({13, 2, 26, 32});
    label_number->setFont(kit::Font::boldSystemFont(14));
    label_number->setTextColor(kit::Color::white());
    label_number->setTextAlignment(kit::TextAlignment::Center);
    label_number->setBackgroundColor(kit::Color::clear());
    addSubview(label_number);
    auto clean = kit::ImageView::create(bundleImage("images/edit/bottomClean.png"));
    clean->setFrame({134, 5, 25, 25});
    addSubview(std::move(clean));
    button_clean = kit::Button::create({0, 0, frame.width(), frame.height()});
    // The leading blanks push the title to the right, away from the icon, which ends at x 159.
    button_clean->setTitle("          清空");
    button_clean->titleLabel()->setFont(kit::Font::systemFont(17));
    // The bar owns the button, so an owning reference back would keep both alive.
    button_clean->addTarget(
        kit::weak(this), &CustomBottomView::touched, kit::ControlEvent::TouchUpInside);
    addSubview(button_clean);
    updateWithNumber(0);
}

void CustomBottomView::updateWithNumber(int number) {
    label_number->setText(std::to_string(number));
}

void CustomBottomView::addLeftlineWithPoint(kit::Point point) {
    addSubview(dvkCustomView::CreatLineViewWithPoint(point));
}

void CustomBottomView::touched(kit::Button& sender) {
    // The delegate must also inherit TouchWithButton; one that does not, or that is already gone,
    // gives null and the touch is dropped.
    if (auto answer =
            std::dynamic_pointer_cast<CustomBottomViewDelegate::TouchWithButton>(delegate.lock())) {
        answer->touchWithButton(sender);
    }
}
