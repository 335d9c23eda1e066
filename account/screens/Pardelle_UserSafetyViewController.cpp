/*
 * Asks for the account name and password again before the e-mail settings open. addDetailView
 * fills in the remembered name, login checks the form of both entries and sends them, and endLogin
 * turns the reply into a user record for the e-mail page. That page gets its user id and address
 * from this record, so it opens only after a successful reply.
 */
#include "account/screens/Pardelle_UserSafetyViewController.h"

#include "account/AccountReply.h"
#include "account/Pardelle_AppUtil.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_UserEmailViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_UserSafetyViewController> Pardelle_UserSafetyViewController::create() {
    return std::shared_ptr<Pardelle_UserSafetyViewController>(
        new Pardelle_UserSafetyViewController);
}

// Static, so the caller passes its own offsetx. Each call builds a new label, and the two pages
// that use it do not share one view.
std::shared_ptr<kit::Label> Pardelle_UserSafetyViewController::safetyTitle(double offsetx) {
    auto title = kit::Label::create({offsetx, 25, 300, 18});
    title->setText(text("账号安全"));
    title->setFont(kit::Font::systemFont(18));
    title->setTextColor(kit::Color::fromRGB255(102, 102, 102));
    title->setTextAlignment(kit::TextAlignment::Center);
    return title;
}

void Pardelle_UserSafetyViewController::addDetailView() {
    addCloseButton();
    DisplayView->addSubview(safetyTitle(offsetx));

    auto hint = kit::Label::create({offsetx + 45, 99, 200, 45});
    hint->setText(text("为了保证您的账户安全请检验当前账户的密码"));
    hint->setFont(kit::Font::systemFont(17));
    hint->setTextColor(kit::Color::fromRGB255(153, 153, 153));
    hint->setNumberOfLines(0);
    hint->setTextAlignment(kit::TextAlignment::Center);
    DisplayView->addSubview(std::move(hint));

    // The fields come back in the order of the rows listed here, the name at 0 and the password at
    // 1. The indexes below depend on that order, so a swapped row needs swapped indexes.
    const auto fields =
        addInputPanel({offsetx + 30, 166, 240, 90},
                      {{"用户名", "请输入用户名", false}, {"密   码", "请输入密码", true}},
                      65);
    // Only the name is filled in, and only if one is stored. The password has to be typed each
    // time.
    if (const auto stored = AccountLoginMemory::userName()) {
        fields[0]->setText(*stored);
    }
    userTextField = fields[0];
    passwordTextField = fields[1];

    auto submit = primaryButton({offsetx + 30, 285, 240, 50}, "进入密保设置");
    submit->addTarget(kit::weak(this),
                      &Pardelle_UserSafetyViewController::login,
                      kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(submit));
}

void Pardelle_UserSafetyViewController::login(kit::Button&) {
    endEditing();
    const auto nameField = userTextField.lock();
    const auto passwordField = passwordTextField.lock();
    const std::string name = nameField ? nameField->text() : std::string();
    const std::string password = passwordField ? passwordField->text() : std::string();
    // These two checks look at the form of the entries alone; whether they belong to an account is
    // for the server to say.
    if (!Pardelle_AppUtil::validateNickname(name)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    if (!Pardelle_AppUtil::validatePassword(password)) {
        showMessage(text("请输入正确的密码!"));
        return;
    }
    (void)startRequest(
        [name, password] {
            return AccountRequest::uidWithoutRemember(AccountSigning::current(), name, password);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            // If the player closes the panel before the reply comes, the screen may be gone;
            // endLogin then does not run and no page is pushed.
            if (auto self = weak.lock()) {
                self->endLogin(reply);
            }
        });
}

void Pardelle_UserSafetyViewController::endLogin(const Reply& reply) {
    // A success without a user id is no login: the e-mail requests name their user by it.
    if (reportFailure(AccountReply::loginOutcome(reply), reply)) {
        // Runs for whatever reportFailure reports, so a failed request clears the remembered
        // success just as a wrong password does.
        AccountLoginMemory::forgetSuccess();
        return;
    }
    showSuccess(text("登录成功"));
    // The reply can be dereferenced here because a missing one has to count as a failure above.
    // The new record is then shared by the e-mail page and the screens it opens.
    pushScreen(Pardelle_UserEmailViewController::create(AccountReply::userRecord(*reply)));
}
