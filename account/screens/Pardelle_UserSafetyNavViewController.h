#pragma once

#include "account/screens/AccountPanel.h"

#include <memory>
#include <string>

// What the safety container tells the object that opened it.
struct Pardelle_UserSafetyNavDelegate {
    virtual ~Pardelle_UserSafetyNavDelegate() = default;

    // The container starts to close while this delegate is set.
    virtual void closeSucess() = 0;
};

// The safety container: the account panel with the account-safety screen at its root, where a
// logged-in player confirms the password and then binds or changes the account's e-mail
// address. Main thread.
class Pardelle_UserSafetyNavViewController : public AccountPanel {
public:
    // `direction` as for the login container.
    static std::shared_ptr<Pardelle_UserSafetyNavViewController> create(
        int direction, const std::string& client_id, const std::string& client_secret);
    ~Pardelle_UserSafetyNavViewController() override;

    [[nodiscard]] std::weak_ptr<Pardelle_UserSafetyNavDelegate> NavDelegate() const {
        return m_navDelegate;
    }
    void setNavDelegate(std::weak_ptr<Pardelle_UserSafetyNavDelegate> delegate);

protected:
    Pardelle_UserSafetyNavViewController() = default;

    // AccountPanel:
    void tellClosing() override;

private:
    std::weak_ptr<Pardelle_UserSafetyNavDelegate> m_navDelegate;
};
