#pragma once

#include <cairo.h>

#include <string_view>

namespace imagegen {

// How a glyph asks to be painted once its path is built.
enum class GlyphInk { Stroke, Fill };

// Builds the path of a named glyph into the box (x, y, w, h) of the current user space and
// says whether it wants stroking or filling. Glyphs keep their aspect inside the box, except the
// long arrow, which follows the box. False for an unknown name (the path is then empty).
[[nodiscard]] bool glyphPath(
    cairo_t* cr, std::string_view name, double x, double y, double w, double h, GlyphInk& ink);

}  // namespace imagegen
