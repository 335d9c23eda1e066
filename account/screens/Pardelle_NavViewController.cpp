#include "account/screens/Pardelle_NavViewController.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/Pardelle_NavViewControllerDelegate.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_LoginViewController.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Animation.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"

#include <numbers>
#include <utility>

std::shared_ptr<Pardelle_NavViewController> Pardelle_NavViewController::create(
    int direction, bool autoLogin, const std::string& client_id, const std::string& client_secret) {
    std::shared_ptr<Pardelle_NavViewController> self(new Pardelle_NavViewController);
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
    kit::Preferences::standard().setString(std::string(kPardelle_client_id), client_id);
    AccountSecrets::set(kPardelle_client_secret, client_secret);

    initWithRootViewController(nullptr);
    m_selfRetain = kit::retain(this);

    double width = 300;
    double height = 528;
    setNavigationBarHidden(true, false);
    const auto& panel = view();
    if (kit::Screen::main().idiom() == kit::UserInterfaceIdiom::Phone) {
        height = panel->frame().height() - (kit::Screen::main().systemVersion() < 7.0 ? 60 : 40);
    } else {
        width = 444;
    }
    panel->setBackgroundColor(kit::Color::clear());
    panel->setBounds({0, 0, width, height});
    // Slides inside the panel stay inside it.
    panel->setClipsToBounds(true);
    switch (direction) {
        case 1:
            panel->setTransform(kit::AffineTransform::rotation(std::numbers::pi));
            break;
        case 2:
            panel->setTransform(kit::AffineTransform::rotation(4.712389));
            break;
        case 3:
            panel->setTransform(kit::AffineTransform::rotation(1.5707964));
            break;
        default:
            break;
    }

    auto& center = kit::NotificationCenter::defaultCenter();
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
    if (auto d = kit::answering<Pardelle_NavViewControllerDelegate::LoginFailed>(m_navDelegate)) {
        d->loginFinal(notification.userInfo);
    }
}

void Pardelle_NavViewController::loginSucess(const kit::Notification& notification) {
    auto element = std::dynamic_pointer_cast<Pardelle_Element>(notification.object);
    if (element && element->userID) {
        AccountLoginMemory::rememberUserId(*element->userID);
    }
    if (auto d = m_navDelegate.lock()) {
        d->LoginSucess(std::move(element));
    }
}

void Pardelle_NavViewController::showView() {
    const auto window = kit::Window::keyWindow();
    if (!window || m_closing || m_bgView.lock()) {
        return;
    }
    const kit::Rect bounds = window->bounds();
    auto backdrop = kit::View::create({0, 0, bounds.width(), bounds.height()});
    backdrop->setBackgroundColor(kit::Color::black());
    backdrop->setAlpha(0.5);
    window->addSubview(backdrop);
    m_bgView = backdrop;

    const auto& panel = view();
    const kit::Rect frame = panel->frame();
    panel->setFrame({bounds.width(), frame.y(), frame.width(), frame.height()});
    window->insertSubviewAbove(panel, *backdrop);
    beginAppearanceTransition(true, true);
    kit::Animation::animate(
        kSlideDuration,
        [&] { panel->setCenter(bounds.center()); },
        [self = kit::retain(this)](bool) { self->endAppearanceTransition(); });
}

void Pardelle_NavViewController::closeView() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    const auto& panel = view();
    panel->setUserInteractionEnabled(false);
    if (auto d = m_navDelegate.lock()) {
        d->closeSucess();
    }
    const auto window = kit::Window::keyWindow();
    const double windowWidth = window ? window->bounds().width() : panel->frame().maxX();
    const bool shown = panel->superviewPointer() != nullptr;
    if (shown) {
        beginAppearanceTransition(false, true);
    }
    kit::Animation::animate(
        kSlideDuration,
        [&] {
            const kit::Rect frame = panel->frame();
            panel->setFrame({windowWidth, frame.y(), frame.width(), frame.height()});
        },
        [self = kit::retain(this), shown](bool) {
            if (auto backdrop = self->m_bgView.lock()) {
                backdrop->removeFromSuperview();
            }
            if (self->view()->superviewPointer() != nullptr) {
                self->view()->removeFromSuperview();
            }
            if (shown) {
                self->endAppearanceTransition();
            }
            // Normally the last reference: the container and its screens go on main.
            self->m_selfRetain.reset();
        });
}
