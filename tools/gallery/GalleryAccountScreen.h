#pragma once

#include "account/screens/Pardelle_ChangePasswordNavController.h"
#include "account/screens/Pardelle_UserSafetyNavViewController.h"
#include "kit/views/ViewController.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit
namespace test {
class FakeAccountServer;
}

namespace gallery {

// The account-safety and password-change panels, which none of the app's screens opens, against
// an account server of the page's own in this process: two demonstration accounts with a
// password made for the run and shown here, and the codes the server "mails" shown as they come.
class GalleryAccountScreen : public kit::ViewController,
                             public Pardelle_UserSafetyNavDelegate,
                             public Pardelle_ChangePasswordNavDelegate {
public:
    static constexpr int kStatusTag = 400;
    static constexpr int kMailTag = 401;
    // The first account has an address bound, the second none.
    static constexpr const char* kBoundName = "gallery01";
    static constexpr const char* kUnboundName = "gallery02";

    static std::shared_ptr<GalleryAccountScreen> create();
    ~GalleryAccountScreen() override;

    [[nodiscard]] const std::string& demoPassword() const { return m_password; }
    [[nodiscard]] test::FakeAccountServer& server() { return *m_server; }
    // The panel opened last, while it lives.
    [[nodiscard]] std::shared_ptr<AccountPanel> panel() const { return m_panel.lock(); }

    void safetyTouchDown(kit::Button& sender);
    // The password change for the first account, as if it were logged in.
    void passwordTouchDown(kit::Button& sender);
    void backTouchDown(kit::Button& sender);

    // Pardelle_UserSafetyNavDelegate, Pardelle_ChangePasswordNavDelegate:
    void closeSucess() override;
    // Pardelle_ChangePasswordNavDelegate:
    void updateSucess() override;
    void updateFail(const kit::Json& reply) override;

protected:
    GalleryAccountScreen();

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void showMail(const std::string& email, const std::string& code);

    std::unique_ptr<test::FakeAccountServer> m_server;
    std::string m_password;
    std::string m_boundUserId;
    std::string m_previousServer;
    std::shared_ptr<kit::Label> m_status;
    std::shared_ptr<kit::Label> m_mail;
    std::weak_ptr<AccountPanel> m_panel;
};

}  // namespace gallery
