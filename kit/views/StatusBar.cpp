/*
 * Holds the state of the one shared status bar and paints it on demand. The bar has no view of its
 * own, so a change stores its value and then marks the key window for a new frame; draw reads the
 * state as it stands when it is called. Network activity takes the same route, through an observer
 * that the constructor installs.
 */
#include "kit/views/StatusBar.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/TextLayout.h"
#include "kit/net/NetworkActivity.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"

#include <cmath>
#include <numbers>

namespace kit {

StatusBar& StatusBar::shared() {
    KIT_DCHECK(RunLoop::isMainThread());
    // Never deleted, so the network observer, which comes back through shared(), cannot meet a
    // destroyed bar at exit.
    static auto* s_bar = new StatusBar;
    return *s_bar;
}

StatusBar::StatusBar() {
    // The flag is dropped because draw asks NetworkActivity again; a redraw is enough.
    NetworkActivity::setObserver([](bool) { StatusBar::shared().changed(); });
}

void StatusBar::setStyle(StatusBarStyle style) {
    m_style = style;
    changed();
}

void StatusBar::setHidden(bool hidden) {
    m_hidden = hidden;
    changed();
}

bool StatusBar::isNetworkActivityIndicatorVisible() const {
    return NetworkActivity::isVisible();
}

void StatusBar::setTimeText(std::string text) {
    if (text != m_timeText) {
        m_timeText = std::move(text);
        changed();
    }
}

void StatusBar::changed() {
    // Without a key window the request is lost, but the new state stays for the next draw.
    if (auto window = Window::keyWindow()) {
        window->markNeedsRender();
    }
}

void StatusBar::draw(DrawingContext& context, double width) const {
    if (m_hidden) {
        return;
    }
    const Rect bar{0, 0, width, kHeight};
    Color ink = Color::black();
    switch (m_style) {
        case StatusBarStyle::BlackOpaque:
            // From system version 7 on it is light text over whatever the app draws beneath.
            if (!Screen::main().extendsUnderStatusBar()) {
                context.fillRect(bar, Color::black());
            }
            ink = Color::white();
            break;
        case StatusBarStyle::LightContent:
            ink = Color::white();
            break;
        case StatusBarStyle::Default:
            // Before system version 7 the bar had its own grey ground under dark text.
            if (!Screen::main().extendsUnderStatusBar()) {
                context.fillRect(bar, Color::grey(0.82));
            }
            break;
    }
    TextStyle style;
    style.font = Font::boldSystemFont(12);
    style.color = ink;
    style.alignment = TextAlignment::Center;
    // Centred on the full width, not on the gap between spinner and battery.
    drawText(context, m_timeText, style, {0, 3, width, 14});

    // The battery: an outline, a tip and a full charge.
    const Rect battery{width - 30, 6, 22, 9};
    // At width 320 the outline runs from x 290 to 312 and the tip on to 313.5.
    context.strokeRect(battery, 1, ink);
    context.fillRect({battery.maxX(), 8.5, 1.5, 4}, ink);
    context.fillRect(battery.inset(2, 2), ink);

    if (isNetworkActivityIndicatorVisible()) {
        // A still spinner: eight spokes fading round the circle.
        const Point c{12, 10};
        for (int i = 0; i < 8; ++i) {
            const double angle = i * std::numbers::pi / 4;
            const Point from{c.x + 2.5 * std::cos(angle), c.y + 2.5 * std::sin(angle)};
            const Point to{c.x + 5.5 * std::cos(angle), c.y + 5.5 * std::sin(angle)};
            // Opacity climbs from 0.3 at spoke 0 to 1.0 at spoke 7.
            context.strokeLine(from, to, 1.5, ink.withAlpha(0.3 + 0.7 * i / 7.0));
        }
    }
}

}  // namespace kit
