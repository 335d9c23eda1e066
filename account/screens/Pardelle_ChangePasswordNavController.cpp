/*
 * Relays the outcome of a password change from the screen to whoever opened the container. The
 * screen posts a notification, the observers set up in create receive it, and updateSucess or
 * updateFail calls the delegate, which tellClosing also informs when the panel closes. The
 * delegate is held weakly and locked for each call, so outcomes are dropped quietly once it is
 * gone.
 */
#include "account/screens/Pardelle_ChangePasswordNavController.h"

#include "account/screens/Pardelle_ChangePasswordViewController.h"

#include <utility>

std::shared_ptr<Pardelle_ChangePasswordNavController> Pardelle_ChangePasswordNavController::create(
    int direction,
    const std::string& client_id,
    const std::string& client_secret,
    const std::string& userid) {
    std::shared_ptr<Pardelle_ChangePasswordNavController> self(
        new Pardelle_ChangePasswordNavController);
    // The panel is set up before the root screen is pushed onto it.
    self->initPanel(direction, client_id, client_secret);
    auto& center = kit::NotificationCenter::defaultCenter();
    // The observation is a member of the container, and its callback holds the container weakly; a
    // strong capture would make the container keep itself alive.
    self->m_updateSucess = center.addObserver(kPardelle_NSNotificationCenterUpdateSucess,
                                              nullptr,
                                              [weak = kit::weak(self.get())](const auto& n) {
                                                  if (auto container = weak.lock()) {
                                                      container->updateSucess(n);
                                                  }
                                              });
    self->m_updateFail = center.addObserver(kPardelle_NSNotificationCenterUpdateFail,
                                            nullptr,
                                            [weak = kit::weak(self.get())](const auto& n) {
                                                if (auto container = weak.lock()) {
                                                    container->updateFail(n);
                                                }
                                            });
    // Pushed last, so both observers are in place before the screen can post, and without
    // animation because it is the root.
    self->pushViewController(Pardelle_ChangePasswordViewController::create(userid), false);
    return self;
}

Pardelle_ChangePasswordNavController::~Pardelle_ChangePasswordNavController() {
    m_navDelegate.reset();
}

void Pardelle_ChangePasswordNavController::setNavDelegate(
    std::weak_ptr<Pardelle_ChangePasswordNavDelegate> delegate) {
    // The opener has to keep its own strong reference, as this one does not extend the delegate's
    // life.
    m_navDelegate = std::move(delegate);
}

void Pardelle_ChangePasswordNavController::updateSucess(const kit::Notification&) {
    if (auto d = m_navDelegate.lock()) {
        d->updateSucess();
    }
}

void Pardelle_ChangePasswordNavController::updateFail(const kit::Notification& notification) {
    if (auto d = m_navDelegate.lock()) {
        // userInfo carries the server's reply, or JSON null when none arrived, so the delegate has
        // to allow for both.
        d->updateFail(notification.userInfo);
    }
}

void Pardelle_ChangePasswordNavController::tellClosing() {
    if (auto d = m_navDelegate.lock()) {
        d->closeSucess();
    }
}
