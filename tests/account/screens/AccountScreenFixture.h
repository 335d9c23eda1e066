#pragma once

#include "account/screens/Pardelle_NavViewController.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/HomeScreenFixture.h"
#include "tests/support/PlayerStoreFixture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Pardelle_LoginViewController;
class Pardelle_NavViewController;
class QZUserViewController;
namespace kit {
class CredentialStore;
class TextField;
}  // namespace kit

namespace accounttest {

// Invented client values shared by the app's settings and the fake account server.
inline constexpr const char* kClientId = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kClientSecret = "fedcba9876543210fedcba9876543210";
inline constexpr const char* kIvInfix = "x7q";

// The home page on its own stores and a fake account server that the account settings point
// at, with a file credential store in the data root (or the one given).
class AccountScreens {
public:
    explicit AccountScreens(hometest::Profile profile = {},
                            std::unique_ptr<kit::CredentialStore> credentials = nullptr);
    ~AccountScreens();
    AccountScreens(const AccountScreens&) = delete;
    AccountScreens& operator=(const AccountScreens&) = delete;

    void settle(double seconds = 0) { home->settle(seconds); }
    // The home page's left title-bar button, then the slide; the More page on top.
    std::shared_ptr<QZUserViewController> openMorePage();
    // The More page's login box, the panel's slide and the account list's load.
    std::shared_ptr<Pardelle_LoginViewController> openLogin(QZUserViewController& more);
    // The container openLogin opened, while it lives.
    [[nodiscard]] std::shared_ptr<Pardelle_NavViewController> container() const;
    // The top screen of the login container, or none.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> top() const;

    // Taps the field and types the text, replacing what it held.
    void type(kit::TextField& field, const std::string& text);
    // Taps the frontmost shown view with this text; false when there is none.
    bool tapText(std::string_view text);
    // The message of the alert on screen, dismissed; "" when none shows.
    std::string dismissAlert();
    // Every request of the path the fake server received.
    [[nodiscard]] std::vector<test::FakeAccountServer::Request> requests(
        const std::string& path) const;

    mycardstest::PlayerStoreFixture store;
    test::FakeAccountServer server;
    std::unique_ptr<hometest::HomeScreen> home;
    std::weak_ptr<Pardelle_NavViewController> lastContainer;
};

template <typename T>
std::shared_ptr<T> AccountScreens::top() const {
    auto entry = container();
    return entry ? std::dynamic_pointer_cast<T>(entry->topViewController()) : nullptr;
}

}  // namespace accounttest
