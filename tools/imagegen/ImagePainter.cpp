/*
 * Turns a recipe (a size, state flags and a JSON list of layers) into a PNG or JPEG picture at a
 * given scale. paintImage makes a cairo surface, has a Painter run the layers over it in list
 * order, then writes the pixels to a temporary file and renames that into place. A layer's op
 * picks the paint method, and the methods share one cairo context, one colour lookup and one error
 * string. That string must be empty at the start, because some methods test it to tell a missing
 * option from a bad one. Noise works on what is already painted, so layer order matters.
 */
#include "tools/imagegen/ImagePainter.h"

#include "tools/imagegen/Glyphs.h"

#include <cairo.h>
#include <jpeglib.h>
#include <pango/pangocairo.h>
#include <stdio.h>  // jpeglib.h needs FILE declared first.

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace imagegen {

namespace {

using Json = nlohmann::json;

constexpr double kPi = std::numbers::pi;
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

// The deleters tie cairo and Pango objects to unique_ptr, so the early error returns below release
// them. unique_ptr does not call a deleter for a null pointer.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct FontOptionsDeleter {
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
// A layout is a GObject, so it is released by dropping a reference rather than by a free function
// of its own.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Colour parts run from 0 to 1 and are not premultiplied, which is the form cairo_set_source_rgba
// takes. The default is opaque black.
struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

// A rectangle in layer units, with x and y at the top left corner and y growing downwards.
struct Box {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// A missing key and a value of the wrong type give the same empty answer, so callers cannot tell
// them apart and a mistyped option acts as if it were left out.
std::optional<double> numberAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>();
}

double numberOr(const Json& object, const char* key, double fallback) {
    return numberAt(object, key).value_or(fallback);
}

std::optional<std::string> textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// True only for a JSON true; a missing key, a number or a string counts as false.
bool flagAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Gives 0 to 15, or -1 for a character that is no hex digit; parseColor relies on the negative
// value to reject the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> parseColor(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha starts at 1 and is overwritten only by the nine-character form. "#ff8000" runs the
    // loop three times and gives 1, 128/255 (about 0.502), 0 and alpha 1.
    std::array<double, 4> parts{0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = hexDigit(text[1 + i * 2]);
        const int low = hexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        parts[i] = (high * 16 + low) / 255.0;
    }
    return Rgba{parts[0], parts[1], parts[2], parts[3]};
}

// Value noise on a lattice that wraps at the picture's edges, so a tiled picture shows no seam.
class PeriodicNoise {
public:
    // At least one cell each way, because lattice divides by these counts. A cell size more than
    // twice the picture rounds to 0 cells and becomes 1 here.
    PeriodicNoise(int cellsX, int cellsY, std::uint32_t seed)
        : m_cellsX(std::max(1, cellsX))
        , m_cellsY(std::max(1, cellsY))
        , m_seed(seed) {}

    // u and v in [0, 1) across the picture; the answer lies in [-1, 1].
    [[nodiscard]] double at(double u, double v) const {
        // The position is split into a cell index and a fraction inside the cell. With 50 cells, u
        // = 0.125 gives 6.25: cell 6, a quarter of the way to lattice point 7.
        const double fx = u * m_cellsX;
        const double fy = v * m_cellsY;
        const int x0 = static_cast<int>(std::floor(fx));
        const int y0 = static_cast<int>(std::floor(fy));
        const double tx = smooth(fx - x0);
        const double ty = smooth(fy - y0);
        // Blends the four corners of the cell, first along x, then along y. In the last cell x0 +
        // 1 equals the cell count, which lattice wraps to 0, so the right edge runs into the left
        // one.
        const double top = mix(lattice(x0, y0), lattice(x0 + 1, y0), tx);
        const double bottom = mix(lattice(x0, y0 + 1), lattice(x0 + 1, y0 + 1), tx);
        return mix(top, bottom, ty);
    }

private:
    // An ease curve that is flat at 0 and 1, so the cells join without visible creases. A fraction
    // of 0.25 becomes 0.15625.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    static double mix(double a, double b, double t) { return a + (b - a) * t; }

    // A fixed pseudo-random value for one lattice point, made by hashing the seed and the wrapped
    // coordinates. The same seed therefore repeats the same grain on every run, and changing a
    // constant here changes every picture that uses noise.
    [[nodiscard]] double lattice(int x, int y) const {
        // Adding the count before the second remainder brings a negative index into range too:
        // with 5 cells, -1 becomes 4 and 5 becomes 0.
        const auto wx = static_cast<std::uint32_t>(((x % m_cellsX) + m_cellsX) % m_cellsX);
        const auto wy = static_cast<std::uint32_t>(((y % m_cellsY) + m_cellsY) % m_cellsY);
        std::uint32_t h = m_seed * 0x9E3779B1u ^ (wx * 0x85EBCA77u) ^ (wy * 0xC2B2AE3Du);
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        // The low 16 bits are spread over [-1, 1]: 0 gives -1 and 65535 gives 1.
        return (h & 0xFFFF) / 32767.5 - 1.0;
    }

    int m_cellsX;
    int m_cellsY;
    std::uint32_t m_seed;
};

// Paints the layers of one recipe onto one context. It owns neither the context, the surface nor
// the recipe, so all three must outlive it. The context must draw on that same surface, since
// noise goes past the context to the pixels.
class Painter {
public:
    Painter(cairo_t* cr, cairo_surface_t* surface, const ImageRecipe& recipe, double scale)
        : m_cr(cr)
        , m_surface(surface)
        , m_recipe(recipe)
        , m_scale(scale) {}

    // Runs the layers from first to last and stops at the first failure, leaving the earlier
    // layers on the surface. The scaling set up here is not undone, so a second call on the same
    // context would scale twice.
    [[nodiscard]] bool paint(std::string& error) {
        if (!m_recipe.layers.is_array()) {
            error = "layers is not a list";
            return false;
        }
        cairo_scale(m_cr, m_scale, m_scale);
        // When a layer size is given, layer coordinates are written in that size and stretched to
        // the picture, each axis by its own factor.
        if (m_recipe.layerWidth > 0 && m_recipe.layerHeight > 0) {
            cairo_scale(
                m_cr, m_recipe.width / m_recipe.layerWidth, m_recipe.height / m_recipe.layerHeight);
        }
        for (const auto& layer : m_recipe.layers) {
            if (!layer.is_object()) {
                error = "a layer is not an object";
                return false;
            }
            // A layer may belong to one state only, such as the plate a title-bar button shows
            // while pressed.
            if (const auto when = textAt(layer, "when")) {
                const bool pressed = m_recipe.pressed;
                // "pressed" shows the layer only in the pressed state; any other text shows it
                // only when not pressed. A layer without "when" is painted in both.
                if ((*when == "pressed") != pressed) {
                    continue;
                }
            }
            // Save and restore keep a layer's rotation, line settings and source from reaching the
            // next one. They do not cover the current path, so each paint method has to leave it
            // empty.
            cairo_save(m_cr);
            if (const auto degrees = numberAt(layer, "rotate")) {
                const Box b = box(layer);
                // Moves the origin to the centre of the box, turns, and moves back, so the box
                // spins in place. Positive degrees turn clockwise, since y points down. A box of
                // (10, 10, 40, 20) turns about (30, 20).
                cairo_translate(m_cr, b.x + b.w / 2, b.y + b.h / 2);
                cairo_rotate(m_cr, *degrees * kPi / 180);
                cairo_translate(m_cr, -(b.x + b.w / 2), -(b.y + b.h / 2));
            }
            const bool ok = paintLayer(layer, error);
            cairo_restore(m_cr);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

private:
    // The size that layer coordinates refer to: the layer size when one is set, otherwise the
    // picture's own size.
    [[nodiscard]] double canvasWidth() const {
        return m_recipe.layerWidth > 0 ? m_recipe.layerWidth : m_recipe.width;
    }
    [[nodiscard]] double canvasHeight() const {
        return m_recipe.layerHeight > 0 ? m_recipe.layerHeight : m_recipe.height;
    }

    // Applies the button state to a colour: pressed darkens it, and disabled then turns the result
    // to a weighted grey and fades it. With disabled alone, opaque white becomes grey 0.96 and
    // black 0.06, both at alpha 0.55.
    [[nodiscard]] Rgba adjusted(Rgba c) const {
        if (m_recipe.pressed) {
            c.r *= m_recipe.darken;
            c.g *= m_recipe.darken;
            c.b *= m_recipe.darken;
        }
        if (m_recipe.disabled) {
            const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            c.r = c.g = c.b = grey * 0.9 + 0.06;
            c.a *= 0.55;
        }
        return c;
    }

    // Looks up a colour and adapts it to the state. A missing key and an unreadable colour both
    // come back empty, so for an optional part such as a shadow a bad colour means that the part
    // is left out.
    [[nodiscard]] std::optional<Rgba> color(const Json& layer, const char* key) const {
        const auto it = layer.find(key);
        if (it == layer.end()) {
            return std::nullopt;
        }
        const auto c = parseColor(*it);
        if (!c) {
            return std::nullopt;
        }
        return adjusted(*c);
    }

    void setSource(const Rgba& c) { cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a); }

    // The area a layer works in: its "rect" if that is four numbers, else the whole canvas, then
    // shrunk by "inset" on every side. A rect of [10, 10, 40, 20] with inset 2 gives (12, 12, 36,
    // 16).
    [[nodiscard]] Box box(const Json& layer) const {
        Box b{0, 0, canvasWidth(), canvasHeight()};
        const auto it = layer.find("rect");
        if (it != layer.end() && it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
            b = {(*it)[0].get<double>(),
                 (*it)[1].get<double>(),
                 (*it)[2].get<double>(),
                 (*it)[3].get<double>()};
        }
        const double inset = numberOr(layer, "inset", 0);
        return {b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset};
    }

    // A gradient from "stops" ([[offset, colour], ...]) between two points; none when absent.
    [[nodiscard]] Pattern linear(
        const Json& layer, double x0, double y0, double x1, double y1, std::string& error) const {
        const auto it = layer.find("stops");
        // Null with the error untouched means there were no stops; null with the error set means
        // they were malformed. Callers depend on that difference.
        if (it == layer.end()) {
            return nullptr;
        }
        Pattern pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
        if (!addStops(pattern.get(), *it, error)) {
            return nullptr;
        }
        return pattern;
    }

    [[nodiscard]] bool addStops(cairo_pattern_t* pattern,
                                const Json& stops,
                                std::string& error) const {
        if (!stops.is_array() || stops.size() < 2) {
            error = "stops needs at least two [offset, colour] pairs";
            return false;
        }
        for (const auto& stop : stops) {
            if (!stop.is_array() || stop.size() != 2 || !stop[0].is_number()) {
                error = "a stop is not [offset, colour]";
                return false;
            }
            const auto c = parseColor(stop[1]);
            if (!c) {
                error = "a stop has a bad colour";
                return false;
            }
            // Stops go through the same state change as plain colours, so gradients darken and
            // grey along with the rest of the picture.
            const Rgba a = adjusted(*c);
            cairo_pattern_add_color_stop_rgba(pattern, stop[0].get<double>(), a.r, a.g, a.b, a.a);
        }
        return true;
    }

    // Chooses the paint method from "op". Related ops share one method with a flag, and an unknown
    // op fails the whole picture instead of being skipped.
    [[nodiscard]] bool paintLayer(const Json& layer, std::string& error) {
        const auto op = textAt(layer, "op");
        if (!op) {
            error = "a layer has no op";
            return false;
        }
        if (*op == "fill") {
            return fill(layer, error);
        }
        if (*op == "vgradient" || *op == "hgradient") {
            return gradient(layer, *op == "vgradient", error);
        }
        if (*op == "radial") {
            return radial(layer, error);
        }
        if (*op == "noise") {
            return noise(layer, error);
        }
        if (*op == "diamonds" || *op == "hlines") {
            return lines(layer, *op == "diamonds", error);
        }
        if (*op == "roundrect" || *op == "circle") {
            return shape(layer, *op == "circle", error);
        }
        if (*op == "glyph") {
            return glyph(layer, error);
        }
        if (*op == "text") {
            return text(layer, error);
        }
        error = "unknown op " + *op;
        return false;
    }

    [[nodiscard]] bool fill(const Json& layer, std::string& error) {
        const auto c = color(layer, "color");
        if (!c) {
            error = "fill needs a color";
            return false;
        }
        const Box b = box(layer);
        cairo_rectangle(m_cr, b.x, b.y, b.w, b.h);
        setSource(*c);
        cairo_fill(m_cr);
        return true;
    }

    [[nodiscard]] bool gradient(const Json& layer, bool vertical, std::string& error) {
        const Box b = box(layer);
        // A linear gradient varies only along its own axis, so the other coordinate can stay 0 at
        // both ends.
        auto pattern = vertical ? linear(layer, 0, b.y, 0, b.y + b.h, error)
                                : linear(layer, b.x, 0, b.x + b.w, 0, error);
        if (!pattern) {
            // linear leaves the error empty only when "stops" is absent, so a more exact message
            // about a malformed stop is kept.
            if (error.empty()) {
                error = "a gradient needs stops";
            }
            return false;
        }
        cairo_rectangle(m_cr, b.x, b.y, b.w, b.h);
        // The context takes its own reference to the pattern, so it may outlive the unique_ptr
        // here.
        cairo_set_source(m_cr, pattern.get());
        cairo_fill(m_cr);
        return true;
    }

    [[nodiscard]] bool radial(const Json& layer, std::string& error) {
        const auto center = layer.find("center");
        const auto radius = numberAt(layer, "radius");
        const auto stops = layer.find("stops");
        if (center == layer.end() || !center->is_array() || center->size() != 2 || !radius ||
            stops == layer.end()) {
            error = "radial needs center, radius and stops";
            return false;
        }
        // The centre is in layer coordinates, not relative to the box, and a part that is not a
        // number counts as 0.
        const double cx = (*center)[0].is_number() ? (*center)[0].get<double>() : 0;
        const double cy = (*center)[1].is_number() ? (*center)[1].get<double>() : 0;
        // The inner circle has radius 0, so offset 0 is the centre point and offset 1 the given
        // radius. Beyond the radius the last stop's colour carries on to the edge of the box.
        Pattern pattern(cairo_pattern_create_radial(cx, cy, 0, cx, cy, *radius));
        if (!addStops(pattern.get(), *stops, error)) {
            return false;
        }
        const Box b = box(layer);
        cairo_rectangle(m_cr, b.x, b.y, b.w, b.h);
        cairo_set_source(m_cr, pattern.get());
        cairo_fill(m_cr);
        return true;
    }

    // Brightens and darkens the pixels already painted, by a noise that wraps at the edges.
    // Works in pixels, sampled in points, so both scales carry the same grain.
    [[nodiscard]] bool noise(const Json& layer, std::string& error) {
        const double amount = numberOr(layer, "amount", 0.04);
        const double cell = numberOr(layer, "cell", 4);
        if (!(cell > 0) || amount < 0 || amount > 1) {
            error = "noise needs a positive cell and an amount in [0, 1]";
            return false;
        }
        const auto seed = static_cast<std::uint32_t>(numberOr(layer, "seed", 1));
        // Cells are measured in the picture's own points, not in layer units or pixels. A width of
        // 200 with a cell of 4 gives 50 coarse and 100 fine cells at either scale.
        const double w = m_recipe.width;
        const double h = m_recipe.height;
        const PeriodicNoise coarse(
            static_cast<int>(std::lround(w / cell)), static_cast<int>(std::lround(h / cell)), seed);
        const PeriodicNoise fine(static_cast<int>(std::lround(2 * w / cell)),
                                 static_cast<int>(std::lround(2 * h / cell)),
                                 seed + 7);
        // Pending drawing must reach the memory before it is read directly, and cairo must be told
        // afterwards that the pixels changed. The loop covers the whole surface: a layer's rect
        // and rotation have no effect here.
        cairo_surface_flush(m_surface);
        unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        const int pw = cairo_image_surface_get_width(m_surface);
        const int ph = cairo_image_surface_get_height(m_surface);
        for (int y = 0; y < ph; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < pw; ++x) {
                // Samples at the pixel's centre, which keeps u and v strictly between 0 and 1.
                const double u = (x + 0.5) / pw;
                const double v = (y + 0.5) / ph;
                // The weights add up to 1, so the mix of broad and fine grain stays within [-1,
                // 1].
                const double n = 0.65 * coarse.at(u, v) + 0.35 * fine.at(u, v);
                const std::uint32_t pixel = row[x];
                const int a = static_cast<int>(pixel >> 24);
                // A fully transparent pixel has no colour to change and has to stay all zero.
                if (a == 0) {
                    continue;
                }
                // Premultiplied: the change is scaled by the pixel's own coverage.
                const double delta = n * amount * a;
                auto channel = [&](int shift) {
                    const int value = static_cast<int>((pixel >> shift) & 0xFF);
                    const int changed = static_cast<int>(std::lround(value + delta));
                    // The upper limit is the alpha, not 255, because a premultiplied channel may
                    // not exceed its alpha. All three channels get the same change, so the noise
                    // alters brightness rather than picking a new hue.
                    return static_cast<std::uint32_t>(std::clamp(changed, 0, a)) << shift;
                };
                row[x] = (pixel & 0xFF000000u) | channel(16) | channel(8) | channel(0);
            }
        }
        cairo_surface_mark_dirty(m_surface);
        return true;
    }

    // Diagonal lattice or horizontal rules; the lines repeat with a period that divides the
    // picture, and copies one picture away are drawn too, so the edges meet when tiled.
    [[nodiscard]] bool lines(const Json& layer, bool diamonds, std::string& error) {
        const auto c = color(layer, "color");
        const double period = numberOr(layer, "period", 8);
        if (!c || !(period > 0)) {
            error = "lines need a color and a positive period";
            return false;
        }
        // The lines cover the whole canvas and ignore the layer's rect. For the edges to meet, the
        // period has to divide the height for rules, and both width and height for diamonds.
        const double w = canvasWidth();
        const double h = canvasHeight();
        const double offset = numberOr(layer, "offset", 0);
        setSource(*c);
        cairo_set_line_width(m_cr, numberOr(layer, "width", 0.5));
        if (diamonds) {
            // Each step adds two 45 degree lines that cross at y = 0 and x = k + offset, one
            // falling to the right and one to the left. Both run from one height above the canvas
            // to one below it.
            for (double k = -(w + h); k <= 2 * (w + h); k += period) {
                cairo_move_to(m_cr, k + offset - h, -h);
                cairo_line_to(m_cr, k + offset + 2 * h, 2 * h);
                cairo_move_to(m_cr, k + offset + h, -h);
                cairo_line_to(m_cr, k + offset - 2 * h, 2 * h);
            }
        } else {
            // With a height of 24, a period of 8 and no offset, y runs from -24 to 48. The rules
            // at 0 and 24 each show half their thickness, and the halves join when the picture is
            // tiled.
            for (double y = offset - h; y <= 2 * h; y += period) {
                cairo_move_to(m_cr, -w, y);
                cairo_line_to(m_cr, 2 * w, y);
            }
        }
        // One stroke for all the lines, so a translucent colour does not build up where they
        // cross.
        cairo_stroke(m_cr);
        return true;
    }

    // Replaces the current path with the outline. Filling, clipping and stroking can use the path
    // up, so shape calls this again whenever it needs the outline back.
    void shapePath(const Box& b, bool circle, double radius) {
        cairo_new_path(m_cr);
        if (circle) {
            cairo_arc(m_cr, b.x + b.w / 2, b.y + b.h / 2, std::min(b.w, b.h) / 2, 0, 2 * kPi);
            cairo_close_path(m_cr);
            return;
        }
        // The radius is held to half the shorter side, where the corner arcs meet: a 40 by 20 box
        // takes at most 10.
        const double r = std::clamp(radius, 0.0, std::min(b.w, b.h) / 2);
        cairo_new_sub_path(m_cr);
        // Quarter arcs clockwise from the top right corner. cairo_arc first draws a line from the
        // current point to the start of the arc, and those lines form the straight sides. A radius
        // of 0 leaves a plain rectangle.
        cairo_arc(m_cr, b.x + b.w - r, b.y + r, r, -kPi / 2, 0);
        cairo_arc(m_cr, b.x + b.w - r, b.y + b.h - r, r, 0, kPi / 2);
        cairo_arc(m_cr, b.x + r, b.y + b.h - r, r, kPi / 2, kPi);
        cairo_arc(m_cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(m_cr);
    }

    // A rounded rectangle or a circle: optional drop shadow, fill (colour or vertical stops),
    // top highlight, border; pressed pictures get a shade inside the top edge.
    [[nodiscard]] bool shape(const Json& layer, bool circle, std::string& error) {
        const Box b = box(layer);
        const double radius = numberOr(layer, "radius", 0);
        // The drop shadow is the same outline moved down and filled first, so the shape covers it.
        // A pressed shape has none.
        if (const auto shadow = color(layer, "shadow"); shadow && !m_recipe.pressed) {
            cairo_save(m_cr);
            cairo_translate(m_cr, 0, numberOr(layer, "shadowOffset", 1));
            shapePath(b, circle, radius);
            setSource(*shadow);
            cairo_fill(m_cr);
            cairo_restore(m_cr);
        }
        shapePath(b, circle, radius);
        if (const auto c = color(layer, "fill")) {
            setSource(*c);
            cairo_fill_preserve(m_cr);
        } else if (auto pattern = linear(layer, 0, b.y, 0, b.y + b.h, error)) {
            cairo_set_source(m_cr, pattern.get());
            cairo_fill_preserve(m_cr);
        } else if (!error.empty()) {
            return false;
        }
        if (m_recipe.pressed && !flagAt(layer, "flat")) {
            cairo_save(m_cr);
            // Clipping with preserve keeps the outline for the fill below. The restore then drops
            // the clip but not the path, which the later steps still use.
            cairo_clip_preserve(m_cr);
            // The shade fades out over 35 percent of the height, but at least 3 units: 7 for a
            // height of 20, 3 for a height of 6. "flat" turns it off.
            Pattern inner(cairo_pattern_create_linear(0, b.y, 0, b.y + std::max(3.0, b.h * 0.35)));
            cairo_pattern_add_color_stop_rgba(inner.get(), 0, 0, 0, 0, 0.45);
            cairo_pattern_add_color_stop_rgba(inner.get(), 1, 0, 0, 0, 0);
            cairo_set_source(m_cr, inner.get());
            cairo_fill_preserve(m_cr);
            cairo_restore(m_cr);
        }
        const double borderWidth = numberOr(layer, "borderWidth", 1);
        if (const auto highlight = color(layer, "highlight"); highlight && !m_recipe.pressed) {
            // A light rim just inside the top edge, fading down the sides, where light would
            // catch a raised plate.
            cairo_save(m_cr);
            shapePath(b, circle, radius);
            cairo_clip(m_cr);
            // Moves the outline down by one border width while the clip stays where it was, so the
            // rim follows the inside of the top edge. The border is painted later, over the part
            // where they overlap.
            cairo_translate(m_cr, 0, borderWidth);
            shapePath(b, circle, radius);
            Pattern rim(cairo_pattern_create_linear(0, b.y, 0, b.y + b.h * 0.5));
            cairo_pattern_add_color_stop_rgba(
                rim.get(), 0, highlight->r, highlight->g, highlight->b, highlight->a);
            cairo_pattern_add_color_stop_rgba(
                rim.get(), 1, highlight->r, highlight->g, highlight->b, 0);
            cairo_set_source(m_cr, rim.get());
            cairo_set_line_width(m_cr, borderWidth);
            cairo_stroke(m_cr);
            cairo_restore(m_cr);
            // The rim's stroke used up the path, and the border step needs it again.
            shapePath(b, circle, radius);
        }
        if (const auto border = color(layer, "border")) {
            // Stroked inside the shape, so the picture's edge pixels stay within its size.
            cairo_save(m_cr);
            cairo_clip_preserve(m_cr);
            // The clip cuts away the outer half of the stroke, so twice the width leaves the
            // wanted width visible: a border of 1 is stroked at 2.
            cairo_set_line_width(m_cr, borderWidth * 2);
            setSource(*border);
            cairo_stroke(m_cr);
            cairo_restore(m_cr);
        }
        // Without a border the outline is still the current path here, and the next layer's
        // rectangle would be added to it.
        cairo_new_path(m_cr);
        return true;
    }

    // How far glyphs and text move down while pressed, so that they sink with their plate; "fixed"
    // keeps a layer in place.
    [[nodiscard]] double shift(const Json& layer) const {
        return (m_recipe.pressed && !flagAt(layer, "fixed")) ? m_recipe.pressShift : 0;
    }

    [[nodiscard]] bool glyph(const Json& layer, std::string& error) {
        const auto name = textAt(layer, "glyph");
        const auto c = color(layer, "color");
        if (!name || !c) {
            error = "glyph needs a glyph and a color";
            return false;
        }
        Box b = box(layer);
        b.y += shift(layer);
        const double width = numberOr(layer, "width", 2);
        // Builds the path anew on each call, because painting uses it up. The shadow and the glyph
        // itself therefore take separate calls that differ only in colour and vertical offset.
        // False means that the name is unknown.
        auto draw = [&](const Rgba& ink, double dy) {
            GlyphInk kind = GlyphInk::Stroke;
            if (!glyphPath(m_cr, *name, b.x, b.y + dy, b.w, b.h, kind)) {
                return false;
            }
            setSource(ink);
            if (kind == GlyphInk::Fill) {
                cairo_fill(m_cr);
            } else {
                cairo_set_line_width(m_cr, width);
                cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(m_cr);
            }
            return true;
        };
        // The shadow goes first so that the glyph lies over it. Unlike a shape's drop shadow, it
        // also stays while pressed.
        if (const auto shadow = color(layer, "shadow")) {
            if (!draw(*shadow, numberOr(layer, "shadowOffset", 1))) {
                error = "unknown glyph " + *name;
                return false;
            }
        }
        if (!draw(*c, 0)) {
            error = "unknown glyph " + *name;
            return false;
        }
        return true;
    }

    // One line or a wrapped block, centred vertically in the box; fails when the font lacks a
    // glyph, so no picture ships with empty boxes in it.
    [[nodiscard]] bool text(const Json& layer, std::string& error) {
        const auto content = textAt(layer, "text");
        const auto c = color(layer, "color");
        if (!content || !c) {
            error = "text needs a text and a color";
            return false;
        }
        Box b = box(layer);
        b.y += shift(layer);
        std::unique_ptr<PangoLayout, LayoutDeleter> pango(pango_cairo_create_layout(m_cr));
        std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> options(
            cairo_font_options_create());
        // Without hinted metrics, glyph advances are not rounded to whole device pixels, so text
        // wraps at the same places at both scales.
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(pango.get()), options.get());
        // The options were changed on the layout's context behind its back, so the layout has to
        // be told to drop what it worked out before.
        pango_layout_context_changed(pango.get());
        std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> font(
            pango_font_description_new());
        pango_font_description_set_family(font.get(), kFontFamily);
        // An absolute size is in user units, not in typographic points that depend on a
        // resolution. Pango counts in 1/1024 units, so size 14 is passed as 14336.
        pango_font_description_set_absolute_size(font.get(),
                                                 numberOr(layer, "size", 14) * PANGO_SCALE);
        if (flagAt(layer, "bold")) {
            pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
        }
        pango_layout_set_font_description(pango.get(), font.get());
        // The width sets both where lines wrap and the span within which they are aligned, which
        // is why drawing starts at b.x for all alignments.
        pango_layout_set_width(pango.get(), static_cast<int>(b.w * PANGO_SCALE));
        pango_layout_set_wrap(pango.get(), PANGO_WRAP_WORD_CHAR);
        // Any value other than "left" or "right", or none at all, centres the text.
        const auto align = textAt(layer, "align").value_or("center");
        pango_layout_set_alignment(pango.get(),
                                   align == "left"    ? PANGO_ALIGN_LEFT
                                   : align == "right" ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_CENTER);
        if (const auto spacing = numberAt(layer, "lineSpacing")) {
            pango_layout_set_line_spacing(pango.get(), static_cast<float>(*spacing));
        }
        pango_layout_set_text(pango.get(), content->c_str(), -1);
        // The count is only meaningful once the font and text are set, and it is checked before
        // anything is drawn.
        if (pango_layout_get_unknown_glyphs_count(pango.get()) > 0) {
            error = "the font lacks a glyph of \"" + *content + "\"";
            return false;
        }
        int textWidth = 0;
        int textHeight = 0;
        pango_layout_get_pixel_size(pango.get(), &textWidth, &textHeight);
        // A text 18 high in a box at y 10 with height 30 starts at 16. A text taller than its box
        // sticks out equally above and below.
        const double top = b.y + (b.h - textHeight) / 2;
        if (const auto shadow = color(layer, "shadow")) {
            cairo_move_to(m_cr, b.x, top + numberOr(layer, "shadowOffset", 1));
            setSource(*shadow);
            pango_cairo_show_layout(m_cr, pango.get());
        }
        cairo_move_to(m_cr, b.x, top);
        setSource(*c);
        pango_cairo_show_layout(m_cr, pango.get());
        return true;
    }

    cairo_t* m_cr;
    cairo_surface_t* m_surface;
    // Held by reference: changing the recipe during painting would change the layers still to
    // come.
    const ImageRecipe& m_recipe;
    // Pixels per point of the picture, applied once at the start of paint.
    double m_scale;
};

// Close to the eye on these dark, noisy pictures; full colour resolution keeps the coloured
// text of the guide pages sharp.
constexpr int kJpegQuality = 90;

// Expects an ARGB32 surface, already flushed, and looks at the alpha in each pixel's top byte. One
// pixel below 255 is enough for false.
bool isOpaque(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and jpegFailed casts
// that to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect its error_exit to return. The jump lands at the setjmp in compressJpeg,
// which must still be running at that moment.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg reports errors by longjmp, so this frame holds nothing with a destructor; the caller
// frees what `*buffer` points to, complete or not.
bool compressJpeg(jpeg_compress_struct& info,
                  JpegError& error,
                  cairo_surface_t* surface,
                  unsigned char** buffer,
                  unsigned long* size) {
    // The error manager and the jump target have to be in place before the first libjpeg call that
    // can fail, which is the create below.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    if (setjmp(error.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(surface));
    info.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(surface));
    // Little-endian ARGB32 is B, G, R, A in memory; opaque, so premultiplied is plain.
    info.in_color_space = JCS_EXT_BGRX;
    // Four bytes per pixel, of which the encoder skips the last, the alpha.
    info.input_components = 4;
    // The defaults depend on the input colour space, so that is set first. Quality and sampling
    // come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    for (int i = 0; i < info.num_components; ++i) {
        // Equal factors of 1 store the colour channels at full size; the defaults would halve them
        // in both directions.
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, std::string& error) {
    // Zeroed so that the destroy call below is harmless even when creation fails before setting
    // anything up.
    jpeg_compress_struct info{};
    JpegError jpegError{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool compressed = compressJpeg(info, jpegError, surface, &buffer, &size);
    // Runs after success and failure alike. It releases the compressor's own memory but not the
    // output buffer, which is copied and freed separately.
    jpeg_destroy_compress(&info);
    std::string bytes;
    if (compressed && buffer != nullptr) {
        bytes.assign(reinterpret_cast<const char*>(buffer), size);
    }
    // libjpeg allocated the buffer with malloc because it was given a null pointer. Freeing null
    // is fine if nothing was allocated.
    free(buffer);
    if (!compressed) {
        error = "JPEG compression failed";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check writes out buffered data, so a failure at that late point, such as
    // a full disk, is noticed too.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

// Only a scale of exactly 1 gets no mark. A JPEG recipe at scale 2 gives "@2x.jpg", a PNG one at
// scale 1 gives ".png".
std::string fileSuffix(const ImageRecipe& recipe, double scale) {
    return std::string(scale == 1 ? "" : "@2x") + (recipe.jpeg ? ".jpg" : ".png");
}

// Returns true only once the finished picture stands at `out`. On failure `error` says why, and
// nothing has been moved to `out`.
bool paintImage(const ImageRecipe& recipe,
                double scale,
                const std::filesystem::path& out,
                std::string& error) {
    // Rounds up so that a fraction of a pixel is not cut off: 33 points at scale 1.5 make 49.5, so
    // 50 pixels.
    const int pixelWidth = static_cast<int>(std::ceil(recipe.width * scale));
    const int pixelHeight = static_cast<int>(std::ceil(recipe.height * scale));
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        error = "the size is empty";
        return false;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
    Context cr(cairo_create(surface.get()));
    // cairo returns an object in an error state rather than null, and a context made on a failed
    // surface takes over its error, so this one check covers both calls.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cairo could not make the surface";
        return false;
    }
    Painter painter(cr.get(), surface.get(), recipe, scale);
    if (!painter.paint(error)) {
        return false;
    }
    // Finishes pending drawing before isOpaque and the JPEG writer read the memory directly.
    cairo_surface_flush(surface.get());

    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    if (ec) {
        error = "cannot create " + out.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The temporary file sits beside the target, so the rename stays within one file system and a
    // reader does not find a half-written picture under the final name.
    std::filesystem::path temporary = out;
    temporary += ".tmp";
    if (recipe.jpeg) {
        // JPEG has no alpha channel, so a picture with see-through pixels is refused rather than
        // silently flattened.
        if (!isOpaque(surface.get())) {
            error = "a JPEG picture must be opaque";
            return false;
        }
        if (!writeJpeg(surface.get(), temporary, error)) {
            return false;
        }
    } else if (cairo_surface_write_to_png(surface.get(), temporary.c_str()) !=
               CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + temporary.string();
        return false;
    }
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        error = "cannot move " + temporary.string() + " into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace imagegen
