/*
 * Shows the host's frames in an SDL window and turns SDL events into touches, keys and text for
 * the kit window. open() must succeed before the host is used. After that, run() repeats
 * runOnce(), which handles input, runs posted work, updates the clock and text input, and draws
 * last. A new frame reaches present(), which copies the Cairo pixels to a texture. Work posted
 * while the loop sleeps wakes it through a registered SDL event.
 */
#include "kit/base/Log.h"
#include "kit/base/Time.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/CairoAccess.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/host/Host.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

namespace {

// The mouse is finger 1; a wheel turn is a short drag of finger 2.
constexpr int kMouseFinger = 1;

// These limits bind the factor found by desktopScale(); a positive scale given to createSdl() is
// used as it is.
constexpr double kMinWindowScale = 1;
constexpr double kMaxWindowScale = 4;

// A desktop's factor from its environment ("2", "1.5"); none for anything else.
std::optional<double> positiveNumber(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    const std::string_view view(text);
    double value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be a number, so "2x" gives none. The negated comparison also turns away
    // NaN, which would pass a plain `value <= 0` test.
    if (error != std::errc() || end != view.data() + view.size() || !(value > 0) ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Rounds to the nearest quarter, then clamps: 1.3 becomes 5.2 quarters, rounds to 5 and gives
// 1.25, while 0.5 is raised to 1 and 6 lowered to 4.
double quarters(double factor) {
    return std::clamp(std::round(factor * 4) / 4, kMinWindowScale, kMaxWindowScale);
}
// A finger of its own keeps a wheel turn during a mouse drag from being mixed into that drag's
// touch.
constexpr int kWheelFinger = 2;
// Points dragged per wheel unit: a wheel y of -1 moves the finger 40 points up.
constexpr double kWheelStep = 40;

// Registered once; posted by the run loop's wake handler from any thread.
std::atomic<Uint32> s_wakeEvent{0};

// Covers only editing and movement keys. Characters give none here, since they arrive as
// SDL_TEXTINPUT and would otherwise be entered twice.
std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return std::nullopt;
    }
}

class SdlHost final : public Host {
public:
    SdlHost(std::shared_ptr<Window> window, double windowScale)
        : Host(std::move(window))
        , m_windowScale(windowScale) {}

    // The wake handler goes first because it pushes SDL events. The texture belongs to the
    // renderer and the renderer to the window, so they are destroyed in that order; the null
    // checks cover an open() that stopped halfway.
    ~SdlHost() override {
        RunLoop::main().setWakeHandler(nullptr);
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
        }
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_sdlWindow) {
            SDL_DestroyWindow(m_sdlWindow);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const std::string& title) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logWarning("host", std::string("no SDL video: ") + SDL_GetError());
            return false;
        }
        // Must follow the video start above, as desktopScale() can ask for the display's DPI only
        // then.
        if (m_windowScale <= 0) {
            m_windowScale = desktopScale();
        }
        const Size size = Screen::main().bounds().size;
        m_sdlWindow = SDL_CreateWindow(title.c_str(),
                                       SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED,
                                       int(std::lround(size.width * m_windowScale)),
                                       int(std::lround(size.height * m_windowScale)),
                                       0);
        if (!m_sdlWindow) {
            logWarning("host", std::string("no SDL window: ") + SDL_GetError());
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            logWarning("host", std::string("no SDL renderer: ") + SDL_GetError());
            return false;
        }
        // One event number serves every host opened in the process; SDL does not take registered
        // numbers back.
        if (s_wakeEvent == 0) {
            s_wakeEvent = SDL_RegisterEvents(1);
        }
        RunLoop::main().setWakeHandler([] {
            // Any thread: wakes the wait for events when work is posted.
            SDL_Event event{};
            event.type = s_wakeEvent;
            SDL_PushEvent(&event);
        });
        // SDL may begin with text input on. Stopping it matches m_textInput's initial false, so
        // updateTextInput() starts it when a responder appears.
        SDL_StopTextInput();
        logInfo("host",
                "window open, " + std::to_string(int(size.width)) + " x " +
                    std::to_string(int(size.height)) + " points at " +
                    std::to_string(m_windowScale).substr(0, 4) + " pixels per point");
        return true;
    }

    void run() override {
        // Reset here so that run() can be called again after an earlier quit().
        m_quit = false;
        while (!m_quit) {
            // A negative answer is replaced by a one-second wait, so the clock is still refreshed
            // while nothing else happens.
            const double next = RunLoop::main().secondsUntilNextTimer();
            runOnce(next < 0 ? 1.0 : next);
        }
    }

    void runOnce(double maxWait) override {
        SDL_Event event;
        // Rounded up so that a timer due in 0.4 ms waits 1 ms instead of spinning with zero waits.
        // The cap of one second also bounds the wait for larger arguments.
        const int waitMs = int(std::ceil(std::clamp(maxWait, 0.0, 1.0) * 1000));
        if (SDL_WaitEventTimeout(&event, waitMs)) {
            handle(event);
            // The queue is emptied before drawing, so a burst of mouse moves costs one frame
            // rather than one per event.
            while (SDL_PollEvent(&event)) {
                handle(event);
            }
        }
        // Posted work runs before the clock, text input and drawing steps, so what it changes is
        // seen in the same turn.
        RunLoop::main().runOnce();
        updateClock();
        updateTextInput();
        renderIfNeeded();
    }

    void quit() override { m_quit = true; }

protected:
    void present() override {
        auto& context = *frame();
        cairo_surface_t* surface = CairoAccess::surface(context);
        // Cairo must finish any pending drawing before its pixels are read directly.
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        // The texture is kept between frames and replaced only when the frame's pixel size
        // differs. After a failed creation it stays null, so the next frame tries again.
        if (!m_texture || width != m_textureWidth || height != m_textureHeight) {
            if (m_texture) {
                SDL_DestroyTexture(m_texture);
            }
            m_texture = SDL_CreateTexture(
                m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            m_textureWidth = width;
            m_textureHeight = height;
            if (!m_texture) {
                return;
            }
            SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        }
        // The stride is passed because a Cairo row may be longer than its visible pixels.
        SDL_UpdateTexture(m_texture,
                          nullptr,
                          cairo_image_surface_get_data(surface),
                          cairo_image_surface_get_stride(surface));
        SDL_RenderClear(m_renderer);
        // Null rectangles stretch the whole frame over the whole window, with linear filtering
        // where the screen's scale and the window's scale differ.
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

private:
    // Undoes the scaling used to size the window: at 1.5 pixels per point, x = 300 becomes 200
    // points.
    [[nodiscard]] Point toPoints(int x, int y) const {
        return {x / m_windowScale, y / m_windowScale};
    }

    void handle(const SDL_Event& event) {
        Window& w = *window();
        switch (event.type) {
            case SDL_QUIT:
                m_quit = true;
                RunLoop::main().stop();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The keyboard's area is the phone's keyboard: clicks there reach no view.
                if (event.button.button == SDL_BUTTON_LEFT &&
                    !onKeyboard(toPoints(event.button.x, event.button.y))) {
                    // Set only for a press that began outside the keyboard, so the moves and
                    // release of a press on the keyboard send no touch either.
                    m_mouseDown = true;
                    w.sendTouch(
                        kMouseFinger, TouchPhase::Began, toPoints(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Recorded even with no button down, because a wheel turn starts its drag from
                // this position.
                m_mouse = toPoints(event.motion.x, event.motion.y);
                if (m_mouseDown) {
                    w.sendTouch(kMouseFinger, TouchPhase::Moved, m_mouse);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                    m_mouseDown = false;
                    w.sendTouch(
                        kMouseFinger, TouchPhase::Ended, toPoints(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEWHEEL: {
                // The content follows the wheel as it would a finger: down turns move it up.
                const double dy = event.wheel.y * kWheelStep;
                // SDL counts right turns as positive, while a finger showing content further right
                // moves left, hence the sign.
                const double dx = -event.wheel.x * kWheelStep;
                w.sendTouch(kWheelFinger, TouchPhase::Began, m_mouse);
                // The drag is cut into quarters so views see a movement, not a jump: a dy of 40
                // gives offsets of 10, 20, 30 and 40, and the touch ends at the last.
                for (int i = 1; i <= 4; ++i) {
                    w.sendTouch(kWheelFinger,
                                TouchPhase::Moved,
                                {m_mouse.x + dx * i / 4, m_mouse.y + dy * i / 4});
                }
                w.sendTouch(kWheelFinger, TouchPhase::Ended, {m_mouse.x + dx, m_mouse.y + dy});
                break;
            }
            case SDL_TEXTINPUT:
                w.sendText(event.text.text);
                break;
            case SDL_TEXTEDITING:
                w.sendMarkedText(event.edit.text);
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) != 0) {
                    paste(w);
                } else if (auto key = keyFor(event.key.keysym.sym)) {
                    w.sendKey(*key);
                }
                break;
            case SDL_WINDOWEVENT:
                // The window's pixels may be lost though no view changed; marking it makes this
                // turn draw and present again.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    w.markNeedsRender();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_mouseDown) {
                    // The release may go to another window, so the touch is cancelled now.
                    // Clearing the flag makes a late release do nothing.
                    m_mouseDown = false;
                    w.cancelAllTouches();
                }
                break;
            default:
                break;
        }
    }

    void updateClock() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Five characters and the terminator fit, as in "09:41".
        char text[8];
        if (std::strftime(text, sizeof text, "%H:%M", &local) > 0) {
            StatusBar::shared().setTimeText(text);
        }
    }

    [[nodiscard]] bool onKeyboard(Point point) const {
        return window()->wantsTextInput() && Keyboard::shared().shownFrame().contains(point);
    }

    // The clipboard's text reaches the first responder as one insertion.
    static void paste(Window& w) {
        if (!SDL_HasClipboardText()) {
            return;
        }
        char* text = SDL_GetClipboardText();
        if (text) {
            // Copied first so that SDL's buffer is freed before the views receive the text.
            const std::string pasted(text);
            SDL_free(text);
            if (!pasted.empty()) {
                w.sendText(pasted);
            }
        }
    }

    void updateTextInput() {
        auto responder = window()->firstResponder();
        // A destroyed responder locks to null and so compares equal to having none; the start or
        // stop below is decided separately and still happens.
        if (responder != m_textResponder.lock()) {
            m_textResponder = responder;
            if (responder) {
                // The input method puts its candidates next to the field.
                const Rect frame = responder->convertRectToView(responder->bounds(), nullptr);
                SDL_Rect area{int(std::lround(frame.x() * m_windowScale)),
                              int(std::lround(frame.y() * m_windowScale)),
                              int(std::lround(frame.width() * m_windowScale)),
                              int(std::lround(frame.height() * m_windowScale))};
                SDL_SetTextInputRect(&area);
            }
        }
        const bool wants = responder != nullptr;
        // Moving from one field to another updates the rectangle above but leaves text input
        // running; only gaining the first or losing the last responder switches it.
        if (wants != m_textInput) {
            m_textInput = wants;
            if (wants) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        }
    }

    double m_windowScale = 1;
    SDL_Window* m_sdlWindow = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_quit = false;
    bool m_mouseDown = false;
    bool m_textInput = false;
    // Weak, so remembering the field does not keep a removed view alive.
    std::weak_ptr<View> m_textResponder;
    Point m_mouse;
};

}  // namespace

// The first variable holding a valid number wins: GDK_SCALE=2 beats QT_SCALE_FACTOR=1.5, and an
// unusable value falls through to the next source.
double Host::desktopScale() {
    for (const char* name : {"GDK_SCALE", "QT_SCALE_FACTOR"}) {
        if (const auto factor = positiveNumber(std::getenv(name))) {
            return quarters(*factor);
        }
    }
    float diagonal = 0;
    float horizontal = 0;
    float vertical = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
        SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0 && horizontal > 0) {
        // Ordinary screens report anything from 72 to 120 for their size: only a clearly dense
        // one counts.
        const double factor = horizontal / 96.0;
        // 144 DPI gives 1.5 and is used; 120 DPI gives 1.25 and falls back to 1.
        if (factor >= 1.5) {
            return quarters(factor);
        }
    }
    return 1;
}

std::unique_ptr<Host> Host::createSdl(std::shared_ptr<Window> window,
                                      double windowScale,
                                      const std::string& title) {
    auto host = std::make_unique<SdlHost>(std::move(window), windowScale);
    // On failure the host is destroyed on return, and its destructor releases whatever open() had
    // made.
    if (!host->open(title)) {
        return nullptr;
    }
    return host;
}

}  // namespace kit
