#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>

// "找回账号/密码": leads to the account-name retrieval or the password reset. Main thread.
class Pardelle_RetrieveViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_RetrieveViewController> create();

    void registUserName(kit::Button& sender);
    void registPassword(kit::Button& sender);

protected:
    Pardelle_RetrieveViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;
};
