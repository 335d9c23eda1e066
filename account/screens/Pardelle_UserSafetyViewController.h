#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>

// The account-safety screen, the safety container's root: the player types the account name
// and password again and the server checks them before the bound e-mail page opens. Main
// thread.
class Pardelle_UserSafetyViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_UserSafetyViewController> create();

    std::weak_ptr<kit::TextField> userTextField;
    std::weak_ptr<kit::TextField> passwordTextField;

    void login(kit::Button& sender);

    // The grey "账号安全" title that this screen and the bound e-mail page share.
    [[nodiscard]] static std::shared_ptr<kit::Label> safetyTitle(double offsetx);

protected:
    Pardelle_UserSafetyViewController() = default;

    // Pardelle_BeanViewController: its own header, without a back button.
    void addDetailView() override;

private:
    void endLogin(const Reply& reply);
};
