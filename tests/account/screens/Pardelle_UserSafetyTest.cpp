/*
 * Drives the account safety panel with taps and typed text against a fake account server, from the
 * password check through the bound e-mail page to the screens that change or bind an address.
 * Safety builds the home page, an account and an open panel, and its helpers log in and find the
 * screen on top. A step types or taps, settles so that replies and slides can finish, and then
 * reads the result from the screen, the alert or the server's recorded requests. An alert is
 * dismissed before the next tap. Codes are taken from the fake server, standing in for the user's
 * mailbox.
 */
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_BindEmailViewController.h"
#include "account/screens/Pardelle_UnBindEmailViewController.h"
#include "account/screens/Pardelle_UserEmailViewController.h"
#include "account/screens/Pardelle_UserSafetyNavViewController.h"
#include "account/screens/Pardelle_UserSafetyViewController.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Settings.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/TextField.h"
#include "tests/account/screens/AccountScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

using accounttest::AccountScreens;
using Fault = test::FakeAccountServer::Fault;

constexpr const char* kOldEmail = "p1@example.com";
constexpr const char* kNewEmail = "p1new@example.com";

// Counts the close reports from the panel, so a test can tell closing the panel from merely going
// back a screen.
struct Closes : Pardelle_UserSafetyNavDelegate {
    void closeSucess() override { ++count; }
    int count = 0;
};

// The safety container opened over the home page, against the fake account server.
struct Safety {
    // `rememberedName`: what the login screen remembered, when anything.
    explicit Safety(const std::string& email = kOldEmail, const char* rememberedName = nullptr)
        : userId(app.server.addAccount("player01", "secret123", email)) {
        // Written before the panel is created, so the login screen finds the name whenever it
        // reads it. With null the preferences stay untouched.
        if (rememberedName != nullptr) {
            kit::Preferences::standard().setString(std::string(kPardelle_UserName), rememberedName);
        }
        panel = Pardelle_UserSafetyNavViewController::create(
            0, accounttest::kClientId, accounttest::kClientSecret);
        panel->setNavDelegate(closes);
        panel->showView();
        app.settle(0.5);
    }

    // Gives null when the top screen is of another type, so the same call both fetches a screen
    // and checks which one is showing.
    template <typename T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(panel->topViewController());
    }
    // False when the button no longer exists or the driver could not tap it. Tests assert on it
    // where the tap must land and ignore it where a refused tap is just as good.
    bool tap(const std::weak_ptr<kit::Button>& button) {
        const auto locked = button.lock();
        return locked && app.home->driver->tap(*locked);
    }
    // Types the password check and submits it.
    void logIn(const std::string& name, const std::string& password) {
        auto screen = top<Pardelle_UserSafetyViewController>();
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check the resulting screen or alert themselves.
        ASSERT_TRUE(screen);
        app.type(*screen->userTextField.lock(), name);
        app.type(*screen->passwordTextField.lock(), password);
        ASSERT_TRUE(app.tapText("进入密保设置"));
        app.settle(0.5);
    }
    // Logged in: the bound e-mail page on top.
    std::shared_ptr<Pardelle_UserEmailViewController> page() {
        // These match the account added in the constructor. If the login is refused, the login
        // screen stays on top and the cast below gives null, which callers must check.
        logIn("player01", "secret123");
        return top<Pardelle_UserEmailViewController>();
    }

    // Must stay the first member: userId is initialised through app.server, and members are built
    // in the order of declaration. It is also destroyed last, after the panel that works against
    // it.
    AccountScreens app;
    std::string userId;
    std::shared_ptr<Closes> closes = std::make_shared<Closes>();
    std::shared_ptr<Pardelle_UserSafetyNavViewController> panel;
};

std::string emailLine(const Pardelle_UserEmailViewController& page) {
    return page.theEmailLabel.lock()->text();
}

}  // namespace

TEST(Pardelle_UserSafetyViewController, ChecksThePasswordThenShowsTheBoundAddressOrNoneInRed) {
    Safety safety;
    auto first = safety.top<Pardelle_UserSafetyViewController>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->userTextField.lock()->text().empty());

    // Each row breaks one more rule than the screen gets to report. In the first, both name and
    // password are too short, yet the message is about the name, so the name is checked before the
    // password.
    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* message;
    } refused[] = {{"two-character name", "ab", "12345", "请输入正确的用户名!"},
                   {"short password", "player01", "12345", "请输入正确的密码!"},
                   {"wrong password", "player01", "secret999", "用户名或密码错误"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Both entries are put back on each pass, so every refusal starts from the same state and
        // the checks after the loop show what the last one, the wrong password, did to them.
        kit::Preferences::standard().setString(std::string(kPardelle_UserName), "player01");
        kit::Preferences::standard().setString(std::string(kPardelle_SuccessUserName), "player01");
        safety.logIn(c.user, c.password);
        EXPECT_EQ(safety.app.dismissAlert(), c.message);
        // Compares the object, not just the type, so a second login screen pushed over the first
        // would fail here.
        EXPECT_EQ(safety.top<Pardelle_UserSafetyViewController>(), first);
    }
    // Three attempts leave one request: the short name and the short password are stopped on the
    // screen, and only the wrong password reaches the server.
    EXPECT_EQ(safety.app.requests("uid").size(), 1u);
    // The refused check forgets the automatic login but keeps the name.
    AccountLoginMemory::flush();
    EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_SuccessUserName));
    EXPECT_EQ(kit::Preferences::standard().string(kPardelle_UserName), "player01");

    // Logs in on the panel that has just refused three times, so a refusal must leave the form
    // usable.
    auto page = safety.page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->theElement->userID, safety.userId);
    EXPECT_EQ(emailLine(*page), std::string(": ") + kOldEmail);
    EXPECT_EQ(page->theEmailLabel.lock()->textColor(), kit::Color::black());
    EXPECT_EQ(page->theSubButton.lock()->currentTitle(), "更改绑定邮箱");
    EXPECT_NE(safety.app.home->driver->findByText("账户名 : player01"), nullptr);

    // A second panel with a server and an account of its own; the first one stays alive beside it.
    // Text, colour and button title must all switch to the unbound form.
    Safety unbound("");
    auto bare = unbound.page();
    ASSERT_TRUE(bare);
    EXPECT_EQ(emailLine(*bare), "( 无 )");
    EXPECT_EQ(bare->theEmailLabel.lock()->textColor(), kit::Color::red());
    EXPECT_EQ(bare->theSubButton.lock()->currentTitle(), "立即绑定邮箱");
}

TEST(Pardelle_UserSafetyViewController, ShowsTheRememberedNameAndRefusesASuccessWithoutAUserId) {
    Safety safety(kOldEmail, "player01");
    auto first = safety.top<Pardelle_UserSafetyViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->userTextField.lock()->text(), "player01");

    // Name and password are correct, so the fault alone causes the refusal. An unusable success
    // reply is reported like a network failure and the login screen stays.
    safety.app.server.setFault(Fault::ResultWrongKind);
    safety.logIn("player01", "secret123");
    EXPECT_EQ(safety.app.dismissAlert(), "请检查网络");
    EXPECT_EQ(safety.top<Pardelle_UserSafetyViewController>(), first);
}

// Walks the whole change: the page opens the first step, a code mailed to the old address opens
// the second, and a code mailed to the new address leads back to the page.
TEST(Pardelle_UnBindEmailViewController, ChangesTheAddressInTwoStepsWithTheMailedCodes) {
    Safety safety;
    auto page = safety.page();
    ASSERT_TRUE(page);
    ASSERT_TRUE(safety.tap(page->theSubButton));
    // A second tap during the slide pushes nothing more.
    (void)safety.tap(page->theSubButton);
    safety.app.settle(0.5);
    auto step = safety.top<Pardelle_UnBindEmailViewController>();
    ASSERT_TRUE(step);
    // Login screen, e-mail page and first step make 3. A second push from the double tap would
    // make 4.
    EXPECT_EQ(safety.panel->viewControllers().size(), 3u);
    EXPECT_EQ(step->theEmailTextField.lock()->text(), kOldEmail);
    // Submitting is blocked until a code has been requested; the same button is checked again
    // after the request.
    EXPECT_FALSE(step->theVilidataButton.lock()->isUserInteractionEnabled());

    ASSERT_TRUE(safety.tap(step->thePushEmailButton));
    safety.app.settle();
    // Read before a full second has passed, so the countdown still shows its starting value of 60.
    EXPECT_EQ(step->thePushEmailButton.lock()->currentTitle(), "(60)秒后重新获取验证码");
    EXPECT_TRUE(step->theVilidataButton.lock()->isUserInteractionEnabled());
    const auto oldCode = safety.app.server.sentCode(kOldEmail);
    ASSERT_TRUE(oldCode);
    EXPECT_EQ(step->theElement->email, kOldEmail);

    // Neither input may reach the server. The second holds & and =, which could read as a further
    // field in a form-encoded request.
    for (const char* bad : {"", "12&x=1"}) {
        SCOPED_TRACE(bad);
        safety.app.type(*step->theVilidataCodeTextField.lock(), bad);
        // The button is tapped again on each pass and once more with the right code, so a refusal
        // must not leave it blocked.
        ASSERT_TRUE(safety.tap(step->theVilidataButton));
        safety.app.settle();
        EXPECT_EQ(safety.app.dismissAlert(), "请输入正确的验证码!");
    }
    EXPECT_TRUE(safety.app.requests("check_unbind").empty());
    safety.app.type(*step->theVilidataCodeTextField.lock(), *oldCode);
    ASSERT_TRUE(safety.tap(step->theVilidataButton));
    safety.app.settle(0.5);
    auto bind = safety.top<Pardelle_BindEmailViewController>();
    ASSERT_TRUE(bind);
    // The "2/2" title marks the second step of a change; the same screen opened for a first
    // binding has another title.
    EXPECT_EQ(bind->titleLabel->text(), "绑定新邮箱2/2");

    safety.app.type(*bind->theEmailTextField.lock(), kNewEmail);
    ASSERT_TRUE(safety.tap(bind->thePushEmailButton));
    safety.app.settle();
    // The address field is locked while the countdown for the new code runs.
    EXPECT_FALSE(bind->theEmailTextField.lock()->isEnabled());
    const auto newCode = safety.app.server.sentCode(kNewEmail);
    ASSERT_TRUE(newCode);
    safety.app.type(*bind->theVilidataCodeTextField.lock(), *newCode);
    ASSERT_TRUE(safety.tap(bind->theVilidataButton));
    safety.app.settle(1);

    // The original page object is on top again, so its label must have been refreshed in place.
    // The 2 screens left show that both steps were popped.
    EXPECT_EQ(safety.top<Pardelle_UserEmailViewController>(), page);
    EXPECT_EQ(safety.panel->viewControllers().size(), 2u);
    EXPECT_EQ(emailLine(*page), std::string(": ") + kNewEmail);
    EXPECT_EQ(page->theSubButton.lock()->currentTitle(), "更改绑定邮箱");
    // Checks the server's record as well, since the label alone could show an address that was
    // never stored.
    EXPECT_EQ(safety.app.server.account("player01")->email, kNewEmail);
    // Every e-mail request named the user in the protected form.
    for (const char* path : {"unbind_email", "check_unbind", "send_vcode", "bind_email"}) {
        SCOPED_TRACE(path);
        const auto sent = safety.app.requests(path);
        // One request per path: the old address's code, its check, the new address's code and the
        // binding. The double tap and the two refused codes must have added none.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].decrypted.at("user_id"), safety.userId);
    }
}

TEST(Pardelle_BindEmailViewController, BindsAnAddressOnceAndBacksToThePage) {
    Safety safety("");
    auto page = safety.page();
    ASSERT_TRUE(page);
    ASSERT_TRUE(safety.tap(page->theSubButton));
    safety.app.settle(0.5);
    auto bind = safety.top<Pardelle_BindEmailViewController>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->titleLabel->text(), "账户安全-绑定邮箱");

    // The first lacks a dot in the domain, the second has no @. Both are refused before a code is
    // requested, as the empty request list after the loop shows.
    for (const char* bad : {"p1@example", "p1 example.com"}) {
        SCOPED_TRACE(bad);
        safety.app.type(*bind->theEmailTextField.lock(), bad);
        ASSERT_TRUE(safety.tap(bind->thePushEmailButton));
        safety.app.settle();
        EXPECT_EQ(safety.app.dismissAlert(), "请输入正确的邮箱!");
    }
    EXPECT_TRUE(safety.app.requests("send_vcode").empty());

    // A failed code request gives the button and the field back at once; submit stays greyed.
    safety.app.type(*bind->theEmailTextField.lock(), kNewEmail);
    safety.app.server.setFault(Fault::CodeMissing);
    ASSERT_TRUE(safety.tap(bind->thePushEmailButton));
    safety.app.settle();
    EXPECT_EQ(safety.app.dismissAlert(), "请检查网络");
    EXPECT_EQ(bind->thePushEmailButton.lock()->currentTitle(), "获取验证码");
    EXPECT_TRUE(bind->thePushEmailButton.lock()->isUserInteractionEnabled());
    EXPECT_TRUE(bind->theEmailTextField.lock()->isEnabled());
    // A countdown left running after the failure would later overwrite the restored title.
    EXPECT_FALSE(bind->isCountingDownForTesting());
    EXPECT_FALSE(bind->theVilidataButton.lock()->isUserInteractionEnabled());

    // With the fault cleared, the address still in the field is enough for a second try.
    safety.app.server.setFault(Fault::None);
    ASSERT_TRUE(safety.tap(bind->thePushEmailButton));
    safety.app.settle();
    const auto code = safety.app.server.sentCode(kNewEmail);
    ASSERT_TRUE(code);
    // The countdown gives the field back after a minute.
    safety.app.settle(61);
    // The countdown starts at 60, so settling for 61 passes its end. The code mailed before that
    // is still the one submitted below.
    EXPECT_TRUE(bind->theEmailTextField.lock()->isEnabled());
    EXPECT_EQ(bind->thePushEmailButton.lock()->currentTitle(), "获取验证码");

    // A second submit while the first is in flight sends nothing more; it ends unanswered.
    safety.app.type(*bind->theVilidataCodeTextField.lock(), *code);
    // Shortened only now, so the earlier requests ran with the usual limit and the stalled one
    // ends within the settle below.
    kit::Settings::shared().set("timeouts.account", 1);
    safety.app.server.setFault(Fault::Stall);
    ASSERT_TRUE(safety.tap(bind->theVilidataButton));
    // Checked without settling: the flag has to be up as soon as the first tap is handled, or the
    // second tap would send another request.
    EXPECT_TRUE(bind->lock);
    (void)safety.tap(bind->theVilidataButton);
    safety.app.settle(1);
    // Released only after the time-out: released earlier, a slow run would see it answered.
    safety.app.server.releaseStalled();
    // Counted after the stall is released, so a request from the second tap would show up here.
    EXPECT_EQ(safety.app.requests("bind_email").size(), 1u);
    EXPECT_EQ(safety.app.dismissAlert(), "请检查网络");
    EXPECT_EQ(safety.top<Pardelle_BindEmailViewController>(), bind);

    // The back button returns to the page, the close button closes the panel.
    ASSERT_TRUE(safety.tap(bind->backButton));
    safety.app.settle(0.5);
    EXPECT_EQ(safety.top<Pardelle_UserEmailViewController>(), page);
    // The submit ended unanswered, so the page must still show no address.
    EXPECT_EQ(emailLine(*page), "( 无 )");
    ASSERT_TRUE(safety.tap(page->closeButton));
    safety.app.settle(0.5);
    // The count is 1 after both buttons were used, so going back did not report a close.
    EXPECT_EQ(safety.closes->count, 1);
    EXPECT_FALSE(safety.panel->view()->superviewPointer());
}
