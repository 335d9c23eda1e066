/*
 * Stores a title, title colour, image and background image per control state and shows those of
 * the current state through a label and an image view. Content setters and state changes from
 * Control meet in updateContent, which passes the current values to the two subviews and requests
 * layout and drawing. Layout goes from the bounds to a content rectangle, then to the image and
 * title rectangles, which are computed apart but must assume the same widths to sit side by side.
 */
#include "kit/views/Button.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"

#include <algorithm>

namespace kit {

std::shared_ptr<Button> Button::create(const Rect& frame) {
    // The constructor is protected, so std::make_shared can't reach it; setup is a second step,
    // run once a shared_ptr owns the object.
    std::shared_ptr<Button> self(new Button);
    self->initWithFrame(frame);
    return self;
}

void Button::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    m_imageView = ImageView::create();
    m_titleLabel = Label::create();
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    m_titleLabel->setTextColor(Color::white());
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    updateContent();
}

// Tries the exact mask, then Normal, and does not split a combined state: for Highlighted |
// Selected (1 | 4 = 5), entries stored under 1 or 4 alone are passed over. The result points into
// the map, so callers copy the value out.
template <typename T>
const T* Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
    if (auto it = values.find(state); it != values.end()) {
        return &it->second;
    }
    if (auto it = values.find(ControlState::Normal); it != values.end()) {
        return &it->second;
    }
    return nullptr;
}

void Button::setTitle(std::string title, ControlState state) {
    m_titles[state] = std::move(title);
    updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    if (const auto* title = lookup(m_titles, state)) {
        return *title;
    }
    return std::nullopt;
}

void Button::setTitleColor(const Color& color, ControlState state) {
    m_titleColors[state] = color;
    updateContent();
}

Color Button::titleColorForState(ControlState state) const {
    const auto* color = lookup(m_titleColors, state);
    return color ? *color : Color::white();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    // A null image is stored like any other, so for that state it hides the Normal image instead
    // of falling back to it.
    m_images[state] = std::move(image);
    updateContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    const auto* image = lookup(m_images, state);
    return image ? *image : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    m_backgroundImages[state] = std::move(image);
    updateContent();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    const auto* image = lookup(m_backgroundImages, state);
    return image ? *image : nullptr;
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}

Color Button::currentTitleColor() const {
    return titleColorForState(state());
}

std::shared_ptr<Image> Button::currentImage() const {
    return imageForState(state());
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    updateContent();
}

void Button::updateContent() {
    // Calls that arrive before initWithFrame has made the subviews end here. The image view is
    // created before the label, so a label implies both.
    if (!m_titleLabel) {
        return;
    }
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(currentTitleColor());
    m_imageView->setImage(currentImage());
    setNeedsLayout();
    // The background image has no view of its own; a redraw is what picks up the new one.
    setNeedsDisplay();
}

// Layout.

Size Button::titleSize() const {
    const std::string title = currentTitle();
    if (title.empty()) {
        return {};
    }
    TextStyle style;
    // Measures with the label's own font, so a font set through titleLabel() also moves the image
    // and title.
    style.font = m_titleLabel->font();
    style.numberOfLines = 1;
    return measureText(title, style, {0, 0});
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const {
    return bounds;
}

Rect Button::contentRectForBounds(const Rect& bounds) const {
    return bounds.inset(m_contentInsets);
}

Rect Button::imageRectForContentRect(const Rect& content) const {
    const auto image = currentImage();
    if (!image) {
        return {content.center(), Size{}};
    }
    const Size size{std::min(image->size().width, content.width()),
                    std::min(image->size().height, content.height())};
    // Reserves the width titleRectForContentRect will give the title, so both centre the same
    // total. With content 100 wide at x 0, image 20 and title 40, x is (100 - 20 - 40) / 2 = 20; a
    // title of 200 counts as 80 and x becomes 0.
    const double titleWidth = std::min(titleSize().width, content.width() - size.width);
    const double x = content.x() + (content.width() - size.width - titleWidth) / 2;
    const double y = content.y() + (content.height() - size.height) / 2;
    return Rect{x, y, size.width, size.height}.inset(m_imageInsets);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    const auto image = currentImage();
    const double imageWidth = image ? std::min(image->size().width, content.width()) : 0;
    const Size title = titleSize();
    const Size size{std::max(0.0, std::min(title.width, content.width() - imageWidth)),
                    std::min(title.height, content.height())};
    // With the same widths, (100 - 20 - 40) / 2 + 20 = 40, which is where the image ends.
    const double x = content.x() + (content.width() - imageWidth - size.width) / 2 + imageWidth;
    const double y = content.y() + (content.height() - size.height) / 2;
    return Rect{x, y, size.width, size.height}.inset(m_titleInsets);
}

// Ignores the offered size. A 40 x 18 title and a 20 x 20 image give 60 x 20, a 50 x 30 background
// raises that to 60 x 30, and content insets of 5 on each side make it 70 x 40. Title and image
// insets are not counted.
Size Button::sizeThatFits(Size) const {
    const auto image = currentImage();
    const auto background = currentBackgroundImage();
    const Size title = titleSize();
    const Size imageSize = image ? image->size() : Size{};
    Size size{title.width + imageSize.width, std::max(title.height, imageSize.height)};
    if (background) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    size.width += m_contentInsets.left + m_contentInsets.right;
    size.height += m_contentInsets.top + m_contentInsets.bottom;
    return size;
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
}

// Drawing.

void Button::draw(DrawingContext& context, const Rect& rect) {
    if (auto background = currentBackgroundImage()) {
        context.drawImage(*background, backgroundRectForBounds(rect));
    }
}

}  // namespace kit
