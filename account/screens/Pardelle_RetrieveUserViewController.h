#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>

// "找回账号": the server mails the account name to the bound address. Main thread.
class Pardelle_RetrieveUserViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_RetrieveUserViewController> create();

    std::weak_ptr<kit::TextField> theEmailTextField;

    void nextStep(kit::Button& sender);

protected:
    Pardelle_RetrieveUserViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endRetrieve(const Reply& reply);
};
