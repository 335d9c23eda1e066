#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>

class Pardelle_Element;

// Step 1 of changing the bound address: a code goes to the bound address and the server checks
// it; step 2 binds the new address. Main thread.
class Pardelle_UnBindEmailViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_UnBindEmailViewController> create(
        std::shared_ptr<Pardelle_Element> element);

    std::shared_ptr<Pardelle_Element> theElement;
    std::weak_ptr<kit::TextField> theEmailTextField;
    std::weak_ptr<kit::TextField> theVilidataCodeTextField;
    std::weak_ptr<kit::Button> theVilidataButton;
    std::weak_ptr<kit::Button> thePushEmailButton;

    // The code request.
    void nextStep(kit::Button& sender);
    // The code check.
    void bindEmail(kit::Button& sender);

protected:
    Pardelle_UnBindEmailViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endRetrieve(const Reply& reply);
    void endVilidate(const Reply& reply);
};
