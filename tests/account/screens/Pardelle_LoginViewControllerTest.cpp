/*
 * Drives the login panel through the real screens against a fake account server. A test builds an
 * AccountScreens, opens the panel, types and taps, then calls settle so that requests and
 * animations can run before it looks at the outcome. Outcomes are read from several places: the
 * requests the server received, the preferences and credential store, the "QZLoginNotice" notices
 * and the state of the More page. Weak pointers to the container and the login screen show that a
 * closed panel is released, which works once the test has dropped its own strong references.
 * Preferences, settings and the screen profile are reached through shared objects, so they have to
 * be set before the step that reads them.
 */
#include "account/screens/Pardelle_LoginViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "account/screens/UserTableView.h"
#include "kit/base/Log.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Settings.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TextField.h"
#include "mycards/screens/QZUserViewController.h"
#include "tests/account/screens/AccountScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using accounttest::AccountScreens;

// The "success" texts of every "QZLoginNotice", in order.
class LoginNotices {
public:
    // The observer captures this, so a LoginNotices has to stay where it was built and must exist
    // before the action whose notices it counts. A notice without a "success" text is recorded as
    // "?", which makes a comparison with "0" or "1" fail instead of passing over it.
    LoginNotices()
        : m_observation(kit::NotificationCenter::defaultCenter().addObserver(
              "QZLoginNotice", nullptr, [this](const kit::Notification& n) {
                  successes.push_back(kit::json::string(n.userInfo, "success").value_or("?"));
                  withUser.push_back(n.object != nullptr);
              })) {}

    // Entry i here and entry i in withUser come from the same notice. A login is expected to give
    // "1" with a user object, a close without one "0" and no object.
    std::vector<std::string> successes;
    std::vector<bool> withUser;

private:
    // Declared last, so both vectors exist before the observer is registered and outlive it when
    // the members are destroyed in reverse order.
    kit::Observation m_observation;
};

// Both fields are held weakly and dereferenced without a check, so the login screen must be alive
// and its view loaded. Calling this again is expected to replace the former text: after "ab",
// typing "player01" has to leave exactly "player01", or the refusal cases would report the wrong
// field.
void typeLogin(AccountScreens& app,
               Pardelle_LoginViewController& login,
               const std::string& name,
               const std::string& password) {
    app.type(*login.userTextField.lock(), name);
    app.type(*login.passwordTextField.lock(), password);
}

TEST(Pardelle_LoginViewController, LogsInFromTheMorePageKeepsTheLoginAndLogsOut) {
    AccountScreens app;
    app.server.addAccount("player01", "secret123");
    LoginNotices notices;
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    // The two views read the other way round from their names: view_login is the part shown while
    // somebody is logged in, view_logout the part shown while nobody is. They swap after the login
    // and swap back after the logout further down.
    EXPECT_TRUE(more->view_login->isHidden());
    EXPECT_FALSE(more->view_logout->isHidden());
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);

    typeLogin(app, *login, "player01", "secret123");
    ASSERT_TRUE(app.tapText("登  录"));
    // Called without a time, settle is long enough for the reply to be handled and short enough
    // for the toast to be still on screen. The full second below is what ends both the toast and
    // the slide.
    app.settle();
    EXPECT_NE(app.home->driver->findByText("登录成功"), nullptr);
    EXPECT_EQ(notices.successes, std::vector<std::string>{"1"});
    EXPECT_EQ(notices.withUser, std::vector<bool>{true});
    ASSERT_TRUE(app.home->personal->element_main);
    EXPECT_EQ(app.home->personal->element_main->userName, "player01");
    EXPECT_FALSE(more->view_login->isHidden());
    EXPECT_TRUE(more->view_logout->isHidden());
    EXPECT_EQ(more->label_name.lock()->text(), "账号：player01");
    // A typed password goes out as a "uid" request. The body is encrypted, so the password is read
    // from the fields the server decrypted.
    const auto sent = app.requests("uid");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].decrypted.at("password"), "secret123");

    // The panel slides out and goes with its screens; the toast fades.
    app.settle(1);
    // The test still holds the login screen at this point, so the check is limited to the
    // container.
    EXPECT_TRUE(app.lastContainer.expired());
    EXPECT_EQ(app.home->driver->findByText("登录成功"), nullptr);
    // Checked again after the slide because closing a panel without a login posts "0". After a
    // login the close must add nothing, so the list stays at the single "1".
    EXPECT_EQ(notices.successes, std::vector<std::string>{"1"});

    // A restart keeps the login.
    auto restarted = app.store.startStore();
    // The new store has nothing but the saved data to work from, so a user here proves the login
    // was written out. The id is compared with the server's own record, not with a copy kept by
    // the screens.
    ASSERT_TRUE(restarted->element_main);
    EXPECT_EQ(restarted->element_main->userName, "player01");
    EXPECT_EQ(restarted->element_main->userID, app.server.account("player01").value().userId);

    // While a user is logged in, this button logs out. The player file "LoginInfo" has to go as
    // well, or the next start would bring the user back.
    ASSERT_TRUE(app.home->driver->tap(*more->button_login.lock()));
    app.settle();
    EXPECT_FALSE(app.home->personal->element_main);
    EXPECT_TRUE(more->view_login->isHidden());
    EXPECT_FALSE(more->view_logout->isHidden());
    EXPECT_FALSE(app.store.playerFile("LoginInfo"));
}

TEST(Pardelle_LoginViewController, ClosingWithoutALoginReportsOneFailureAndLetsGo) {
    AccountScreens app;
    LoginNotices notices;
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    // The screen is watched through a weak pointer and the strong one is given up before the
    // close. Otherwise the test itself would keep the screen alive and the expiry check could not
    // pass.
    const std::weak_ptr<Pardelle_LoginViewController> screen = login;
    login.reset();

    // The temporary from lock() lives until the end of the whole expression, so the screen cannot
    // vanish while its button is being tapped.
    ASSERT_TRUE(app.home->driver->tap(*screen.lock()->closeButton.lock()));
    // A second close during the slide changes nothing.
    app.container()->closeView();
    app.settle(1);
    // Two closes, one notice: the failure is reported once per panel, not once per call.
    EXPECT_EQ(notices.successes, std::vector<std::string>{"0"});
    EXPECT_EQ(notices.withUser, std::vector<bool>{false});
    EXPECT_TRUE(app.lastContainer.expired());
    EXPECT_TRUE(screen.expired());
    // The personal page must also let go of the panel it opened.
    EXPECT_FALSE(app.home->personal->navViewController);
    // The app takes touches again: the backdrop went with the panel.
    EXPECT_FALSE(more->view_logout->isHidden());
    // One subview is the app's own content. A count of two would mean that a backdrop or a panel
    // was left over it.
    EXPECT_EQ(app.home->window->subviews().size(), 1u);
}

TEST(Pardelle_NavViewController, PanelSizeFollowsTheScreenAndTheSystemVersion) {
    // The expected height is the screen height less 40 on 7.0, so 568 gives 528 and 480 gives 440.
    // On 6.1 it is less 80, so 480 gives 400. The width is 300 in all three cases.
    const struct {
        const char* name;
        hometest::Profile profile;
        double height;
    } cases[] = {{"568 points, 7.0", {568, 7.0}, 528},
                 {"480 points, 7.0", {480, 7.0}, 440},
                 {"480 points, 6.1", {480, 6.1}, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountScreens app(c.profile);
        auto more = app.openMorePage();
        ASSERT_TRUE(more);
        auto login = app.openLogin(*more);
        ASSERT_TRUE(login);
        auto container = app.container();
        ASSERT_TRUE(container);
        EXPECT_EQ(container->view()->bounds().width(), 300);
        EXPECT_EQ(container->view()->bounds().height(), c.height);
        // The root laid itself out in the panel's size.
        EXPECT_EQ(login->DisplayView->frame().height(), c.height);
        EXPECT_TRUE(container->view()->clipsToBounds());
        // Centred in the window after the slide.
        EXPECT_EQ(container->view()->center(), app.home->window->bounds().center());
        // A second show adds no second backdrop.
        const auto before = app.home->window->subviews().size();
        container->showView();
        EXPECT_EQ(app.home->window->subviews().size(), before);

        container->closeView();
        // Checked before any settle: touches are cut off as soon as the close starts, not when the
        // slide ends, so nothing on the panel can be tapped on its way out.
        EXPECT_FALSE(container->view()->isUserInteractionEnabled());
        // The local strong references are dropped before the slide is allowed to finish. A screen
        // or container still held here would survive the close and fail the two expiry checks.
        const std::weak_ptr<Pardelle_LoginViewController> screen = login;
        login.reset();
        container.reset();
        more.reset();
        app.settle(1);
        EXPECT_TRUE(app.lastContainer.expired());
        EXPECT_TRUE(screen.expired());
    }
}

}  // namespace

// Every value the account module keeps in the credential store.
std::vector<std::string> storedSecrets() {
    std::vector<std::string> values;
    for (const std::string_view account :
         {kPardelle_UserPassWord, kPardelle_SuccessPassword, kPardelle_client_secret}) {
        // An account with no value is left out, so the result holds between zero and three values
        // and does not tell which account each came from.
        if (auto value = kit::CredentialStore::shared().get(kPardelleCredentialService, account)) {
            values.push_back(*value);
        }
    }
    return values;
}

// Gives null when the row has no cell or a cell of another type, so callers assert the result
// before they use its delete button. The section is fixed at 0.
std::shared_ptr<UserTableViewCell> rowCell(Pardelle_LoginViewController& login, int row) {
    return std::dynamic_pointer_cast<UserTableViewCell>(
        login.userTableView->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
}

TEST(Pardelle_LoginViewController, RemembersAccountsPicksOneAndDeletesOthers) {
    AccountScreens app;
    app.server.addAccount("player01", "secret123");
    app.server.addAccount("player02", "secret456");
    // The server files its remembered accounts under this id. They have to be in place before
    // openLogin, because opening the screen is what sends "getulist".
    const auto uuid = Pardelle_AppUtil::uuid();
    // The last argument tells whether the password is remembered too. player01 has it and player02
    // does not, which decides what picking either one puts in the password field.
    app.server.rememberAccount(uuid, "player01", true);
    app.server.rememberAccount(uuid, "player02", false);
    // A name the module would refuse: never sent back to the server.
    app.server.rememberAccount(uuid, "a&b", true);
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    ASSERT_EQ(app.requests("getulist").size(), 1u);
    ASSERT_EQ(login->theArray.size(), 3u);
    // The first account is picked: remembered with its password, so only the mask shows.
    EXPECT_EQ(login->userTextField.lock()->text(), "player01");
    EXPECT_EQ(login->passwordTextField.lock()->text(),
              Pardelle_LoginViewController::kRememberedMask);
    EXPECT_EQ(kit::Preferences::standard().string(kPardelle_Remember), "1");

    ASSERT_TRUE(app.tapText("登  录"));
    app.settle(1);
    // With the mask untouched there is no password to send, so the login has to go out as "uid2"
    // and not as the "uid" request used for a typed password.
    EXPECT_EQ(app.requests("uid").size(), 0u);
    const auto uid2 = app.requests("uid2");
    ASSERT_EQ(uid2.size(), 1u);
    ASSERT_TRUE(app.home->personal->element_main);
    EXPECT_EQ(app.home->personal->element_main->userName, "player01");
    // The mask is display text. If it reached the credential store, it could later be taken for
    // the account's real password.
    for (const auto& value : storedSecrets()) {
        EXPECT_NE(value, Pardelle_LoginViewController::kRememberedMask);
    }

    // Logged out and back in the login screen: delete two rows.
    ASSERT_TRUE(app.home->driver->tap(*more->button_login.lock()));
    app.settle();
    login = app.openLogin(*more);
    ASSERT_TRUE(login);
    ASSERT_TRUE(app.home->driver->tap(*login->theShowButton));
    app.settle(0.5);
    // Three rows of 44 points make 132; the two-account list in the snapshot test below gives 88
    // in the same way.
    EXPECT_EQ(login->userTableView->frame().height(), 132);
    auto refused = rowCell(*login, 2);
    ASSERT_TRUE(refused);
    // Row 2 is "a&b". Deleting the last row first keeps the other indexes valid: player01,
    // player02, a&b becomes player01, player02, so row 1 is still player02 for the next deletion.
    ASSERT_TRUE(app.home->driver->tap(*refused->deleteButton));
    auto second = rowCell(*login, 1);
    ASSERT_TRUE(second);
    // Twice during the row's fade: one request.
    ASSERT_TRUE(app.home->driver->tap(*second->deleteButton));
    // Calling the handler directly bypasses the touch path. The repeat is therefore stopped by the
    // handler's own guard, whether or not a fading row still takes touches.
    second->clickDelete(*second->deleteButton);
    app.settle(1);
    const auto deleted = app.requests("delname");
    // Two rows were deleted but one request is expected: player02 is removed on the server, while
    // "a&b" leaves the list on the screen alone.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].decrypted.count("Unique"), 1u);
    // The refused name stays remembered on the server: it was never sent.
    EXPECT_EQ(app.server.rememberedNames(uuid), (std::vector<std::string>{"player01", "a&b"}));
    EXPECT_EQ(login->theArray.size(), 1u);
    // Both fields are expected to be empty although player01 is still listed. The deletions clear
    // the form and the stored user name, not just the rows.
    EXPECT_EQ(login->userTextField.lock()->text(), "");
    EXPECT_EQ(login->passwordTextField.lock()->text(), "");
    EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_UserName));
    for (const auto& value : storedSecrets()) {
        EXPECT_NE(value, Pardelle_LoginViewController::kRememberedMask);
    }
}

TEST(Pardelle_LoginViewController, ValidatesBeforeSendingAndStoresOnlyAfterASuccess) {
    AccountScreens app;
    app.server.addAccount("player01", "secret123");
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    // Each row breaks one field and leaves the other valid, so the message shows which check
    // refused it. The bad names are two characters long or hold a space; the bad passwords are
    // five characters long or hold "&" and "=".
    const struct {
        const char* name;
        const char* password;
        const char* message;
    } refused[] = {{"ab", "secret123", "请输入正确的用户名!"},
                   {"player 01", "secret123", "请输入正确的用户名!"},
                   {"player01", "12345", "请输入正确的密码!"},
                   {"player01", "secret&x=1", "请输入正确的密码!"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        typeLogin(app, *login, c.name, c.password);
        ASSERT_TRUE(app.tapText("登  录"));
        app.settle();
        // Dismissing returns the alert's text and also clears the way, so the next round types
        // into the form and not behind an old alert.
        EXPECT_EQ(app.dismissAlert(), c.message);
    }
    EXPECT_EQ(app.requests("uid").size(), 0u);

    // This password passes the local checks, so it reaches the server and is refused there. It
    // accounts for the first of the two "uid" requests counted at the end.
    typeLogin(app, *login, "player01", "wrong999");
    ASSERT_TRUE(app.tapText("登  录"));
    app.settle();
    EXPECT_EQ(app.dismissAlert(), "用户名或密码错误");
    EXPECT_FALSE(app.home->personal->element_main);
    // The name of the last successful login must stay unset after a refusal, since the automatic
    // login depends on a recorded success.
    EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_SuccessUserName));
    EXPECT_EQ(app.top<Pardelle_LoginViewController>(), login);

    // A second tap while the request runs sends nothing more.
    typeLogin(app, *login, "player01", "secret123");
    // The close button merely serves as a sender. The two calls follow each other without a
    // settle, so the first request is still running when the second call arrives.
    login->login(*login->closeButton.lock());
    login->login(*login->closeButton.lock());
    app.settle(1);
    // One request for the wrong password and one for the right one. A third would mean that the
    // repeated call was sent.
    EXPECT_EQ(app.requests("uid").size(), 2u);
    ASSERT_TRUE(app.home->personal->element_main);
}

TEST(Pardelle_LoginViewController, ServerFaultsShowAMessageAndStoreNothing) {
    using Fault = test::FakeAccountServer::Fault;
    const struct {
        const char* name;
        Fault fault;
        const char* message;
    } cases[] = {{"stalled past the time-out", Fault::Stall, "请检查网络"},
                 {"not compressed", Fault::PlainJson, "请检查网络"},
                 {"cut short", Fault::TruncatedGzip, "请检查网络"},
                 {"no code", Fault::CodeMissing, "请检查网络"},
                 {"no user id in the result", Fault::ResultWrongKind, "请检查网络"}};
    // Every fault gets a fresh app and server, so a value left by one case cannot hide or cause a
    // failure in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountScreens app;
        app.server.addAccount("player01", "secret123");
        LoginNotices notices;
        auto more = app.openMorePage();
        ASSERT_TRUE(more);
        auto login = app.openLogin(*more);
        ASSERT_TRUE(login);
        typeLogin(app, *login, "player01", "secret123");
        app.server.setFault(c.fault);
        // The time-out is shortened before the tap that starts the request, so that the settle
        // below reaches it.
        if (c.fault == Fault::Stall) {
            kit::Settings::shared().set("timeouts.account", 1);
        }
        ASSERT_TRUE(app.tapText("登  录"));
        app.settle();
        EXPECT_EQ(app.dismissAlert(), c.message);
        // Called once the alert has been seen, so a stalled reply is let go only after the screen
        // has given up on it. The checks below then also cover a late answer.
        app.server.releaseStalled();
        EXPECT_FALSE(app.home->personal->element_main);
        EXPECT_FALSE(app.store.playerFile("LoginInfo"));
        EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_UserName));
        EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_client_Userid));
        // A failed request posts no notice at all. The "0" notice belongs to closing the panel,
        // and here the login screen stays on top for another try.
        EXPECT_TRUE(notices.successes.empty());
        EXPECT_EQ(app.top<Pardelle_LoginViewController>(), login);
    }
}

// A store that takes nothing, as a locked keyring might.
class RefusingStore : public kit::CredentialStore {
public:
    // Finds nothing even straight after a set, so a secret that is still usable must have been
    // kept in memory.
    std::optional<std::string> get(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    // Refusal is reported through the return value, not by an exception, so it goes unnoticed
    // unless the caller looks at the result.
    bool set(std::string_view, std::string_view, std::string_view) override { return false; }
    bool remove(std::string_view, std::string_view) override { return false; }
};

TEST(Pardelle_LoginViewController, KeepsARefusedSecretInMemoryAndWarnsWithoutIt) {
    // Created before the app, so the capture is already running when the app starts and when the
    // client secret is first offered to the store.
    kit::ScopedLogCapture log;
    AccountScreens app({}, std::make_unique<RefusingStore>());
    app.server.addAccount("player01", "secret123");
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    typeLogin(app, *login, "player01", "secret123");
    ASSERT_TRUE(app.tapText("登  录"));
    app.settle(1);
    // The requests were still signed with the secret.
    ASSERT_TRUE(app.home->personal->element_main);
    // The warning has to name the entry that could not be stored, while neither the client secret
    // nor the typed password may appear in the log.
    EXPECT_TRUE(log.contains("Pardelle_client_secret"));
    EXPECT_FALSE(log.contains(accounttest::kClientSecret));
    EXPECT_FALSE(log.contains("secret123"));
}

TEST(Pardelle_LoginViewController, LogsInByItselfOnlyWhenAllowedAndAfterASuccess) {
    // The columns after the stored password are the expected results: how many "uid" requests go
    // out, and whether the recorded success is still there afterwards.
    const struct {
        const char* name;
        bool containerAllows;
        const char* storedPassword;
        std::size_t requests;
        bool successKept;
    } cases[] = {{"allowed", true, "secret123", 1, true},
                 {"not allowed by the opener", false, "secret123", 0, true},
                 {"a failed automatic login", true, "wrong999", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountScreens app;
        app.server.addAccount("player01", "secret123");
        // Both preferences and the remembered login are set before the container is shown, since
        // the automatic login starts without any tap. rememberLogin also records the success that
        // the automatic login asks for, as the second case shows: it sends nothing and the record
        // is still there.
        kit::Preferences::standard().setString(std::string(kPardelle_AutoLogin), "1");
        kit::Preferences::standard().setString(std::string(kPardelle_Remember), "1");
        AccountLoginMemory::rememberLogin("player01", std::string(c.storedPassword));
        // The container is created directly, without the More page, because the test has to choose
        // the permission itself.
        auto container = Pardelle_NavViewController::create(
            0, c.containerAllows, accounttest::kClientId, accounttest::kClientSecret);
        container->showView();
        app.settle(0.5);
        EXPECT_EQ(app.requests("uid").size(), c.requests);
        (void)app.dismissAlert();
        // A refused automatic login removes the record of success. With "wrong999" one request
        // goes out and the flag is expected to be false; the other two cases leave it true.
        EXPECT_EQ(AccountLoginMemory::hasSuccessfulLogin(), c.successKept);
        // After a successful automatic login the panel may already be sliding out, which is
        // harmless because a repeated close changes nothing.
        container->closeView();
        container.reset();
        app.settle(1);
    }
}

// A tablet screen profile for one test; the phone comes back on the way out.
class TabletScope {
public:
    // Must be created before the AccountScreens so that the app is laid out for the tablet. Being
    // destroyed after it, the scope brings back the phone once the app is gone.
    TabletScope() { apply("pad", "iPad"); }
    ~TabletScope() { apply("phone", "iPhone"); }
    // A copy would put the phone profile back when it was destroyed, while the original scope was
    // still in use.
    TabletScope(const TabletScope&) = delete;
    TabletScope& operator=(const TabletScope&) = delete;

private:
    // The screen profile is built from the settings, so both values have to be written before it
    // is read from them.
    static void apply(const char* idiom, const char* model) {
        kit::Settings::shared().set("screen.idiom", idiom);
        kit::Settings::shared().set("screen.model", model);
        kit::Screen::main().setProfile(kit::ScreenProfile::fromSettings(kit::Settings::shared()));
    }
};

TEST(Pardelle_NavViewController, OnATabletThePanelIsWiderAndTheFormShifts) {
    const TabletScope tablet;
    AccountScreens app;
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    const auto container = app.container();
    ASSERT_TRUE(container);
    // The panel is 444 points wide instead of 300. Half of the difference, (444 - 300) / 2 = 72,
    // is the offset expected next, so the form keeps its phone layout and stays centred.
    EXPECT_EQ(container->view()->bounds().size, (kit::Size{444, 528}));
    EXPECT_EQ(login->offsetx, 72);
    EXPECT_EQ(login->closeButton.lock()->frame().x(), 392);
    // The keyboard never moves the form on a tablet.
    ASSERT_TRUE(app.home->driver->tap(*login->userTextField.lock()));
    app.settle(0.3);
    EXPECT_EQ(login->DisplayView->frame().y(), 0);
}

TEST(Pardelle_LoginViewController, SnapshotsOfTheMorePageAndTheLoginScreen) {
    const struct {
        const char* name;
        hometest::Profile profile;
    } cases[] = {{"568", {568, 7.0}}, {"480", {480, 6.1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountScreens app(c.profile);
        app.server.addAccount("player01", "secret123");
        app.server.addAccount("player02", "secret456");
        const auto uuid = Pardelle_AppUtil::uuid();
        app.server.rememberAccount(uuid, "player01", true);
        app.server.rememberAccount(uuid, "player02", false);
        auto more = app.openMorePage();
        ASSERT_TRUE(more);
        // Checked before each snapshot, so that a picture with characters the font cannot draw
        // fails the test instead of being saved quietly.
        EXPECT_EQ(app.home->driver->unknownGlyphCount(), 0);
        app.home->driver->saveSnapshot(std::string("Pardelle_LoginViewController.MoreLoggedOut.") +
                                       c.name);
        auto login = app.openLogin(*more);
        ASSERT_TRUE(login);
        ASSERT_TRUE(app.home->driver->tap(*login->theShowButton));
        app.settle(0.5);
        EXPECT_EQ(login->userTableView->frame().height(), 88);
        EXPECT_EQ(app.home->driver->unknownGlyphCount(), 0);
        app.home->driver->saveSnapshot(std::string("Pardelle_LoginViewController.ListOpen.") +
                                       c.name);
        // player02 is remembered without a password, so picking it fills in the name alone and the
        // password has to be typed before the login.
        ASSERT_TRUE(app.tapText("player02"));
        app.settle(0.5);
        app.type(*login->passwordTextField.lock(), "secret456");
        ASSERT_TRUE(app.tapText("登  录"));
        app.settle(1);
        EXPECT_EQ(app.home->driver->unknownGlyphCount(), 0);
        app.home->driver->saveSnapshot(std::string("Pardelle_LoginViewController.MoreLoggedIn.") +
                                       c.name);
    }
}
