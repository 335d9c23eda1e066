/*
 * Drives an editable, scrolling text view through a window and checks its delegate calls, caret
 * movement, scrolling and composition. The fixture puts one view in the window with a Recorder as
 * its delegate, which logs the question before an edit and the text after it. Most tests need the
 * view to become first responder before keys or text are sent, since input goes through the
 * window. Geometry checks work in content coordinates, where the view's bounds move with the
 * scroll offset.
 */
#include "kit/views/TextView.h"

#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Writes down each question and each change; vetoes what `refuse` names.
class Recorder : public kit::Object,
                 public kit::TextViewDelegate,
                 public kit::TextViewDelegate::ShouldChangeTextInRange,
                 public kit::TextViewDelegate::TextViewDidChange {
public:
    static std::shared_ptr<Recorder> create() { return std::shared_ptr<Recorder>(new Recorder); }

    std::vector<std::string> events;
    // Holds a control character that no test types, so nothing is refused by default. An empty
    // default would not do, because a backspace arrives with an empty replacement and would be
    // vetoed.
    std::string refuse = "\x01";

    bool shouldChangeTextInRange(kit::TextView&,
                                 kit::Range range,
                                 const std::string& replacement) override {
        events.push_back("change " + std::to_string(range.location) + "+" +
                         std::to_string(range.length) + " '" + replacement + "'");
        return replacement != refuse;
    }
    // Records the text as it stands after the edit, so an accepted edit leaves a pair of lines and
    // a refused one leaves just the question.
    void textViewDidChange(kit::TextView& textView) override {
        events.push_back("did change '" + textView.text() + "'");
    }

private:
    Recorder() = default;
};

class TextViewTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::TextView> view = kit::TextView::create({10, 90, 296, 135});
    std::shared_ptr<Recorder> recorder = Recorder::create();

    void SetUp() override {
        kit::Screen::main().setProfile({});
        window = kit::Window::create(kit::Screen::main().bounds());
        view->setFont(kit::Font::systemFont(15));
        view->setDelegate(recorder);
        window->addSubview(view);
        window->makeKeyAndVisible();
        // Lays the view out up front, so the tests start from settled geometry.
        window->layoutIfNeeded();
    }

    // Takes a point in the view's own coordinates. While the view is not scrolled, {20, 20}
    // becomes (30, 110) in the window, as the frame starts at 10, 90.
    void tap(kit::Point pointInView) {
        const kit::Point point = view->convertPointToView(pointInView, nullptr);
        window->sendTouch(1, kit::TouchPhase::Began, point);
        window->sendTouch(1, kit::TouchPhase::Ended, point);
    }
    [[nodiscard]] std::vector<std::string> takeEvents() {
        return std::exchange(recorder->events, {});
    }
};

}  // namespace

TEST_F(TextViewTest, EditsAskFirstAndTellAfterwards) {
    view->setText("备注");
    // Text set from code neither asks the delegate nor tells it.
    EXPECT_TRUE(takeEvents().empty());
    ASSERT_TRUE(view->becomeFirstResponder());
    window->sendText("a");
    // Unlike in a single-line field, Return is an ordinary edit that inserts a newline, and the
    // following backspace removes it as range 3+1.
    window->sendKey(kit::Key::Return);
    window->sendKey(kit::Key::Backspace);
    recorder->refuse = "b";
    window->sendText("b");
    EXPECT_EQ(view->text(), "备注a");
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"change 2+0 'a'",
                                        "did change '备注a'",
                                        "change 3+0 '\n'",
                                        "did change '备注a\n'",
                                        "change 3+1 ''",
                                        "did change '备注a'",
                                        "change 3+0 'b'"}));
}

TEST_F(TextViewTest, ReadOnlyViewTakesNoFocusButScrolls) {
    view->setEditable(false);
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "第" + std::to_string(i) + "行\n";
    }
    view->setText(text);
    EXPECT_FALSE(view->becomeFirstResponder());
    tap({20, 20});
    EXPECT_FALSE(view->isEditing());
    // Thirty lines must need more than 3 * 135 = 405 points, which leaves over 270 to scroll and
    // makes the offset of 100 below reachable.
    EXPECT_GT(view->contentSize().height, view->bounds().height() * 3);
    view->setContentOffset({0, 100});
    EXPECT_EQ(view->contentOffset().y, 100);

    // Made read-only while editing, it lets go.
    view->setEditable(true);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setEditable(false);
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(TextViewTest, TypingKeepsTheCaretInSight) {
    ASSERT_TRUE(view->becomeFirstResponder());
    for (int i = 0; i < 20; ++i) {
        window->sendText("行");
        window->sendKey(kit::Key::Return);
    }
    // The caret and the bounds are both in content coordinates, so they compare directly without
    // subtracting the offset.
    const kit::Rect caret = view->caretRectInContent();
    const kit::Rect visible = view->bounds();
    EXPECT_GT(visible.y(), 0);
    EXPECT_GE(caret.y(), visible.y());
    EXPECT_LE(caret.maxY(), visible.maxY());
    EXPECT_LE(view->contentOffset().y, view->maximumContentOffset().y);

    window->sendKey(kit::Key::Up);
    // Twenty returns make 21 lines, so 20 presses of Up reach the first one. The surplus presses
    // check that the caret then stays at 0 and the view scrolls back to the top.
    for (int i = 0; i < 40; ++i) {
        window->sendKey(kit::Key::Up);
    }
    EXPECT_EQ(view->caretIndex(), 0u);
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST_F(TextViewTest, CaretMovesByLinesAndTaps) {
    view->setText("ab\ncd\nef");
    ASSERT_TRUE(view->becomeFirstResponder());
    struct Case {
        const char* name;
        std::size_t from;
        kit::Key key;
        std::size_t expected;
    };
    // The lines start at 0, 3 and 6, and the text ends at 8. Up from 8 keeps the column: two into
    // the last line becomes 3 + 2 = 5. End from 3 also gives 5, stopping before the newline.
    const Case cases[] = {
        {"up from the end", 8, kit::Key::Up, 5},
        {"up from the first line goes to the start", 1, kit::Key::Up, 0},
        {"down from the start", 0, kit::Key::Down, 3},
        {"down from the last line goes to the end", 6, kit::Key::Down, 8},
        {"home", 4, kit::Key::Home, 3},
        {"end", 3, kit::Key::End, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->setCaretIndex(c.from);
        window->sendKey(c.key);
        EXPECT_EQ(view->caretIndex(), c.expected);
    }

    // A tap while editing puts the caret where it landed: before the first character here.
    const kit::EdgeInsets insets = kit::TextView::textInsets();
    // Just inside the insets, so the point falls on the first line, ahead of the middle of the
    // "a".
    tap({insets.left + 1, insets.top + 2});
    EXPECT_EQ(view->caretIndex(), 0u);
}

TEST_F(TextViewTest, CompositionShowsThenCommitsAsOneEdit) {
    ASSERT_TRUE(view->becomeFirstResponder());
    window->sendMarkedText("bei");
    EXPECT_EQ(view->markedText(), "bei");
    EXPECT_EQ(view->text(), "");
    // The caret is placed after the marked text, although text() is still empty.
    EXPECT_GT(view->caretRectInContent().x(), kit::TextView::textInsets().left);
    EXPECT_TRUE(takeEvents().empty());
    window->sendText("备");
    EXPECT_EQ(view->text(), "备");
    EXPECT_EQ(view->markedText(), "");
    // The range is 0+0 because the three marked letters were never part of the text, so committing
    // them replaces nothing.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"change 0+0 '备'", "did change '备'"}));
}
