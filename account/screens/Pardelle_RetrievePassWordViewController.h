#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>

// The password reset's first step: the server checks the account name. Main thread.
class Pardelle_RetrievePassWordViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_RetrievePassWordViewController> create();

    std::weak_ptr<kit::TextField> theUserNameTextField;

    void nextStep(kit::Button& sender);

protected:
    Pardelle_RetrievePassWordViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endRetrieve(const Reply& reply, const std::string& name);
};
