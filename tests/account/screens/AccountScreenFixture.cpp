/*
 * Drives the account screens as a user would, by taps and typing on a home page connected to a
 * fake account server. Tests call openMorePage and pass its result to openLogin, which records the
 * login container that container() and top() then look up. Waiting goes through the home page, so
 * it has to exist whenever settle is called.
 */
#include "tests/account/screens/AccountScreenFixture.h"

#include "account/AccountSecrets.h"
#include "account/screens/Pardelle_LoginViewController.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/views/AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "mycards/screens/QZUserViewController.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

namespace accounttest {

namespace {

// Looks the paths up at each call; the constructor calls it in its body, after the members, store
// among them, are built.
std::unique_ptr<kit::CredentialStore> fileStore() {
    return kit::CredentialStore::createFileStore(kit::Paths::library() / "credentials",
                                                 kit::Paths::configDir() / "credentials.key");
}

}  // namespace

AccountScreens::AccountScreens(hometest::Profile profile,
                               std::unique_ptr<kit::CredentialStore> credentials)
    : server({kClientId, kClientSecret, kIvInfix}) {
    kit::CredentialStore::setSharedForTesting(credentials ? std::move(credentials) : fileStore());
    auto& settings = kit::Settings::shared();
    settings.set("accountServer", server.baseAddress());
    settings.set("account.clientId", kClientId);
    settings.set("account.clientSecret", kClientSecret);
    settings.set("account.ivInfix", kIvInfix);
    // Every request is answered at once or stalled on purpose; the limit only has to outlast a
    // loopback answer on a busy machine (a test of the time-out itself sets a short one).
    settings.set("timeouts.account", 5 * test::kTimeScale);
    // Created last, so that the page finds the credential store and the account settings already
    // in place.
    home = std::make_unique<hometest::HomeScreen>(store, profile);
}

// The order matters. Alerts go first, then held requests are released and get two seconds to
// finish while the home page still exists, since settle runs on it. Only after the page is gone
// are the shared store and the cached secrets reset for the next test.
AccountScreens::~AccountScreens() {
    // Repeats because visibleAlert yields one alert at a time and another may follow it.
    while (auto alert = kit::AlertView::visibleAlert()) {
        alert->dismissWithClickedButtonIndex(0, false);
    }
    server.releaseStalled();
    settle(2);
    home.reset();
    kit::CredentialStore::setSharedForTesting(nullptr);
    AccountSecrets::forgetForTesting();
}

std::shared_ptr<QZUserViewController> AccountScreens::openMorePage() {
    const auto bar = home->screen->topView_main.lock();
    const auto left = bar ? bar->button_left.lock() : nullptr;
    // Uses EXPECT, as ASSERT cannot be used in a function that returns a value; after a failure
    // the caller gets null and has to check for it.
    EXPECT_TRUE(left && home->driver->tap(*left)) << "no left title-bar button";
    settle(0.5);
    auto more =
        std::dynamic_pointer_cast<QZUserViewController>(home->navigation->topViewController());
    EXPECT_TRUE(more) << "the More page is not on top";
    return more;
}

std::shared_ptr<Pardelle_LoginViewController> AccountScreens::openLogin(
    QZUserViewController& more) {
    const auto box = more.button_logout.lock();
    EXPECT_TRUE(box && home->driver->tap(*box)) << "no login box";
    settle(0.5);
    // Kept as a weak pointer, so the fixture does not prolong the container's life. It must be set
    // before top() below, which reads it.
    lastContainer =
        std::dynamic_pointer_cast<Pardelle_NavViewController>(home->personal->navViewController);
    auto login = top<Pardelle_LoginViewController>();
    EXPECT_TRUE(login) << "no login screen";
    return login;
}

std::shared_ptr<Pardelle_NavViewController> AccountScreens::container() const {
    return lastContainer.lock();
}

void AccountScreens::type(kit::TextField& field, const std::string& text) {
    // A failed ASSERT leaves only this function, and the calling test carries on.
    ASSERT_TRUE(home->driver->tap(field));
    // Clears the old text by key presses, the way a user would, so the tap above has to have given
    // the field the focus.
    while (!field.text().empty()) {
        home->driver->backspace();
    }
    home->driver->typeText(text);
}

bool AccountScreens::tapText(std::string_view text) {
    const auto view = home->driver->findByText(text);
    return view && home->driver->tap(*view);
}

std::string AccountScreens::dismissAlert() {
    const auto alert = kit::AlertView::visibleAlert();
    if (!alert) {
        return "";
    }
    // Taken before the click that closes the alert. An alert with an empty message cannot be told
    // from no alert, as both give "".
    std::string message = alert->message();
    alert->clickButtonAtIndex(0);
    settle(0.5);
    return message;
}

// Keeps the order in which the server lists the requests; the result is empty when none has this
// path.
std::vector<test::FakeAccountServer::Request> AccountScreens::requests(
    const std::string& path) const {
    std::vector<test::FakeAccountServer::Request> found;
    for (auto& request : server.requests()) {
        if (request.path == path) {
            found.push_back(std::move(request));
        }
    }
    return found;
}

}  // namespace accounttest
