/*
 * Checks how kit::AlertView lays out its buttons, blocks touches, queues behind another alert and
 * reports clicks. A test shows an alert, then clicks it either by touching the window or through
 * clickButtonAtIndex; Asker, as the delegate, writes down title and index. Which alert is up is
 * state shared by the whole process, so a test has to dismiss what it shows or the next one would
 * find it still waiting.
 */
#include "kit/views/AlertView.h"

#include "kit/views/Button.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Asker : public kit::Object,
              public kit::AlertViewDelegate,
              public kit::AlertViewDelegate::ClickedButtonAtIndex {
public:
    static std::shared_ptr<Asker> create() { return std::shared_ptr<Asker>(new Asker); }
    std::vector<std::string> clicks;
    void clickedButtonAtIndex(kit::AlertView& alert, int index) override {
        // Puts the title first, so a test with several alerts can tell which one was clicked.
        clicks.push_back(alert.title() + " " + std::to_string(index));
    }

private:
    Asker() = default;
};

// Searches depth first below root and returns the first match, or null. Root itself is not
// considered, and a child is checked before its own subviews.
std::shared_ptr<kit::Button> buttonTitled(kit::View& root, const std::string& title) {
    for (const auto& v : root.subviews()) {
        if (auto b = std::dynamic_pointer_cast<kit::Button>(v); b && b->currentTitle() == title) {
            return b;
        }
        if (auto found = buttonTitled(*v, title)) {
            return found;
        }
    }
    return nullptr;
}

class AlertTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    // Alerts are given this object through kit::weak, so the fixture holds the owning pointer for
    // the length of the test.
    std::shared_ptr<Asker> asker = Asker::create();

    void SetUp() override { window->makeKeyAndVisible(); }
    // Sends a real touch through the window at the view's centre instead of calling the view.
    // Whatever lies on top there receives it, which is what the covering tests depend on.
    void tapCentre(const kit::View& view) {
        const kit::Point p =
            view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
        window->sendTouch(1, kit::TouchPhase::Began, p);
        window->sendTouch(1, kit::TouchPhase::Ended, p);
    }
};

}  // namespace

TEST_F(AlertTest, ButtonsAreIndexedCancelFirstAndReportTheTap) {
    // The fourth argument is the cancel button and takes index 0; the listed titles follow from 1.
    // Here the cancel button is therefore the one titled "确定".
    auto alert =
        kit::AlertView::create("温馨提示", "有新版本", kit::weak(asker.get()), "确定", {"取消"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    alert->show();
    EXPECT_EQ(kit::AlertView::visibleAlert(), alert);
    // The buttons' frames are compared and touched below, so layout has to have run first.
    window->layoutIfNeeded();
    auto cancel = buttonTitled(*window, "确定");
    auto other = buttonTitled(*window, "取消");
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(other, nullptr);
    // Two buttons side by side, the cancel button on the left.
    EXPECT_LT(cancel->frame().x(), other->frame().x());
    EXPECT_EQ(cancel->frame().y(), other->frame().y());
    tapCentre(*other);
    EXPECT_EQ(asker->clicks, std::vector<std::string>{"温馨提示 1"});
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(AlertTest, ModalAlertSwallowsTouchesBehindIt) {
    auto button = kit::Button::create({0, 500, 320, 60});
    int taps = 0;
    button->addAction(
        kit::weak(asker.get()), [&](kit::Control&) { ++taps; }, kit::ControlEvent::TouchUpInside);
    window->addSubview(button);
    // No pointer to the alert is kept, so showing it must keep it alive until it is clicked.
    kit::AlertView::create("A", "", kit::weak(asker.get()), "OK", {})->show();
    tapCentre(*button);
    EXPECT_EQ(taps, 0);
    // Views added while the alert shows still lie beneath it.
    auto later = kit::View::create({0, 0, 320, 568});
    window->addSubview(later);
    // The last subview is the topmost. The new view is inserted beneath the alert even though it
    // was added later.
    EXPECT_NE(window->subviews().back(), later);
    kit::AlertView::visibleAlert()->clickButtonAtIndex(0);
    tapCentre(*button);
    EXPECT_EQ(taps, 0);  // the later view covers it now
    later->removeFromSuperview();
    tapCentre(*button);
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertTest, AlertsWaitTheirTurn) {
    auto first = kit::AlertView::create("first", "", kit::weak(asker.get()), "OK", {});
    auto second =
        kit::AlertView::create("second", "", kit::weak(asker.get()), "OK", {"Again", "More"});
    first->show();
    second->show();
    EXPECT_EQ(kit::AlertView::visibleAlert(), first);
    EXPECT_EQ(kit::AlertView::waitingAlerts().size(), 1u);
    // Drops the test's own references, so both the visible and the waiting alert must be held by
    // the queue itself.
    first.reset();
    second.reset();
    // Dismissing the first alert brings up the waiting one without another call to show().
    kit::AlertView::visibleAlert()->clickButtonAtIndex(0);
    auto shown = kit::AlertView::visibleAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), "second");
    // Three buttons stack, the cancel button last.
    window->layoutIfNeeded();
    EXPECT_GT(buttonTitled(*shown, "OK")->frame().y(), buttonTitled(*shown, "More")->frame().y());
    // Index 0 is "OK", 1 is "Again" and 2 is "More".
    shown->clickButtonAtIndex(2);
    EXPECT_EQ(asker->clicks, (std::vector<std::string>{"first 0", "second 2"}));
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
}
