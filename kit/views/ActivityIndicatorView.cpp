/*
 * Draws a wheel of fading spokes and turns it with a repeating run loop timer. Starting, stopping
 * and changing windows all lead to updateTimer, which decides from m_animating and the presence of
 * a window whether the timer runs. Each firing moves m_step on by one and asks for a redraw; draw
 * works out the strength of each spoke from m_step, so the rotation needs no other state.
 */
#include "kit/views/ActivityIndicatorView.h"

#include "kit/graphics/DrawingContext.h"

#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr int kSpokes = 12;

double diameter(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorStyle style) {
    // The constructor is protected, out of reach of make_shared, and the set-up runs only once a
    // shared_ptr owns the view.
    std::shared_ptr<ActivityIndicatorView> self(new ActivityIndicatorView);
    self->initWithStyle(style);
    return self;
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::initWithStyle(ActivityIndicatorStyle style) {
    const double d = diameter(style);
    initWithFrame({0, 0, d, d});
    setUserInteractionEnabled(false);
    setStyle(style);
    // Matches the initial state, stopped and hiding when stopped; startAnimating reveals the view.
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    m_style = style;
    // Overwrites a colour given through setColor, so a custom colour has to be set after the
    // style.
    m_color = style == ActivityIndicatorStyle::Gray ? Color::grey(0.5) : Color::white();
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    setHidden(false);
    updateTimer();
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped) {
        setHidden(true);
    }
    updateTimer();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // Only hides. Passing false does not bring back a wheel that an earlier stop has hidden.
    if (hides && !m_animating) {
        setHidden(true);
    }
}

void ActivityIndicatorView::didMoveToWindow() {
    updateTimer();
}

void ActivityIndicatorView::updateTimer() {
    // Starting outside a window only records the wish in m_animating; didMoveToWindow comes back
    // here and starts the timer then.
    if (m_animating && windowPointer()) {
        if (!m_timer.isActive()) {
            // The view owns the timer, so the closure holds the view weakly to avoid a cycle.
            // Twelve steps a second make one full turn a second.
            m_timer = RunLoop::main().scheduleRepeating(1.0 / kSpokes, [weak = weak(this)] {
                // Main: the next spoke leads.
                if (auto self = weak.lock()) {
                    self->m_step = (self->m_step + 1) % kSpokes;
                    self->setNeedsDisplay();
                }
            });
        }
    } else {
        m_timer.cancel();
    }
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    const double d = diameter(m_style);
    return {d, d};
}

void ActivityIndicatorView::draw(DrawingContext& context, const Rect& rect) {
    const double d = diameter(m_style);
    const Point c = rect.center();
    const double outer = d / 2;
    const double inner = outer * 0.45;
    const double width = d / 10;
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is solid, the ones behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // Taking off a quarter turn puts spoke 0 at twelve o'clock, and the index grows clockwise
        // because y points down.
        const double angle = i * 2 * std::numbers::pi / kSpokes - std::numbers::pi / 2;
        const Point from{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)};
        const Point to{c.x + (outer - width / 2) * std::cos(angle),
                       c.y + (outer - width / 2) * std::sin(angle)};
        // With m_step at 2, spoke 2 has age 0 and the full alpha, spoke 1 has age 1 and 0.93 of
        // it, and spoke 3 has age 11 and 0.23, the faintest.
        context.strokeLine(from, to, width, m_color.withAlpha(m_color.a * (1 - age * 0.07)));
    }
}

}  // namespace kit
