/*
 * Checks the pop-up that shows a single home item: which items offer the delete and edit buttons,
 * and which callbacks arrive when showing and hiding repeat or overlap. PopUpFixture puts the
 * pop-up into a window with a Recorder as its delegate. The tests then show or hide it, move the
 * manual clock and compare the recorded names. A step of 0.21 s lets a show or a hide finish,
 * while 0.05 s and 0.15 s stop in the middle of one.
 */
#include "home/screens/CustomHomeShowView.h"

#include "home/QZHomeEventAppElement.h"
#include "home/QZHomeOfficialEventAppElement.h"
#include "home/QZHomePerosnalEventAppElement.h"
#include "home/QZHomeRecommendEventAppElement.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/TextView.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// All callbacks go into one list, so a single comparison checks their order and their number
// together; a repeated or missing call changes the list.
class Recorder : public CustomHomeShowViewDelegate,
                 public CustomHomeShowViewDelegate::CustomHomeTouchRemoveButtonWithView,
                 public CustomHomeShowViewDelegate::CustomHomeTouchEditButtonWithView,
                 public CustomHomeShowViewDelegate::CustomHomeWillShow,
                 public CustomHomeShowViewDelegate::CustomHomeDidShow,
                 public CustomHomeShowViewDelegate::CustomHomeWillHidden,
                 public CustomHomeShowViewDelegate::CustomHomeDidHidden {
public:
    void customHomeTouchRemoveButtonWithView(CustomHomeShowView&) override {
        calls.push_back("remove");
    }
    void customHomeTouchEditButtonWithView(CustomHomeShowView&) override {
        calls.push_back("edit");
    }
    void customHomeWillShow(CustomHomeShowView&) override { calls.push_back("willShow"); }
    void customHomeDidShow(CustomHomeShowView&) override { calls.push_back("didShow"); }
    void customHomeWillHidden(CustomHomeShowView&) override { calls.push_back("willHidden"); }
    void customHomeDidHidden(CustomHomeShowView&) override { calls.push_back("didHidden"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

struct PopUpFixture {
    PopUpFixture() {
        kit::Screen::main().setProfile({});
        window->makeKeyAndVisible();
        window->addSubview(popUp);
        popUp->setDelegate(recorder);
    }
    // Declared first, so the manual clock is in place before the views are built and is removed
    // after them.
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create(kit::Screen::main().bounds());
    kit::TestDriver driver{window};
    std::shared_ptr<CustomHomeShowView> popUp = CustomHomeShowView::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(CustomHomeShowView, DeleteAndEditShowOnlyForTheirOwnNotes) {
    // One pop-up serves all cases in turn, so each pass also checks that new content replaces the
    // text of the item before it. The player's own note comes last, after three items without
    // buttons, so the buttons must come back once they have been hidden.
    PopUpFixture f;
    struct Case {
        const char* name;
        std::shared_ptr<QZHomeEventAppElement> element;
        bool buttons;
    };
    auto event = QZHomeOfficialEventAppElement::create();
    auto note = QZHomeOfficialEventAppElement::create();
    // Same class as the official event above; only the type differs.
    note->type_event = QZHomeEventAppElement::kOfficialNote;
    auto recommendation = QZHomeRecommendEventAppElement::create();
    recommendation->type_event = QZHomeEventAppElement::kRecommendation;
    auto own = QZHomePerosnalEventAppElement::create();
    own->string_name = "我的记事";
    own->string_content = "明天打副本";
    const Case cases[] = {{"official event", event, false},
                          {"official note", note, false},
                          {"recommendation", recommendation, false},
                          {"own note", own, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.popUp->resetWithElemet(c.element);
        f.popUp->showViewWithAnimation();
        f.driver.advance(0.21);
        EXPECT_EQ(f.popUp->label_main->text(), c.element->string_name);
        EXPECT_EQ(f.popUp->textView->text(), c.element->string_content);
        EXPECT_EQ(f.driver.findByText("删除") != nullptr, c.buttons);
        EXPECT_EQ(f.driver.findByText("编辑") != nullptr, c.buttons);
        // Drops the calls made by showing, so that the comparison below sees nothing but the
        // button taps.
        f.recorder->calls.clear();
        if (c.buttons) {
            // Neither tap hides the pop-up by itself: the second button can still be tapped after
            // the first, and no "willHidden" is recorded between or after them.
            EXPECT_TRUE(f.driver.tap(*f.popUp->button_edit));
            EXPECT_TRUE(f.driver.tap(*f.popUp->button_remove));
            EXPECT_EQ(f.recorder->calls, (Calls{"edit", "remove"}));
        }
        // The pop-up has to be hidden before the next case, because showing it while it is shown
        // does nothing.
        f.popUp->hiddenWithAnimation();
        f.driver.advance(0.21);
    }
}

TEST(CustomHomeShowView, ShowingWhileShownAndHidingWhileHiddenDoNothing) {
    PopUpFixture f;
    f.popUp->resetWithElemet(QZHomeOfficialEventAppElement::create());
    // The pop-up has not been shown yet, so this call must leave no trace: the list checked below
    // starts with "willShow".
    f.popUp->hiddenWithAnimation();
    f.popUp->showViewWithAnimation();
    f.driver.advance(0.05);
    // Comes 0.05 s into the opening animation and must neither restart it nor report a second
    // "willShow".
    f.popUp->showViewWithAnimation();
    f.driver.advance(0.21);
    EXPECT_EQ(f.recorder->calls, (Calls{"willShow", "didShow"}));
    EXPECT_FALSE(f.popUp->isHidden());
    // An identity transform means the card has ended at its natural size.
    EXPECT_TRUE(f.popUp->imageview_bg->transform().isIdentity());

    // A tap on the dimmed area hides it; the card comes back to its size and opacity.
    f.driver.tap({10, 10});
    // The tap has already started a hide; this second call falls into it and must not add another
    // "willHidden".
    f.popUp->hiddenWithAnimation();
    // Checked before the clock moves: view_bg disappears at once and does not wait for the
    // animation.
    EXPECT_TRUE(f.popUp->view_bg->isHidden());
    f.driver.advance(0.21);
    EXPECT_EQ(f.recorder->calls, (Calls{"willShow", "didShow", "willHidden", "didHidden"}));
    EXPECT_TRUE(f.popUp->isHidden());
    EXPECT_TRUE(f.popUp->imageview_bg->transform().isIdentity());
    EXPECT_EQ(f.popUp->imageview_bg->alpha(), 1);
}

TEST(CustomHomeShowView, ShowingDuringTheHideKeepsThePopUpUp) {
    PopUpFixture f;
    f.popUp->showViewWithAnimation();
    f.driver.advance(0.21);
    f.popUp->hiddenWithAnimation();
    // In the fading half of the hide.
    f.driver.advance(0.15);
    f.popUp->showViewWithAnimation();
    // Longer than what was left of the interrupted hide, so if its ending still took effect, the
    // pop-up would be hidden by now.
    f.driver.advance(0.3);
    EXPECT_FALSE(f.popUp->isHidden());
    EXPECT_FALSE(f.popUp->view_bg->isHidden());
    EXPECT_EQ(f.popUp->imageview_bg->alpha(), 1);
    // There is no "didHidden", because the hide was cut short, but the second show reports both of
    // its callbacks again.
    EXPECT_EQ(f.recorder->calls,
              (Calls{"willShow", "didShow", "willHidden", "willShow", "didShow"}));
}

}  // namespace
