#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <string>

// A new account from a name and a password typed twice; a registration counts as a login.
// Main thread.
class Pardelle_RegisterViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_RegisterViewController> create();

    std::weak_ptr<kit::TextField> theUserNameTextField;
    std::weak_ptr<kit::TextField> thePassWordTextField;
    // Only compared, never sent.
    std::weak_ptr<kit::TextField> therePasswordTextField;

    void regist(kit::Button& sender);

protected:
    Pardelle_RegisterViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endregist(const Reply& reply, const std::string& name, const std::string& password);
};
