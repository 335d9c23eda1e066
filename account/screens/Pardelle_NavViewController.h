#pragma once

#include "account/AccountEntry.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/views/NavigationController.h"

#include <memory>
#include <string>

namespace kit {
class View;
}
struct Pardelle_NavViewControllerDelegate;

// Posted by the login and registration screens with the user's record, and by the login screen
// after a failed attempt (no object); the login container observes both.
inline constexpr const char* kPardelle_NSNotificationCenterSucessLogin =
    "Pardelle_NSNotificationCenterSucessLogin";
inline constexpr const char* kPardelle_NSNotificationCenterFailLogin =
    "Pardelle_NSNotificationCenterFailLogin";

// The login container: the account module's stack of screens in a panel that slides in from
// the right over a dimmed key window, the login screen at its root. It stores the client
// values its opener hands over and turns the login notifications into delegate callbacks.
// While on screen it keeps itself alive; it lets go when it has closed. Main thread.
class Pardelle_NavViewController : public kit::NavigationController, public AccountEntry {
public:
    static constexpr double kSlideDuration = 0.3;

    // `direction` 1, 2 and 3 turn the panel by a half, three quarters and a quarter turn.
    static std::shared_ptr<Pardelle_NavViewController> create(int direction,
                                                              bool autoLogin,
                                                              const std::string& client_id,
                                                              const std::string& client_secret);
    ~Pardelle_NavViewController() override;

    [[nodiscard]] std::weak_ptr<Pardelle_NavViewControllerDelegate> NavDelegate() const {
        return m_navDelegate;
    }
    // AccountEntry:
    void setNavDelegate(std::weak_ptr<Pardelle_NavViewControllerDelegate> delegate) override;
    // A second call while shown adds nothing.
    void showView() override;

    // Tells the delegate, slides the panel out and lets go of it; its touches are off from the
    // start. A second call does nothing.
    void closeView();

    // The dimming backdrop while shown.
    [[nodiscard]] std::shared_ptr<kit::View> bgView() const { return m_bgView.lock(); }

protected:
    Pardelle_NavViewController() = default;
    void initdirection(int direction,
                       bool autoLogin,
                       const std::string& client_id,
                       const std::string& client_secret);

private:
    void loginSucess(const kit::Notification& notification);
    void loginFinal(const kit::Notification& notification);

    std::weak_ptr<Pardelle_NavViewControllerDelegate> m_navDelegate;
    // The key window keeps it.
    std::weak_ptr<kit::View> m_bgView;
    // Held from creation until the panel has closed.
    std::shared_ptr<Pardelle_NavViewController> m_selfRetain;
    bool m_closing = false;
    kit::Observation m_sucessLogin;
    kit::Observation m_failLogin;
};
