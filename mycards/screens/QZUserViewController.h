#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/NotificationCenter.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
class View;
class WebView;
}  // namespace kit
class QZPersonalHerosDataManager;

// The More page: the account box (log in through the account module, or log out), the players'
// chat group with its join link, and the business contact and legal notice. Main thread.
class QZUserViewController : public QZBasicViewController {
public:
    static std::shared_ptr<QZUserViewController> create(
        std::shared_ptr<QZPersonalHerosDataManager> personal);
    ~QZUserViewController() override;

    std::weak_ptr<kit::Button> button_login;
    std::weak_ptr<kit::Button> button_logout;
    std::shared_ptr<kit::View> view_login;
    std::shared_ptr<kit::View> view_logout;
    std::weak_ptr<kit::Label> label_name;
    std::weak_ptr<kit::Button> button_jump;
    // The group's join link from the cached version reply; empty until it has been read.
    std::string string_jumps;
    std::weak_ptr<kit::Label> labelqq;
    // Never shown: it only loads the join link.
    std::shared_ptr<kit::WebView> webview;

    void resetUserInfo();
    // "注销".
    void loginButtonForLogout(kit::Button& sender);
    // The logged-out box.
    void logoutButtonForLogin(kit::Button& sender);
    // The chat-group box.
    void jumpUrl(kit::Button& sender);
    void endAct();

    // QZBasicViewController:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZUserViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void addTopView();
    void addViews();
    void getContact();
    void applyContact(const kit::Json& contact);

    std::shared_ptr<QZPersonalHerosDataManager> m_personalStore;
    kit::Observation m_loginNotice;
    kit::Observation m_logoutNotice;
    kit::Timer m_endActTimer;
};
