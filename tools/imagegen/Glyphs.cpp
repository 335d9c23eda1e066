/*
 * Builds cairo paths for small icons chosen by name. glyphPath fits a centred square into the
 * caller's box and lets unitGlyph draw in a unit square with y pointing down, while "arrow-long"
 * is laid out directly in the box. The helpers only add to the current path; nothing is stroked or
 * filled here, and ink tells the caller which of the two the path is meant for. Solid glyphs with
 * openings depend on the direction in which each outline runs, under cairo's default winding rule.
 */
#include "tools/imagegen/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace imagegen {

namespace {

constexpr double kPi = std::numbers::pi;

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Takes x, y pairs and needs at least one pair. Six numbers give one move and two lines; a lone
// number at the end would be skipped by the i + 1 test.
void polyline(cairo_t* cr, std::initializer_list<double> xy, bool close) {
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) {
        cairo_line_to(cr, p[i], p[i + 1]);
    }
    if (close) {
        cairo_close_path(cr);
    }
}

void disc(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo_arc would first draw a line from the current point to the
    // start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Drawn against the winding of `disc`, so a fill leaves it open.
void hole(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    // Running from 2π down to 0 gives a winding of -1, which cancels the +1 of one shape beneath
    // it. Where two shapes overlap, 2 - 1 would still be filled.
    cairo_arc_negative(cr, cx, cy, r, 2 * kPi, 0);
    cairo_close_path(cr);
}

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    // Goes clockwise from the top right corner. cairo_arc joins each arc to the one before with a
    // straight line, which makes the sides; r must not exceed half of w or h, or the corners would
    // cross.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Head and shoulders, centred on cx, scaled by s around the unit box.
void person(cairo_t* cr, double cx, double s) {
    // With s = 1 the head ends at y = 0.31 + 0.16 = 0.47 and the shoulders begin at 0.88 - 0.34 =
    // 0.54, which leaves a gap between them.
    disc(cr, cx, 0.5 - 0.19 * s, 0.16 * s);
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, 0.5 + 0.38 * s);
    // The uneven scale turns the upper half circle into half an ellipse. Points already added keep
    // their place after the restore.
    cairo_scale(cr, 0.32 * s, 0.34 * s);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Ten corners, 36 degrees apart, start straight up; even ones lie on the outer radius and
        // odd ones on the inner.
        const double a = -kPi / 2 + i * kPi / 5;
        const double px = cx + r * std::cos(a);
        const double py = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
    }
    cairo_close_path(cr);
}

// Paths in the unit square; false for a name this table lacks.
bool unitGlyph(cairo_t* cr, std::string_view name, GlyphInk& ink) {
    // Stroke holds for the names in this first chain. The last branch switches to Fill before it
    // tries the solid names, so an unknown name returns false with ink set to Fill.
    ink = GlyphInk::Stroke;
    if (name == "plus") {
        line(cr, 0.5, 0.2, 0.5, 0.8);
        line(cr, 0.2, 0.5, 0.8, 0.5);
    } else if (name == "minus") {
        line(cr, 0.2, 0.5, 0.8, 0.5);
    } else if (name == "close") {
        line(cr, 0.26, 0.26, 0.74, 0.74);
        line(cr, 0.74, 0.26, 0.26, 0.74);
    } else if (name == "chevron-left") {
        polyline(cr, {0.62, 0.18, 0.3, 0.5, 0.62, 0.82}, false);
    } else if (name == "chevron-right") {
        polyline(cr, {0.38, 0.18, 0.7, 0.5, 0.38, 0.82}, false);
    } else if (name == "chevron-up") {
        polyline(cr, {0.18, 0.66, 0.5, 0.34, 0.82, 0.66}, false);
    } else if (name == "chevron-down") {
        polyline(cr, {0.18, 0.34, 0.5, 0.66, 0.82, 0.34}, false);
    } else if (name == "tick") {
        polyline(cr, {0.2, 0.52, 0.42, 0.73, 0.8, 0.3}, false);
    } else if (name == "search") {
        disc(cr, 0.43, 0.43, 0.25);
        // The handle starts about 0.27 from the lens's centre, just outside its radius of 0.25, so
        // it does not cut into the ring.
        line(cr, 0.62, 0.62, 0.84, 0.84);
    } else if (name == "book") {
        cairo_move_to(cr, 0.5, 0.28);
        cairo_curve_to(cr, 0.38, 0.2, 0.24, 0.2, 0.12, 0.24);
        cairo_line_to(cr, 0.12, 0.8);
        cairo_curve_to(cr, 0.24, 0.76, 0.38, 0.76, 0.5, 0.84);
        cairo_curve_to(cr, 0.62, 0.76, 0.76, 0.76, 0.88, 0.8);
        cairo_line_to(cr, 0.88, 0.24);
        cairo_curve_to(cr, 0.76, 0.2, 0.62, 0.2, 0.5, 0.28);
        cairo_close_path(cr);
        line(cr, 0.5, 0.28, 0.5, 0.84);
    } else if (name == "cards") {
        roundedBox(cr, 0.18, 0.3, 0.44, 0.58, 0.06);
        // Draws just the part of the rear card that shows: it starts on the front card's top edge
        // and ends on its right edge.
        polyline(cr, {0.34, 0.3, 0.34, 0.12, 0.82, 0.12, 0.82, 0.7, 0.62, 0.7}, false);
    } else if (name == "trash") {
        line(cr, 0.2, 0.28, 0.8, 0.28);
        polyline(cr, {0.4, 0.28, 0.42, 0.16, 0.58, 0.16, 0.6, 0.28}, false);
        polyline(cr, {0.28, 0.34, 0.32, 0.86, 0.68, 0.86, 0.72, 0.34}, false);
        line(cr, 0.44, 0.44, 0.45, 0.74);
        line(cr, 0.56, 0.44, 0.55, 0.74);
    } else if (name == "pencil") {
        polyline(cr, {0.22, 0.78, 0.28, 0.58, 0.66, 0.2, 0.8, 0.34, 0.42, 0.72}, true);
        line(cr, 0.58, 0.28, 0.72, 0.42);
    } else if (name == "arrow-up") {
        line(cr, 0.5, 0.84, 0.5, 0.18);
        polyline(cr, {0.24, 0.42, 0.5, 0.16, 0.76, 0.42}, false);
    } else {
        ink = GlyphInk::Fill;
        if (name == "info") {
            disc(cr, 0.5, 0.26, 0.08);
            roundedBox(cr, 0.43, 0.4, 0.14, 0.4, 0.04);
        } else if (name == "exclamation") {
            roundedBox(cr, 0.43, 0.16, 0.14, 0.46, 0.05);
            disc(cr, 0.5, 0.77, 0.08);
        } else if (name == "person") {
            person(cr, 0.5, 1);
        } else if (name == "people") {
            // The shoulders overlap around x = 0.5. Both figures wind the same way, so the overlap
            // stays solid.
            person(cr, 0.31, 0.8);
            person(cr, 0.69, 0.8);
        } else if (name == "lightning") {
            polyline(cr,
                     {0.62,
                      0.05,
                      0.24,
                      0.56,
                      0.48,
                      0.56,
                      0.38,
                      0.95,
                      0.77,
                      0.42,
                      0.53,
                      0.42,
                      0.66,
                      0.05},
                     true);
        } else if (name == "shield") {
            // The star runs against the outline, so the fill cuts it out.
            cairo_move_to(cr, 0.5, 0.08);
            cairo_line_to(cr, 0.84, 0.2);
            cairo_line_to(cr, 0.8, 0.54);
            cairo_curve_to(cr, 0.76, 0.74, 0.62, 0.86, 0.5, 0.93);
            cairo_curve_to(cr, 0.38, 0.86, 0.24, 0.74, 0.2, 0.54);
            cairo_line_to(cr, 0.16, 0.2);
            cairo_close_path(cr);
            // Counting down visits the corners in the opposite order to star(), which is what
            // turns the winding round.
            for (int i = 9; i >= 0; --i) {
                const double r = (i % 2 == 0) ? 0.2 : 0.085;
                const double a = -kPi / 2 + i * kPi / 5;
                const double px = 0.5 + r * std::cos(a);
                const double py = 0.5 + r * std::sin(a);
                if (i == 9) {
                    cairo_move_to(cr, px, py);
                } else {
                    cairo_line_to(cr, px, py);
                }
            }
            cairo_close_path(cr);
        } else if (name == "star") {
            // The centre sits below the middle because a star reaches less far down than up: it
            // spans about 0.08 to 0.91.
            star(cr, 0.5, 0.54, 0.46, 0.19);
        } else if (name == "dot") {
            disc(cr, 0.5, 0.5, 0.2);
        } else if (name == "triangle-down") {
            polyline(cr, {0.2, 0.34, 0.8, 0.34, 0.5, 0.7}, true);
        } else if (name == "triangle-up") {
            polyline(cr, {0.2, 0.66, 0.8, 0.66, 0.5, 0.3}, true);
        } else if (name == "skull") {
            disc(cr, 0.5, 0.42, 0.32);
            roundedBox(cr, 0.32, 0.6, 0.36, 0.24, 0.06);
            hole(cr, 0.38, 0.45, 0.085);
            hole(cr, 0.62, 0.45, 0.085);
            // Top, left, right runs against the skull's disc and so opens the nose. It ends at y =
            // 0.6, where the jaw box begins; further down two shapes overlap and the opening would
            // fill.
            cairo_move_to(cr, 0.5, 0.53);
            cairo_line_to(cr, 0.46, 0.6);
            cairo_line_to(cr, 0.54, 0.6);
            cairo_close_path(cr);
        } else if (name == "crown") {
            polyline(
                cr,
                {0.14, 0.72, 0.1, 0.28, 0.33, 0.48, 0.5, 0.16, 0.67, 0.48, 0.9, 0.28, 0.86, 0.72},
                true);
            roundedBox(cr, 0.14, 0.76, 0.72, 0.1, 0.03);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Replaces any path already on cr. For an unknown name it returns false and leaves the path empty.
bool glyphPath(
    cairo_t* cr, std::string_view name, double x, double y, double w, double h, GlyphInk& ink) {
    cairo_new_path(cr);
    if (name == "arrow-long") {
        // Head sized by the width, so a tall box gives a long shaft rather than a tall head.
        const double cx = x + w / 2;
        // In a box 10 wide and 40 high at the origin, the head is 4.2 deep and its tip lies at y =
        // 1, while the shaft runs from 39.2 up to 1.2.
        const double head = w * 0.42;
        line(cr, cx, y + h - w * 0.08, cx, y + w * 0.12);
        polyline(
            cr,
            {x + w * 0.12, y + w * 0.12 + head, cx, y + w * 0.1, x + w * 0.88, y + w * 0.12 + head},
            false);
        ink = GlyphInk::Stroke;
        return true;
    }
    const double side = std::min(w, h);
    cairo_save(cr);
    // A box of 30 × 20 gives a side of 20 and a shift of 5 to the right. The same scale on both
    // axes keeps discs round.
    cairo_translate(cr, x + (w - side) / 2, y + (h - side) / 2);
    cairo_scale(cr, side, side);
    const bool known = unitGlyph(cr, name, ink);
    // The path keeps device coordinates, so restoring leaves stroke widths in points.
    cairo_restore(cr);
    return known;
}

}  // namespace imagegen
