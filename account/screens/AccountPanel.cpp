/*
 * Sizes, turns and slides the account panel, and controls how long it lives. initPanel stores the
 * client values, sets the size and takes a reference to itself; showView puts a backdrop and then
 * the panel in the key window; closeView slides the panel out, removes both and drops the
 * reference when its animation ends. The closing flag is never cleared, so a panel that has been
 * closed cannot be shown again.
 */
#include "account/screens/AccountPanel.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Animation.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"

#include <numbers>

AccountPanel::~AccountPanel() = default;

void AccountPanel::initPanel(int direction,
                             const std::string& client_id,
                             const std::string& client_secret) {
    kit::Preferences::standard().setString(std::string(kPardelle_client_id), client_id);
    AccountSecrets::set(kPardelle_client_secret, client_secret);

    initWithRootViewController(nullptr);
    // This cycle keeps the panel alive without an owner, shown or not, until closeView's
    // completion breaks it.
    m_selfRetain = kit::retain(this);

    double width = 300;
    double height = 528;
    setNavigationBarHidden(true, false);
    const auto& panel = view();
    if (kit::Screen::main().idiom() == kit::UserInterfaceIdiom::Phone) {
        // A view 568 high gives a panel of 508 below system version 7.0 and 528 from it on.
        height = panel->frame().height() - (kit::Screen::main().systemVersion() < 7.0 ? 60 : 40);
    } else {
        width = 444;
    }
    panel->setBackgroundColor(kit::Color::clear());
    // Bounds are set before the turn and in the panel's own axes, so width and height keep their
    // meaning for each direction.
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
}

void AccountPanel::showView() {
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
    // Starts with its left edge on the window's right edge, just out of sight.
    panel->setFrame({bounds.width(), frame.y(), frame.width(), frame.height()});
    window->insertSubviewAbove(panel, *backdrop);
    beginAppearanceTransition(true, true);
    kit::Animation::animate(
        kSlideDuration,
        [&] { panel->setCenter(bounds.center()); },
        [self = kit::retain(this)](bool) { self->endAppearanceTransition(); });
}

void AccountPanel::closeView() {
    if (m_closing) {
        return;
    }
    // Set before the delegate is told, so a closeView call from its callback returns at once.
    m_closing = true;
    const auto& panel = view();
    panel->setUserInteractionEnabled(false);
    tellClosing();
    const auto window = kit::Window::keyWindow();
    const double windowWidth = window ? window->bounds().width() : panel->frame().maxX();
    // A panel closed before it was shown still runs the completion, which drops its
    // self-reference, but gets no appearance calls.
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
