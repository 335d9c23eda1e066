/*
 * Drives the note editor inside a window under a manual clock and checks when a save goes through,
 * when a tap outside closes the sheet, and where the result of an edit ends up. Each test builds
 * an EditorFixture, opens the sheet with show and types through the driver into whichever field
 * has the focus. Saves reach the Recorder, which the tests read after moving the clock past the
 * closing animation.
 */
#include "home/screens/CustomHomeEditView.h"

#include "home/QZHomePerosnalEventAppElement.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A new note lands in added and an edited one in changed, so an empty list proves that the other
// path was taken.
class Recorder : public CustomHomeEditViewDelegate,
                 public CustomHomeEditViewDelegate::AddNewWithName,
                 public CustomHomeEditViewDelegate::ResetWithElement {
public:
    void addNewWithName(const std::string& name, const std::string& context) override {
        added.emplace_back(name, context);
    }
    void resetWithElement(const std::shared_ptr<QZHomePerosnalEventAppElement>& element) override {
        changed.push_back(element);
    }
    std::vector<std::pair<std::string, std::string>> added;
    std::vector<std::shared_ptr<QZHomePerosnalEventAppElement>> changed;
};

struct EditorFixture {
    EditorFixture() {
        kit::Screen::main().setProfile({});
        window->makeKeyAndVisible();
        window->addSubview(editor);
        editor->setDelegate(recorder);
    }
    void show() {
        // Opening is animated; 0.31 s brings it to its end before a test types or taps.
        editor->showViewWithAnimation();
        driver.advance(0.31);
    }
    [[nodiscard]] bool shown() const { return !editor->isHidden(); }
    // A point of the dimmed screen above the sheet.
    static constexpr kit::Point kOutside{160, 40};

    // Members are built in this order and destroyed in reverse: the manual clock is in place
    // before the views exist and outlives them, and the window exists before the driver that takes
    // it.
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create(kit::Screen::main().bounds());
    kit::TestDriver driver{window};
    std::shared_ptr<CustomHomeEditView> editor = CustomHomeEditView::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(CustomHomeEditView, SavesANewNoteOnlyWithBothSubjectAndBody) {
    struct Case {
        const char* name;
        std::string subject;
        std::string body;
        bool saves;
    };
    const Case cases[] = {{"both", "副本", "周五晚上", true},
                          {"no body", "副本", "", false},
                          {"no subject", "", "周五晚上", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor and recorder for each case, so no text or recorded call carries over.
        EditorFixture f;
        f.show();
        EXPECT_TRUE(f.editor->textField_main->isFirstResponder());
        // The sheet sits above the keyboard.
        EXPECT_EQ(f.editor->imageview_bg->frame().y(), f.editor->bounds().height() - 446);
        f.driver.typeText(c.subject);
        // The tap moves the focus to the body. Without it the next text would be added to the
        // subject.
        ASSERT_TRUE(f.driver.tap(*f.editor->textView_main));
        f.driver.typeText(c.body);
        EXPECT_EQ(f.editor->label_placeholder->isHidden(), !c.body.empty());
        // The button follows the subject alone: with a subject and no body it is enabled, although
        // the save is then refused.
        EXPECT_EQ(f.editor->button_save->isEnabled(), !c.subject.empty());
        // Called directly instead of through a tap, so that the case with a disabled button also
        // reaches the check inside save.
        f.editor->save(*f.editor->button_save);
        f.driver.advance(0.31);
        // A refused save leaves the sheet open; only a successful one closes it.
        EXPECT_EQ(f.shown(), !c.saves);
        EXPECT_EQ(f.recorder->added.size(), c.saves ? 1u : 0u);
        if (c.saves) {
            EXPECT_EQ(f.recorder->added[0], std::make_pair(c.subject, c.body));
        }
    }
}

TEST(CustomHomeEditView, TapsOutsideCloseOnlyWhileTheSubjectIsEmpty) {
    EditorFixture f;
    f.show();
    f.driver.typeText("记");
    f.driver.tap(EditorFixture::kOutside);
    f.driver.advance(0.31);
    EXPECT_TRUE(f.shown());

    ASSERT_TRUE(f.driver.tap(*f.editor->textField_main));
    // One Backspace removes the whole character, although it takes three bytes in UTF-8, and
    // leaves the subject empty.
    f.driver.pressKey(kit::Key::Backspace);
    EXPECT_TRUE(f.editor->textField_main->text().empty());
    EXPECT_FALSE(f.editor->button_save->isEnabled());
    f.driver.tap(EditorFixture::kOutside);
    f.driver.advance(0.31);
    EXPECT_FALSE(f.shown());
    EXPECT_FALSE(f.editor->textField_main->isFirstResponder());
}

TEST(CustomHomeEditView, EditingANoteWritesBackToTheSameNote) {
    EditorFixture f;
    auto note = QZHomePerosnalEventAppElement::create();
    note->string_name = "旧主题";
    note->string_content = "旧内容";
    // The note is handed over before the sheet opens; its subject and body then fill the two
    // fields.
    f.editor->resetElement(note);
    f.show();
    EXPECT_EQ(f.editor->textField_main->text(), "旧主题");
    EXPECT_EQ(f.editor->textView_main->text(), "旧内容");
    EXPECT_TRUE(f.editor->label_placeholder->isHidden());
    // Typing continues at the end of the existing subject, so "旧主题" becomes "旧主题新".
    f.driver.typeText("新");
    f.editor->save(*f.editor->button_save);
    f.driver.advance(0.31);
    EXPECT_EQ(note->string_name, "旧主题新");
    EXPECT_EQ(note->string_content, "旧内容");
    ASSERT_EQ(f.recorder->changed.size(), 1u);
    // Compares the pointers, so a copy with equal text would not pass.
    EXPECT_EQ(f.recorder->changed[0], note);
    EXPECT_TRUE(f.recorder->added.empty());
    EXPECT_FALSE(f.shown());
}

}  // namespace
