/*
 * Creates an account from a name and a twice-typed password and treats success as a login. regist
 * checks the fields and sends the request, and endregist stores the new login, posts the same
 * success notification as the login screen and closes the container. The container's observer then
 * handles both kinds of success alike. A failed registration is reported on this screen and posts
 * nothing.
 */
#include "account/screens/Pardelle_RegisterViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_RegisterViewController> Pardelle_RegisterViewController::create() {
    return std::shared_ptr<Pardelle_RegisterViewController>(new Pardelle_RegisterViewController);
}

void Pardelle_RegisterViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(text("注册账号"));

    const auto fields = addInputPanel({offsetx + 30, 85, 240, 133},
                                      {{"用 户 名", "3-15(字母，数字，中文)", false},
                                       {"输入密码", "6-20(字母，数字)", true},
                                       {"重复密码", "6-20(字母，数字)", true}},
                                      77);
    // The fields come back in the order of the rows above, so reordering the rows means changing
    // these indexes too.
    theUserNameTextField = fields[0];
    thePassWordTextField = fields[1];
    therePasswordTextField = fields[2];

    auto button = primaryButton({offsetx + 30, 239, 240, 50}, "注  册");
    button->addTarget(kit::weak(this),
                      &Pardelle_RegisterViewController::regist,
                      kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(button));
}

// Checks run from the top field down and stop at the first failure, so the user sees one message
// at a time.
void Pardelle_RegisterViewController::regist(kit::Button&) {
    endEditing();
    const auto nameField = theUserNameTextField.lock();
    const auto passwordField = thePassWordTextField.lock();
    const auto repeatField = therePasswordTextField.lock();
    if (!nameField || !passwordField || !repeatField) {
        return;
    }
    const std::string name = nameField->text();
    const std::string password = passwordField->text();
    const std::string repeat = repeatField->text();
    if (!Pardelle_AppUtil::validateNickname(name)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    if (!Pardelle_AppUtil::validatePassword(password)) {
        showMessage(text("请输入正确的密码!"));
        return;
    }
    if (!Pardelle_AppUtil::validatePassword(repeat)) {
        showMessage(text("请输入正确的重复密码!"));
        return;
    }
    // Reached when both entries are well formed, so this message means that two valid passwords
    // differ. From here on one copy is enough, and the repeat is left out of the request.
    if (repeat != password) {
        showMessage(text("两次密码不匹配!"));
        return;
    }
    (void)startRequest(
        [name, password] {
            return AccountRequest::signup(AccountSigning::current(), name, password);
        },
        [weak = kit::weak(this), name, password](const Reply& reply) {
            // If the screen has been closed before the answer comes, nothing is stored or posted.
            if (auto self = weak.lock()) {
                self->endregist(reply, name, password);
            }
        });
}

// The reply may be dereferenced below because reportFailure has already turned back the failed
// ones.
void Pardelle_RegisterViewController::endregist(const Reply& reply,
                                                const std::string& name,
                                                const std::string& password) {
    if (reportFailure(AccountReply::loginOutcome(reply), reply)) {
        return;
    }
    AccountLoginMemory::rememberLogin(name, password);
    // Turns remembering on without asking. The login screen fills in the stored password just when
    // this flag is "1", so without it the password saved above would not appear there.
    kit::Preferences::standard().setString(std::string(kPardelle_Remember), "1");
    showSuccess(text("注册成功"));
    // Posted after the login is stored and before the container closes, so observers see the saved
    // state while the panel is still there.
    kit::NotificationCenter::defaultCenter().post(kPardelle_NSNotificationCenterSucessLogin,
                                                  AccountReply::userRecord(*reply));
    endEditing();
    if (auto container = entry()) {
        container->closeView();
    }
}
