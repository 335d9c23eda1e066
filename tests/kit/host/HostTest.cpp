/*
 * Drives kit::Host as an application would and judges it by the pixels of its snapshots and by
 * counted taps. Each test gets a white key window holding one red button; headless hosts turn that
 * window into an image when renderIfNeeded finds a change, while SDL hosts take queued mouse
 * events in runOnce and hand them to the window as touches. View geometry is in points and
 * snapshots are in pixels, two to a point under the default screen profile. The screen profile,
 * status bar style and environment variables are shared by the whole process, so they are put back
 * once a test has changed them.
 */
#include "kit/host/Host.h"

#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/StatusBarOverlay.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

class HostTest : public ::testing::Test {
protected:
    // Declared first, so it is in place before the window and button exist and outlives them. Time
    // moves only by advance(), which the fade test relies on.
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::Button> button;
    int taps = 0;

    void SetUp() override {
        // The profile comes before the window, whose frame is taken from the screen's bounds at
        // that moment.
        kit::Screen::main().setProfile({});
        kit::StatusBar::shared().setStyle(kit::StatusBarStyle::BlackOpaque);
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setBackgroundColor(kit::Color::white());
        button = kit::Button::create({100, 100, 100, 50});
        button->setBackgroundColor(kit::Color::red());
        // The action captures the fixture, so taps counts complete presses: the touch must end
        // inside the button, not just begin there.
        button->addAction(
            kit::weak(button.get()),
            [this](kit::Control&) { ++taps; },
            kit::ControlEvent::TouchUpInside);
        window->addSubview(button);
        window->makeKeyAndVisible();
    }
    // The bar is a process-wide object that outlives the fixture, so its style is reset for
    // whichever test runs next.
    void TearDown() override { kit::StatusBar::shared().setStyle(kit::StatusBarStyle::Default); }
};

}  // namespace

TEST_F(HostTest, HeadlessFramesAtTheScreenScaleWithTheStatusBar) {
    auto host = kit::Host::createHeadless(window);
    EXPECT_TRUE(host->renderIfNeeded());
    // Nothing changed since the first frame, so there is nothing to draw and the host reports
    // false.
    EXPECT_FALSE(host->renderIfNeeded());
    auto image = host->snapshot();
    ASSERT_NE(image, nullptr);
    // The screen's 320 by 568 points at scale 2 give 640 by 1136 pixels.
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    // The status bar draws light text over the window's white here.
    EXPECT_EQ(image->pixelAt(4, 4), (kit::Pixel{255, 255, 255, 255}));
    // Pixel (300, 250) is point (150, 125), inside the button's 100 to 200 by 100 to 150. Pixel
    // (100, 600) is point (50, 300), where only the window shows.
    EXPECT_EQ(image->pixelAt(300, 250), (kit::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixelAt(100, 600), (kit::Pixel{255, 255, 255, 255}));
    // Only a change makes a new frame.
    button->setBackgroundColor(kit::Color(0, 0, 1));
    EXPECT_TRUE(host->renderIfNeeded());
    EXPECT_EQ(host->snapshot()->pixelAt(300, 250), (kit::Pixel{0, 0, 255, 255}));
}

TEST_F(HostTest, FrameIsClearedUnlessTheWindowCoversItOpaquely) {
    auto host = kit::Host::createHeadless(window);
    ASSERT_TRUE(host->renderIfNeeded());
    // Each step follows a frame the opaque white window filled; what it leaves uncovered must
    // come out black, never the previous frame.
    const struct {
        const char* name;
        kit::Color background;
        kit::Size size;
        kit::Pixel expected;
    } cases[] = {
        {"opaque, whole screen", kit::Color::white(), {320, 568}, {255, 255, 255, 255}},
        {"clear", kit::Color::clear(), {320, 568}, {0, 0, 0, 255}},
        {"translucent", kit::Color::white().withAlpha(0.5), {320, 568}, {128, 128, 128, 255}},
        {"opaque, shorter than the screen", kit::Color::white(), {320, 200}, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the whole frame with white first, so that pixels left over from it would be told
        // apart from the expected black.
        window->setBackgroundColor(kit::Color::white());
        window->setFrame({{0, 0}, {320, 568}});
        // Asks for the frame outright: in the first row neither the colour nor the frame differs
        // from before, and the assertion needs a new frame every time.
        window->markNeedsRender();
        ASSERT_TRUE(host->renderIfNeeded());
        window->setBackgroundColor(c.background);
        window->setFrame({{0, 0}, c.size});
        window->markNeedsRender();
        ASSERT_TRUE(host->renderIfNeeded());
        const auto pixel = host->snapshot()->pixelAt(100, 600);
        EXPECT_EQ(pixel.a, c.expected.a);
        EXPECT_NEAR(pixel.r, c.expected.r, 1);
        EXPECT_NEAR(pixel.g, c.expected.g, 1);
        EXPECT_NEAR(pixel.b, c.expected.b, 1);
    }
}

TEST_F(HostTest, StatusBarGroundAndInkFollowItsStyleAndTheSystemVersion) {
    // Blue differs from both black and white, so a sample tells the window's backdrop from the
    // bar's own ground and from its ink.
    window->setBackgroundColor(kit::Color(0, 0, 1));
    const kit::Pixel blue{0, 0, 255, 255};
    const kit::Pixel black{0, 0, 0, 255};
    const kit::Pixel white{255, 255, 255, 255};
    // Only black opaque before version 7 paints a ground of its own; the other rows let the
    // window's blue through. Ink is white except in the default style.
    const struct {
        const char* name;
        kit::StatusBarStyle style;
        double systemVersion;
        kit::Pixel ground;
        kit::Pixel ink;
    } cases[] = {
        {"black opaque from 7: the app's own backdrop",
         kit::StatusBarStyle::BlackOpaque,
         7.0,
         blue,
         white},
        {"black opaque before 7", kit::StatusBarStyle::BlackOpaque, 6.1, black, white},
        {"light content", kit::StatusBarStyle::LightContent, 7.0, blue, white},
        {"default from 7", kit::StatusBarStyle::Default, 7.0, blue, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the version is changed; the other profile fields keep their defaults, so the pixel
        // positions below hold for each row.
        kit::ScreenProfile profile;
        profile.systemVersion = c.systemVersion;
        kit::Screen::main().setProfile(profile);
        kit::StatusBar::shared().setStyle(c.style);
        auto host = kit::Host::createHeadless(window);
        ASSERT_TRUE(host->renderIfNeeded());
        auto image = host->snapshot();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelAt(4, 4), c.ground);
        // The battery's full charge, at 2 pixels a point.
        EXPECT_EQ(image->pixelAt(2 * (320 - 19), 2 * 10), c.ink);
    }
    kit::Screen::main().setProfile({});
}

TEST_F(HostTest, SnapshotIsAPngFile) {
    auto host = kit::Host::createHeadless(window);
    const auto dir = std::filesystem::temp_directory_path() / "hviews-host-test";
    // Starts without the directory, so saving has to create both it and the nested one. No frame
    // was requested beforehand either, so saveSnapshot must work on a new host.
    std::filesystem::remove_all(dir);
    const auto file = dir / "nested" / "frame.png";
    ASSERT_TRUE(host->saveSnapshot(file));
    // Decoding the file again proves it is a real PNG at full pixel width, not merely that
    // something was written.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = kit::Image::fromPngData(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
    std::filesystem::remove_all(dir);
}

TEST_F(HostTest, SdlWindowTakesTheMouseAsAFinger) {
    // No display is needed: SDL's dummy driver stands in for one (the offscreen driver loads
    // EGL, whose own allocations outlive SDL's shutdown and would read as leaks).
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // At scale 1 a mouse position in window pixels equals the position in points, so (150, 120)
    // hits the button.
    auto host = kit::Host::createSdl(window, 1, "test");
    ASSERT_NE(host, nullptr);
    host->runOnce(0);
    EXPECT_FALSE(window->needsRender());
    // Press and release are both queued before the single runOnce below, which must handle them in
    // order to produce one tap.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 150;
        event.button.y = 120;
        SDL_PushEvent(&event);
    }
    host->runOnce(0);
    EXPECT_EQ(taps, 1);
    // The host is destroyed while the driver variable it was created under is still set.
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(HostTest, WindowFollowsTheDesktopScaleUnlessASettingSaysAndTouchesLandInPoints) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A setting of 0 means none was made. Factors go to the nearest quarter, 1.3 * 4 = 5.2,
    // rounded to 5, / 4 = 1.25, and stop at 4, so 9 becomes 4. Text that is no number counts as 1.
    const struct {
        const char* name;
        const char* gdkScale;
        const char* qtScale;
        double setting;
        double expected;
    } cases[] = {{"no desktop factor", nullptr, nullptr, 0, 1},
                 {"GDK", "2", nullptr, 0, 2},
                 {"Qt, rounded to quarters", nullptr, "1.3", 0, 1.25},
                 {"not a number", "big", nullptr, 0, 1},
                 {"beyond the range", "9", nullptr, 0, 4},
                 {"the setting wins", "2", nullptr, 1.5, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or removed on every pass, so neither an earlier row nor the
        // environment the tests run in can leak into this one.
        for (const auto& [name, value] :
             {std::pair{"GDK_SCALE", c.gdkScale}, std::pair{"QT_SCALE_FACTOR", c.qtScale}}) {
            if (value != nullptr) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
        // desktopScale() takes no setting, so the row with one has an expected value that only the
        // host itself can show.
        if (c.setting <= 0) {
            EXPECT_DOUBLE_EQ(kit::Host::desktopScale(), c.expected);
        }
        taps = 0;
        auto host = kit::Host::createSdl(window, c.setting, "test");
        ASSERT_NE(host, nullptr);
        host->runOnce(0);
        // The button spans 100 to 200 points: a click at 150 points lands on it, one at 250
        // points (the same pixels at scale 1) does not.
        for (const double points : {150.0, 250.0}) {
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event event{};
                event.type = type;
                event.button.button = SDL_BUTTON_LEFT;
                // Points become window pixels at the expected scale. At 1.25, 150 points is 187.5,
                // rounded to 188, which maps back to 150.4 and is still on the button; 250 points
                // becomes 313, or 250.4, and is off it.
                event.button.x = static_cast<int>(std::lround(points * c.expected));
                event.button.y = static_cast<int>(std::lround(120 * c.expected));
                SDL_PushEvent(&event);
            }
            host->runOnce(0);
        }
        EXPECT_EQ(taps, 1);
        // Ends this host before the next pass creates another under different variables.
        host.reset();
    }
    unsetenv("GDK_SCALE");
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(HostTest, StatusBarOverlayDrawsOverTheBarWithoutTakingKeyOrTouches) {
    // Before system version 7 the black opaque bar fills its strip, which the shade then dims.
    kit::ScreenProfile profile;
    profile.systemVersion = 6.1;
    kit::Screen::main().setProfile(profile);
    auto host = kit::Host::createHeadless(window);
    // A button under the bar's strip: the overlay above it must let its touches through.
    auto under = kit::Button::create({0, 0, 320, 20});
    int underTaps = 0;
    under->addAction(
        kit::weak(under.get()),
        [&underTaps](kit::Control&) { ++underTaps; },
        kit::ControlEvent::TouchUpInside);
    window->addSubview(under);
    kit::StatusBar::shared().setStyle(kit::StatusBarStyle::BlackOpaque);
    // Creating the overlay does not show it: the frame checked next still has the bare bar.
    auto overlay = kit::StatusBarOverlay::create({0, 0, 320, 20});
    overlay->view()->setBackgroundColor(kit::Color::white());
    overlay->view()->setAlpha(0.5);
    ASSERT_TRUE(host->renderIfNeeded());
    // The opaque black bar alone, before the overlay shows.
    EXPECT_EQ(host->snapshot()->pixelAt(4, 4), (kit::Pixel{0, 0, 0, 255}));

    overlay->show();
    EXPECT_TRUE(host->renderIfNeeded());
    const auto shaded = host->snapshot()->pixelAt(4, 4);
    // White at half alpha over the black bar gives about 128.
    EXPECT_NEAR(shaded.r, 128, 1);
    // Below its frame the window is as it was.
    EXPECT_EQ(host->snapshot()->pixelAt(300, 250), (kit::Pixel{255, 0, 0, 255}));
    // The overlay is on screen, yet the application's window must remain the key one.
    EXPECT_EQ(kit::Window::keyWindow(), window);

    window->sendTouch(1, kit::TouchPhase::Began, {150, 10});
    window->sendTouch(1, kit::TouchPhase::Ended, {150, 10});
    EXPECT_EQ(underTaps, 1);

    // Its fade asks for frames by itself.
    kit::Animation::animate(0.3, [&] { overlay->view()->setAlpha(0); });
    clock.advance(0.15);
    EXPECT_TRUE(host->renderIfNeeded());
    const auto fading = host->snapshot()->pixelAt(4, 4);
    EXPECT_GT(fading.r, 0);
    EXPECT_LT(fading.r, 128);
    // 0.15 + 0.2 = 0.35 seconds, past the end of the fade.
    clock.advance(0.2);
    overlay->hide();
    EXPECT_TRUE(host->renderIfNeeded());
    EXPECT_EQ(host->snapshot()->pixelAt(4, 4), (kit::Pixel{0, 0, 0, 255}));
    // Hiding must also take the overlay off the shared list, not just make it transparent.
    EXPECT_TRUE(kit::StatusBarOverlay::visibleOverlays().empty());
    kit::Screen::main().setProfile({});
}
