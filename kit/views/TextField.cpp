/*
 * Keeps one line of text with a caret and an uncommitted composition, and draws it with its
 * placeholder and caret. Typed text and editing keys go through replaceCharacters, which asks the
 * delegate first, while setText and the clear button change the text directly. The composition is
 * kept apart from the text and joined to it at the caret for drawing. The caret counts code points
 * but the layout calls take byte offsets, so positions are converted against the visible string.
 * Whether the clear button shows depends on text, mode and editing state, so a change to one of
 * these ends in updateClearButton.
 */
#include "kit/views/TextField.h"

#include "kit/base/Check.h"
#include "kit/base/Text.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/views/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr const char* kBullet = "•";
constexpr double kCaretWidth = 2;
constexpr double kClearButtonSide = 19;
// The clear button's distance from the right edge, and the gap it keeps from the text.
constexpr double kClearButtonMargin = 5;
constexpr double kClearButtonGap = 3;

Color caretColor() {
    return Color::fromRGB255(0, 122, 255);
}

// The bullet is one code point of three UTF-8 bytes, hence the reserve: a count of 4 gives 12
// bytes.
std::string bullets(std::size_t count) {
    std::string line;
    line.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        line += kBullet;
    }
    return line;
}

}  // namespace

// The round grey button with a white cross that empties the field.
class TextField::ClearButton : public Control {
public:
    static std::shared_ptr<ClearButton> create() {
        std::shared_ptr<ClearButton> self(new ClearButton);
        // The frame starts empty; the field's layoutSubviews gives the button its place and size.
        self->initWithFrame({});
        return self;
    }

protected:
    ClearButton() = default;

    // kit::View:
    void draw(DrawingContext& context, const Rect&) override {
        const Rect b = bounds();
        // The circle takes three quarters of the shorter side and the rest stays empty: a side of
        // 19 gives a circle of 14.25 and a cross that reaches about 3.1 from the centre along each
        // axis.
        const double side = std::min(b.width(), b.height()) * 0.75;
        const Rect circle{b.midX() - side / 2, b.midY() - side / 2, side, side};
        context.fillEllipse(circle, Color::grey(isHighlighted() ? 0.45 : 0.7));
        const double arm = side * 0.22;
        const Point c = circle.center();
        context.strokeLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, 1.5, Color::white());
        context.strokeLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, 1.5, Color::white());
    }
    // kit::Control:
    void stateDidChange() override { setNeedsDisplay(); }
};

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    // initWithFrame takes a weak reference to the field, so a shared pointer must own the object
    // before it runs.
    std::shared_ptr<TextField> self(new TextField);
    self->initWithFrame(frame);
    return self;
}

TextField::~TextField() = default;

// The button starts hidden, which agrees with an empty field. updateClearButton and layoutSubviews
// use m_clearButton without a null check, so this has to run before either of them.
void TextField::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    setOpaque(false);
    auto button = ClearButton::create();
    button->setHidden(true);
    button->addTarget(weak(this), &TextField::clearButtonTapped, ControlEvent::TouchUpInside);
    m_clearButton = button;
    addSubview(button);
}

// The new text must be in place before the caret is counted from it and before updateClearButton
// tests it for being empty.
void TextField::setText(std::string text) {
    m_text = std::move(text);
    m_caret = text::length(m_text);
    m_markedText.clear();
    updateClearButton();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    m_verticalAlignment = alignment;
    setNeedsDisplay();
}

// The caret needs no change, because the text and its bullets have the same number of code points.
void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    m_clearButtonMode = mode;
    updateClearButton();
}

void TextField::setDelegate(std::weak_ptr<TextFieldDelegate> delegate) {
    m_delegate = std::move(delegate);
}

// An index past the end lands at the end, so the right arrow key can add 1 without a check of its
// own.
void TextField::setCaretIndex(std::size_t index) {
    m_caret = std::min(index, text::length(m_text));
    setNeedsDisplay();
}

std::string TextField::visibleText() const {
    return m_secure ? bullets(text::length(m_text)) : m_text;
}

// While the clear button shows, the text stops short of it: in bounds that run from 0 to 200 the
// button begins at 200 - 5 - 19 = 176, which leaves 176 - 3 = 173 for the text. A field narrower
// than the button's room gets a width of 0, not a negative one.
Rect TextField::textRect() const {
    const Rect b = bounds();
    double width = b.width();
    if (clearButtonShows()) {
        width = clearButtonRect().x() - kClearButtonGap - b.x();
    }
    return {b.x(), b.y(), std::max(0.0, width), b.height()};
}

Rect TextField::clearButtonRect() const {
    const Rect b = bounds();
    return {b.maxX() - kClearButtonMargin - kClearButtonSide,
            b.y() + (b.height() - kClearButtonSide) / 2,
            kClearButtonSide,
            kClearButtonSide};
}

// Made on first use and never deleted, so it is still there for a field that draws while the
// program exits. It starts as an empty function, which drawPlaceholderInRect takes to mean the
// plain drawing.
TextField::PlaceholderDrawer& TextField::placeholderDrawer() {
    static PlaceholderDrawer* drawer = new PlaceholderDrawer;
    return *drawer;
}

void TextField::setPlaceholderDrawer(PlaceholderDrawer drawer) {
    KIT_DCHECK(RunLoop::isMainThread());
    placeholderDrawer() = std::move(drawer);
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

std::string TextField::displayedText() const {
    return m_text.empty() ? m_placeholder : visibleText();
}

// Layout.

void TextField::layoutSubviews() {
    m_clearButton->setFrame(clearButtonRect());
}

// An empty text hides the button in every mode, even Always. Only m_text is tested, so a
// composition in an otherwise empty field doesn't bring the button up.
bool TextField::clearButtonShows() const {
    if (m_text.empty()) {
        return false;
    }
    switch (m_clearButtonMode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return isEditing();
        case TextFieldViewMode::UnlessEditing:
            return !isEditing();
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

// Does something only when the visibility flips. The text is then redrawn as well, because
// textRect gains or loses the button's room.
void TextField::updateClearButton() {
    const bool shows = clearButtonShows();
    if (m_clearButton->isHidden() == !shows) {
        return;
    }
    m_clearButton->setHidden(!shows);
    setNeedsLayout();
    setNeedsDisplay();
}

// Drawing.

TextStyle TextField::lineStyle() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    // lineLeft works out the shift for the alignment, so a style that aligned too would move the
    // line twice.
    style.alignment = TextAlignment::Left;
    style.lineBreak = LineBreakMode::Clip;
    style.numberOfLines = 1;
    return style;
}

// Centring splits the spare height: a line of 21 in a field of 31 starts 5 below the top. A
// centred line taller than the field starts above the bounds, and the clip in draw cuts it.
double TextField::lineTop() const {
    const Rect b = bounds();
    const double line = fontMetrics(m_font).lineHeight;
    switch (m_verticalAlignment) {
        case ContentVerticalAlignment::Top:
            return b.y();
        case ContentVerticalAlignment::Center:
            return b.y() + (b.height() - line) / 2;
        case ContentVerticalAlignment::Bottom:
            return b.maxY() - line;
    }
    return b.y();
}

// caretByte is an offset into the given line, not into m_text. A line that fits is placed by the
// alignment, and right alignment keeps room for the caret while editing: in an area 100 wide, a
// line of 60 starts at 38 while editing and at 40 otherwise.
double TextField::lineLeft(const std::string& line, std::size_t caretByte) const {
    const Rect area = textRect();
    const TextStyle style = lineStyle();
    // The caret's position after the last byte serves as the width of the line.
    const double width = caretRect(line, style, 0, line.size()).x();
    const double caretRoom = isEditing() ? kCaretWidth : 0;
    if (width + caretRoom <= area.width()) {
        switch (m_alignment) {
            case TextAlignment::Left:
                return area.x();
            case TextAlignment::Center:
                return area.x() + (area.width() - width) / 2;
            case TextAlignment::Right:
                return area.maxX() - width - caretRoom;
        }
    }
    if (!isEditing()) {
        return area.x();
    }
    // Too long for the field: the line slides left so the caret stays in sight.
    const double caretX = caretRect(line, style, 0, caretByte).x();
    // In an area 100 wide with the caret at 150, the shift is 100 - 2 - 150 = -52, which puts the
    // caret at 98, just inside the right edge. With the caret at 30 the sum is 68, which min turns
    // into 0, so a short way into the text the line keeps its normal start.
    return area.x() + std::min(0.0, area.width() - kCaretWidth - caretX);
}

void TextField::draw(DrawingContext& context, const Rect&) {
    const bool editing = isEditing();
    const std::string visible = visibleText();
    // The offset has to come from the visible string: with the text "hé!" under secure entry,
    // caret 2 is byte 6 of the bullets but byte 3 of the text.
    const std::size_t caretByte = text::offsetOfCodePoint(visible, m_caret);
    const std::string marked = m_secure ? bullets(text::length(m_markedText)) : m_markedText;
    std::string line = visible;
    line.insert(caretByte, marked);
    const std::size_t caretEnd = caretByte + marked.size();
    if (line.empty() && !m_placeholder.empty()) {
        // This also runs while editing, so an empty field with the focus shows its placeholder and
        // the caret together. It comes before the clip is set, so a drawer isn't held to the text
        // area by this method.
        drawPlaceholderInRect(context, placeholderRect());
    }
    if (line.empty() && !editing) {
        return;
    }
    const TextStyle style = lineStyle();
    const Rect area = textRect();
    const double top = lineTop();
    const double lineHeight = fontMetrics(m_font).lineHeight;
    // The end of the composition is the spot to keep in sight, since the caret is drawn there.
    const double left = lineLeft(line, caretEnd);
    DrawingContext::Saved saved(context);
    context.clipToRect(area);
    if (!line.empty()) {
        const double width = caretRect(line, style, 0, line.size()).x();
        drawText(
            context, line, style, {left, top, std::ceil(width) + kCaretWidth, lineHeight + 0.5});
    }
    if (!marked.empty()) {
        const double from = caretRect(line, style, 0, caretByte).x();
        const double to = caretRect(line, style, 0, caretEnd).x();
        const double y = top + lineHeight - 0.5;
        context.strokeLine({left + from, y}, {left + to, y}, 1, m_textColor);
    }
    if (editing) {
        const Rect caret = caretRect(line, style, 0, caretEnd);
        context.fillRect({left + caret.x(), top + caret.y(), kCaretWidth, caret.height()},
                         caretColor());
    }
}

void TextField::drawPlaceholderInRect(DrawingContext& context, const Rect& rect) {
    // A drawer takes the place of the plain drawing; one that only wants to add to it can call
    // drawPlaceholderPlainly itself.
    if (auto& drawer = placeholderDrawer()) {
        drawer(*this, context, rect);
        return;
    }
    drawPlaceholderPlainly(context, rect);
}

void TextField::drawPlaceholderPlainly(DrawingContext& context, const Rect& rect) {
    if (m_placeholder.empty()) {
        return;
    }
    TextStyle style = lineStyle();
    style.color = Color::grey(0.7);
    // Here the style does the aligning, because the placeholder is laid out across the whole rect
    // and not placed by lineLeft.
    style.alignment = m_alignment;
    style.lineBreak = LineBreakMode::TruncateTail;
    const double lineHeight = fontMetrics(m_font).lineHeight;
    // lineTop is measured in the field's bounds, so only its distance from their top is carried
    // over. A drawer that passes a rect 4 lower gets the placeholder 4 lower.
    const double top = rect.y() + (lineTop() - bounds().y());
    drawText(context, m_placeholder, style, {rect.x(), top, rect.width(), lineHeight + 0.5});
}

// Touches.

void TextField::endTracking(Touch* touch, const Event*) {
    if (!touch) {
        return;
    }
    const Point point = touch->locationInView(this);
    if (!pointInside(point, nullptr)) {
        return;
    }
    // Gaining the focus can call the delegate, which might drop the last other reference to the
    // field.
    auto self = retain(this);
    if (!isEditing()) {
        // A first tap begins editing with the caret at the end, where typing usually goes on.
        (void)becomeFirstResponder();
        return;
    }
    const std::string visible = visibleText();
    const std::size_t caretByte = text::offsetOfCodePoint(visible, m_caret);
    // The touch is measured from the line's own left edge, which may have slid: a touch at 10 on a
    // line that starts at -52 is 62 into the line.
    const double left = lineLeft(visible, caretByte);
    const std::size_t byte = caretIndexAtPoint(visible, lineStyle(), 0, {point.x - left, 0});
    // The layout answers in bytes, so the code points before that byte are counted to get a caret
    // index. Under secure entry the count of bullets is also the index in the text.
    setCaretIndex(text::length(std::string_view(visible).substr(0, byte)));
}

void TextField::stateDidChange() {
    // A disabled field takes no text, so it gives the focus up.
    if (!isEnabled() && isFirstResponder()) {
        (void)endEditing(true);
    }
}

// Actions.

void TextField::clearButtonTapped(Control&) {
    auto self = retain(this);
    if (!isEditing()) {
        (void)becomeFirstResponder();
    }
    // Clearing has its own question and doesn't pass through shouldChangeCharactersInRange. A
    // refusal keeps the text, though the field may have begun editing by then.
    if (auto d = answering<TextFieldDelegate::TextFieldShouldClear>(m_delegate)) {
        if (!d->textFieldShouldClear(*this)) {
            return;
        }
    }
    m_text.clear();
    m_markedText.clear();
    m_caret = 0;
    updateClearButton();
    setNeedsDisplay();
}

// Editing.

bool TextField::shouldBecomeFirstResponder() {
    if (auto d = answering<TextFieldDelegate::TextFieldShouldBeginEditing>(m_delegate)) {
        return d->textFieldShouldBeginEditing(*this);
    }
    return true;
}

bool TextField::shouldResignFirstResponder() {
    if (auto d = answering<TextFieldDelegate::TextFieldShouldEndEditing>(m_delegate)) {
        return d->textFieldShouldEndEditing(*this);
    }
    return true;
}

// The caret goes to the end however editing began. The delegate is told last, so a text or caret
// it sets in the call isn't overwritten here.
void TextField::didBecomeFirstResponder() {
    m_caret = text::length(m_text);
    updateClearButton();
    setNeedsDisplay();
    if (auto d = answering<TextFieldDelegate::TextFieldDidBeginEditing>(m_delegate)) {
        d->textFieldDidBeginEditing(*this);
    }
}

// A composition that was not yet inserted is dropped, not added to the text.
void TextField::didResignFirstResponder() {
    m_markedText.clear();
    updateClearButton();
    setNeedsDisplay();
    if (auto d = answering<TextFieldDelegate::TextFieldDidEndEditing>(m_delegate)) {
        d->textFieldDidEndEditing(*this);
    }
}

// The composition is dropped before the result goes in, so an empty text just cancels it. Its
// redraw is asked for here because the replacement may be skipped or refused.
void TextField::insertText(const std::string& text) {
    auto self = retain(this);
    const bool composed = !m_markedText.empty();
    m_markedText.clear();
    if (composed) {
        setNeedsDisplay();
    }
    if (!text.empty()) {
        (void)replaceCharacters({m_caret, 0}, text);
    }
}

// The composition stays out of m_text, so the delegate isn't asked until insertText delivers a
// result.
void TextField::setMarkedText(const std::string& text) {
    m_markedText = text;
    setNeedsDisplay();
}

void TextField::keyPressed(Key key) {
    // While composing, the input method owns the keys.
    if (!m_markedText.empty()) {
        return;
    }
    auto self = retain(this);
    const std::size_t length = text::length(m_text);
    switch (key) {
        case Key::Backspace:
            // At index 0 there is nothing to delete, and the unsigned m_caret - 1 would wrap
            // around to a huge location.
            if (m_caret > 0) {
                (void)replaceCharacters({m_caret - 1, 1}, "");
            }
            break;
        case Key::Delete:
            if (m_caret < length) {
                (void)replaceCharacters({m_caret, 1}, "");
            }
            break;
        case Key::Left:
            setCaretIndex(m_caret > 0 ? m_caret - 1 : 0);
            break;
        case Key::Right:
            setCaretIndex(m_caret + 1);
            break;
        case Key::Home:
        case Key::Up:
            setCaretIndex(0);
            break;
        case Key::End:
        case Key::Down:
            setCaretIndex(length);
            break;
        case Key::Return:
            if (auto d = answering<TextFieldDelegate::TextFieldShouldReturn>(m_delegate)) {
                (void)d->textFieldShouldReturn(*this);
            }
            break;
        case Key::Tab:
        case Key::Escape:
            break;
    }
}

// An insertion is a range of length 0, and a deletion has an empty replacement. Callers hold a
// reference to the field across this call, since the delegate may release it.
bool TextField::replaceCharacters(Range range, const std::string& replacement) {
    if (auto d = answering<TextFieldDelegate::ShouldChangeCharactersInRange>(m_delegate)) {
        if (!d->shouldChangeCharactersInRange(*this, range, replacement)) {
            return false;
        }
    }
    // The delegate may have set the text meanwhile; the range then applies to what is there.
    m_caret = text::replaceCodePoints(m_text, range.location, range.length, replacement);
    updateClearButton();
    setNeedsDisplay();
    return true;
}

}  // namespace kit
