/*
 * Measures a styled text and draws it centred vertically. Setters that can alter the text's size
 * go through textChanged, which drops the stored measurement; colour, alignment and highlight only
 * ask for a redraw. Drawing takes its size from measured, which keeps one result for the last
 * width.
 */
#include "kit/views/Label.h"

#include "kit/graphics/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace kit {

std::shared_ptr<Label> Label::create(const Rect& frame) {
    std::shared_ptr<Label> self(new Label);
    self->initWithFrame(frame);
    return self;
}

void Label::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setOpaque(false);
    m_style.font = Font::systemFont(17);
    m_style.color = Color::black();
    m_style.alignment = TextAlignment::Left;
    m_style.lineBreak = LineBreakMode::TruncateTail;
    m_style.numberOfLines = 1;
}

void Label::setText(std::string text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    textChanged();
}

void Label::setFont(const Font& font) {
    m_style.font = font;
    textChanged();
}

void Label::setTextColor(const Color& color) {
    m_style.color = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    m_style.alignment = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    m_style.lineBreak = mode;
    textChanged();
}

void Label::setNumberOfLines(int lines) {
    // A negative count becomes 0, which means no fixed limit.
    m_style.numberOfLines = std::max(0, lines);
    textChanged();
}

void Label::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color) {
    m_highlightedTextColor = color;
    m_hasHighlightedColor = true;
    setNeedsDisplay();
}

// A new setter that affects the text's size must end here, or draw would go on centring by the old
// measurement.
void Label::textChanged() {
    m_measureValid = false;
    setNeedsDisplay();
}

// Works on a copy, so m_style keeps the normal colour for when the highlight ends.
TextStyle Label::currentStyle() const {
    TextStyle style = m_style;
    if (m_highlighted && m_hasHighlightedColor) {
        style.color = m_highlightedTextColor;
    }
    return style;
}

Size Label::measured(double width) const {
    // Holds a single entry: another width replaces it, and going back to the first width measures
    // again.
    if (!m_measureValid || m_measureWidth != width) {
        m_measureSize = m_text.empty() ? Size{} : measureText(m_text, m_style, {width, 0});
        m_measureWidth = width;
        m_measureValid = true;
    }
    return m_measureSize;
}

int Label::unknownGlyphCount() const {
    return m_text.empty() ? 0 : kit::unknownGlyphCount(m_text, m_style);
}

Size Label::sizeThatFits(Size size) const {
    // One line per paragraph unless the label may wrap into the given width.
    const double width = m_style.numberOfLines == 1 ? 0 : size.width;
    if (m_text.empty()) {
        return {0, 0};
    }
    // Measured directly, so asking about some other width does not push out the entry that drawing
    // uses.
    return measureText(m_text, m_style, {width, 0});
}

void Label::draw(DrawingContext& context, const Rect& rect) {
    if (m_text.empty() || rect.isEmpty()) {
        return;
    }
    const Size size = measured(rect.width());
    double height = size.height;
    if (height > rect.height()) {
        // As many whole lines as the bounds hold, at least one, centred like the rest.
        const double line = std::max(1.0, fontMetrics(m_style.font).lineHeight);
        height = std::max(1.0, std::floor(rect.height() / line)) * line;
    }
    // The small extra keeps a last line that fits exactly from being dropped by rounding.
    const Rect textRect{
        rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height + 0.5};
    drawText(context, m_text, currentStyle(), textRect);
}

}  // namespace kit
