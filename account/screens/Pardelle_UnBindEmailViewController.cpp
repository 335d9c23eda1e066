/*
 * Confirms the bound address with a mailed code before a new address may be bound. Two requests
 * run in order: nextStep asks for the code and endRetrieve stores the address the server answered
 * with, then bindEmail sends the code with that stored address and endVilidate opens the binding
 * screen. The record in theElement carries the user id and the addresses through these steps and
 * on to the next screen.
 */
#include "account/screens/Pardelle_UnBindEmailViewController.h"

#include "account/AccountReply.h"
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/Pardelle_BindEmailViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_UnBindEmailViewController> Pardelle_UnBindEmailViewController::create(
    std::shared_ptr<Pardelle_Element> element) {
    std::shared_ptr<Pardelle_UnBindEmailViewController> self(
        new Pardelle_UnBindEmailViewController);
    // A null record is replaced by a new one, because the methods below use theElement without a
    // null check.
    self->theElement = element ? std::move(element) : Pardelle_Element::create();
    return self;
}

void Pardelle_UnBindEmailViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("修改绑定邮箱1/2"));
    auto email = addInputBox({offsetx + 30, 102, 240, 44}, "请输入需要解除邮箱");
    email->setText(theElement->theDescEmail.value_or(""));
    // The address is shown but cannot be edited, so nextStep reads back what the record supplied
    // here. A record without an address gives an empty field.
    email->setUserInteractionEnabled(false);
    theEmailTextField = email;
    auto push = primaryButton({offsetx + 30, 167, 240, 50}, "获取验证码");
    push->addTarget(kit::weak(this),
                    &Pardelle_UnBindEmailViewController::nextStep,
                    kit::ControlEvent::TouchUpInside);
    thePushEmailButton = push;
    DisplayView->addSubview(std::move(push));
    theVilidataCodeTextField = addInputBox({offsetx + 30, 236, 240, 44}, "填写验证码");
    auto next = primaryButton({offsetx + 30, 302, 240, 50}, "下一步");
    // Grey until endRetrieve sees the first successful code request; before that there is no code
    // to type in.
    setButtonGreyed(*next, true);
    next->addTarget(kit::weak(this),
                    &Pardelle_UnBindEmailViewController::bindEmail,
                    kit::ControlEvent::TouchUpInside);
    theVilidataButton = next;
    DisplayView->addSubview(std::move(next));
}

void Pardelle_UnBindEmailViewController::nextStep(kit::Button& sender) {
    endEditing();
    const auto field = theEmailTextField.lock();
    const std::string email = field ? field->text() : std::string();
    const std::string userId = theElement->userID.value_or("");
    // The address goes into the body as it is.
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    (void)startRequest(
        [userId, email] {
            return AccountRequest::unbindEmail(AccountSigning::current(), userId, email);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endRetrieve(reply);
            }
        },
        [this, &sender] { startCountdown(sender, nullptr); });
}

void Pardelle_UnBindEmailViewController::endRetrieve(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        // A failed request ends the countdown early, so the player can ask for a code again
        // without waiting it out.
        resetCountdown();
        return;
    }
    // The reply is dereferenced without a check, so a missing reply has to count as a failure
    // above. The result goes into email, which bindEmail reads; theDescEmail, the address on
    // display, stays as it was.
    theElement->email = AccountReply::resultEmail(*reply);
    if (auto next = theVilidataButton.lock()) {
        setButtonGreyed(*next, false);
    }
}

void Pardelle_UnBindEmailViewController::bindEmail(kit::Button&) {
    endEditing();
    const auto codeField = theVilidataCodeTextField.lock();
    const std::string vcode = codeField ? codeField->text() : std::string();
    // The address the server answered the code request with, not the field's.
    const std::string email = theElement->email.value_or("");
    const std::string userId = theElement->userID.value_or("");
    // Without a server answer the address is an empty string, unless the record came with one.
    // Both values are checked together before anything is sent.
    if (!checkCodeAndEmail(vcode, email)) {
        return;
    }
    (void)startRequest(
        [userId, email, vcode] {
            return AccountRequest::checkUnbind(AccountSigning::current(), userId, email, vcode);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endVilidate(reply);
            }
        });
}

void Pardelle_UnBindEmailViewController::endVilidate(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    auto bind = Pardelle_BindEmailViewController::create(theElement);
    // The title is set before the push, so the second step opens as 2/2 to match the 1/2 here. The
    // bound e-mail page opens the same screen class under another title.
    bind->setTheTitle(text("绑定新邮箱2/2"));
    pushScreen(std::move(bind));
}
