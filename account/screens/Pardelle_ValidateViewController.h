#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}

// The password reset's second step: a code mailed to the bound address (with the resend
// countdown), then the code checked. Main thread.
class Pardelle_ValidateViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_ValidateViewController> create();

    // The account name from the first step; set before the screen is shown.
    [[nodiscard]] const std::string& theUserName() const { return m_theUserName; }
    void setTheUserName(std::string name);

    std::weak_ptr<kit::TextField> theEmailTextField;
    std::weak_ptr<kit::TextField> theVilidataCodeTextField;
    std::weak_ptr<kit::Button> theVilidataButton;
    std::weak_ptr<kit::Button> thePushEmailButton;

    // The code-request button.
    void nextStep(kit::Button& sender);
    // The next button.
    void vilidateCode(kit::Button& sender);

protected:
    Pardelle_ValidateViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endRetrieve(const Reply& reply);
    void endVilidate(const Reply& reply, const std::string& email, const std::string& vcode);

    std::string m_theUserName;
    std::weak_ptr<kit::Label> m_accountLine;
};
