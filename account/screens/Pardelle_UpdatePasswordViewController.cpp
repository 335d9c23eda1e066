/*
 * Takes the new password twice and sends it with the name, address and code from the earlier
 * steps. create stores those three values, and nextStep checks them together with the two typed
 * entries before it starts the request. A successful reply and the back button both end in
 * returnToFirstStep, which leaves the code step behind as well.
 */
#include "account/screens/Pardelle_UpdatePasswordViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "account/screens/Pardelle_RetrievePassWordViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_UpdatePasswordViewController>
Pardelle_UpdatePasswordViewController::create(std::string username,
                                              std::string email,
                                              std::string vcode) {
    std::shared_ptr<Pardelle_UpdatePasswordViewController> self(
        new Pardelle_UpdatePasswordViewController);
    // The three values are stored unchecked. A bad one is noticed only when the player submits, in
    // nextStep.
    self->theEmail = std::move(email);
    self->theVcode = std::move(vcode);
    self->theUserName = std::move(username);
    return self;
}

void Pardelle_UpdatePasswordViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("新密码"));
    DisplayView->addSubview(hintLabel({offsetx, 86, 300, 17}, "请在下面输入您的新密码"));
    auto password = addInputBox({offsetx + 30, 132, 240, 44}, "密码");
    password->setSecureTextEntry(true);
    thePasswordTextFiled = password;
    auto repeat = addInputBox({offsetx + 30, 197, 240, 44}, "重复密码");
    // Both fields hide what is typed, so the player cannot see a slip; the comparison in nextStep
    // is what catches it.
    repeat->setSecureTextEntry(true);
    // Unlike the other boxes, this one keeps a field's own alignment: the text sits at the top.
    repeat->setContentVerticalAlignment(kit::ContentVerticalAlignment::Top);
    therePasswordTextFiled = repeat;
    auto submit = primaryButton({offsetx + 30, 267, 240, 50}, "提交");
    submit->addTarget(kit::weak(this),
                      &Pardelle_UpdatePasswordViewController::nextStep,
                      kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(submit));
}

void Pardelle_UpdatePasswordViewController::nextStep(kit::Button&) {
    endEditing();
    const auto passwordField = thePasswordTextFiled.lock();
    const auto repeatField = therePasswordTextFiled.lock();
    const std::string password = passwordField ? passwordField->text() : std::string();
    const std::string repeat = repeatField ? repeatField->text() : std::string();
    // The checks stop at the first one that fails, so the player sees one message at a time, and
    // the typed entries come before the values carried over.
    if (!Pardelle_AppUtil::validatePassword(password)) {
        showMessage(text("请输入正确密码!"));
        return;
    }
    // The repeat is checked by itself before the comparison, so a badly formed one gets its own
    // message and not the one for two different passwords.
    if (!Pardelle_AppUtil::validatePassword(repeat)) {
        showMessage(text("请输入正确重复密码!"));
        return;
    }
    if (repeat != password) {
        showMessage(text("两次输入密码不同"));
        return;
    }
    // The earlier steps' values go into the raw body too.
    if (!Pardelle_AppUtil::validateNickname(theUserName)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    if (!Pardelle_AppUtil::validateEmail(theEmail)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    if (!Pardelle_AppUtil::validateVerificationCode(theVcode)) {
        showMessage(text("请输入正确的验证码!"));
        return;
    }
    (void)startRequest(
        [name = theUserName, password, email = theEmail, vcode = theVcode] {
            // The lambda works on copies taken at the tap, so later edits to the fields do not
            // change what is sent.
            return AccountRequest::resetpsw(
                AccountSigning::current(), name, password, email, vcode);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endRetrieve(reply);
            }
        });
}

void Pardelle_UpdatePasswordViewController::endRetrieve(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    // The message goes up before the pop below takes this screen off the stack.
    showMessage(text("密码重置成功"));
    returnToFirstStep();
}

void Pardelle_UpdatePasswordViewController::backView(kit::Button&) {
    endEditing();
    returnToFirstStep();
}

void Pardelle_UpdatePasswordViewController::returnToFirstStep() {
    const auto container = navigationController();
    if (container) {
        for (const auto& screen : container->viewControllers()) {
            // The first step is found by its type, so no screen has to hand a pointer to it along.
            // With a stack of chooser, first step, code step and this screen, the pop goes to the
            // second entry and removes the two above it. A null entry would simply not match.
            if (dynamic_cast<const Pardelle_RetrievePassWordViewController*>(screen.get())) {
                (void)container->popToViewController(*screen, true);
                // The loop has to end here because the pop changes the stack it walks. Returning
                // also keeps closeView below from running after a match.
                return;
            }
        }
    }
    // Reached without a container or without a first step in it. If entry() gives nothing either,
    // the screen stays as it is.
    if (auto module = entry()) {
        module->closeView();
    }
}
