/*
 * Drives a button with synthetic touches and direct state changes, then checks the control events,
 * per-state values, layout, drawing and target lifetime that result. The fixture puts a 60 x 40
 * button at (100, 100) in a visible window and, before each test, registers a handler for each
 * event it follows. The handlers append strings to the list in Screen, so a test compares one
 * ordered list, which keeps growing until it is cleared.
 */
#include "kit/views/Button.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Screen : public kit::Object {
public:
    static std::shared_ptr<Screen> create() { return std::shared_ptr<Screen>(new Screen); }
    std::vector<std::string> events;
    // The title is read when the event arrives. A button without a title gives "up " with its
    // trailing space, which is what the tests expect.
    void touchUp(kit::Button& sender) { events.push_back("up " + sender.currentTitle()); }

private:
    Screen() = default;
};

std::shared_ptr<kit::Image> solid(kit::Color color, kit::Size size) {
    auto context = kit::DrawingContext::create(size, false, 1);
    context->fillRect({{0, 0}, size}, color);
    return context->makeImage();
}

class ButtonTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 480});
    std::shared_ptr<kit::Button> button = kit::Button::create({100, 100, 60, 40});
    std::shared_ptr<Screen> screen = Screen::create();

    void SetUp() override {
        window->addSubview(button);
        window->makeKeyAndVisible();
        struct Named {
            kit::ControlEvent event;
            const char* name;
        };
        for (const auto& n : {Named{kit::ControlEvent::TouchDown, "down"},
                              Named{kit::ControlEvent::TouchDragExit, "exit"},
                              Named{kit::ControlEvent::TouchDragEnter, "enter"},
                              Named{kit::ControlEvent::TouchUpOutside, "up outside"},
                              Named{kit::ControlEvent::TouchCancel, "cancel"}}) {
            button->addAction(
                kit::weak(screen.get()),
                [this, name = std::string(n.name)](kit::Control&) {
                    screen->events.push_back(name);
                },
                n.event);
        }
        button->addTarget(
            kit::weak(screen.get()), &Screen::touchUp, kit::ControlEvent::TouchUpInside);
    }
};

}  // namespace

TEST_F(ButtonTest, EventsFollowTheTouch) {
    struct Case {
        const char* name;
        // The first point begins the touch and the last ends it; those between are moves. When the
        // touch is cancelled, no end is sent.
        std::vector<kit::Point> path;
        bool cancel;
        std::vector<std::string> expected;
    };
    // The button spans x 100 to 160. A finger at 200 is 40 points past the edge and still counts
    // as inside, while one at 300 is 140 past and causes an exit.
    const Case cases[] = {
        {"tap", {{130, 120}, {130, 120}}, false, {"down", "up "}},
        {"small slip stays inside", {{130, 120}, {200, 120}, {200, 120}}, false, {"down", "up "}},
        {"far out and back",
         {{130, 120}, {300, 120}, {130, 120}, {130, 120}},
         false,
         {"down", "exit", "enter", "up "}},
        {"released outside",
         {{130, 120}, {300, 400}, {300, 400}},
         false,
         {"down", "exit", "up outside"}},
        {"cancelled", {{130, 120}}, true, {"down", "cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->events.clear();
        window->sendTouch(1, kit::TouchPhase::Began, c.path.front());
        EXPECT_TRUE(button->isHighlighted());
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            window->sendTouch(1, kit::TouchPhase::Moved, c.path[i]);
        }
        if (c.cancel) {
            window->cancelAllTouches();
        } else {
            window->sendTouch(1, kit::TouchPhase::Ended, c.path.back());
        }
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(screen->events, c.expected);
    }
}

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    button->setTitle("确定");
    button->setTitle("按下", kit::ControlState::Highlighted);
    button->setTitleColor(kit::Color::red(), kit::ControlState::Selected);
    EXPECT_EQ(button->currentTitle(), "确定");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "按下");
    EXPECT_EQ(button->titleLabel()->text(), "按下");
    button->setHighlighted(false);
    button->setSelected(true);
    // Selected has a colour but no title, so each property falls back on its own.
    EXPECT_EQ(button->currentTitle(), "确定");
    EXPECT_EQ(button->currentTitleColor(), kit::Color::red());
    // Highlighted and selected at once has no value of its own: the normal one shows.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "确定");
    // The test sets no normal colour, so white is the button's own default.
    EXPECT_EQ(button->currentTitleColor(), kit::Color::white());
}

TEST_F(ButtonTest, DisabledButtonLetsTouchesThroughToItsSuperview) {
    button->setEnabled(false);
    // The point lies inside the button, so this shows that hit testing passes over a disabled
    // control.
    EXPECT_EQ(window->hitTest({130, 120}, nullptr), window);
    window->sendTouch(1, kit::TouchPhase::Began, {130, 120});
    window->sendTouch(1, kit::TouchPhase::Ended, {130, 120});
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(ButtonTest, ImageAndTitleSitSideBySideCentred) {
    button->setImage(solid(kit::Color::red(), {20, 20}));
    button->setTitle("OK");
    button->layoutIfNeeded();
    const kit::Rect image = button->imageView()->frame();
    const kit::Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, (kit::Size{20, 20}));
    // The 20-point image is centred in the 40-point height at y = (40 - 20) / 2 = 10. The title's
    // width depends on the font, so the checks below ask only that it touches the image and that
    // both outer margins match.
    EXPECT_EQ(image.y(), 10);
    EXPECT_DOUBLE_EQ(image.maxX(), title.x());
    EXPECT_NEAR(image.x() - 0, 60 - title.maxX(), 1e-9);
}

TEST_F(ButtonTest, StretchableBackgroundKeepsItsCaps) {
    // A 9 x 9 picture: a 4-point red frame around one blue stretching pixel.
    std::vector<std::uint32_t> pixels(81, 0xffff0000u);
    // Row 4, column 4 is index 40, the middle of the 81 pixels.
    pixels[4 * 9 + 4] = 0xff0000ffu;
    auto image = kit::Image::fromPixels(9, 9, pixels, 1)->stretchable(4, 4);
    button->setBackgroundImage(image);
    auto context = kit::DrawingContext::create({60, 40}, false, 1);
    button->renderInContext(*context);
    // The first and last samples fall in the 4-point corners of the 60 x 40 button, the far one
    // starting at (56, 36); the middle sample falls in the stretched centre.
    EXPECT_EQ(context->pixelAt(2, 2), (kit::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(context->pixelAt(30, 20), (kit::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(context->pixelAt(57, 37), (kit::Pixel{255, 0, 0, 255}));
}

TEST_F(ButtonTest, ActionsOfAGoneTargetAreSkipped) {
    int calls = 0;
    {
        auto gone = Screen::create();
        button->addAction(
            kit::weak(gone.get()),
            [&](kit::Control&) { ++calls; },
            kit::ControlEvent::TouchUpInside);
    }
    // The block above dropped the last owner of the target, as a weak reference doesn't keep it
    // alive. Its action is skipped, but the live target on the same event still runs.
    button->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(screen->events, std::vector<std::string>{"up "});
    button->removeTarget(screen.get(), kit::ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->events, std::vector<std::string>{"up "});
}
