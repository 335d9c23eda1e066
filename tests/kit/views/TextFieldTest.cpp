/*
 * Drives text fields through a window with taps, keys, typed text and marked text, and checks what
 * they store, draw and report. The fixture puts two fields, tagged 1 and 2, in one window and
 * gives them the same Recorder, so events from both land in a single list and their relative order
 * can be compared. Flags on the Recorder decide its answers, which lets a test veto a step and
 * then look at the focus and text left behind. Tests empty the event list between steps, since an
 * expectation compares the whole list. Drawing is checked by comparing encoded snapshots, and
 * keyboard notifications are turned into lines of text.
 */
#include "kit/views/TextField.h"

#include "kit/base/Text.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers every question of the protocol and writes down what it heard, as "field: event".
class Recorder : public kit::Object,
                 public kit::TextFieldDelegate,
                 public kit::TextFieldDelegate::TextFieldShouldBeginEditing,
                 public kit::TextFieldDelegate::TextFieldDidBeginEditing,
                 public kit::TextFieldDelegate::TextFieldShouldEndEditing,
                 public kit::TextFieldDelegate::TextFieldDidEndEditing,
                 public kit::TextFieldDelegate::ShouldChangeCharactersInRange,
                 public kit::TextFieldDelegate::TextFieldShouldClear,
                 public kit::TextFieldDelegate::TextFieldShouldReturn {
public:
    // The constructor is private, which std::make_shared could not reach, so the object is built
    // with new here and is owned by a shared_ptr from the start.
    static std::shared_ptr<Recorder> create() { return std::shared_ptr<Recorder>(new Recorder); }

    // Kept in call order across the fields that share this delegate. Anything left over from an
    // earlier step would show up in the next comparison.
    std::vector<std::string> events;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowClear = true;
    // Makes the return callback call back into the field, so the end-of-editing events are
    // recorded before that callback has returned.
    bool resignOnReturn = false;
    // A form's length limit, in code points of the resulting text.
    std::optional<std::size_t> maxLength;

    // The question is written down before it is answered, here and in the other callbacks, so a
    // refused attempt still leaves its line in the log.
    bool textFieldShouldBeginEditing(kit::TextField& field) override {
        events.push_back(name(field) + ": should begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(kit::TextField& field) override {
        events.push_back(name(field) + ": did begin");
    }
    bool textFieldShouldEndEditing(kit::TextField& field) override {
        events.push_back(name(field) + ": should end");
        return allowEnd;
    }
    void textFieldDidEndEditing(kit::TextField& field) override {
        events.push_back(name(field) + ": did end");
    }
    // Answers for the text as it would be after the edit. With a limit of 4, typing "c" into
    // "卡牌ab" gives 4 - 0 + 1 = 5 and is refused, while a backspace gives 4 - 1 + 0 = 3 and passes.
    bool shouldChangeCharactersInRange(kit::TextField& field,
                                       kit::Range range,
                                       const std::string& replacement) override {
        events.push_back(name(field) + ": change " + std::to_string(range.location) + "+" +
                         std::to_string(range.length) + " '" + replacement + "'");
        if (!maxLength) {
            return true;
        }
        // This relies on being asked before the edit: field.text() must still be the old text, and
        // the range must lie inside it for the subtraction to hold.
        const auto length = kit::text::length(field.text());
        return length - range.length + kit::text::length(replacement) <= *maxLength;
    }
    bool textFieldShouldClear(kit::TextField& field) override {
        events.push_back(name(field) + ": should clear");
        return allowClear;
    }
    bool textFieldShouldReturn(kit::TextField& field) override {
        events.push_back(name(field) + ": should return");
        if (resignOnReturn) {
            (void)field.resignFirstResponder();
        }
        return true;
    }

private:
    Recorder() = default;
    // The tag is the field's identity in the log, so a field that a test adds and wants to tell
    // apart needs a tag and this delegate set on it.
    static std::string name(const kit::TextField& field) { return std::to_string(field.tag()); }
};

// Each keyboard notification as "name x y width height duration".
class KeyboardLog {
public:
    // Registers one observer per notification name, and they append to the same vector, so the
    // lines show the order of posting across the three names. The callbacks hold this, so the log
    // must stay at one address while it observes.
    KeyboardLog() {
        for (const char* name : {kit::kKeyboardWillChangeFrameNotification,
                                 kit::kKeyboardWillShowNotification,
                                 kit::kKeyboardWillHideNotification}) {
            m_observations.push_back(kit::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const kit::Notification& n) {
                    const auto frame = kit::Keyboard::frameFromUserInfo(n.userInfo);
                    const auto duration = kit::Keyboard::animationDurationFromUserInfo(n.userInfo);
                    std::string line = n.name;
                    // A value missing from the user info is left out of the line instead of being
                    // written as zero, so the comparison with the expected text fails visibly.
                    if (frame) {
                        for (double v : {frame->x(), frame->y(), frame->width(), frame->height()}) {
                            // The cast drops any fraction, which keeps the expected lines to whole
                            // numbers such as 352.
                            line += " " + std::to_string(int(v));
                        }
                    }
                    if (duration) {
                        // std::to_string(0.25) gives "0.250000", and its first four characters are
                        // "0.25".
                        line += " " + std::to_string(*duration).substr(0, 4);
                    }
                    lines.push_back(line);
                }));
        }
    }
    std::vector<std::string> lines;

private:
    // Declared after lines, so it is destroyed first, while the vector that the callbacks append
    // to still exists.
    std::vector<kit::Observation> m_observations;
};

class TextFieldTest : public ::testing::Test {
protected:
    // Declared ahead of the window and the fields, so it is constructed before them and destroyed
    // after them.
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window;
    // The first field covers y 100 to 144 and the second starts at 200, so a tap in the middle of
    // one cannot land on the other.
    std::shared_ptr<kit::TextField> first = kit::TextField::create({20, 100, 200, 44});
    std::shared_ptr<kit::TextField> second = kit::TextField::create({20, 200, 200, 44});
    std::shared_ptr<Recorder> recorder = Recorder::create();

    void SetUp() override {
        // The profile is set before the window is made, because the window takes its size from the
        // screen's bounds on the next line.
        kit::Screen::main().setProfile({});
        window = kit::Window::create(kit::Screen::main().bounds());
        first->setTag(1);
        second->setTag(2);
        for (const auto& field : {first, second}) {
            field->setDelegate(recorder);
            window->addSubview(field);
        }
        window->makeKeyAndVisible();
    }
    // The keyboard height and the placeholder drawer are shared by the whole process. They are
    // reset here and not just in the tests that change them, because a failed ASSERT leaves a test
    // early. A drawer left behind would hold references to that test's dead local variables.
    void TearDown() override {
        kit::Keyboard::shared().setHeight(kit::Keyboard::kDefaultHeight);
        kit::TextField::setPlaceholderDrawer(nullptr);
    }

    void tap(kit::Point point) {
        window->sendTouch(1, kit::TouchPhase::Began, point);
        window->sendTouch(1, kit::TouchPhase::Ended, point);
    }
    // Taps the middle of the view. Layout runs first so that the bounds are current, which matters
    // for a subview such as the clear button. For the first field the middle is (100, 22) in its
    // own coordinates and (120, 122) in the window.
    void tap(const kit::View& view) {
        window->layoutIfNeeded();
        const kit::Rect b = view.bounds();
        tap(view.convertPointToView({b.midX(), b.midY()}, nullptr));
    }
    [[nodiscard]] std::vector<std::string> takeEvents() {
        // Hands over the log and leaves an empty one, so the next call returns just what happened
        // since this one.
        return std::exchange(recorder->events, {});
    }
};

// Encodes a snapshot so that two drawings can be compared as strings. A missing snapshot and a
// failed encoding both give an empty string.
std::string pngOf(kit::View& view) {
    auto image = view.snapshot(1, true);
    return image ? image->pngData().value_or("") : "";
}

}  // namespace

TEST_F(TextFieldTest, DelegateHearsBeginEditsAndEndInOrder) {
    tap(*first);
    EXPECT_TRUE(first->isEditing());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1: should begin", "1: did begin"}));

    window->sendText("a");
    window->sendText("卡");
    // "卡" takes three bytes in UTF-8 but is one code point, so the delegate hears range 1+1 with
    // an empty replacement, not a range of three.
    window->sendKey(kit::Key::Backspace);
    EXPECT_EQ(first->text(), "a");
    EXPECT_EQ(
        takeEvents(),
        (std::vector<std::string>{"1: change 0+0 'a'", "1: change 1+0 '卡'", "1: change 1+1 ''"}));

    // The new field agrees first, then the old one lets go, then the new one begins.
    tap(*second);
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{
                  "2: should begin", "1: should end", "1: did end", "2: did begin"}));
    EXPECT_TRUE(second->resignFirstResponder());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"2: should end", "2: did end"}));
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(TextFieldTest, VetoesKeepTheFocusAndTheTextAsTheyWere) {
    recorder->allowBegin = false;
    tap(*first);
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(first->becomeFirstResponder());
    // The tap asked once and the direct call asked again: a refusal is not remembered, and no "did
    // begin" follows it.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1: should begin", "1: should begin"}));

    recorder->allowBegin = true;
    ASSERT_TRUE(first->becomeFirstResponder());
    recorder->allowEnd = false;
    EXPECT_FALSE(first->resignFirstResponder());
    // The second field would be allowed to begin, but the first refuses to let go, so the focus
    // stays where it was.
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isEditing());
    EXPECT_FALSE(second->isEditing());
    recorder->allowEnd = true;

    // A length limit of four code points: each keystroke asks, and a paste is one question.
    first->setText("卡牌");
    // The limit is set after setText, so the two characters already present count towards it and
    // leave room for two more.
    recorder->maxLength = 4;
    recorder->events.clear();
    window->sendText("a");
    window->sendText("b");
    // This third letter would make five code points, so it is asked about and refused, and the
    // caret stays at 4.
    window->sendText("c");
    EXPECT_EQ(first->text(), "卡牌ab");
    EXPECT_EQ(first->caretIndex(), 4u);
    // Moving the caret from 4 to 3 asks nothing, and the backspace then removes the "a" at 2+1.
    // The text is three long, so the two-character paste would make five and is refused whole, not
    // cut to fit.
    window->sendKey(kit::Key::Left);
    window->sendKey(kit::Key::Backspace);
    window->sendText("一二");
    EXPECT_EQ(first->text(), "卡牌b");
    EXPECT_EQ(first->caretIndex(), 2u);
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"1: change 2+0 'a'",
                                        "1: change 3+0 'b'",
                                        "1: change 4+0 'c'",
                                        "1: change 2+1 ''",
                                        "1: change 2+0 '一二'"}));
}

TEST_F(TextFieldTest, EditsCountCodePoints) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<kit::Key> keys;
        const char* typed;
        const char* expected;
        std::size_t caret;
    };
    // Expected carets are code point positions. "a卡😀" is eight bytes but three code points, so one
    // backspace leaves "a卡" with the caret at 2. In the last case two presses of Right stay at 1,
    // and typing "!" moves the caret to 2.
    const Case cases[] = {
        {"backspace at the end", "a卡😀", {kit::Key::Backspace}, "", "a卡", 2},
        {"insert after a wide character", "卡牌", {kit::Key::Left}, "x", "卡x牌", 2},
        {"delete forward from the start", "😀b", {kit::Key::Home, kit::Key::Delete}, "", "b", 0},
        {"backspace at the start does nothing",
         "ab",
         {kit::Key::Home, kit::Key::Backspace},
         "",
         "ab",
         0},
        {"right stops at the end", "卡", {kit::Key::Right, kit::Key::Right}, "!", "卡!", 2},
    };
    ASSERT_TRUE(first->becomeFirstResponder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same field serves each case, and this puts the caret at the end of the new text. The
        // first case depends on that, as it sends a backspace without moving first.
        first->setText(c.text);
        for (const auto key : c.keys) {
            window->sendKey(key);
        }
        // Cases that type nothing still come through here, so an empty string must leave the text
        // and the caret alone.
        window->sendText(c.typed);
        EXPECT_EQ(first->text(), c.expected);
        EXPECT_EQ(first->caretIndex(), c.caret);
    }
}

TEST_F(TextFieldTest, ReturnKeyAsksTheDelegate) {
    ASSERT_TRUE(first->becomeFirstResponder());
    recorder->resignOnReturn = true;
    recorder->events.clear();
    window->sendKey(kit::Key::Return);
    EXPECT_FALSE(first->isEditing());
    // The delegate resigns from inside its callback, so the end events follow "should return"
    // directly. There is no change event, and the text stays empty even though the delegate
    // answered true: the key inserts no newline in a field.
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"1: should return", "1: should end", "1: did end"}));
    EXPECT_EQ(first->text(), "");
}

TEST_F(TextFieldTest, ClearButtonShowsByModeOnlyOverText) {
    struct Case {
        kit::TextFieldViewMode mode;
        bool editing;
        const char* text;
        bool shows;
    };
    const Case cases[] = {
        {kit::TextFieldViewMode::Never, true, "a", false},
        {kit::TextFieldViewMode::WhileEditing, true, "a", true},
        {kit::TextFieldViewMode::WhileEditing, false, "a", false},
        {kit::TextFieldViewMode::UnlessEditing, false, "a", true},
        {kit::TextFieldViewMode::UnlessEditing, true, "a", false},
        {kit::TextFieldViewMode::Always, false, "a", true},
        {kit::TextFieldViewMode::Always, true, "", false},
    };
    // The field keeps its focus from one case to the next, so each case sets mode, text and focus
    // afresh before looking.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.mode) << " editing " << c.editing << " text '" << c.text << "'");
        first->setClearButtonMode(c.mode);
        first->setText(c.text);
        if (c.editing) {
            ASSERT_TRUE(first->becomeFirstResponder());
        } else {
            // The forced form ends editing without a veto. The second half of the condition
            // accepts a field that was not editing in the first place.
            ASSERT_TRUE(first->endEditing(true) || !first->isEditing());
        }
        window->layoutIfNeeded();
        EXPECT_EQ(!first->clearButton()->isHidden(), c.shows);
        // The text keeps clear of the button.
        EXPECT_EQ(first->textRect().maxX() < first->clearButtonRect().x(), c.shows);
    }
}

TEST_F(TextFieldTest, ClearButtonAsksShouldClearAndBypassesShouldChange) {
    first->setClearButtonMode(kit::TextFieldViewMode::Always);
    first->setText("密码");
    window->layoutIfNeeded();
    recorder->allowClear = false;
    // The field is not editing yet, so the tap on its button gives it the focus first and asks
    // about clearing afterwards. The refusal keeps the text but not the earlier state of the
    // focus.
    tap(*first->clearButton());
    EXPECT_EQ(first->text(), "密码");
    EXPECT_TRUE(first->isEditing());
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"1: should begin", "1: did begin", "1: should clear"}));

    recorder->allowClear = true;
    tap(*first->clearButton());
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(first->caretIndex(), 0u);
    EXPECT_TRUE(first->clearButton()->isHidden());
    // The field was already editing, so one question is heard. Removing the two characters is not
    // reported as a change of range 0+2.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1: should clear"}));
}

TEST_F(TextFieldTest, SecureEntryDrawsOneBulletPerCodePoint) {
    first->setSecureTextEntry(true);
    first->setText("a卡😀");
    // Counting bytes would give eight bullets here. Only what is shown is masked, and text() still
    // returns the real characters.
    EXPECT_EQ(first->visibleText(), "•••");
    EXPECT_EQ(first->displayedText(), "•••");
    EXPECT_EQ(first->text(), "a卡😀");

    auto plain = kit::TextField::create(first->frame());
    plain->setText("•••");
    // Both fields get the same frame and background, so a difference between the pictures has to
    // come from the text they draw.
    for (const auto& field : {first, plain}) {
        field->setBackgroundColor(kit::Color::white());
    }
    window->addSubview(plain);
    EXPECT_EQ(pngOf(*first), pngOf(*plain));
    // The counter-check: with the same real text but no masking, the pictures must differ, which
    // shows that the comparison can tell them apart.
    plain->setText("a卡😀");
    EXPECT_NE(pngOf(*first), pngOf(*plain));
}

TEST_F(TextFieldTest, PlaceholderHookDrawsEveryEmptyField) {
    std::vector<std::string> drawn;
    std::vector<kit::Rect> rects;
    // The lambda refers to the two local vectors, so it must not stay installed after this test
    // ends.
    kit::TextField::setPlaceholderDrawer(
        [&](kit::TextField& field, kit::DrawingContext&, const kit::Rect& rect) {
            drawn.push_back(field.placeholder());
            rects.push_back(rect);
        });
    first->setPlaceholder("请输入用户名");
    second->setPlaceholder("请输入密码");
    second->setText("secret");
    first->setBackgroundColor(kit::Color::white());
    const std::string hooked = pngOf(*first);
    (void)pngOf(*second);
    // The second field was drawn too, but it holds text, so the hook was not called for it.
    EXPECT_EQ(drawn, (std::vector<std::string>{"请输入用户名"}));
    // The whole height: the hook places the line itself.
    ASSERT_EQ(rects.size(), 1u);
    // The rectangle is in the field's own coordinates: its origin is 0, 0 and not the frame's 20,
    // 100.
    EXPECT_EQ(rects.front(), (kit::Rect{0, 0, 200, 44}));

    kit::TextField::setPlaceholderDrawer(nullptr);
    // The hook records but paints nothing, so the picture must change once the built-in
    // placeholder drawing is back.
    EXPECT_NE(pngOf(*first), hooked);
    EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(TextFieldTest, EndEditingResignsOnlyInsideTheSubtree) {
    auto form = kit::View::create({0, 300, 320, 100});
    auto inner = kit::TextField::create({10, 10, 200, 44});
    inner->setTag(3);
    inner->setDelegate(recorder);
    form->addSubview(inner);
    window->addSubview(form);

    ASSERT_TRUE(inner->becomeFirstResponder());
    // The editing field is not inside this one, so the call reports false and leaves the focus
    // alone.
    EXPECT_FALSE(first->endEditing());
    EXPECT_TRUE(inner->isEditing());

    recorder->allowEnd = false;
    recorder->events.clear();
    EXPECT_FALSE(form->endEditing());
    EXPECT_TRUE(inner->isEditing());
    // Forced ending skips the question. In the log below, "should end" comes from the refused call
    // on the form and "did end" from this one.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(inner->isEditing());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"3: should end", "3: did end"}));

    // Leaving the window ends editing without asking.
    ASSERT_TRUE(inner->becomeFirstResponder());
    recorder->events.clear();
    // The delegate still refuses to end editing at this point, yet a field that leaves the window
    // cannot keep the focus.
    form->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"3: did end"}));
}

TEST_F(TextFieldTest, FocusChangesAnnounceTheKeyboard) {
    KeyboardLog log;
    ASSERT_TRUE(first->becomeFirstResponder());
    ASSERT_TRUE(second->becomeFirstResponder());
    ASSERT_TRUE(second->resignFirstResponder());
    // The screen is 320 by 568, so a raised keyboard of 216 starts at 568 - 216 = 352, and a
    // lowered one sits just below the bottom at 568. The frame change is announced before show or
    // hide, and is absent when the focus merely moves.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "kit.keyboardWillChangeFrame 0 352 320 216 0.25",
                  "kit.keyboardWillShow 0 352 320 216 0.25",
                  // Moving between fields keeps the keyboard up.
                  "kit.keyboardWillShow 0 352 320 216 0.25",
                  "kit.keyboardWillChangeFrame 0 568 320 216 0.25",
                  "kit.keyboardWillHide 0 568 320 216 0.25",
              }));

    log.lines.clear();
    // The new height moves the top edge to 568 - 252 = 316 and is also used in the frame announced
    // when hiding.
    kit::Keyboard::shared().setHeight(252);
    ASSERT_TRUE(first->becomeFirstResponder());
    (void)first->resignFirstResponder();
    // A refused focus must not raise the keyboard, so the expected list ends with the hide from
    // the line before.
    recorder->allowBegin = false;
    (void)second->becomeFirstResponder();
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "kit.keyboardWillChangeFrame 0 316 320 252 0.25",
                  "kit.keyboardWillShow 0 316 320 252 0.25",
                  "kit.keyboardWillChangeFrame 0 568 320 252 0.25",
                  "kit.keyboardWillHide 0 568 320 252 0.25",
              }));
}

TEST_F(TextFieldTest, DidBeginComesBeforeTheKeyboardShows) {
    std::vector<std::string> order;
    auto observation = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kKeyboardWillShowNotification, nullptr, [&](const kit::Notification&) {
            // Copies the log as it stands when the notification arrives. If none came, order would
            // stay empty and the check would fail.
            order = recorder->events;
        });
    ASSERT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(order, (std::vector<std::string>{"1: should begin", "1: did begin"}));
}

TEST_F(TextFieldTest, InputMethodCompositionShowsThenCommitsAsOneEdit) {
    first->setText("我的");
    first->setBackgroundColor(kit::Color::white());
    ASSERT_TRUE(first->becomeFirstResponder());
    recorder->events.clear();
    // Taken after the field has the focus, so the later difference comes from the marked text and
    // not from the start of editing.
    const std::string before = pngOf(*first);
    window->sendMarkedText("ka");
    // New marked text replaces the old, giving "kap" and not "kakap". It is drawn in the field but
    // kept out of text(), and the delegate is not asked about it.
    window->sendMarkedText("kap");
    // The input method owns the keys while it composes.
    window->sendKey(kit::Key::Backspace);
    EXPECT_EQ(first->markedText(), "kap");
    EXPECT_EQ(first->text(), "我的");
    EXPECT_NE(pngOf(*first), before);
    EXPECT_TRUE(takeEvents().empty());

    window->sendText("卡牌");
    EXPECT_EQ(first->markedText(), "");
    EXPECT_EQ(first->text(), "我的卡牌");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1: change 2+0 '卡牌'"}));
    // Taken now, while this field still has the focus, because the reference field takes it away
    // below. That one gets the same text, frame and focus, so equal pictures mean that the
    // composition left no trace.
    const std::string committed = pngOf(*first);
    auto typed = kit::TextField::create(first->frame());
    typed->setBackgroundColor(kit::Color::white());
    typed->setText("我的卡牌");
    window->addSubview(typed);
    ASSERT_TRUE(typed->becomeFirstResponder());
    EXPECT_EQ(pngOf(*typed), committed);

    // A composition given up leaves the text alone.
    ASSERT_TRUE(first->becomeFirstResponder());
    window->sendMarkedText("x");
    window->sendMarkedText("");
    EXPECT_EQ(first->text(), "我的卡牌");
}

TEST_F(TextFieldTest, DisabledFieldTakesNoFocus) {
    ASSERT_TRUE(first->becomeFirstResponder());
    // Disabling ends the editing in progress. After that neither a tap nor a direct call brings
    // the focus back, and typed text reaches no field.
    first->setEnabled(false);
    EXPECT_FALSE(first->isEditing());
    tap(*first);
    EXPECT_FALSE(first->becomeFirstResponder());
    EXPECT_FALSE(first->isEditing());
    window->sendText("x");
    EXPECT_EQ(first->text(), "");
}

TEST_F(TextFieldTest, TapWhileEditingMovesTheCaret) {
    first->setText("abcdef");
    tap(*first);
    EXPECT_EQ(first->caretIndex(), 6u);
    // One point from the left edge and halfway down the 44-point height, which is before the "a",
    // so the caret goes from 6 to 0 and the next letter lands in front.
    tap(first->convertPointToView({1, 22}, nullptr));
    EXPECT_EQ(first->caretIndex(), 0u);
    window->sendText("x");
    EXPECT_EQ(first->text(), "xabcdef");
}
