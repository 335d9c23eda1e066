/*
 * Shows the three password fields, checks them, sends the change and announces the result. regist
 * runs the checks in a fixed order and stops at the first failure with its message, then
 * startRequest does the work and endrequestupdatePassword receives the reply on the main thread.
 * The outcome leaves as a notification, so this screen needs no link to the container's delegate.
 */
#include "account/screens/Pardelle_ChangePasswordViewController.h"

#include "account/AccountReply.h"
#include "account/Pardelle_AppUtil.h"
#include "account/screens/AccountPanel.h"
#include "account/screens/Pardelle_ChangePasswordNavController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

#include <utility>

namespace {

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

}  // namespace

std::shared_ptr<Pardelle_ChangePasswordViewController>
Pardelle_ChangePasswordViewController::create(std::string userid) {
    std::shared_ptr<Pardelle_ChangePasswordViewController> self(
        new Pardelle_ChangePasswordViewController);
    self->m_theUserID = std::move(userid);
    return self;
}

void Pardelle_ChangePasswordViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    // No way back: only the close button leaves.
    if (auto back = backButton.lock()) {
        back->removeFromSuperview();
    }
    titleLabel->setText(text("修改密码"));
    // The fields reach past the panel's right edge, which does not clip them.
    const auto fields = addInputPanel({offsetx + 30, 85, 240, 133},
                                      {{"当前密码", "6-20(字母，数字)", true},
                                       {"新 密 码", "6-20(字母，数字)", true},
                                       {"重复密码", "6-20(字母，数字)", true}},
                                      77);
    // The indices follow the order of the rows above: current, new, repeated. Reordering the rows
    // means changing these too, or regist would send the wrong field as the current password.
    theCurPasswordTextField = fields[0];
    thePassWordTextField = fields[1];
    therePasswordTextField = fields[2];
    auto confirm = primaryButton({offsetx + 30, 239, 240, 50}, "确 定");
    confirm->addTarget(kit::weak(this),
                       &Pardelle_ChangePasswordViewController::regist,
                       kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(confirm));
}

void Pardelle_ChangePasswordViewController::regist(kit::Button&) {
    endEditing();
    // A field that no longer exists reads as an empty string.
    const auto textOf = [](const std::weak_ptr<kit::TextField>& weakField) {
        const auto field = weakField.lock();
        return field ? field->text() : std::string();
    };
    const std::string current = textOf(theCurPasswordTextField);
    const std::string password = textOf(thePassWordTextField);
    const std::string repeat = textOf(therePasswordTextField);
    if (!Pardelle_AppUtil::validatePassword(password)) {
        showMessage(text("请输入正确的密码!"));
        return;
    }
    if (!Pardelle_AppUtil::validatePassword(repeat)) {
        showMessage(text("请输入正确的重复密码!"));
        return;
    }
    // The current password travels as typed, so it passes the same check.
    if (!Pardelle_AppUtil::validatePassword(current)) {
        showMessage(text("请输入正确的密码!"));
        return;
    }
    // Both entries have passed the format check by now, so this only compares them: "abc123"
    // against "abc124" stops here.
    if (repeat != password) {
        showMessage(text("两次密码不匹配!"));
        return;
    }
    // repeat equals password at this point, so comparing it with the current one covers the new
    // password as well.
    if (repeat == current) {
        showMessage(text("新密码和旧密码不能相同!"));
        return;
    }
    (void)startRequest(
        [current, userId = m_theUserID, password] {
            // Built on the request's own thread from copies taken on the main thread; the fields
            // are not read again.
            return AccountRequest::updatepsw(AccountSigning::current(), current, userId, password);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endrequestupdatePassword(reply);
            }
        });
}

void Pardelle_ChangePasswordViewController::endrequestupdatePassword(const Reply& reply) {
    auto& center = kit::NotificationCenter::defaultCenter();
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        // A missing reply is turned into JSON null, so observers get a value either way. The
        // screen stays open and the player can try again.
        center.post(kPardelle_NSNotificationCenterUpdateFail, nullptr, reply.value_or(nullptr));
        return;
    }
    showSuccess(text("修改成功"));
    // Posted before the panel is closed, so the success is announced ahead of the closing.
    center.post(kPardelle_NSNotificationCenterUpdateSucess);
    endEditing();
    // Outside a container there is no panel to close, and the toast and the notification are all
    // that happens.
    if (auto panel = entry()) {
        panel->closeView();
    }
}
