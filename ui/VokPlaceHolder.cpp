/*
 * Draws the placeholders of text fields in grey through a single drawer registered with the text
 * field class, so installing or removing it affects all fields at once.
 */
#include "ui/VokPlaceHolder.h"

#include "kit/graphics/TextLayout.h"
#include "kit/views/Screen.h"
#include "kit/views/TextField.h"

namespace VokPlaceHolder {

void drawPlaceholderInRect(kit::DrawingContext& context,
                           const kit::Rect& rect,
                           std::string_view placeholder,
                           int tag) {
    if (placeholder.empty()) {
        return;
    }
    const bool search = tag == kSearchFieldTag;
    kit::TextStyle style;
    style.font = kit::Font::systemFont(15);
    style.color = search ? kit::Color::fromRGB255(184, 184, 184) : kit::Color::grey(0.6);
    // Under the status bar a field tagged 777 shifts by 9 points and others by 13; elsewhere
    // nothing moves.
    const double shift = kit::Screen::main().extendsUnderStatusBar() ? (search ? 9 : 13) : 0;
    kit::drawText(context, placeholder, style, rect.offset(0, shift));
}

void install() {
    // The lambda captures nothing and reads text and tag at each drawing.
    kit::TextField::setPlaceholderDrawer(
        [](kit::TextField& field, kit::DrawingContext& context, const kit::Rect& rect) {
            drawPlaceholderInRect(context, rect, field.placeholder(), field.tag());
        });
}

void uninstall() {
    kit::TextField::setPlaceholderDrawer(nullptr);
}

}  // namespace VokPlaceHolder
