#pragma once

#include "kit/graphics/Geometry.h"

#include <string_view>

namespace kit {
class DrawingContext;
}

// The placeholder drawing every text field of the app uses in place of the platform's.
namespace VokPlaceHolder {

// The field's tag that marks the search fields and the notepad: a lighter grey, a smaller
// downward shift.
constexpr int kSearchFieldTag = 777;

// Draws `placeholder` in system font 15, moved down from `rect` from system version 7 on (the
// fields there are taller than their text); nothing for an empty placeholder. Main thread.
void drawPlaceholderInRect(kit::DrawingContext& context,
                           const kit::Rect& rect,
                           std::string_view placeholder,
                           int tag);

// Makes every text field draw its placeholder as above, from now on. Main thread, at start.
void install();
// Puts the plain drawing back (for tests).
void uninstall();

}  // namespace VokPlaceHolder
