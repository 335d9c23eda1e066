/*
 * First step of password recovery: takes an account name, has the server check it and passes it to
 * the validation screen. nextStep refuses a malformed name before any request is made, and
 * endRetrieve moves on when the server's answer is no failure. Nothing is stored on the device
 * here.
 */
#include "account/screens/Pardelle_RetrievePassWordViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/Pardelle_ValidateViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_RetrievePassWordViewController>
Pardelle_RetrievePassWordViewController::create() {
    return std::shared_ptr<Pardelle_RetrievePassWordViewController>(
        new Pardelle_RetrievePassWordViewController);
}

void Pardelle_RetrievePassWordViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("找回密码"));
    DisplayView->addSubview(hintLabel({offsetx, 99, 300, 17}, "输入您的账号"));
    theUserNameTextField = addInputBox({offsetx + 30, 144, 240, 44}, "请输入用户名");
    auto next = primaryButton({offsetx + 30, 219, 240, 50}, "下一步 ");
    next->addTarget(kit::weak(this),
                    &Pardelle_RetrievePassWordViewController::nextStep,
                    kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(next));
}

void Pardelle_RetrievePassWordViewController::nextStep(kit::Button&) {
    endEditing();
    const auto field = theUserNameTextField.lock();
    // A field that is gone counts as an empty name and goes through the same check as typed text.
    const std::string name = field ? field->text() : std::string();
    if (!Pardelle_AppUtil::validateNickname(name)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    (void)startRequest([name] { return AccountRequest::checkName(name); },
                       [weak = kit::weak(this), name](const Reply& reply) {
                           // The name is captured along with the weak reference, so the next
                           // screen gets the name that was checked, even if the field has been
                           // edited since.
                           if (auto self = weak.lock()) {
                               self->endRetrieve(reply, name);
                           }
                       });
}

void Pardelle_RetrievePassWordViewController::endRetrieve(const Reply& reply,
                                                          const std::string& name) {
    // On failure the user stays on this screen and can correct the name and try again.
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    auto next = Pardelle_ValidateViewController::create();
    // Set before the push, so the screen has its account name by the time it is shown.
    next->setTheUserName(name);
    pushScreen(std::move(next));
}
