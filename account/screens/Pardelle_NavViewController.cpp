/*
 * Hosts the login screen in the account panel and passes login results on to a delegate. The
 * screens do not know the delegate: they post notifications, which the observers set up in
 * initdirection turn into calls on it. A success also stores the user's id on the way. The
 * delegate is held weakly, so once it is gone the results are dropped without a call.
 */
#include "account/screens/Pardelle_NavViewController.h"

#include "account/Pardelle_Element.h"
#include "account/Pardelle_NavViewControllerDelegate.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_LoginViewController.h"

#include <utility>

std::shared_ptr<Pardelle_NavViewController> Pardelle_NavViewController::create(
    int direction, bool autoLogin, const std::string& client_id, const std::string& client_secret) {
    std::shared_ptr<Pardelle_NavViewController> self(new Pardelle_NavViewController);
    // Runs after construction because it takes weak references to the object, which need a shared
    // owner to exist already.
    self->initdirection(direction, autoLogin, client_id, client_secret);
    return self;
}

Pardelle_NavViewController::~Pardelle_NavViewController() {
    m_navDelegate.reset();
}

void Pardelle_NavViewController::initdirection(int direction,
                                               bool autoLogin,
                                               const std::string& client_id,
                                               const std::string& client_secret) {
    initPanel(direction, client_id, client_secret);

    auto& center = kit::NotificationCenter::defaultCenter();
    // Observing starts before the login screen is pushed, since that screen may log in by itself
    // as it opens. The callbacks hold the container weakly, so the observations it keeps as
    // members do not keep it alive.
    m_sucessLogin = center.addObserver(kPardelle_NSNotificationCenterSucessLogin,
                                       nullptr,
                                       [weak = kit::weak(this)](const kit::Notification& n) {
                                           if (auto self = weak.lock()) {
                                               self->loginSucess(n);
                                           }
                                       });
    m_failLogin = center.addObserver(kPardelle_NSNotificationCenterFailLogin,
                                     nullptr,
                                     [weak = kit::weak(this)](const kit::Notification& n) {
                                         if (auto self = weak.lock()) {
                                             self->loginFinal(n);
                                         }
                                     });

    // The root comes last, so it lays itself out in the panel's final size.
    pushViewController(Pardelle_LoginViewController::create(autoLogin), false);
}

void Pardelle_NavViewController::setNavDelegate(
    std::weak_ptr<Pardelle_NavViewControllerDelegate> delegate) {
    m_navDelegate = std::move(delegate);
}

void Pardelle_NavViewController::loginFinal(const kit::Notification& notification) {
    // Failure is an optional part of the delegate: one that does not implement LoginFailed is
    // skipped. The user info is the reply the login screen posted.
    if (auto d = kit::answering<Pardelle_NavViewControllerDelegate::LoginFailed>(m_navDelegate)) {
        d->loginFinal(notification.userInfo);
    }
}

void Pardelle_NavViewController::loginSucess(const kit::Notification& notification) {
    // Null if the notification carries no object or one of another type. The id is then not
    // stored, but the delegate is still told of the success, with a null element.
    auto element = std::dynamic_pointer_cast<Pardelle_Element>(notification.object);
    if (element && element->userID) {
        // Stored before the delegate is called, so the id is already saved when its callback runs;
        // the element is moved away in that call and cannot be used after it.
        AccountLoginMemory::rememberUserId(*element->userID);
    }
    if (auto d = m_navDelegate.lock()) {
        d->LoginSucess(std::move(element));
    }
}

void Pardelle_NavViewController::tellClosing() {
    if (auto d = m_navDelegate.lock()) {
        d->closeSucess();
    }
}
