#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace kit {

class DrawingContext;

enum class TextAlignment { Left, Center, Right };

// How text wider than its box is broken or shortened. Every mode wraps long lines (at words,
// or anywhere for CharWrap) up to the line limit; the truncating modes then end the last line
// shown with an ellipsis (at its start, middle or end), Clip and the wrapping modes cut it.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    // 0: as many as the width and the rectangle's height allow.
    int numberOfLines = 1;
};

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    // The distance from one baseline to the next.
    double lineHeight = 0;
};

// Text measurement and drawing (Pango, metric hinting off, so a text measures the same at every
// scale). Sizes are in points. Layouts and fonts are cached per thread; safe on any thread, each
// with its own font map.

// The size the text takes when laid out within `constraint`: a width of 0 or less (or infinite)
// means one line per paragraph, unbounded; a height of 0 or less means unbounded. Wrapping
// follows `style.lineBreak` and `style.numberOfLines`. Widths and heights are rounded up to whole
// points, as labels size themselves.
[[nodiscard]] Size measureText(std::string_view text, const TextStyle& style, Size constraint);

// Lays the text out in `rect`'s width (aligned there), from its top; lines below the rectangle's
// bottom are not shown, and with a truncating mode the last one that fits ends in an ellipsis.
// The caller centres the rectangle vertically when it wants that (as labels do).
void drawText(DrawingContext& context,
              std::string_view text,
              const TextStyle& style,
              const Rect& rect);

// Bytes [begin, end) of a text, drawn in their own colour.
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    Color color;
};

// As drawText, with each run's bytes in the run's colour (a later run over an earlier one) and
// without ligatures, so letters of a run never merge with their neighbours. Runs reaching past
// the text end at its end; a run's ends inside a code point move out to take it whole. Not
// cached: for text that changes rarely.
void drawTextRuns(DrawingContext& context,
                  std::string_view text,
                  const TextStyle& style,
                  const std::vector<TextRun>& runs,
                  const Rect& rect);

// Caret positions in text laid out as drawText lays it out in a box `width` points wide (0 or
// less: one line per paragraph, every line shown), from the box's top left. Indexes are byte
// offsets into `text`, on code point boundaries. The caret's rectangle has no width and the
// line's height.
[[nodiscard]] Rect caretRect(std::string_view text,
                             const TextStyle& style,
                             double width,
                             std::size_t byteIndex);
// The caret position nearest the point (a point above or below the text takes the first or last
// line).
[[nodiscard]] std::size_t caretIndexAtPoint(std::string_view text,
                                            const TextStyle& style,
                                            double width,
                                            Point point);

// Glyphs the pinned fonts lack; 0 when every character is drawn.
[[nodiscard]] int unknownGlyphCount(std::string_view text, const TextStyle& style);

[[nodiscard]] FontMetrics fontMetrics(const Font& font);

// Scans the pinned font files and opens their faces, so the first text a thread lays out finds
// them ready (the font configuration and the opened faces are shared by every thread). Takes
// some milliseconds: call it on a worker early at launch. Any thread.
void prepareFonts();

}  // namespace kit
