/*
 * Builds the form that binds an e-mail address and drives it through two requests. nextStep sends
 * a code to the typed address and endRetrieve handles the answer, opening up the submit button;
 * bindEmail then sends address and code together, and endVilidate hands the bound address to the
 * e-mail page and returns there. Both requests run through the base's startRequest, so its lock
 * lets one run at a time. The account comes from theElement, and views are held weakly because
 * DisplayView owns them.
 */
#include "account/screens/Pardelle_BindEmailViewController.h"

#include "account/AccountReply.h"
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountPanel.h"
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

std::shared_ptr<Pardelle_BindEmailViewController> Pardelle_BindEmailViewController::create(
    std::shared_ptr<Pardelle_Element> element) {
    // A null element is replaced by a fresh one, so the handlers can dereference theElement
    // without a check. Its userID may still be unset, in which case the requests carry an empty
    // id.
    std::shared_ptr<Pardelle_BindEmailViewController> self(new Pardelle_BindEmailViewController);
    self->theElement = element ? std::move(element) : Pardelle_Element::create();
    return self;
}

// May be called before the view is built: the title is then only stored, and addDetailView puts it
// on the label later.
void Pardelle_BindEmailViewController::setTheTitle(std::string title) {
    m_theTitle = std::move(title);
    if (titleLabel) {
        titleLabel->setText(m_theTitle);
    }
}

void Pardelle_BindEmailViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(m_theTitle);
    // With offsetx 72 on a tablet the column runs from 102 to 342 in a container 444 wide, which
    // leaves 102 on both sides.
    theEmailTextField = addInputBox({offsetx + 30, 102, 240, 44}, "请输入需要绑定邮箱");
    auto push = primaryButton({offsetx + 30, 167, 240, 50}, "获取验证码");
    push->addTarget(kit::weak(this),
                    &Pardelle_BindEmailViewController::nextStep,
                    kit::ControlEvent::TouchUpInside);
    // The weak member is set before the move into DisplayView, since push is empty afterwards.
    thePushEmailButton = push;
    DisplayView->addSubview(std::move(push));
    theVilidataCodeTextField = addInputBox({offsetx + 30, 236, 240, 44}, "填写验证码");
    auto submit = primaryButton({offsetx + 30, 302, 240, 50}, "提交");
    // Greyed until a code request succeeds; endRetrieve lifts this, and nothing in this class
    // greys it again.
    setButtonGreyed(*submit, true);
    submit->addTarget(kit::weak(this),
                      &Pardelle_BindEmailViewController::bindEmail,
                      kit::ControlEvent::TouchUpInside);
    theVilidataButton = submit;
    DisplayView->addSubview(std::move(submit));
}

void Pardelle_BindEmailViewController::viewWillAppear(bool animated) {
    Pardelle_BeanViewController::viewWillAppear(animated);
    if (titleLabel) {
        titleLabel->setText(m_theTitle);
    }
}

// Validates the address before taking the lock, so a typing mistake costs no request and starts no
// countdown. The countdown callback borrows sender and the local field by reference, so it must
// run before this method returns; the other two callbacks outlive it and hold copies or a weak
// pointer.
void Pardelle_BindEmailViewController::nextStep(kit::Button& sender) {
    endEditing();
    const auto field = theEmailTextField.lock();
    const std::string email = field ? field->text() : std::string();
    const std::string userId = theElement->userID.value_or("");
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return;
    }
    (void)startRequest(
        [userId, email] {
            // Runs off the main thread, so it uses the copied strings and touches no view.
            return AccountRequest::sendVcode(AccountSigning::current(), userId, email);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endRetrieve(reply);
            }
        },
        [this, &sender, &field] { startCountdown(sender, field); });
}

void Pardelle_BindEmailViewController::endRetrieve(const Reply& reply) {
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        // The countdown began with the request, so a failure ends it early and the player can
        // correct the address and ask again.
        resetCountdown();
        return;
    }
    if (auto submit = theVilidataButton.lock()) {
        setButtonGreyed(*submit, false);
    }
}

void Pardelle_BindEmailViewController::bindEmail(kit::Button&) {
    endEditing();
    const auto emailField = theEmailTextField.lock();
    const auto codeField = theVilidataCodeTextField.lock();
    const std::string email = emailField ? emailField->text() : std::string();
    const std::string vcode = codeField ? codeField->text() : std::string();
    const std::string userId = theElement->userID.value_or("");
    // The field is editable again once the countdown has ended, so it is checked again too.
    if (!checkCodeAndEmail(vcode, email)) {
        return;
    }
    (void)startRequest(
        [userId, email, vcode] {
            return AccountRequest::bindEmail(AccountSigning::current(), userId, email, vcode);
        },
        [weak = kit::weak(this)](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endVilidate(reply);
            }
        });
}

void Pardelle_BindEmailViewController::endVilidate(const Reply& reply) {
    // On failure the form stays as it is, and the same code can be submitted again.
    if (reportFailure(AccountReply::outcome(reply), reply)) {
        return;
    }
    showSuccess(text("绑定成功"));
    // Page and container are looked up before anything is popped. If either is absent there is no
    // page to show the address on, so the whole panel closes instead.
    const auto page = emailPage();
    const auto container = navigationController();
    if (!page || !container) {
        if (auto panel = entry()) {
            panel->closeView();
        }
        return;
    }
    // The cast holds because emailPage returns only screens that passed its dynamic_cast. A
    // missing reply counts as a failure and has already returned, so reply has a value here. The
    // text is set before the pop, so the page slides in with the new address.
    std::static_pointer_cast<Pardelle_UserEmailViewController>(page)->setEmailText(
        AccountReply::resultEmail(*reply));
    (void)container->popToViewController(*page, true);
}

// Replaces the base's single-step pop: with a stack of e-mail page, first step, this screen, it
// removes the top two.
void Pardelle_BindEmailViewController::backView(kit::Button&) {
    const auto page = emailPage();
    if (const auto container = navigationController(); page && container) {
        (void)container->popToViewController(*page, true);
    }
}

std::shared_ptr<kit::ViewController> Pardelle_BindEmailViewController::emailPage() const {
    if (const auto container = navigationController()) {
        // Walks from the root upwards, so the first match is the lowest page.
        for (const auto& screen : container->viewControllers()) {
            if (dynamic_cast<const Pardelle_UserEmailViewController*>(screen.get())) {
                return screen;
            }
        }
    }
    return nullptr;
}
