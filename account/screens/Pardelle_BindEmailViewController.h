#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <string>

class Pardelle_Element;

// Binds an address to the account: a code goes to the typed address and the player submits
// it. Serves the first binding and the second step of a change; its opener sets the title.
// Main thread.
class Pardelle_BindEmailViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_BindEmailViewController> create(
        std::shared_ptr<Pardelle_Element> element);

    std::shared_ptr<Pardelle_Element> theElement;
    std::weak_ptr<kit::TextField> theEmailTextField;
    std::weak_ptr<kit::TextField> theVilidataCodeTextField;
    std::weak_ptr<kit::Button> theVilidataButton;
    std::weak_ptr<kit::Button> thePushEmailButton;

    [[nodiscard]] const std::string& theTitle() const { return m_theTitle; }
    void setTheTitle(std::string title);

    // The code request.
    void nextStep(kit::Button& sender);
    // The submit.
    void bindEmail(kit::Button& sender);
    // Back to the bound e-mail page, past a change's first step.
    void backView(kit::Button& sender) override;

protected:
    Pardelle_BindEmailViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;
    // kit::ViewController:
    void viewWillAppear(bool animated) override;

private:
    void endRetrieve(const Reply& reply);
    void endVilidate(const Reply& reply);
    // The bound e-mail page lowest in the stack, or none.
    [[nodiscard]] std::shared_ptr<kit::ViewController> emailPage() const;

    std::string m_theTitle;
};
