#include "account/screens/Pardelle_RegisterViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_AlertView.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

namespace {

const kit::Color kGrey = kit::Color::fromRGB255(153, 153, 153);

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

    auto panel = kit::View::create({offsetx + 30, 85, 240, 133});
    panel->setBackgroundColor(kit::Color::fromRGB255(245, 245, 245));
    panel->setCornerRadius(5);
    panel->setBorderWidth(0.5);
    panel->setBorderColor(kGrey);
    for (const double y : {44.0, 88.0}) {
        auto rule = kit::View::create({0, y, 240, 0.5});
        rule->setBackgroundColor(kGrey);
        panel->addSubview(std::move(rule));
    }
    const char* const titles[] = {"用 户 名", "输入密码", "重复密码"};
    const char* const placeholders[] = {
        "3-15(字母，数字，中文)", "6-20(字母，数字)", "6-20(字母，数字)"};
    std::shared_ptr<kit::TextField> fields[3];
    for (int i = 0; i < 3; ++i) {
        auto label = kit::Label::create({10, 44.0 * i, 100, 44});
        label->setText(text(titles[i]));
        label->setFont(kit::Font::systemFont(15));
        label->setTextColor(kGrey);
        panel->addSubview(std::move(label));
        auto field = kit::TextField::create({77, 44.0 * i, 174, 44});
        field->setFont(kit::Font::systemFont(14));
        field->setTextColor(kit::Color::black());
        field->setDelegate(kit::weak(this));
        field->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
        field->setAutocapitalizationType(kit::AutocapitalizationType::None);
        field->setPlaceholder(text(placeholders[i]));
        field->setSecureTextEntry(i > 0);
        panel->addSubview(field);
        fields[i] = std::move(field);
    }
    DisplayView->addSubview(std::move(panel));
    theUserNameTextField = fields[0];
    thePassWordTextField = fields[1];
    therePasswordTextField = fields[2];

    auto button = primaryButton({offsetx + 30, 239, 240, 50}, "注  册");
    button->addTarget(kit::weak(this),
                      &Pardelle_RegisterViewController::regist,
                      kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(button));
}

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
    if (repeat != password) {
        showMessage(text("两次密码不匹配!"));
        return;
    }
    (void)startRequest(
        [name, password] {
            return AccountRequest::signup(AccountSigning::current(), name, password);
        },
        [weak = kit::weak(this), name, password](const Reply& reply) {
            if (auto self = weak.lock()) {
                self->endregist(reply, name, password);
            }
        });
}

void Pardelle_RegisterViewController::endregist(const Reply& reply,
                                                const std::string& name,
                                                const std::string& password) {
    if (reportFailure(AccountReply::loginOutcome(reply), reply)) {
        return;
    }
    AccountLoginMemory::rememberLogin(name, password);
    kit::Preferences::standard().setString(std::string(kPardelle_Remember), "1");
    auto toast = Pardelle_AlertView::create(Pardelle_AlertView::kSuccess, text("注册成功"));
    theAlertView = toast;
    toast->show();
    toast->autoclose();
    kit::NotificationCenter::defaultCenter().post(kPardelle_NSNotificationCenterSucessLogin,
                                                  AccountReply::userRecord(*reply));
    endEditing();
    if (auto container = entry()) {
        container->closeView();
    }
}
