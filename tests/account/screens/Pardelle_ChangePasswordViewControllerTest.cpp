/*
 * Tests the password-change panel over the home page: local checks, a successful change and failed
 * ones. ChangePassword opens the panel for a new account, submit fills the form and taps the
 * confirm button, and Heard records what the panel's delegate is told. The tests then compare
 * alerts, delegate events, the requests that arrived and the password held by the server.
 */
#include "account/screens/Pardelle_ChangePasswordViewController.h"

#include "account/screens/Pardelle_ChangePasswordNavController.h"
#include "kit/base/Log.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Settings.h"
#include "kit/views/Button.h"
#include "kit/views/TextField.h"
#include "tests/account/screens/AccountScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using accounttest::AccountScreens;
using Fault = test::FakeAccountServer::Fault;

// What the container told its opener, in order.
struct Heard : Pardelle_ChangePasswordNavDelegate {
    void updateSucess() override { events.emplace_back("updateSucess"); }
    void updateFail(const kit::Json& reply) override {
        events.emplace_back("updateFail");
        replies.push_back(reply);
    }
    void closeSucess() override { events.emplace_back("closeSucess"); }
    // One list for all callbacks, so their order relative to each other can be compared.
    std::vector<std::string> events;
    // Grows only on updateFail, so its indexes match those of events only while nothing but
    // failures has been heard.
    std::vector<kit::Json> replies;
};

// The password-change container for a logged-in account, over the home page.
struct ChangePassword {
    ChangePassword()
        : userId(app.server.addAccount("player01", "secret123")) {
        panel = Pardelle_ChangePasswordNavController::create(
            0, accounttest::kClientId, accounttest::kClientSecret, userId);
        // Set before the panel is shown, so that no event is missed.
        panel->setNavDelegate(heard);
        panel->showView();
        app.settle(0.5);
        // Null if another screen is on top, hence the ASSERT on screen at the start of each test.
        screen = std::dynamic_pointer_cast<Pardelle_ChangePasswordViewController>(
            panel->topViewController());
    }

    // Replaces all three fields on each call, so one case does not depend on what the previous one
    // typed.
    void submit(const std::string& current,
                const std::string& password,
                const std::string& repeat) {
        app.type(*screen->theCurPasswordTextField.lock(), current);
        app.type(*screen->thePassWordTextField.lock(), password);
        app.type(*screen->therePasswordTextField.lock(), repeat);
        ASSERT_TRUE(app.tapText("确 定"));
        app.settle();
    }

    // Must stay declared before userId, which is initialised by adding an account to app's server.
    AccountScreens app;
    std::string userId;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::shared_ptr<Pardelle_ChangePasswordNavController> panel;
    std::shared_ptr<Pardelle_ChangePasswordViewController> screen;
};

}  // namespace

TEST(Pardelle_ChangePasswordViewController, RefusesEachCheckLocallyInItsOrder) {
    ChangePassword change;
    ASSERT_TRUE(change.screen);
    EXPECT_TRUE(change.screen->backButton.expired());
    // Each case shows which check comes first. Five characters are too few, so 12345 is invalid.
    // In the second case the repeat is both invalid and different, and the validity message wins.
    // In the fourth it differs from the new password, and the mismatch is reported. Only when all
    // three are equal does the last check, new against current, speak.
    const struct {
        const char* name;
        const char* current;
        const char* password;
        const char* repeat;
        const char* message;
    } cases[] = {
        {"both new and current invalid", "12345", "12345", "newpass1", "请输入正确的密码!"},
        {"repeat invalid", "secret123", "newpass1", "12345", "请输入正确的重复密码!"},
        {"current of five characters", "12345", "newpass1", "newpass1", "请输入正确的密码!"},
        {"repeat differs, equal to current",
         "secret123",
         "newpass1",
         "secret123",
         "两次密码不匹配!"},
        {"new equals current", "secret123", "secret123", "secret123", "新密码和旧密码不能相同!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change.submit(c.current, c.password, c.repeat);
        // Also closes the alert before the next case taps the form; a missing alert gives "" and
        // fails here.
        EXPECT_EQ(change.app.dismissAlert(), c.message);
    }
    // Checked after all cases: no refusal may reach the server or the delegate.
    EXPECT_TRUE(change.app.requests("updatepsw").empty());
    EXPECT_TRUE(change.heard->events.empty());
}

TEST(Pardelle_ChangePasswordViewController, ChangesThePasswordThenNotifiesAndCloses) {
    // Starts before the panel is built, so the whole flow is captured for the log checks at the
    // end.
    kit::ScopedLogCapture log;
    ChangePassword change;
    ASSERT_TRUE(change.screen);
    change.submit("secret123", "newpass1", "newpass1");
    // The success is reported before the close.
    EXPECT_EQ(change.heard->events, (std::vector<std::string>{"updateSucess", "closeSucess"}));
    // The toast outlives the panel.
    EXPECT_NE(change.app.home->driver->findByText("修改成功"), nullptr);
    change.app.settle(1);
    // No superview means the panel has left the screen; by now the toast has gone as well.
    EXPECT_FALSE(change.panel->view()->superviewPointer());
    EXPECT_EQ(change.app.home->driver->findByText("修改成功"), nullptr);
    EXPECT_EQ(change.app.server.account("player01")->password, "newpass1");

    const auto sent = change.app.requests("updatepsw");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].matchesTemplate);
    EXPECT_EQ(sent[0].decrypted.at("user_id"), change.userId);
    EXPECT_EQ(sent[0].decrypted.at("password"), "newpass1");
    // The old password is looked for among the form fields exactly as typed, unlike the new one,
    // which was read from the decrypted values.
    bool oldAsTyped = false;
    for (const auto& [key, value] : sent[0].fields) {
        oldAsTyped = oldAsTyped || (key == "oldpassword" && value == "secret123");
    }
    EXPECT_TRUE(oldAsTyped);
    EXPECT_FALSE(log.contains("secret123"));
    EXPECT_FALSE(log.contains("newpass1"));
}

TEST(Pardelle_ChangePasswordViewController, AFailedChangeNotifiesOncePerTapAndStays) {
    ChangePassword change;
    ASSERT_TRUE(change.screen);
    // secret999 passes every local check, so the refusal comes from the server, where the account
    // still has secret123.
    change.submit("secret999", "newpass1", "newpass1");
    EXPECT_EQ(change.app.dismissAlert(), "原密码错误");
    ASSERT_EQ(change.heard->events, std::vector<std::string>{"updateFail"});
    EXPECT_EQ(change.heard->replies[0].value("error_description", ""), "原密码错误");

    // No reply: the failure carries none. A second tap during the request sends nothing.
    kit::Settings::shared().set("timeouts.account", 1);
    // The reply is held back beyond the one-second limit, which the two-second settle below
    // outlasts.
    change.app.server.setFault(Fault::Stall);
    ASSERT_TRUE(change.app.tapText("确 定"));
    // Set while a request is pending; it is what the second tap runs into.
    EXPECT_TRUE(change.screen->lock);
    (void)change.app.tapText("确 定");
    change.app.settle(2);
    change.app.server.releaseStalled();
    EXPECT_EQ(change.app.dismissAlert(), "请检查网络");
    // One request from the wrong password and one from the stalled try; a third would mean that
    // the second tap got through.
    EXPECT_EQ(change.app.requests("updatepsw").size(), 2u);
    ASSERT_EQ(change.heard->events.size(), 2u);
    // Without a reply the delegate still hears updateFail, but with a null value, so a receiver
    // cannot count on an error description.
    EXPECT_TRUE(change.heard->replies[1].is_null());
    // After a failure the same screen stays, with the typed password still in its field and the
    // account unchanged.
    EXPECT_EQ(change.panel->topViewController(), change.screen);
    EXPECT_EQ(change.screen->thePassWordTextField.lock()->text(), "newpass1");
    EXPECT_EQ(change.app.server.account("player01")->password, "secret123");
}
