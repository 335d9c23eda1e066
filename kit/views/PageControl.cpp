/*
 * Keeps a page count and a current index, draws them as a centred row of dots, and turns a tap on
 * either half of the control into a step of one page. Both number setters clamp, so the index
 * stays between 0 and the count minus one, or at 0 with no pages. Each setter asks for a redraw. A
 * tap that changes the page sends value changed; a call to setCurrentPage from the program sends
 * nothing.
 */
#include "kit/views/PageControl.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/views/Touch.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kDot = 7;
constexpr double kSpacing = 9;

}  // namespace

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) {
    std::shared_ptr<PageControl> self(new PageControl);
    self->initWithFrame(frame);
    return self;
}

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    m_dotColor = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    m_currentDotColor = color;
    setNeedsDisplay();
}

// The proposed size is ignored. Three pages give 3 * 7 + 2 * 9 + 2 * 9 = 57 points of width.
Size PageControl::sizeThatFits(Size) const {
    return {m_pages * kDot + std::max(0, m_pages - 1) * kSpacing + 2 * kSpacing, 37};
}

void PageControl::touchesEnded(const Touches& touches, const Event& event) {
    const Point p = touches.front()->locationInView(this);
    const bool inside = bounds().contains(p);
    Control::touchesEnded(touches, event);
    if (!inside || m_pages == 0) {
        return;
    }
    // The side is judged from the middle of the control. On the last of five pages a tap to the
    // right gives clamp(5, 0, 4) = 4, so nothing changes and nothing is sent.
    const int page = std::clamp(m_current + (p.x >= bounds().midX() ? 1 : -1), 0, m_pages - 1);
    if (page != m_current) {
        setCurrentPage(page);
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }
}

void PageControl::draw(DrawingContext& context, const Rect& rect) {
    if (m_pages == 0 || (m_pages == 1 && m_hidesForSinglePage)) {
        return;
    }
    const double width = m_pages * kDot + (m_pages - 1) * kSpacing;
    // Three dots are 39 points wide, so in a 100-point rect the first starts at 30.5.
    double x = rect.x() + (rect.width() - width) / 2;
    const double y = rect.y() + (rect.height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i) {
        context.fillEllipse({x, y, kDot, kDot}, i == m_current ? m_currentDotColor : m_dotColor);
        x += kDot + kSpacing;
    }
}

}  // namespace kit
