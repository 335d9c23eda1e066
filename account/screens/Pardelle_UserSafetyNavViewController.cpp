/*
 * Builds the safety panel with its first screen and passes the start of closing on to the
 * delegate. create sets the panel up before it pushes the root screen, without animation. The
 * delegate is held weakly, so its owner may drop it at any time.
 */
#include "account/screens/Pardelle_UserSafetyNavViewController.h"

#include "account/screens/Pardelle_UserSafetyViewController.h"

#include <utility>

std::shared_ptr<Pardelle_UserSafetyNavViewController> Pardelle_UserSafetyNavViewController::create(
    int direction, const std::string& client_id, const std::string& client_secret) {
    std::shared_ptr<Pardelle_UserSafetyNavViewController> self(
        new Pardelle_UserSafetyNavViewController);
    self->initPanel(direction, client_id, client_secret);
    self->pushViewController(Pardelle_UserSafetyViewController::create(), false);
    return self;
}

Pardelle_UserSafetyNavViewController::~Pardelle_UserSafetyNavViewController() {
    m_navDelegate.reset();
}

void Pardelle_UserSafetyNavViewController::setNavDelegate(
    std::weak_ptr<Pardelle_UserSafetyNavDelegate> delegate) {
    m_navDelegate = std::move(delegate);
}

void Pardelle_UserSafetyNavViewController::tellClosing() {
    // The locked pointer keeps the delegate alive during the call; one that is gone or was never
    // set is skipped.
    if (auto d = m_navDelegate.lock()) {
        d->closeSucess();
    }
}
