/*
 * Has a code mailed for the account being reset and lets the server check it. The name comes in
 * through setTheUserName; nextStep sends it with the typed address, endRetrieve frees the second
 * button, vilidateCode sends the address with the code, and endVilidate hands all three values to
 * the new-password screen. The code check itself carries no name, so the name is used in the first
 * request and then in the last step.
 */
#include "account/screens/Pardelle_ValidateViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/Pardelle_UpdatePasswordViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

// The name is not a parameter, so the caller has to set it before the first code request;
// otherwise nextStep checks an empty name.
std::shared_ptr<Pardelle_ValidateViewController> Pardelle_ValidateViewController::create() {
    return std::shared_ptr<Pardelle_ValidateViewController>(new Pardelle_ValidateViewController);
}

void Pardelle_ValidateViewController::setTheUserName(std::string name) {
    m_theUserName = std::move(name);
    // Works before and after the page is built. Without a label only the member changes, and
    // addDetailView reads it when it creates the line.
    if (auto line = m_accountLine.lock()) {
        line->setText(text("当前账号:") + m_theUserName);
    }
}

void Pardelle_ValidateViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("找回密码"));
    // This step keeps its fixed x positions on a tablet too.
    auto line = hintLabel({0, 88, 300, 17}, "");
    // Only the fixed prefix goes through the translation; the account name is appended as it is.
    line->setText(text("当前账号:") + m_theUserName);
    m_accountLine = line;
    DisplayView->addSubview(std::move(line));
    theEmailTextField = addInputBox({30, 132, 240, 44}, "请输入需要绑定邮箱");
    auto push = primaryButton({30, 197, 240, 50}, "获取验证码");
    push->addTarget(kit::weak(this),
                    &Pardelle_ValidateViewController::nextStep,
                    kit::ControlEvent::TouchUpInside);
    thePushEmailButton = push;
    DisplayView->addSubview(std::move(push));
    theVilidataCodeTextField = addInputBox({30, 267, 240, 44}, "填写验证码");
    auto next = primaryButton({30, 332, 240, 50}, "下一步");
    // Grey until a code request has succeeded, which endRetrieve marks.
    setButtonGreyed(*next, true);
    next->addTarget(kit::weak(this),
                    &Pardelle_ValidateViewController::vilidateCode,
                    kit::ControlEvent::TouchUpInside);
    theVilidataButton = next;
    DisplayView->addSubview(std::move(next));
}

void Pardelle_ValidateViewController::nextStep(kit::Button& sender) {
    endEditing();
    const auto field = theEmailTextField.lock();
    const std::string email = field ? field->text() : std::string();
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    // The name cannot be edited on this page, but it goes into the request with the address, so it
    // is checked here too.
    if (!Pardelle_AppUtil::validateNickname(m_theUserName)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    (void)startRequest(
        [email, name = m_theUserName] { return AccountRequest::checkEmail(email, name); },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endRetrieve(reply);
            }
        },
        [this, &sender, &field] { startCountdown(sender, field); });
}

void Pardelle_ValidateViewController::endRetrieve(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        // A failure calls the countdown off, so the player can correct the address and ask again
        // at once.
        resetCountdown();
        return;
    }
    showMessage(text("账号信息已发送到邮箱"));
    if (auto next = theVilidataButton.lock()) {
        setButtonGreyed(*next, false);
    }
}

void Pardelle_ValidateViewController::vilidateCode(kit::Button&) {
    endEditing();
    const auto emailField = theEmailTextField.lock();
    const auto codeField = theVilidataCodeTextField.lock();
    const std::string email = emailField ? emailField->text() : std::string();
    const std::string vcode = codeField ? codeField->text() : std::string();
    // The address became editable again if the countdown ended, so it is checked again here.
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    // The code is checked after the address, so with both wrong the player first sees the message
    // about the address.
    if (!Pardelle_AppUtil::validateVerificationCode(vcode)) {
        showMessage(text("请输入正确的验证码!"));
        return;
    }
    (void)startRequest([email, vcode] { return AccountRequest::checkVcode(email, vcode); },
                       [weak = kit::weak(this), email, vcode](const Reply& reply) {
                           if (auto self = weak.lock()) {
                               // The address and code come from the handler's own copies, not from
                               // the fields. If the player edits a field while the request runs,
                               // the next screen still gets the pair that the server accepted.
                               self->endVilidate(reply, email, vcode);
                           }
                       });
}

void Pardelle_ValidateViewController::endVilidate(const Reply& reply,
                                                  const std::string& email,
                                                  const std::string& vcode) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    // The next screen sends the same address and code again with the new password, so both have to
    // be passed on unchanged.
    pushScreen(Pardelle_UpdatePasswordViewController::create(m_theUserName, email, vcode));
}
