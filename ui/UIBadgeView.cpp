/*
 * Draws a short text in a glossy rounded badge whose size follows the measured text. Setting the
 * text or the shadow only stores it and asks for a redraw; the drawing then measures again, picks
 * the fill from the state of the table cell and paints from back to front: shadow, fill, outline,
 * text, gloss.
 */
#include "ui/UIBadgeView.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Screen.h"
#include "kit/views/TableViewCell.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

std::shared_ptr<UIBadgeView> UIBadgeView::create(const kit::Rect& frame) {
    std::shared_ptr<UIBadgeView> self(new UIBadgeView);
    self->initWithFrame(frame);
    return self;
}

void UIBadgeView::initWithFrame(const kit::Rect& frame) {
    kit::View::initWithFrame(frame);
    setBackgroundColor(kit::Color::clear());
}

void UIBadgeView::setBadgeString(std::string badgeString) {
    m_badgeString = std::move(badgeString);
    // Rounding up comes before the padding, so a text 20.3 points wide gives 21 + 16 = 37.
    width = static_cast<unsigned>(std::ceil(textWidth())) + 16;
    setNeedsDisplay();
}

void UIBadgeView::setShadowEnabled(bool enabled) {
    m_shadowEnabled = enabled;
    setNeedsDisplay();
}

double UIBadgeView::textWidth() const {
    kit::TextStyle style;
    style.font = font;
    return kit::measureText(m_badgeString, style, {0, 0}).width;
}

void UIBadgeView::drawRoundedRect(const kit::Rect& rect,
                                  kit::DrawingContext& context,
                                  double radius) {
    context.clipToRoundedRect(rect, radius);
}

// Drawing.

void UIBadgeView::draw(kit::DrawingContext& context, const kit::Rect&) {
    const double tw = textWidth();
    // Measured again because `font` is a plain field that can change without a call to the setter.
    width = static_cast<unsigned>(std::ceil(tw)) + 16;
    // A badge with no cell, or one whose cell is gone, takes the normal colour.
    const auto cell = parent.lock();
    const bool highlighted = cell && (cell->isHighlighted() || cell->isSelected());
    const kit::Color fill = highlighted ? badgeColorHighlighted.value_or(kit::Color::white())
                                        : badgeColor.value_or(kit::Color::fromRGB255(31, 41, 255));

    if (m_shadowEnabled) {
        const kit::Rect shape{2, 1, tw + 9, 18};
        // The shadow follows the shape's alpha: the shape is painted apart and only its shadow
        // lands here, under the white shape itself.
        if (auto mask = kit::DrawingContext::create(bounds().size, false, context.scale())) {
            mask->fillRoundedRect(shape, 8, kit::Color::white());
            if (auto image = mask->makeImage()) {
                context.drawShadow(*image, bounds(), kit::Color::fromRGB255(0, 0, 255), {0, 3}, 2);
            }
        }
        // Painted even when no mask or image could be made, so that only the shadow is lost then.
        context.fillRoundedRect(shape, 8, kit::Color::white());
    }

    const kit::Rect badge{2, 2, tw + 9, 17};
    {
        // The inner scope confines the clip to the fill. The outline reaches outside the badge and
        // would be cut off by it.
        kit::DrawingContext::Saved saved(context);
        drawRoundedRect(badge, context, 8);
        context.fillRect(badge, fill);
    }
    // A 2-point line centred on the badge's edge.
    context.strokeRoundedRect(badge.inset(-1, -1), 9, 2, kit::Color::white());

    kit::TextStyle style;
    style.font = font;
    style.color = kit::Color::white();
    style.lineBreak = kit::LineBreakMode::Clip;
    // The text starts 5 points inside the badge's left edge and, being `tw` wide, ends 4 points
    // before its right edge.
    kit::drawText(context, m_badgeString, style, {7, 1, tw + 13, 21});

    kit::DrawingContext::Saved saved(context);
    context.clipToRoundedRect({2, 1, tw + 9, 10.5}, kit::CornerRadii{8, 8, 4, 4});
    const double alphas[] = {1, 0.55, 0.2, 0.2, 0.15, 0.1, 0.1, 0.05, 0.05};
    const double locations[] = {0, 0.1, 0.25, 0.4, 0.45, 0.5, 0.65, 0.75, 1};
    std::vector<kit::GradientStop> stops;
    for (std::size_t i = 0; i < std::size(alphas); ++i) {
        stops.push_back({locations[i], kit::Color::grey(1, alphas[i])});
    }
    // The gradient runs over 41 points but the filled strip is only 10.5 high, so about the first
    // quarter of the stops shows: white fading from opaque to about 0.2.
    context.fillLinearGradient({2, 1, tw + 9, 10.5}, {0, 1}, {0, 42}, stops);
}
