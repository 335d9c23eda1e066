/*
 * Asks for the bound e-mail address and has the server mail the account name to it. addDetailView
 * builds the page, a tap on its button runs nextStep, and endRetrieve takes the reply. The typed
 * address is the only input; it is read from the field at the tap, so nothing is carried over from
 * one try to the next.
 */
#include "account/screens/Pardelle_RetrieveUserViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/Pardelle_AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_RetrieveUserViewController> Pardelle_RetrieveUserViewController::create() {
    // The constructor is protected, so std::make_shared could not call it; a plain new inside this
    // static member can.
    return std::shared_ptr<Pardelle_RetrieveUserViewController>(
        new Pardelle_RetrieveUserViewController);
}

void Pardelle_RetrieveUserViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("找回账号"));
    DisplayView->addSubview(hintLabel({offsetx, 99, 300, 17}, "通过绑定邮箱找回账号"));
    theEmailTextField = addInputBox({offsetx + 30, 144, 240, 44}, "请输入绑定邮箱");
    auto next = primaryButton({offsetx + 30, 219, 240, 50}, "下一步 ");
    next->addTarget(kit::weak(this),
                    &Pardelle_RetrieveUserViewController::nextStep,
                    kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(next));
}

void Pardelle_RetrieveUserViewController::nextStep(kit::Button&) {
    endEditing();
    const auto field = theEmailTextField.lock();
    // A field that no longer exists reads as an empty string and goes through the same check as
    // typed text.
    const std::string email = field ? field->text() : std::string();
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    (void)startRequest([email] { return AccountRequest::sendName(email); },
                       [weak = kit::weak(this)](const Reply& reply) {
                           // The reply may arrive after the screen is gone. The handler holds the
                           // screen only weakly, so such a reply is dropped.
                           if (auto self = weak.lock()) {
                               self->endRetrieve(reply);
                           }
                       });
}

void Pardelle_RetrieveUserViewController::endRetrieve(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    auto toast =
        Pardelle_AlertView::create(Pardelle_AlertView::kSuccess, text("账号信息已发送到邮箱"));
    theAlertView = toast;
    toast->show();
    toast->autoclose();
}
