#pragma once

#include "account/screens/Pardelle_BeanViewController.h"
#include "account/screens/UserTableViewCell.h"
#include "kit/views/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserTableView;

// The login container's root: name and password, the remember and auto-login switches, the
// login button, the links to retrieval and registration, and the drop-down list of the
// accounts the server remembers for this device. Main thread.
class Pardelle_LoginViewController : public Pardelle_BeanViewController,
                                     public kit::TextFieldDelegate::ShouldChangeCharactersInRange,
                                     public kit::TextFieldDelegate::TextFieldShouldClear,
                                     public kit::TableViewDataSource,
                                     public kit::TableViewDelegate,
                                     public kit::TableViewDelegate::HeightForRowAtIndexPath,
                                     public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                                     public UserTableViewCellDelegate,
                                     public UserTableViewCellDelegate::ClickDelete {
public:
    // The password field shows it for an account remembered with its password; it is never
    // sent nor stored.
    static constexpr const char* kRememberedMask = "0000000";

    // `autoLogin`: whether the screen may log in by itself when it opens.
    static std::shared_ptr<Pardelle_LoginViewController> create(bool autoLogin);

    std::weak_ptr<kit::TextField> userTextField;
    std::weak_ptr<kit::TextField> passwordTextField;
    bool autoLogin = true;
    std::shared_ptr<UserTableView> userTableView;
    // The remembered accounts in the server's order; rows and deletes go by identity.
    std::vector<std::shared_ptr<const kit::Json>> theArray;
    // The account picked from the list; none while the form holds a typed login.
    std::shared_ptr<const kit::Json> curDic;
    std::weak_ptr<kit::Button> changeButton;
    std::weak_ptr<kit::Button> autoLoginButton;
    std::weak_ptr<Pardelle_AlertView> theAlert;
    std::shared_ptr<kit::Button> theShowButton;

    void changeAutoLogin(kit::Button& sender);
    void changeRemember(kit::Button& sender);
    void login(kit::Button& sender);
    void regist(kit::TapGestureRecognizer& sender);
    void forget(kit::TapGestureRecognizer& sender);
    void changeTableView(kit::Button& sender);
    void selectRow(int row);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath:
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // UserTableViewCellDelegate::ClickDelete: a row no longer in the list does nothing.
    void clickDelete(const std::shared_ptr<const kit::Json>& dic) override;
    // kit::TextFieldDelegate::ShouldChangeCharactersInRange:
    bool shouldChangeCharactersInRange(kit::TextField& textField,
                                       kit::Range range,
                                       const std::string& replacementString) override;
    // kit::TextFieldDelegate::TextFieldShouldClear:
    bool textFieldShouldClear(kit::TextField& textField) override;

protected:
    Pardelle_LoginViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    // Pardelle_BeanViewController:
    void addDetailView() override;
    void keyboardWillShow(const kit::Notification& notification) override;
    void UIKeyboardWillHide(const kit::Notification& notification) override;
    [[nodiscard]] double keyboardAdjustment(const kit::TextField& field) const override;

private:
    void addUserView();
    void endLoad(const Reply& reply);
    // `password` is none for a remembered-account login.
    void endLogin(const Reply& reply,
                  const std::string& name,
                  const std::optional<std::string>& password);
    void setSwitch(kit::Button& button, bool on);
};
