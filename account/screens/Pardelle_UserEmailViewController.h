#pragma once

#include "account/screens/Pardelle_BeanViewController.h"

#include <memory>
#include <optional>
#include <string>

class Pardelle_Element;

// The bound e-mail page: the account's name and bound address (or "( 无 )" in red), and the
// way to bind one or change it. The record is shared with the screens it opens. Main thread.
class Pardelle_UserEmailViewController : public Pardelle_BeanViewController {
public:
    static std::shared_ptr<Pardelle_UserEmailViewController> create(
        std::shared_ptr<Pardelle_Element> element);

    std::shared_ptr<Pardelle_Element> theElement;
    std::weak_ptr<kit::Label> theEmailLabel;
    std::weak_ptr<kit::Button> theSubButton;

    // A new bound address, none when the account has none.
    void setEmailText(const std::optional<std::string>& email);
    // Opens the binding, or the change when an address is bound.
    void login(kit::Button& sender);

protected:
    Pardelle_UserEmailViewController() = default;

    // Pardelle_BeanViewController: its own header, without a back button.
    void addDetailView() override;
    // kit::ViewController:
    void viewWillAppear(bool animated) override;

private:
    void showEmail();
};
