/*
 * Drives the gallery's account page through whole user journeys against the account server the
 * page holds: logging in, changing a bound address, binding a first one, and changing a password.
 * The fixture opens the page by tapping through the gallery, and the tests then act on the panel's
 * top screen, which top looks up afresh after a transition. Time moves through settle on a manual
 * clock, so a test can stop before a delayed step and look at the state in between. Results are
 * checked on the screens, in the page's labels and in the server's accounts.
 */
#include "account/Pardelle_Element.h"
#include "account/screens/Pardelle_BindEmailViewController.h"
#include "account/screens/Pardelle_ChangePasswordNavController.h"
#include "account/screens/Pardelle_ChangePasswordViewController.h"
#include "account/screens/Pardelle_UnBindEmailViewController.h"
#include "account/screens/Pardelle_UserEmailViewController.h"
#include "account/screens/Pardelle_UserSafetyNavViewController.h"
#include "account/screens/Pardelle_UserSafetyViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScreenProfileScope.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryAccountScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using gallery::GalleryAccountScreen;

// The gallery at 568 points on system 7.0, its account page open.
class GalleryAccountTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the window, driver and page declared below go
    // before the clock, the settings and the data root they were running with.
    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::ScreenProfileScope profile{568, 7.0};
    test::ScopedSetting clientId{"account.clientId", "0123456789abcdef0123456789abcdef"};
    test::ScopedSetting clientSecret{"account.clientSecret", "fedcba9876543210fedcba9876543210"};
    test::ScopedSetting ivInfix{"account.ivInfix", "x7q"};
    // Every request here is answered; the limit only has to outlast a loopback answer when busy.
    test::ScopedSetting timeout{"timeouts.account", 5 * test::kTimeScale};
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;
    std::shared_ptr<GalleryAccountScreen> page;

    // Reaches the page as a person would, by its button, and waits half a second for the push. The
    // cast then proves that the tap opened the account page and not some other screen.
    void SetUp() override {
        window = gallery::makeWindow();
        driver = std::make_unique<kit::TestDriver>(window);
        ASSERT_TRUE(tapText("账号"));
        settle(0.5);
        auto navigation =
            std::dynamic_pointer_cast<kit::NavigationController>(window->rootViewController());
        page = std::dynamic_pointer_cast<GalleryAccountScreen>(navigation->topViewController());
        ASSERT_TRUE(page);
    }
    void TearDown() override {
        // Takes down alerts until none is visible, since a failed test may leave some open. They
        // go without animation, so the loop does not have to wait for one.
        while (auto alert = kit::AlertView::visibleAlert()) {
            alert->dismissWithClickedButtonIndex(0, false);
        }
        // Lets pending work and delays of up to two seconds finish while the page and driver still
        // exist; afterwards they are released, and the main loop is drained once more.
        settle(2);
        page.reset();
        driver.reset();
        window.reset();
        // The panels and the page go on main.
        kit::RunLoop::main().runUntilIdle();
    }

    // Runs what is ready, moves the clock, runs what that made due, and then lays out the window
    // so that later taps hit current positions. With the default of 0 the clock stands still:
    // answers are handled, but delayed steps stay pending.
    void settle(double seconds = 0) {
        driver->runUntilIdle();
        if (seconds > 0) {
            driver->advance(seconds);
            driver->runUntilIdle();
        }
        if (window) {
            window->layoutIfNeeded();
        }
    }
    bool tapText(std::string_view text) {
        const auto view = driver->findByText(text);
        return view && driver->tap(*view);
    }
    // The screens expose their controls as weak pointers. One that has gone gives false here, so
    // the caller's assertion fails instead of a null being used.
    bool tap(const std::weak_ptr<kit::Button>& button) {
        const auto locked = button.lock();
        return locked && driver->tap(*locked);
    }
    // A failed ASSERT leaves this helper alone; the calling test continues, and its later checks
    // will probably fail too. Old text is erased character by character first, because typing adds
    // to what the field holds.
    void type(const std::weak_ptr<kit::TextField>& weakField, const std::string& text) {
        const auto field = weakField.lock();
        ASSERT_TRUE(field && driver->tap(*field));
        while (!field->text().empty()) {
            driver->backspace();
        }
        driver->typeText(text);
    }
    // Returns the message of the visible alert, or an empty text when there is none, so comparing
    // the result also checks that an alert appeared. The message is copied before the click, which
    // may end the alert's life.
    std::string dismissAlert() {
        const auto alert = kit::AlertView::visibleAlert();
        if (!alert) {
            return "";
        }
        std::string message = alert->message();
        alert->clickButtonAtIndex(0);
        settle(0.5);
        return message;
    }
    // A missing tag and a view that is not a label both give an empty text.
    std::string label(int tag) const {
        auto found = std::dynamic_pointer_cast<kit::Label>(driver->findByTag(tag));
        return found ? found->text() : "";
    }
    // The top screen of the page's panel, or none.
    template <typename T>
    std::shared_ptr<T> top() const {
        // Gives null when the panel is closed and also when its top screen has another type, so
        // one ASSERT_TRUE on the result checks both.
        const auto panel = page->panel();
        return panel ? std::dynamic_pointer_cast<T>(panel->topViewController()) : nullptr;
    }
    // After the keyboard's and the panel's animations.
    void snapshot(const std::string& name) {
        // Moves the clock by 0.3 seconds, which counts toward any running countdown or delayed
        // step. A caller that wants a state in between must take its picture before that step is
        // due.
        settle(0.3);
        // A text the font cannot draw fails the test, but the picture is still saved to show where
        // it happened.
        EXPECT_EQ(driver->unknownGlyphCount(), 0) << name;
        driver->saveSnapshot("GalleryAccountTest." + name + ".568");
    }
};

}  // namespace

TEST_F(GalleryAccountTest, TheSafetyPanelLogsInAndChangesTheBoundAddressWithTheShownCodes) {
    snapshot("Page");
    ASSERT_TRUE(tapText("账号安全"));
    settle(0.5);
    auto first = top<Pardelle_UserSafetyViewController>();
    ASSERT_TRUE(first);
    type(first->userTextField, GalleryAccountScreen::kBoundName);
    type(first->passwordTextField, page->demoPassword());
    snapshot("Safety");
    ASSERT_TRUE(tapText("进入密保设置"));
    // No time passes here, so the login is answered while the panel still shows the login screen.
    // The picture catches that state, and the full second after it brings the address screen.
    settle();
    snapshot("SafetyLoggedIn");
    settle(1);
    auto email = top<Pardelle_UserEmailViewController>();
    ASSERT_TRUE(email);
    EXPECT_EQ(email->theEmailLabel.lock()->text(), ": gallery01@example.com");
    snapshot("BoundEmail");

    ASSERT_TRUE(tap(email->theSubButton));
    settle(0.5);
    auto step = top<Pardelle_UnBindEmailViewController>();
    ASSERT_TRUE(step);
    // An address that is already bound is changed in two steps: a code sent to the old address
    // comes first, and the new address is entered after it.
    ASSERT_TRUE(tap(step->thePushEmailButton));
    settle();
    // The code exists once the server has answered the request, which is why settle comes before
    // this. Reading it from the server lets the test type what the mail would contain.
    const auto oldCode = page->server().sentCode("gallery01@example.com");
    ASSERT_TRUE(oldCode);
    // The page shows what the server mailed, so a person can type it.
    EXPECT_NE(label(GalleryAccountScreen::kMailTag).find(*oldCode), std::string::npos);
    type(step->theVilidataCodeTextField, *oldCode);
    snapshot("ChangeStepOne");
    ASSERT_TRUE(tap(step->theVilidataButton));
    settle(0.5);

    auto bind = top<Pardelle_BindEmailViewController>();
    ASSERT_TRUE(bind);
    type(bind->theEmailTextField, "new01@example.com");
    ASSERT_TRUE(tap(bind->thePushEmailButton));
    settle();
    const auto newCode = page->server().sentCode("new01@example.com");
    ASSERT_TRUE(newCode);
    type(bind->theVilidataCodeTextField, *newCode);
    snapshot("ChangeStepTwo");
    ASSERT_TRUE(tap(bind->theVilidataButton));
    settle(1);
    // Comparing pointers shows that the panel went back to the address screen it had, and did not
    // push a second one. The label check below then proves that this old screen was refreshed.
    EXPECT_EQ(top<Pardelle_UserEmailViewController>(), email);
    EXPECT_EQ(email->theEmailLabel.lock()->text(), ": new01@example.com");
    ASSERT_TRUE(tap(email->closeButton));
    settle(0.5);
    // Closing releases the panel, and the page is told about it, as its status label shows.
    EXPECT_FALSE(page->panel());
    EXPECT_EQ(label(GalleryAccountScreen::kStatusTag), "面板已关闭");
}

TEST_F(GalleryAccountTest, TheSafetyPanelShowsNoAddressInRedAndBindsOne) {
    ASSERT_TRUE(tapText("账号安全"));
    settle(0.5);
    auto first = top<Pardelle_UserSafetyViewController>();
    ASSERT_TRUE(first);
    type(first->userTextField, GalleryAccountScreen::kUnboundName);
    type(first->passwordTextField, page->demoPassword());
    ASSERT_TRUE(tapText("进入密保设置"));
    settle(1);
    auto email = top<Pardelle_UserEmailViewController>();
    ASSERT_TRUE(email);
    EXPECT_EQ(email->theEmailLabel.lock()->text(), "( 无 )");
    snapshot("NoEmail");
    // With nothing bound, the same button leads straight to the binding screen, without the step
    // that confirms an old address.
    ASSERT_TRUE(tap(email->theSubButton));
    settle(0.5);
    auto bind = top<Pardelle_BindEmailViewController>();
    ASSERT_TRUE(bind);
    type(bind->theEmailTextField, "new02@example.com");
    ASSERT_TRUE(tap(bind->thePushEmailButton));
    settle();
    // Taken after the code was requested and 0.3 seconds have passed, so it shows the send
    // button's countdown running.
    snapshot("BindCountingDown");
    const auto code = page->server().sentCode("new02@example.com");
    ASSERT_TRUE(code);
    type(bind->theVilidataCodeTextField, *code);
    ASSERT_TRUE(tap(bind->theVilidataButton));
    settle(1);
    EXPECT_EQ(top<Pardelle_UserEmailViewController>(), email);
    // Checks the account on the server, so a screen that merely looked finished would not pass.
    EXPECT_EQ(page->server().account(GalleryAccountScreen::kUnboundName)->email,
              "new02@example.com");
}

TEST_F(GalleryAccountTest, ThePasswordPanelRefusesThenChangesAndTellsThePage) {
    ASSERT_TRUE(tapText("修改密码"));
    settle(0.5);
    auto screen = top<Pardelle_ChangePasswordViewController>();
    ASSERT_TRUE(screen);
    snapshot("ChangePassword");
    type(screen->theCurPasswordTextField, "wrong999");
    type(screen->thePassWordTextField, "fresh123");
    type(screen->therePasswordTextField, "fresh123");
    ASSERT_TRUE(tapText("确 定"));
    settle();
    // The alert has to be dismissed before the form can be used again. The page's label shows that
    // the page heard of the refusal as well, and the panel stays open.
    EXPECT_EQ(dismissAlert(), "原密码错误");
    EXPECT_EQ(label(GalleryAccountScreen::kStatusTag), "密码修改失败");

    // The two new password fields keep fresh123 from the first try, so correcting the current
    // password is enough for the second.
    type(screen->theCurPasswordTextField, page->demoPassword());
    ASSERT_TRUE(tapText("确 定"));
    settle();
    snapshot("PasswordChanged");
    // The success message stays for a moment after the answer, and the panel then closes by
    // itself, without a tap, within this second.
    settle(1);
    EXPECT_FALSE(page->panel());
    EXPECT_EQ(label(GalleryAccountScreen::kStatusTag), "密码已修改");
    EXPECT_EQ(page->server().account(GalleryAccountScreen::kBoundName)->password, "fresh123");
}
