#pragma once

#include "account/screens/AccountPanel.h"
#include "kit/base/Json.h"
#include "kit/foundation/NotificationCenter.h"

#include <memory>
#include <string>

// Posted by the password-change screen: after a change, and after a failed one with the reply
// (null when none came back); the password-change container observes both.
inline constexpr const char* kPardelle_NSNotificationCenterUpdateSucess =
    "Pardelle_NSNotificationCenterUpdateSucess";
inline constexpr const char* kPardelle_NSNotificationCenterUpdateFail =
    "Pardelle_NSNotificationCenterUpdateFail";

// What the password-change container tells the object that opened it.
struct Pardelle_ChangePasswordNavDelegate {
    virtual ~Pardelle_ChangePasswordNavDelegate() = default;

    // The password was changed; the container closes next.
    virtual void updateSucess() = 0;
    // A change the server refused or never answered, with the reply (null when none).
    virtual void updateFail(const kit::Json& reply) = 0;
    // The container starts to close while this delegate is set.
    virtual void closeSucess() = 0;
};

// The password-change container: the account panel with the password-change screen for one
// user at its root, passing the screen's outcome on to its delegate. Main thread.
class Pardelle_ChangePasswordNavController : public AccountPanel {
public:
    // `direction` as for the login container.
    static std::shared_ptr<Pardelle_ChangePasswordNavController> create(
        int direction,
        const std::string& client_id,
        const std::string& client_secret,
        const std::string& userid);
    ~Pardelle_ChangePasswordNavController() override;

    [[nodiscard]] std::weak_ptr<Pardelle_ChangePasswordNavDelegate> NavDelegate() const {
        return m_navDelegate;
    }
    void setNavDelegate(std::weak_ptr<Pardelle_ChangePasswordNavDelegate> delegate);

protected:
    Pardelle_ChangePasswordNavController() = default;

    // AccountPanel:
    void tellClosing() override;

private:
    void updateSucess(const kit::Notification& notification);
    void updateFail(const kit::Notification& notification);

    std::weak_ptr<Pardelle_ChangePasswordNavDelegate> m_navDelegate;
    kit::Observation m_updateSucess;
    kit::Observation m_updateFail;
};
