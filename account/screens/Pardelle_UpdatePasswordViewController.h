#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <string>

// The password reset's last step: the new password twice; the flow then returns to its first
// step. Main thread.
class Pardelle_UpdatePasswordViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_UpdatePasswordViewController> create(std::string username,
                                                                         std::string email,
                                                                         std::string vcode);

    std::string theUserName;
    std::string theEmail;
    std::string theVcode;
    std::weak_ptr<kit::TextField> thePasswordTextFiled;
    std::weak_ptr<kit::TextField> therePasswordTextFiled;

    void nextStep(kit::Button& sender);
    // Back to the first step of the reset, never to the second.
    void backView(kit::Button& sender) override;

protected:
    Pardelle_UpdatePasswordViewController() = default;

    // Pardelle_BeanViewController:
    void addDetailView() override;

private:
    void endRetrieve(const Reply& reply);
    // Pops back to the first step; closes the module when the stack holds none.
    void returnToFirstStep();
};
