/*
 * Tests the registration screen, reached through the link on the login screen, against the fake
 * account server. openRegistration does the navigation and typeForm fills the three fields; the
 * tests then tap the button and read the alert, the received requests and the account state. Input
 * that breaks a local rule must stop at the screen, a taken name is refused by the server, and a
 * success logs in at once and is remembered for the next login.
 */
#include "account/screens/Pardelle_RegisterViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_LoginViewController.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/TapGestureRecognizer.h"
#include "kit/views/TextField.h"
#include "mycards/screens/QZUserViewController.h"
#include "tests/account/screens/AccountScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using accounttest::AccountScreens;

// Returns null if the login screen did not open or another screen ended up on top, so callers
// assert the result. The checks inside are EXPECTs because a gtest ASSERT returns without a value
// and cannot be used in a function that returns one.
std::shared_ptr<Pardelle_RegisterViewController> openRegistration(AccountScreens& app,
                                                                  QZUserViewController& more) {
    auto login = app.openLogin(more);
    if (!login) {
        return nullptr;
    }
    // A double tap on the link pushes one screen; the second lands during the slide.
    const auto link = app.home->driver->findByText("注册账号");
    EXPECT_TRUE(link && app.home->driver->tap(*link));
    if (link && !link->gestureRecognizers().empty()) {
        // Calls the handler directly with the link's own recognizer, so the second tap arrives
        // even if the sliding panel takes no touches. The stack must then hold two screens, login
        // and registration; three would mean a double push.
        login->regist(dynamic_cast<kit::TapGestureRecognizer&>(*link->gestureRecognizers()[0]));
    }
    app.settle(0.5);
    EXPECT_EQ(app.container()->viewControllers().size(), 2u);
    auto screen = app.top<Pardelle_RegisterViewController>();
    // The push slid and told both screens.
    EXPECT_TRUE(screen && screen->isVisible());
    EXPECT_FALSE(login->isVisible());
    return screen;
}

// The fields are locked without a check, so the screen's view has to be loaded. Name, password and
// repeat are filled in that order, replacing what the previous case typed.
void typeForm(AccountScreens& app,
              Pardelle_RegisterViewController& screen,
              const std::string& name,
              const std::string& password,
              const std::string& repeat) {
    app.type(*screen.theUserNameTextField.lock(), name);
    app.type(*screen.thePassWordTextField.lock(), password);
    app.type(*screen.therePasswordTextField.lock(), repeat);
}

TEST(Pardelle_RegisterViewController, RefusesBadInputWithItsMessageAndSendsNothing) {
    AccountScreens app;
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto screen = openRegistration(app, *more);
    ASSERT_TRUE(screen);
    // A password of 21 characters is too long; the short case in the table has five.
    const std::string longPassword(21, 'a');
    // The user names show that the rule is about characters, not bytes: a full-width letter is
    // refused here, while Chinese characters are accepted in the next test. In the "short repeat"
    // row the two passwords also differ, yet the expected message is the one for a malformed
    // repeat, so the repeat's own check comes before the comparison.
    const struct {
        const char* name;
        std::string user, password, repeat;
        const char* message;
    } cases[] = {
        {"two characters", "ab", "secret123", "secret123", "请输入正确的用户名!"},
        {"a space", "new player", "secret123", "secret123", "请输入正确的用户名!"},
        {"an underscore", "new_player", "secret123", "secret123", "请输入正确的用户名!"},
        {"a full-width letter", "newｐlayer", "secret123", "secret123", "请输入正确的用户名!"},
        {"short password", "newplayer", "12345", "12345", "请输入正确的密码!"},
        {"long password", "newplayer", longPassword, longPassword, "请输入正确的密码!"},
        {"short repeat", "newplayer", "secret123", "12345", "请输入正确的重复密码!"},
        {"different repeat", "newplayer", "secret123", "secret124", "两次密码不匹配!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeForm(app, *screen, c.user, c.password, c.repeat);
        ASSERT_TRUE(app.tapText("注  册"));
        app.settle();
        EXPECT_EQ(app.dismissAlert(), c.message);
    }
    EXPECT_TRUE(app.requests("signup").empty());

    // The name passes the local rules, so this one does reach the server. It is typed after the
    // check that no "signup" was sent, which would otherwise count it.
    app.server.addAccount("taken01", "secret999");
    typeForm(app, *screen, "taken01", "secret123", "secret123");
    ASSERT_TRUE(app.tapText("注  册"));
    app.settle();
    EXPECT_EQ(app.dismissAlert(), "用户名已存在");
    EXPECT_FALSE(app.home->personal->element_main);
    // A refused registration must not leave the name behind for the next login.
    EXPECT_FALSE(AccountLoginMemory::userName());
}

TEST(Pardelle_RegisterViewController, ARegistrationLogsInAndTheNextLoginRemembersIt) {
    AccountScreens app;
    auto more = app.openMorePage();
    ASSERT_TRUE(more);
    auto screen = openRegistration(app, *more);
    ASSERT_TRUE(screen);
    typeForm(app, *screen, "新玩家01", "secret123", "secret123");
    ASSERT_TRUE(app.tapText("注  册"));
    app.settle();
    EXPECT_NE(app.home->driver->findByText("注册成功"), nullptr);
    const auto signup = app.requests("signup");
    ASSERT_EQ(signup.size(), 1u);
    EXPECT_EQ(signup[0].decrypted.at("password"), "secret123");
    // The decrypted fields hold the password, but the raw body must not contain it in readable
    // form.
    EXPECT_EQ(signup[0].body.find("secret123"), std::string::npos);
    ASSERT_TRUE(app.server.account("新玩家01"));
    ASSERT_TRUE(app.home->personal->element_main);
    EXPECT_EQ(app.home->personal->element_main->userName, "新玩家01");
    EXPECT_EQ(more->label_name.lock()->text(), "账号：新玩家01");
    app.settle(1);
    EXPECT_TRUE(app.lastContainer.expired());

    // Logs out first, so the next login screen has to fill its fields from what was remembered and
    // not from a current user.
    ASSERT_TRUE(app.home->driver->tap(*more->button_login.lock()));
    app.settle();
    auto login = app.openLogin(*more);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userTextField.lock()->text(), "新玩家01");
    // The real password is expected here, not the mask shown for accounts whose password is
    // remembered on the server.
    EXPECT_EQ(login->passwordTextField.lock()->text(), "secret123");
}

TEST(Pardelle_RegisterViewController, Snapshots) {
    const struct {
        const char* name;
        hometest::Profile profile;
    } cases[] = {{"568", {568, 7.0}}, {"480", {480, 6.1}}};
    // The app is rebuilt for each profile because the panel takes its size from the screen when it
    // is opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountScreens app(c.profile);
        auto more = app.openMorePage();
        ASSERT_TRUE(more);
        auto screen = openRegistration(app, *more);
        ASSERT_TRUE(screen);
        EXPECT_EQ(app.home->driver->unknownGlyphCount(), 0);
        app.home->driver->saveSnapshot(std::string("Pardelle_RegisterViewController.Form.") +
                                       c.name);
    }
}

}  // namespace
