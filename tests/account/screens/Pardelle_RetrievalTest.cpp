/*
 * Walks through account retrieval: mailing the account name to a bound address, or resetting a
 * password in three steps of name, mailed code and new password. Retrieval builds the app, binds
 * the address to player01 and opens the chooser, and stepTwo goes on to the code step. The fake
 * server hands out the code it sent, which lets a test finish the flow without a mailbox. The
 * tests also follow the one-minute countdown, the back path, the keyboard shift and the release of
 * a panel closed half-way.
 */
#include "account/screens/Pardelle_LoginViewController.h"
#include "account/screens/Pardelle_RetrievePassWordViewController.h"
#include "account/screens/Pardelle_RetrieveUserViewController.h"
#include "account/screens/Pardelle_RetrieveViewController.h"
#include "account/screens/Pardelle_UpdatePasswordViewController.h"
#include "account/screens/Pardelle_ValidateViewController.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/views/Button.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TextField.h"
#include "mycards/screens/QZUserViewController.h"
#include "tests/account/screens/AccountScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using accounttest::AccountScreens;

// The address bound to player01. Names and codes are delivered to it; another well-formed address
// is refused by the server.
constexpr const char* kEmail = "p1@example.com";

// The home page, the More page, the login screen and the retrieval chooser, for an account
// with a bound address.
struct Retrieval {
    // A failed step is recorded with EXPECT, since gtest's ASSERT cannot be used in a constructor.
    // The object is therefore built even when the chooser did not open, and the tests assert the
    // screen they need themselves.
    explicit Retrieval(hometest::Profile profile = {})
        : app(profile) {
        app.server.addAccount("player01", "secret123", kEmail);
        more = app.openMorePage();
        // The login screen returned here is dropped at once; the container keeps it alive, so the
        // fixture holds no reference that could outlast a closed panel.
        if (more && app.openLogin(*more)) {
            EXPECT_TRUE(app.tapText("忘记账号/密码"));
            app.settle(0.5);
        }
        EXPECT_TRUE(app.top<Pardelle_RetrieveViewController>());
    }

    // Step 1 with the name sent: step 2 on top.
    std::shared_ptr<Pardelle_ValidateViewController> stepTwo() {
        // Needs the chooser on top, because the tap looks for a button by its text. Called from
        // another screen it finds no such button and returns null.
        EXPECT_TRUE(app.tapText("找回密码"));
        app.settle(0.5);
        auto first = app.top<Pardelle_RetrievePassWordViewController>();
        if (!first) {
            return nullptr;
        }
        app.type(*first->theUserNameTextField.lock(), "player01");
        // The button's title ends in a space, and the search text has to include it.
        EXPECT_TRUE(app.tapText("下一步 "));
        app.settle(0.5);
        return app.top<Pardelle_ValidateViewController>();
    }

    // Returns false when the button is already gone, so a test fails with a message instead of
    // following an empty pointer.
    bool tap(const std::weak_ptr<kit::Button>& button) {
        const auto locked = button.lock();
        return locked && app.home->driver->tap(*locked);
    }

    // Locks the button without a check, so the step has to be alive.
    [[nodiscard]] std::string pushTitle(const Pardelle_ValidateViewController& step) const {
        return step.thePushEmailButton.lock()->currentTitle();
    }

    // Declared before more, so the More page reference is released before the app it belongs to is
    // torn down.
    AccountScreens app;
    std::shared_ptr<QZUserViewController> more;
};

TEST(Pardelle_RetrieveUserViewController, MailsTheAccountNameToAValidAddressOnly) {
    Retrieval flow;
    ASSERT_TRUE(flow.app.tapText("找回账号"));
    flow.app.settle(0.5);
    auto screen = flow.app.top<Pardelle_RetrieveUserViewController>();
    ASSERT_TRUE(screen);
    // The four addresses have no dot after the "@", a one-letter ending, a five-letter ending and
    // no "@" at all.
    for (const char* bad : {"p1@example", "p1@example.c", "p1@example.comma", "p1 example.com"}) {
        SCOPED_TRACE(bad);
        flow.app.type(*screen->theEmailTextField.lock(), bad);
        ASSERT_TRUE(flow.app.tapText("下一步 "));
        flow.app.settle();
        EXPECT_EQ(flow.app.dismissAlert(), "请输入正确的邮箱!");
    }
    EXPECT_TRUE(flow.app.requests("send_name").empty());

    // This address is well formed, so it passes the local check and the refusal comes from the
    // server.
    flow.app.type(*screen->theEmailTextField.lock(), "nobody@example.com");
    ASSERT_TRUE(flow.app.tapText("下一步 "));
    flow.app.settle();
    EXPECT_EQ(flow.app.dismissAlert(), "邮箱未绑定");

    flow.app.type(*screen->theEmailTextField.lock(), kEmail);
    ASSERT_TRUE(flow.app.tapText("下一步 "));
    flow.app.settle();
    EXPECT_NE(flow.app.home->driver->findByText("账号信息已发送到邮箱"), nullptr);
    EXPECT_EQ(flow.app.server.mailedName(kEmail), "player01");
    // Success is shown as a toast and the screen stays where it is, unlike the password reset,
    // which moves on.
    EXPECT_EQ(flow.app.top<Pardelle_RetrieveUserViewController>(), screen);
}

TEST(Pardelle_ValidateViewController, ResetsThePasswordWithTheMailedCodeAndReturnsToTheFirstStep) {
    Retrieval flow;
    auto step = flow.stepTwo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->theUserName(), "player01");
    // The code cannot be submitted before one has been requested.
    EXPECT_FALSE(step->theVilidataButton.lock()->isUserInteractionEnabled());

    flow.app.type(*step->theEmailTextField.lock(), kEmail);
    ASSERT_TRUE(flow.tap(step->thePushEmailButton));
    flow.app.settle();
    EXPECT_EQ(flow.app.dismissAlert(), "账号信息已发送到邮箱");
    EXPECT_EQ(flow.pushTitle(*step), "(60)秒后重新获取验证码");
    // The address is locked while the countdown runs, so it stays the one the code was mailed to.
    EXPECT_FALSE(step->theEmailTextField.lock()->isEnabled());
    const auto code = flow.app.server.sentCode(kEmail);
    ASSERT_TRUE(code);

    // Codes that could not be sent as they are, and an empty one.
    for (const char* bad : {"", "12&x=1", "12 34"}) {
        SCOPED_TRACE(bad);
        flow.app.type(*step->theVilidataCodeTextField.lock(), bad);
        ASSERT_TRUE(flow.tap(step->theVilidataButton));
        flow.app.settle();
        EXPECT_EQ(flow.app.dismissAlert(), "请输入正确的验证码!");
    }
    EXPECT_TRUE(flow.app.requests("check_vcode").empty());

    flow.app.type(*step->theVilidataCodeTextField.lock(), *code);
    ASSERT_TRUE(flow.tap(step->theVilidataButton));
    flow.app.settle(0.5);
    auto last = flow.app.top<Pardelle_UpdatePasswordViewController>();
    ASSERT_TRUE(last);
    // The last step has no field for either value. It gets the address and the code from the step
    // before and needs both for the reset.
    EXPECT_EQ(last->theEmail, kEmail);
    EXPECT_EQ(last->theVcode, *code);

    // In the "short repeat" row the two entries differ as well, but the expected message is the
    // one about the repeat, so its own check runs before the comparison.
    const struct {
        const char* name;
        const char* password;
        const char* repeat;
        const char* message;
    } refused[] = {{"short password", "12345", "12345", "请输入正确密码!"},
                   {"short repeat", "newpass1", "12345", "请输入正确重复密码!"},
                   {"different", "newpass1", "newpass2", "两次输入密码不同"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        flow.app.type(*last->thePasswordTextFiled.lock(), c.password);
        flow.app.type(*last->therePasswordTextFiled.lock(), c.repeat);
        ASSERT_TRUE(flow.app.tapText("提交"));
        flow.app.settle();
        EXPECT_EQ(flow.app.dismissAlert(), c.message);
    }
    // Counted before the valid entry below, so it covers just the three refused ones.
    EXPECT_TRUE(flow.app.requests("resetpsw").empty());

    flow.app.type(*last->thePasswordTextFiled.lock(), "newpass1");
    flow.app.type(*last->therePasswordTextFiled.lock(), "newpass1");
    ASSERT_TRUE(flow.app.tapText("提交"));
    flow.app.settle(0.5);
    EXPECT_EQ(flow.app.dismissAlert(), "密码重置成功");
    EXPECT_EQ(flow.app.server.account("player01")->password, "newpass1");
    auto first = flow.app.top<Pardelle_RetrievePassWordViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->theUserNameTextField.lock()->text(), "player01");
    // The stack was login, chooser, name, code and new password. After the reset the last two are
    // gone, which leaves three and keeps a used code out of reach.
    EXPECT_EQ(flow.app.container()->viewControllers().size(), 3u);
    // A reset does not log in.
    EXPECT_FALSE(flow.app.home->personal->element_main);
}

TEST(Pardelle_ValidateViewController, ARetapAfterAFailedRequestRunsOneCountdown) {
    Retrieval flow;
    auto step = flow.stepTwo();
    ASSERT_TRUE(step);
    // An address the account does not have: the server refuses at once.
    flow.app.type(*step->theEmailTextField.lock(), "other@example.com");
    ASSERT_TRUE(flow.tap(step->thePushEmailButton));
    flow.app.settle();
    EXPECT_EQ(flow.app.dismissAlert(), "邮箱未绑定");
    // A refused request ends the wait at once: the title, the button and the address field are all
    // back to their first state without the minute passing.
    EXPECT_EQ(flow.pushTitle(*step), "获取验证码");
    EXPECT_TRUE(step->thePushEmailButton.lock()->isUserInteractionEnabled());
    EXPECT_TRUE(step->theEmailTextField.lock()->isEnabled());

    // Again within the first second, with the right address.
    flow.app.settle(0.4);
    // The second request starts while a timer left over from the first would still be due to tick.
    // Such a timer would count along with the new one and make the titles below run ahead.
    flow.app.type(*step->theEmailTextField.lock(), kEmail);
    ASSERT_TRUE(flow.tap(step->thePushEmailButton));
    flow.app.settle();
    EXPECT_EQ(flow.app.dismissAlert(), "账号信息已发送到邮箱");
    // From second 1 to 59 the title shows 61 minus the second: 60 at 1, 59 at 2, 31 at 30 and 2 at
    // 59. At 60 the countdown is over and the plain title returns, so "(1)" is not expected at
    // that mark.
    const struct {
        double at;
        const char* title;
    } timeline[] = {{1, "(60)秒后重新获取验证码"},
                    {2, "(59)秒后重新获取验证码"},
                    {30, "(31)秒后重新获取验证码"},
                    {59, "(2)秒后重新获取验证码"},
                    {60, "获取验证码"}};
    double now = 0;
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.at);
        // Stops 0.01 before the mark and then steps 0.02 across it, so the tick due there has
        // surely run. For the mark at 1 that is 0.99 and then 1.01; the next wait is 2 - 1.01 -
        // 0.01 = 0.98, so the error does not add up.
        flow.app.settle(t.at - now - 0.01);
        now = t.at - 0.01;
        flow.app.settle(0.02);
        now += 0.02;
        EXPECT_EQ(flow.pushTitle(*step), t.title);
    }
    EXPECT_TRUE(step->thePushEmailButton.lock()->isUserInteractionEnabled());
    EXPECT_TRUE(step->theEmailTextField.lock()->isEnabled());
}

TEST(Pardelle_ValidateViewController, ClosingMidCountdownDestroysTheScreen) {
    Retrieval flow;
    auto step = flow.stepTwo();
    ASSERT_TRUE(step);
    flow.app.type(*step->theEmailTextField.lock(), kEmail);
    ASSERT_TRUE(flow.tap(step->thePushEmailButton));
    flow.app.settle();
    (void)flow.app.dismissAlert();
    // Makes sure the timer really is running, or the rest would show nothing about closing during
    // a countdown.
    ASSERT_TRUE(step->isCountingDownForTesting());
    const std::weak_ptr<Pardelle_ValidateViewController> screen = step;
    // The button is watched as well as the screen, because the countdown rewrites its title and
    // could keep it alive.
    const std::weak_ptr<kit::Button> button = step->thePushEmailButton;
    ASSERT_TRUE(flow.tap(step->closeButton));
    step.reset();
    flow.app.settle(1);
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(button.expired());
    EXPECT_TRUE(flow.app.lastContainer.expired());
    // Runs past the end of the countdown after the screen has gone. A timer still pointing at it
    // would fire in this time.
    flow.app.settle(60);
}

TEST(Pardelle_UpdatePasswordViewController, BackLeadsToTheFirstStepNotTheSecond) {
    Retrieval flow;
    auto step = flow.stepTwo();
    ASSERT_TRUE(step);
    flow.app.type(*step->theEmailTextField.lock(), kEmail);
    ASSERT_TRUE(flow.tap(step->thePushEmailButton));
    flow.app.settle();
    (void)flow.app.dismissAlert();
    flow.app.type(*step->theVilidataCodeTextField.lock(), *flow.app.server.sentCode(kEmail));
    ASSERT_TRUE(flow.tap(step->theVilidataButton));
    flow.app.settle(0.5);
    auto last = flow.app.top<Pardelle_UpdatePasswordViewController>();
    ASSERT_TRUE(last);
    // The code step has done its work once the code was accepted, so going back passes over it and
    // lands on the name step.
    ASSERT_TRUE(flow.tap(last->backButton));
    flow.app.settle(0.5);
    EXPECT_TRUE(flow.app.top<Pardelle_RetrievePassWordViewController>());
}

TEST(Pardelle_BeanViewController, TheKeyboardLiftsTheEditedFieldClearAndDropsItBack) {
    Retrieval flow;
    ASSERT_TRUE(flow.app.tapText("找回密码"));
    flow.app.settle(0.5);
    auto first = flow.app.top<Pardelle_RetrievePassWordViewController>();
    ASSERT_TRUE(first);
    // The name box's field starts 144 points down: -144 + 81, and 35 more on a 568-point screen.
    ASSERT_TRUE(flow.app.home->driver->tap(*first->theUserNameTextField.lock()));
    flow.app.settle(0.3);
    EXPECT_EQ(first->DisplayView->frame().y(), -28);
    // Ending the editing on the root view closes the keyboard whichever field has it, and the form
    // must return to exactly 0.
    first->view()->endEditing(true);
    flow.app.settle(0.3);
    EXPECT_EQ(first->DisplayView->frame().y(), 0);
}

TEST(Pardelle_RetrieveViewController, SnapshotsOfEachStep) {
    const struct {
        const char* name;
        hometest::Profile profile;
    } cases[] = {{"568", {568, 7.0}}, {"480", {480, 6.1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Retrieval flow(c.profile);
        auto& driver = *flow.app.home->driver;
        // Captures the driver and the current case by reference, so it is valid only within this
        // round of the loop. The step and the screen height together make the file name, which
        // keeps the two profiles apart.
        const auto snap = [&](const std::string& step) {
            EXPECT_EQ(driver.unknownGlyphCount(), 0) << step;
            driver.saveSnapshot("Pardelle_Retrieval." + step + "." + c.name);
        };
        snap("Chooser");
        ASSERT_TRUE(flow.app.tapText("找回账号"));
        flow.app.settle(0.5);
        snap("AccountName");
        auto name = flow.app.top<Pardelle_RetrieveUserViewController>();
        ASSERT_TRUE(name);
        // Back to the chooser, where the next button text is to be found.
        ASSERT_TRUE(flow.tap(name->backButton));
        flow.app.settle(0.5);
        ASSERT_TRUE(flow.app.tapText("找回密码"));
        flow.app.settle(0.5);
        snap("StepOne");
        auto first = flow.app.top<Pardelle_RetrievePassWordViewController>();
        ASSERT_TRUE(first);
        // stepTwo starts from the chooser and opens the name step itself, so the one opened for
        // the snapshot has to be left first.
        ASSERT_TRUE(flow.tap(first->backButton));
        flow.app.settle(0.5);
        auto step = flow.stepTwo();
        ASSERT_TRUE(step);
        flow.app.type(*step->theEmailTextField.lock(), kEmail);
        ASSERT_TRUE(flow.tap(step->thePushEmailButton));
        flow.app.settle();
        (void)flow.app.dismissAlert();
        flow.app.type(*step->theVilidataCodeTextField.lock(), *flow.app.server.sentCode(kEmail));
        // Closes the keyboard after typing, so that the picture is taken of the form and not of a
        // lifted one with the keyboard over it.
        step->view()->endEditing(true);
        snap("StepTwo");
        ASSERT_TRUE(flow.tap(step->theVilidataButton));
        flow.app.settle(0.5);
        snap("StepThree");
    }
}

}  // namespace
