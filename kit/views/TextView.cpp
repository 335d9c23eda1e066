/*
 * Lays out wrapped, editable text in a scroll view and keeps the content size, caret and scroll
 * offset in step. A change to the text, font, width or composition leads to textChanged, which
 * measures what is shown and sets the content size. Typed text and editing keys pass through
 * replaceCharacters, which asks the delegate, applies the edit, remeasures, scrolls to the caret
 * and then reports the change. The composition lives apart from m_text, and shownText splices it
 * in at the caret for measuring and drawing.
 */
#include "kit/views/TextView.h"

#include "kit/base/Text.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/views/Touch.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

constexpr double kCaretWidth = 2;

Color caretColor() {
    return Color::fromRGB255(0, 122, 255);
}

}  // namespace

std::shared_ptr<TextView> TextView::create(const Rect& frame) {
    std::shared_ptr<TextView> self(new TextView);
    self->initWithFrame(frame);
    return self;
}

TextView::~TextView() = default;

// The font and line break must be set before textChanged measures with them.
void TextView::initWithFrame(const Rect& frame) {
    ScrollView::initWithFrame(frame);
    m_style.font = Font::systemFont(12);
    m_style.lineBreak = LineBreakMode::WordWrap;
    m_style.numberOfLines = 0;
    setBackgroundColor(Color::white());
    textChanged();
}

// textChanged comes last because it measures shownText, which reads the text, the composition and
// the caret. The delegate isn't told, unlike for a typed edit.
void TextView::setText(std::string text) {
    m_text = std::move(text);
    m_markedText.clear();
    m_caret = text::length(m_text);
    textChanged();
}

void TextView::setFont(const Font& font) {
    m_style.font = font;
    textChanged();
}

void TextView::setTextColor(const Color& color) {
    m_style.color = color;
    setNeedsDisplay();
}

// Alignment moves lines sideways without changing where they wrap, so a redraw is enough and
// nothing is measured.
void TextView::setTextAlignment(TextAlignment alignment) {
    m_style.alignment = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable && isFirstResponder()) {
        (void)endEditing(true);
    }
}

// One delegate serves this class and the scroll view beneath it. The copy is made first, because
// the move empties the argument.
void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

void TextView::setCaretIndex(std::size_t index) {
    m_caret = std::min(index, text::length(m_text));
    setNeedsDisplay();
}

// With the text "ab", the caret at 1 and the composition "xy" this gives "axyb", and
// caretByteInShown gives 1 + 2 = 3.
std::string TextView::shownText() const {
    if (m_markedText.empty()) {
        return m_text;
    }
    std::string shown = m_text;
    shown.insert(text::offsetOfCodePoint(m_text, m_caret), m_markedText);
    return shown;
}

std::size_t TextView::caretByteInShown() const {
    return text::offsetOfCodePoint(m_text, m_caret) + m_markedText.size();
}

// The floor of 1 keeps the width positive while the view has no size or the insets take all of it.
double TextView::wrapWidth() const {
    const EdgeInsets insets = textInsets();
    return std::max(1.0, bounds().width() - insets.left - insets.right);
}

// Layout positions start inside the insets, so the result is moved by them into the content's
// coordinates.
Rect TextView::caretRectInContent() const {
    const EdgeInsets insets = textInsets();
    return caretRect(shownText(), m_style, wrapWidth(), caretByteInShown())
        .offset(insets.left, insets.top);
}

// Layout.

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The height depends on where lines wrap, so only a new width needs measuring. textChanged
    // records the width before it sets the content size, so a layout pass that follows finds them
    // equal and stops here.
    if (bounds().width() != m_measuredWidth) {
        textChanged();
    }
}

void TextView::textChanged() {
    const EdgeInsets insets = textInsets();
    const std::string shown = shownText();
    double height = measureText(shown, m_style, {wrapWidth(), 0}).height;
    // A last empty line still holds the caret.
    const Rect end = caretRect(shown, m_style, wrapWidth(), shown.size());
    height = std::max(height, end.maxY());
    m_measuredWidth = bounds().width();
    setContentSize({bounds().width(), height + insets.top + insets.bottom});
    setNeedsDisplay();
}

// The top edge is checked last, so the caret's top wins in a view too short for the caret and its
// insets. In a view 100 high at offset 0, with insets of 8 and a caret from 150 to 165, y becomes
// 165 + 8 - 100 = 73. After a change to the text, textChanged must come first, so the limits are
// read with the new content size set.
void TextView::scrollCaretIntoView() {
    const EdgeInsets insets = textInsets();
    const Rect caret = caretRectInContent();
    const Point offset = contentOffset();
    const double visible = bounds().height();
    double y = offset.y;
    if (caret.maxY() + insets.bottom > y + visible) {
        y = caret.maxY() + insets.bottom - visible;
    }
    if (caret.y() - insets.top < y) {
        y = caret.y() - insets.top;
    }
    // std::clamp needs a lower bound that isn't above the upper one; the inner max ensures this
    // even if the maximum offset falls below the minimum.
    y = std::clamp(
        y, minimumContentOffset().y, std::max(minimumContentOffset().y, maximumContentOffset().y));
    if (y != offset.y) {
        setContentOffset({offset.x, y});
    }
}

// Drawing.

void TextView::draw(DrawingContext& context, const Rect&) {
    const EdgeInsets insets = textInsets();
    const std::string shown = shownText();
    const double width = wrapWidth();
    if (!shown.empty()) {
        drawText(context, shown, m_style, {insets.left, insets.top, width, 0});
    }
    const std::size_t caretEnd = caretByteInShown();
    if (!m_markedText.empty()) {
        // The composition ends at the caret's byte, so going back by its size finds where its
        // underline starts.
        const std::size_t caretStart = caretEnd - m_markedText.size();
        const Rect from = caretRect(shown, m_style, width, caretStart);
        const Rect to = caretRect(shown, m_style, width, caretEnd);
        // A composition that wraps keeps its mark on the first line only.
        const double right = to.y() == from.y() ? to.x() : width;
        const double y = insets.top + from.maxY() - 0.5;
        context.strokeLine({insets.left + from.x(), y}, {insets.left + right, y}, 1, m_style.color);
    }
    if (isEditing()) {
        const Rect caret = caretRectInContent();
        context.fillRect({caret.x(), caret.y(), kCaretWidth, caret.height()}, caretColor());
    }
}

// Touches.

void TextView::touchesEnded(const Touches& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    // A touch that only stopped the content gliding places nothing.
    if (!m_editable || touchStoppedScrolling() || touches.empty()) {
        return;
    }
    auto self = retain(this);
    // Gaining the focus puts the caret at the end, and the lines below then move it to the touch,
    // so this order matters.
    if (!isEditing() && !becomeFirstResponder()) {
        return;
    }
    // The composition is anchored at the caret, and the lookup below uses m_text without it, so
    // the caret stays put while composing.
    if (!m_markedText.empty()) {
        return;
    }
    const EdgeInsets insets = textInsets();
    const Point point = touches.front()->locationInView(this);
    const std::size_t byte = caretIndexAtPoint(
        m_text, m_style, wrapWidth(), {point.x - insets.left, point.y - insets.top});
    setCaretIndex(text::length(std::string_view(m_text).substr(0, byte)));
}

// Editing.

void TextView::didBecomeFirstResponder() {
    m_caret = text::length(m_text);
    setNeedsDisplay();
}

// The composition counted towards the content height, so dropping it calls for a new measurement.
void TextView::didResignFirstResponder() {
    if (!m_markedText.empty()) {
        m_markedText.clear();
        textChanged();
    }
    setNeedsDisplay();
}

// The composition is gone before the delegate is asked, so a refusal leaves the text as it was
// without the marked part.
void TextView::insertText(const std::string& text) {
    auto self = retain(this);
    if (!m_markedText.empty()) {
        m_markedText.clear();
        textChanged();
    }
    if (!text.empty()) {
        (void)replaceCharacters({m_caret, 0}, text);
    }
}

void TextView::setMarkedText(const std::string& text) {
    m_markedText = text;
    textChanged();
    scrollCaretIntoView();
}

// Probes half a caret height above or below the caret's line, at the caret's own x. With a caret
// from 28 to 42, up probes 21 and down probes 49. Up from a first line at 0 gives a negative y and
// the start of the text, and a probe below the last line gives its end.
std::size_t TextView::caretIndexOnLine(int direction) const {
    const double width = wrapWidth();
    const Rect caret = caretRect(m_text, m_style, width, text::offsetOfCodePoint(m_text, m_caret));
    const double y =
        direction < 0 ? caret.y() - caret.height() / 2 : caret.maxY() + caret.height() / 2;
    if (y < 0) {
        return 0;
    }
    const Rect end = caretRect(m_text, m_style, width, m_text.size());
    if (y > end.maxY()) {
        return text::length(m_text);
    }
    const std::size_t byte = caretIndexAtPoint(m_text, m_style, width, {caret.x(), y});
    return text::length(std::string_view(m_text).substr(0, byte));
}

void TextView::keyPressed(Key key) {
    // While composing, the input method owns the keys.
    if (!m_markedText.empty()) {
        return;
    }
    auto self = retain(this);
    const std::size_t length = text::length(m_text);
    const double width = wrapWidth();
    switch (key) {
        case Key::Backspace:
            if (m_caret > 0) {
                (void)replaceCharacters({m_caret - 1, 1}, "");
            }
            break;
        case Key::Delete:
            if (m_caret < length) {
                (void)replaceCharacters({m_caret, 1}, "");
            }
            break;
        case Key::Return:
            (void)replaceCharacters({m_caret, 0}, "\n");
            break;
        case Key::Left:
            setCaretIndex(m_caret > 0 ? m_caret - 1 : 0);
            break;
        case Key::Right:
            setCaretIndex(m_caret + 1);
            break;
        case Key::Up:
            setCaretIndex(caretIndexOnLine(-1));
            break;
        case Key::Down:
            setCaretIndex(caretIndexOnLine(1));
            break;
        case Key::Home:
        case Key::End: {
            const Rect caret =
                caretRect(m_text, m_style, width, text::offsetOfCodePoint(m_text, m_caret));
            // Home and End work on the line as wrapped, not on the whole paragraph. The x for End
            // comes to about 1,048,576, far to the right of a line of ordinary width.
            const double x = key == Key::Home ? 0 : std::numeric_limits<int>::max() / 2048.0;
            const std::size_t byte =
                caretIndexAtPoint(m_text, m_style, width, {x, caret.y() + caret.height() / 2});
            setCaretIndex(text::length(std::string_view(m_text).substr(0, byte)));
            break;
        }
        case Key::Tab:
        case Key::Escape:
            break;
    }
    // Arrow keys, Home and End only set the caret, so the scrolling they need happens here. A
    // refused edit also brings the caret back into view.
    if (key != Key::Tab && key != Key::Escape) {
        scrollCaretIntoView();
    }
}

bool TextView::replaceCharacters(Range range, const std::string& replacement) {
    if (auto d = answering<TextViewDelegate::ShouldChangeTextInRange>(m_delegate)) {
        if (!d->shouldChangeTextInRange(*this, range, replacement)) {
            return false;
        }
    }
    // The delegate may have set the text meanwhile; the range then applies to what is there.
    m_caret = text::replaceCodePoints(m_text, range.location, range.length, replacement);
    textChanged();
    scrollCaretIntoView();
    // Told last, so the delegate finds the text, caret and scroll offset already updated.
    if (auto d = answering<TextViewDelegate::TextViewDidChange>(m_delegate)) {
        d->textViewDidChange(*this);
    }
    return true;
}

}  // namespace kit
