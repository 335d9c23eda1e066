/*
 * Checks kit::TestDriver, which finds views in a window, sends them taps, drags and text, and
 * renders the result. The fixture builds a window and a driver on it under a manual clock, so a
 * drag takes exact time without waiting. Input goes in through the driver, and the outcome is read
 * back from the views, from an action or delegate that recorded it, or from rendered pixels. Text
 * goes to the first responder, so a field must be tapped or made first responder before anything
 * is typed.
 */
#include "kit/testing/TestDriver.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Label.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Screen.h"
#include "kit/views/TextField.h"
#include "kit/views/TextView.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes typed text while it is the first responder.
class Field : public kit::Label {
public:
    static std::shared_ptr<Field> create(const kit::Rect& frame) {
        std::shared_ptr<Field> self(new Field);
        self->initWithFrame(frame);
        self->setUserInteractionEnabled(true);
        return self;
    }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { setText(this->text() + text); }
    void keyPressed(kit::Key key) override {
        // With empty text size() - 1 would wrap round to a huge count, so Backspace is ignored
        // then.
        if (key == kit::Key::Backspace && !text().empty()) {
            setText(text().substr(0, text().size() - 1));
        }
    }
};

// Writes down each edit the field asks about, and the return key.
class EditLog : public kit::Object,
                public kit::TextFieldDelegate,
                public kit::TextFieldDelegate::ShouldChangeCharactersInRange,
                public kit::TextFieldDelegate::TextFieldShouldReturn {
public:
    // The constructor is private, so std::make_shared could not reach it.
    static std::shared_ptr<EditLog> create() { return std::shared_ptr<EditLog>(new EditLog); }
    std::vector<std::string> edits;

    bool shouldChangeCharactersInRange(kit::TextField&,
                                       kit::Range range,
                                       const std::string& replacement) override {
        // An entry reads as location+length and the replacement in quotes: "1+1 ''" deletes the
        // one character at index 1, and "1+0 'a'" inserts there.
        edits.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + " '" +
                        replacement + "'");
        // Returning true lets the edit go ahead, so the log and the field's text stay in step.
        return true;
    }
    bool textFieldShouldReturn(kit::TextField& field) override {
        edits.push_back("return");
        // Giving up first responder is what ends editing; the test relies on this when it checks
        // isEditing() after the return key.
        return field.resignFirstResponder();
    }

private:
    EditLog() = default;
};

class TestDriverTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    // Must be declared before driver, whose initializer uses it.
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    kit::TestDriver driver{window};

    void SetUp() override {
        // The main screen is shared by the whole process, so its profile is set again before each
        // test instead of being inherited from an earlier one.
        kit::Screen::main().setProfile({});
        window->makeKeyAndVisible();
    }
};

}  // namespace

TEST_F(TestDriverTest, FindsShownViewsByTextTypeAndTag) {
    auto shown = kit::Label::create({0, 0, 100, 20});
    shown->setText("英雄");
    shown->setTag(3);
    auto hidden = kit::Label::create({0, 30, 100, 20});
    hidden->setText("隐藏");
    auto box = kit::View::create({0, 60, 100, 100});
    // The label inside is not hidden itself. It must still be left out, because a hidden ancestor
    // hides it.
    box->setHidden(true);
    box->addSubview(hidden);
    auto button = kit::Button::create({0, 200, 100, 40});
    button->setTitle("确定");
    window->addSubview(shown);
    window->addSubview(box);
    window->addSubview(button);
    EXPECT_EQ(driver.findByText("英雄"), shown);
    EXPECT_EQ(driver.findByText("隐藏"), nullptr);
    EXPECT_EQ(driver.findByTag(3), shown);
    EXPECT_EQ(driver.find<kit::Button>(), button);
    EXPECT_EQ(driver.findAll<kit::Label>().size(), 2u);  // the label and the button's title
    // The button's text appears twice, once for the button and once for the label that draws its
    // title. The rest follows the order in which the views were added.
    EXPECT_EQ(driver.texts(), (std::vector<std::string>{"英雄", "确定", "确定"}));
    EXPECT_EQ(driver.unknownGlyphCount(), 0);
}

TEST_F(TestDriverTest, TapsOnlyWhatAPersonCouldReach) {
    auto button = kit::Button::create({0, 0, 100, 40});
    int taps = 0;
    button->addAction(
        kit::weak(button.get()), [&](kit::Control&) { ++taps; }, kit::ControlEvent::TouchUpInside);
    window->addSubview(button);
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(taps, 1);
    // Added after the button and larger than it, so it lies on top and takes the touch. tap()
    // reports false and the action does not run again.
    auto cover = kit::View::create({0, 0, 320, 100});
    window->addSubview(cover);
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_EQ(taps, 1);
    // Never added to a window, so there is no point on screen at which to touch it.
    auto elsewhere = kit::Button::create();
    EXPECT_FALSE(driver.tap(*elsewhere));
}

TEST_F(TestDriverTest, DragsOverTimeAndTypes) {
    auto pad = kit::View::create({0, 0, 320, 568});
    auto pan = kit::PanGestureRecognizer::create();
    kit::Point translation;
    // Stands for "not ended yet"; the clock does not give a negative time here, so a gesture that
    // never ends fails the check below.
    double when = -1;
    pan->addAction(kit::weak(pad.get()), [&](kit::GestureRecognizer& g) {
        if (g.state() == kit::GestureState::Ended) {
            translation = static_cast<kit::PanGestureRecognizer&>(g).translationInView(nullptr);
            when = kit::RunLoop::main().now();
        }
    });
    pad->addGestureRecognizer(pan);
    window->addSubview(pad);
    driver.drag({100, 100}, {100, 300}, 0.5);
    EXPECT_NEAR(when, 0.5, 1e-9);
    // The finger travels 200 points down. The lower bound allows for a little of the travel being
    // spent before the pan is recognized.
    EXPECT_GT(translation.y, 180);

    auto field = Field::create({0, 0, 200, 30});
    window->addSubview(field);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(window->wantsTextInput());
    driver.typeText("卡牌");
    driver.typeText("x");
    driver.pressKey(kit::Key::Backspace);
    // The text grows to the two characters and then x, and Backspace takes the x off again.
    EXPECT_EQ(field->text(), "卡牌");
    field->removeFromSuperview();
    // Removing the first responder from the window must also end the window's request for text
    // input.
    EXPECT_FALSE(window->wantsTextInput());
}

TEST_F(TestDriverTest, SavesSnapshotsWhereCMakeSaysOrElseUnderBuild) {
    const char* dir = std::getenv("KIT_SNAPSHOT_DIR");
    auto path = driver.saveSnapshot("TestDriverTest.Saves");
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(std::filesystem::exists(*path));
    // getenv returns null when the variable is unset; then only the file's existence is checked.
    if (dir) {
        EXPECT_EQ(path->parent_path(), std::filesystem::path(dir));
    }
}

TEST_F(TestDriverTest, TypesIntoATextFieldKeyByKeyAndPastesAtOnce) {
    auto field = kit::TextField::create({20, 100, 280, 44});
    auto log = EditLog::create();
    field->setDelegate(log);
    window->addSubview(field);
    ASSERT_TRUE(driver.tap(*field));
    // Typed text arrives as one edit per character, at 0 and then 1, so locations count characters
    // and not UTF-8 bytes. Backspace then deletes the range 1+1.
    driver.typeText("卡a");
    driver.backspace();
    // Two characters pasted together are logged as a single edit at 1, which brings the text to
    // three characters.
    driver.paste("牌组");
    // Marked text is shown provisionally and does not reach the delegate. The paste that follows
    // replaces it, and so is logged at 3 with length 0, as though the marked letters had never
    // been there.
    driver.setMarkedText("zu");
    EXPECT_EQ(field->markedText(), "zu");
    driver.paste("组");
    driver.pressReturn();
    EXPECT_EQ(field->text(), "卡牌组组");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(log->edits,
              (std::vector<std::string>{
                  "0+0 '卡'", "1+0 'a'", "1+1 ''", "1+0 '牌组'", "3+0 '组'", "return"}));
}

TEST_F(TestDriverTest, FramesShowTheKeyboardWhileAFieldEdits) {
    window->setBackgroundColor(kit::Color::white());
    auto field = kit::TextField::create({20, 100, 280, 44});
    field->setText("卡牌 deck");
    field->setClearButtonMode(kit::TextFieldViewMode::Always);
    field->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    field->setBorderWidth(0.5);
    auto password = kit::TextField::create({20, 150, 280, 44});
    password->setSecureTextEntry(true);
    password->setText("secret");
    password->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    auto empty = kit::TextField::create({20, 200, 280, 44});
    empty->setPlaceholder("请输入用户名");
    empty->setFont(kit::Font::systemFont(14));
    empty->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    for (const auto& f : {field, password, empty}) {
        window->addSubview(f);
    }
    // Asks for the frame the keyboard will have before it is up, so that the same points can be
    // sampled without it and with it. Frames are in points and pixelAt takes pixels, hence the
    // scale.
    const kit::Rect keyboard = kit::Keyboard::shared().shownFrame();
    const auto scale = kit::Screen::main().scale();
    const int x = int(keyboard.midX() * scale);
    const int y = int(keyboard.midY() * scale);
    // Ten points above the keyboard's top edge, to catch a keyboard drawn too high.
    const int above = int((keyboard.y() - 10) * scale);
    EXPECT_EQ(driver.render()->pixelAt(x, y), (kit::Pixel{255, 255, 255, 255}));
    auto notes = kit::TextView::create({20, 250, 280, 90});
    notes->setFont(kit::Font::systemFont(15));
    notes->setBorderWidth(0.5);
    // Holds both a forced line break and a line too long for the width, so the snapshot shows both
    // kinds of wrapping.
    notes->setText("第一行\nA second line that is long enough to wrap at a word.");
    window->addSubview(notes);
    ASSERT_TRUE(field->becomeFirstResponder());
    driver.setMarkedText("pai");
    auto shown = driver.render();
    EXPECT_EQ(shown->pixelAt(x, y), (kit::Pixel{209, 213, 219, 255}));
    EXPECT_EQ(shown->pixelAt(x, above), (kit::Pixel{255, 255, 255, 255}));
    (void)driver.saveSnapshot("TestDriverTest.FramesShowTheKeyboardWhileAFieldEdits");
    // Taking the editing field away must bring the keyboard down, so the sampled point shows the
    // white window again.
    field->removeFromSuperview();
    EXPECT_EQ(driver.render()->pixelAt(x, y), (kit::Pixel{255, 255, 255, 255}));
}
