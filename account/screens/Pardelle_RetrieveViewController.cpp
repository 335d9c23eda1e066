/*
 * Offers two ways to recover an account and pushes the screen for the one the player taps. The
 * page sends no request and keeps no state of its own: addDetailView wires each button to its
 * handler, and each handler creates a new screen, so input from an earlier visit is not reused.
 */
#include "account/screens/Pardelle_RetrieveViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/Pardelle_RetrievePassWordViewController.h"
#include "account/screens/Pardelle_RetrieveUserViewController.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"

std::shared_ptr<Pardelle_RetrieveViewController> Pardelle_RetrieveViewController::create() {
    return std::shared_ptr<Pardelle_RetrieveViewController>(new Pardelle_RetrieveViewController);
}

void Pardelle_RetrieveViewController::addDetailView() {
    Pardelle_BeanViewController::addDetailView();
    titleLabel->setText(Pardelle_AppUtil::KqLocalizedString("找回账号/密码"));
    auto name = primaryButton({offsetx + 30, 92, 240, 50}, "找回账号");
    name->addTarget(kit::weak(this),
                    &Pardelle_RetrieveViewController::registUserName,
                    kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(name));
    // Both buttons are 50 high. The first ends at 92 + 50 = 142 and this one starts at 172, which
    // leaves a gap of 30.
    auto password = primaryButton({offsetx + 30, 172, 240, 50}, "找回密码");
    password->addTarget(kit::weak(this),
                        &Pardelle_RetrieveViewController::registPassword,
                        kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(password));
}

void Pardelle_RetrieveViewController::registUserName(kit::Button&) {
    pushScreen(Pardelle_RetrieveUserViewController::create());
}

void Pardelle_RetrieveViewController::registPassword(kit::Button&) {
    pushScreen(Pardelle_RetrievePassWordViewController::create());
}
