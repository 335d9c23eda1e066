/*
 * Shows the account name and the bound address and opens the screen that binds or changes it.
 * hasEmail decides the text of the address line, the button's title and the screen that login
 * opens. setEmailText updates the record and redraws the line, while the title is chosen in
 * viewWillAppear.
 */
#include "account/screens/Pardelle_UserEmailViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/Pardelle_BindEmailViewController.h"
#include "account/screens/Pardelle_UnBindEmailViewController.h"
#include "account/screens/Pardelle_UserSafetyViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <algorithm>
#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

std::shared_ptr<kit::Label> pageLabel(const kit::Rect& frame, const std::string& line) {
    auto label = kit::Label::create(frame);
    label->setText(line);
    label->setFont(kit::Font::systemFont(16));
    label->setNumberOfLines(0);
    return label;
}

// An absent address and an empty one both mean that nothing is bound. showEmail dereferences
// theDescEmail only after this test.
bool hasEmail(const Pardelle_Element& element) {
    return element.theDescEmail && !element.theDescEmail->empty();
}

}  // namespace

std::shared_ptr<Pardelle_UserEmailViewController> Pardelle_UserEmailViewController::create(
    std::shared_ptr<Pardelle_Element> element) {
    std::shared_ptr<Pardelle_UserEmailViewController> self(new Pardelle_UserEmailViewController);
    self->theElement = element ? std::move(element) : Pardelle_Element::create();
    return self;
}

void Pardelle_UserEmailViewController::addDetailView() {
    addCloseButton();
    DisplayView->addSubview(Pardelle_UserSafetyViewController::safetyTitle(offsetx));
    DisplayView->addSubview(pageLabel({offsetx + 30, 100, 230, 17},
                                      text("账户名 : ") + theElement->userName.value_or("")));
    auto rule = kit::View::create({offsetx + 30, 131, 230, 0.5});
    rule->setBackgroundColor(kit::Color::fromRGB255(153, 153, 153));
    DisplayView->addSubview(std::move(rule));
    DisplayView->addSubview(pageLabel({offsetx + 30, 149, 230, 17}, text("绑定邮箱")));
    // Ends inside the panel, so a long address is shortened rather than cut off at its edge.
    const double emailWidth = std::min(230.0, containerSize().width - (offsetx + 100) - 10);
    // With offsetx 0 and a container 320 wide, the width is min(230, 320 - 100 - 10) = 210; at 400
    // wide the limit of 230 applies.
    auto email = pageLabel({offsetx + 100, 149, emailWidth, 17}, "");
    email->setNumberOfLines(1);
    email->setLineBreakMode(kit::LineBreakMode::TruncateTail);
    // Stored before the move below, which can leave the local pointer empty; the weak member would
    // then refer to nothing.
    theEmailLabel = email;
    DisplayView->addSubview(std::move(email));
    // showEmail finds the label through the weak member, so it has to run after the label is
    // stored there and added to DisplayView.
    showEmail();

    auto action = primaryButton({offsetx + 30, 183, 240, 50}, "立即绑定邮箱");
    action->addTarget(kit::weak(this),
                      &Pardelle_UserEmailViewController::login,
                      kit::ControlEvent::TouchUpInside);
    theSubButton = action;
    DisplayView->addSubview(std::move(action));
}

void Pardelle_UserEmailViewController::viewWillAppear(bool animated) {
    Pardelle_BeanViewController::viewWillAppear(animated);
    if (auto button = theSubButton.lock()) {
        // The record is shared with the screens opened from here and may have changed meanwhile,
        // so the title is chosen again on each appearance. The one given in addDetailView is only
        // a starting value.
        button->setTitle(text(hasEmail(*theElement) ? "更改绑定邮箱" : "立即绑定邮箱"));
    }
}

void Pardelle_UserEmailViewController::setEmailText(const std::optional<std::string>& email) {
    theElement->theDescEmail = email;
    showEmail();
}

void Pardelle_UserEmailViewController::showEmail() {
    const auto label = theEmailLabel.lock();
    // Before the page is built there is no label. setEmailText then only changes the record, and
    // addDetailView shows the new value later.
    if (!label) {
        return;
    }
    if (hasEmail(*theElement)) {
        label->setText(": " + *theElement->theDescEmail);
        label->setTextColor(kit::Color::black());
    } else {
        label->setText(text("( 无 )"));
        label->setTextColor(kit::Color::red());
    }
}

void Pardelle_UserEmailViewController::login(kit::Button&) {
    endEditing();
    // The choice follows the record at the moment of the tap, not the title on the button.
    if (hasEmail(*theElement)) {
        pushScreen(Pardelle_UnBindEmailViewController::create(theElement));
        return;
    }
    auto bind = Pardelle_BindEmailViewController::create(theElement);
    bind->setTheTitle(text("账户安全-绑定邮箱"));
    pushScreen(std::move(bind));
}
