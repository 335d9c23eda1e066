#pragma once

#include "kit/views/NavigationController.h"

#include <memory>
#include <string>

namespace kit {
class View;
}

// The account module's panel: a stack of its screens that slides in from the right over a
// dimmed key window. It stores the client values its opener hands over; while on screen it
// keeps itself alive and lets go when it has closed. The entry containers differ only in their
// root screen, the notifications they turn into callbacks and their delegate. Main thread.
class AccountPanel : public kit::NavigationController {
public:
    static constexpr double kSlideDuration = 0.3;

    ~AccountPanel() override;

    // A second call while shown adds nothing.
    void showView();
    // Tells the delegate, slides the panel out and lets go of it; its touches are off from the
    // start. A second call does nothing.
    void closeView();

    // The dimming backdrop while shown.
    [[nodiscard]] std::shared_ptr<kit::View> bgView() const { return m_bgView.lock(); }

protected:
    AccountPanel() = default;
    // Stores the client values and sizes the panel; `direction` 1, 2 and 3 turn it by a half,
    // three quarters and a quarter turn. The subclass pushes its root screen afterwards, so the
    // root lays itself out in the panel's final size.
    void initPanel(int direction, const std::string& client_id, const std::string& client_secret);
    // The panel starts to close: the delegate's close callback.
    virtual void tellClosing() = 0;

private:
    // The key window keeps it.
    std::weak_ptr<kit::View> m_bgView;
    // Held from creation until the panel has closed.
    std::shared_ptr<AccountPanel> m_selfRetain;
    bool m_closing = false;
};
