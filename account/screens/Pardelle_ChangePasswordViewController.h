#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <string>

// The password change: the current password and the new one twice; the server sets the new
// one and the outcome goes out as a notification. The password-change container's only screen.
// Main thread.
class Pardelle_ChangePasswordViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_ChangePasswordViewController> create(std::string userid);

    std::weak_ptr<kit::TextField> theCurPasswordTextField;
    std::weak_ptr<kit::TextField> thePassWordTextField;
    std::weak_ptr<kit::TextField> therePasswordTextField;

    [[nodiscard]] const std::string& theUserID() const { return m_theUserID; }

    // The confirm button.
    void regist(kit::Button& sender);

protected:
    Pardelle_ChangePasswordViewController() = default;

    // Pardelle_BeanViewController: the base header without its back button, then the form.
    void addDetailView() override;

private:
    void endrequestupdatePassword(const Reply& reply);

    std::string m_theUserID;
};
