/*
 * Places and draws one picture in the view's bounds. The setters store their value and ask for a
 * redraw; the work waits until draw, which asks shownImage which picture applies and imageRect
 * where it goes. Both are worked out afresh from the current state and bounds, so there is no
 * stored geometry to keep in step.
 */
#include "kit/views/ImageView.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"

#include <algorithm>

namespace kit {

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    std::shared_ptr<ImageView> self(new ImageView);
    self->initWithFrame(frame);
    return self;
}

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image) {
    // The size is read before the pointer is moved on. A null image gives a view of zero size.
    const Size size = image ? image->size() : Size{};
    auto self = create(Rect{{0, 0}, size});
    self->setImage(std::move(image));
    return self;
}

void ImageView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    // Compares pointers, not pixels: setting the same object again asks for no redraw.
    if (image == m_image) {
        return;
    }
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    setNeedsDisplay();
}

// Falls back to the normal image when highlighted without a highlighted one. The reference is to a
// member, so it follows later changes.
const std::shared_ptr<Image>& ImageView::shownImage() const {
    return m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
}

Rect ImageView::imageRect() const {
    const Rect b = bounds();
    const auto& image = shownImage();
    if (!image) {
        return b;
    }
    const Size size = image->size();
    // An empty size leaves here, before it could become a divisor below.
    if (size.isEmpty()) {
        return b;
    }
    const double sx = b.width() / size.width;
    const double sy = b.height() / size.height;
    // fx and fy share out the space left over: 0 is left or top, 0.5 the middle, 1 right or
    // bottom. A 200 by 100 image in 100 by 100 bounds has sx 0.5 and sy 1: fit gives 100 by 50 at
    // y 25, fill gives 200 by 100 at x -50.
    auto place = [&](double w, double h, double fx, double fy) {
        return Rect{b.x() + (b.width() - w) * fx, b.y() + (b.height() - h) * fy, w, h};
    };
    switch (m_contentMode) {
        case ContentMode::ScaleToFill:
            return b;
        case ContentMode::ScaleAspectFit: {
            const double s = std::min(sx, sy);
            return place(size.width * s, size.height * s, 0.5, 0.5);
        }
        case ContentMode::ScaleAspectFill: {
            const double s = std::max(sx, sy);
            return place(size.width * s, size.height * s, 0.5, 0.5);
        }
        case ContentMode::Center:
            return place(size.width, size.height, 0.5, 0.5);
        case ContentMode::Top:
            return place(size.width, size.height, 0.5, 0);
        case ContentMode::Bottom:
            return place(size.width, size.height, 0.5, 1);
        case ContentMode::Left:
            return place(size.width, size.height, 0, 0.5);
        case ContentMode::Right:
            return place(size.width, size.height, 1, 0.5);
        case ContentMode::TopLeft:
            return place(size.width, size.height, 0, 0);
        case ContentMode::TopRight:
            return place(size.width, size.height, 1, 0);
        case ContentMode::BottomLeft:
            return place(size.width, size.height, 0, 1);
        case ContentMode::BottomRight:
            return place(size.width, size.height, 1, 1);
    }
    return b;
}

// Goes by the normal image even while highlighted, so highlighting does not change the fitting
// size.
Size ImageView::sizeThatFits(Size) const {
    return m_image ? m_image->size() : Size{};
}

void ImageView::draw(DrawingContext& context, const Rect&) {
    if (const auto& image = shownImage()) {
        context.drawImage(*image, imageRect());
    }
}

}  // namespace kit
