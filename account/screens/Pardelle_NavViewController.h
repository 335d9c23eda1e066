#pragma once

#include "account/AccountEntry.h"
#include "account/screens/AccountPanel.h"
#include "kit/foundation/NotificationCenter.h"

#include <memory>
#include <string>

struct Pardelle_NavViewControllerDelegate;

// Posted by the login and registration screens with the user's record, and by the login screen
// after a failed attempt (no object); the login container observes both.
inline constexpr const char* kPardelle_NSNotificationCenterSucessLogin =
    "Pardelle_NSNotificationCenterSucessLogin";
inline constexpr const char* kPardelle_NSNotificationCenterFailLogin =
    "Pardelle_NSNotificationCenterFailLogin";

// The login container: the account panel with the login screen at its root, turning the login
// notifications into delegate callbacks. Main thread.
class Pardelle_NavViewController : public AccountPanel, public AccountEntry {
public:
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
    void showView() override { AccountPanel::showView(); }

protected:
    Pardelle_NavViewController() = default;
    void initdirection(int direction,
                       bool autoLogin,
                       const std::string& client_id,
                       const std::string& client_secret);

    // AccountPanel:
    void tellClosing() override;

private:
    void loginSucess(const kit::Notification& notification);
    void loginFinal(const kit::Notification& notification);

    std::weak_ptr<Pardelle_NavViewControllerDelegate> m_navDelegate;
    kit::Observation m_sucessLogin;
    kit::Observation m_failLogin;
};
