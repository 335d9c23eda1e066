/*
 * Draws shapes, images, gradients, shadows and transparency groups through Cairo, either into an
 * ARGB32 bitmap created here or into the target of a cairo_t made elsewhere. Callers work in
 * points; the bitmap's device scale turns points into pixels, so the drawing code seldom
 * multiplies by the scale itself. The drawing methods build a path, then hand it to shared helpers
 * that choose between plain and pattern colours, while images go through one helper that places a
 * single piece at a time. The stack of pattern origins runs in step with Cairo's own state stack,
 * so saves and groups must be closed in the reverse of the order they were opened.
 */
#include "kit/graphics/DrawingContext.h"

#include "kit/graphics/CairoAccess.h"
#include "kit/graphics/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

// Owns one reference to each Cairo object and drops it on destruction. Both pointers may still be
// null, because the constructor leaves them for create() or wrap() to fill in.
struct DrawingContext::State {
    ~State() {
        if (cr != nullptr) {
            cairo_destroy(cr);
        }
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
    }

    cairo_t* cr = nullptr;
    // Referenced, whether we made it or it came with a wrapped cairo_t.
    cairo_surface_t* surface = nullptr;
    // The pattern origin of each saved state; the back is current.
    std::vector<Point> patternOrigins{Point{}};
};

namespace {

// Checked before the sizes are cast to int, so the casts cannot overflow. The largest bitmap is
// 16384 x 16384 x 4 bytes, which is 1 GiB.
constexpr double kMaxSidePixels = 16384;

// Adds the outline to the current path without clearing it, so callers start a new path first.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    const Rect r = rect.standardized();
    // Half the shorter side is the largest radius at which opposite corners still fit: a 100 x 20
    // rectangle asked for radius 15 gets 10 and becomes a capsule.
    const double limit = std::min(r.width(), r.height()) / 2;
    const double corner = std::clamp(radius, 0.0, limit);
    if (corner <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    const double left = r.minX();
    const double top = r.minY();
    const double right = r.maxX();
    const double bottom = r.maxY();
    // Without a new sub-path, the first arc would be joined by a line to whatever point came
    // before.
    cairo_new_sub_path(cr);
    // With y pointing down, angles grow clockwise on screen: this arc runs from the top edge to
    // the right edge. Each later arc begins with a line from the end of the one before, which
    // draws the straight sides.
    cairo_arc(cr, right - corner, top + corner, corner, -M_PI / 2, 0);
    cairo_arc(cr, right - corner, bottom - corner, corner, 0, M_PI / 2);
    cairo_arc(cr, left + corner, bottom - corner, corner, M_PI / 2, M_PI);
    cairo_arc(cr, left + corner, top + corner, corner, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Needs no special case for square corners: Cairo turns an arc of radius 0 into a line to its
// centre, which is then the corner itself.
void roundedRectPath(cairo_t* cr, const Rect& rect, const CornerRadii& radii) {
    const Rect r = rect.standardized();
    const double limit = std::min(r.width(), r.height()) / 2;
    const auto clamped = [limit](double radius) { return std::clamp(radius, 0.0, limit); };
    const double topLeft = clamped(radii.topLeft);
    const double topRight = clamped(radii.topRight);
    const double bottomRight = clamped(radii.bottomRight);
    const double bottomLeft = clamped(radii.bottomLeft);
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - topRight, r.minY() + topRight, topRight, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - bottomRight, r.maxY() - bottomRight, bottomRight, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + bottomLeft, r.maxY() - bottomLeft, bottomLeft, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + topLeft, r.minY() + topLeft, topLeft, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A repeating pattern of the image whose tile (0, 0) sits at `origin` in user space.
cairo_pattern_t* tilePattern(const Image& image, Point origin) {
    // The caller owns the returned pattern and must destroy it.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(CairoAccess::surface(image));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // As for images: the default filter convolves a pattern drawn smaller (a panel zooming in
    // from a tap), many times slower than bilinear sampling; at other sizes the two agree.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to the pattern, not the other way round, and the
    // translation added last is applied first. With origin x 10 and scale 2, user x 15 samples at
    // (15 - 10) * 2 = 10.
    cairo_matrix_init_scale(&matrix, image.scale(), image.scale());
    cairo_matrix_translate(&matrix, -origin.x, -origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

// Fills the current path with the colour and clears the path.
void fillPath(cairo_t* cr, const Color& color, Point patternOrigin) {
    // The fills below use whatever operator is current, which lets the clearing methods replace
    // pixels through this same function.
    if (color.isPattern()) {
        cairo_pattern_t* pattern = tilePattern(*color.patternImage(), patternOrigin);
        // The context takes its own reference to the source, so ours can be dropped at once.
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        if (color.a >= 1 && color.patternImage()->isOpaque()) {
            // Opaque tiles replace what is below, so Cairo may copy them rather than blend.
            const cairo_operator_t before = cairo_get_operator(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_fill(cr);
            cairo_set_operator(cr, before);
        } else if (color.a >= 1) {
            cairo_fill(cr);
        } else {
            // A fill takes no alpha, so the path becomes a clip and the pattern is painted through
            // it. The save and restore keep that clip from outliving the call.
            cairo_save(cr);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, std::max(0.0, color.a));
            cairo_restore(cr);
        }
        return;
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_fill(cr);
}

// Consumes the current path, as the fill does. The width is measured in user space at the moment
// of stroking, so the current transform scales it too.
void strokePath(cairo_t* cr, const Color& color, double width, Point patternOrigin) {
    if (color.isPattern()) {
        cairo_pattern_t* pattern = tilePattern(*color.patternImage(), patternOrigin);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
    } else {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    }
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Whether `pw` x `ph` pixels drawn into `target` land one on one device pixel each: an unrotated,
// unflipped transform that maps the target onto whole pixels of exactly that size.
bool isPixelExact(cairo_t* cr, double pw, double ph, const Rect& target) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // Rotation, shear or a flip would need resampling or reordering of pixels, so none of them can
    // count as a plain copy.
    if (ctm.xy != 0 || ctm.yx != 0 || ctm.xx <= 0 || ctm.yy <= 0) {
        return false;
    }
    // The surface's own scale and offset come after the transform.
    cairo_surface_t* surface = cairo_get_group_target(cr);
    // Inside a transparency group the target is the group's temporary surface, whose offset can
    // differ from the bitmap's, so both values are read afresh for each draw.
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    // For example, with an identity transform and a device scale of 2, a 20 pixel image drawn 10
    // points wide at x 5.5 is exact: 10 * 2 is 20 and 5.5 * 2 is the whole pixel 11. At x 5.25 it
    // would start at 10.5 and is not.
    const double xx = ctm.xx * scaleX;
    const double yy = ctm.yy * scaleY;
    const double x = (ctm.xx * target.x() + ctm.x0) * scaleX + offsetX;
    const double y = (ctm.yy * target.y() + ctm.y0) * scaleY + offsetY;
    // Absorbs the rounding error of the multiplications above; an exact comparison would miss true
    // matches.
    constexpr double kEpsilon = 1e-6;
    auto isWhole = [](double v) { return std::abs(v - std::round(v)) < kEpsilon; };
    return std::abs(xx * target.width() - pw) < kEpsilon &&
           std::abs(yy * target.height() - ph) < kEpsilon && isWhole(x) && isWhole(y);
}

// Paints `source` (points sx..sx+sw, sy..sy+sh of the image) into the target rectangle, with the
// edges of that piece padded so neighbouring pieces never bleed into it.
void drawPiece(cairo_t* cr,
               const Image& image,
               double sx,
               double sy,
               double sw,
               double sh,
               const Rect& target,
               double alpha) {
    // An empty target would also divide by zero in the pattern matrix below.
    if (sw <= 0 || sh <= 0 || target.width() <= 0 || target.height() <= 0) {
        return;
    }
    const double scale = image.scale();
    cairo_surface_t* whole = CairoAccess::surface(image);
    // Pieces are cut on whole pixels. A 33 pixel image at scale 2 is 16.5 points; with a cap of 8
    // its pieces start at pixels 0, 16 and 18 and are 16, 2 and 15 pixels long, which covers all
    // 33.
    const double px = std::round(sx * scale);
    const double py = std::round(sy * scale);
    // Rounding may reach past the image's edge, so the size is cut to what remains, but never
    // below one pixel.
    const double pw = std::max(1.0, std::min(std::round(sw * scale), image.pixelWidth() - px));
    const double ph = std::max(1.0, std::min(std::round(sh * scale), image.pixelHeight() - py));
    const bool isWhole =
        px == 0 && py == 0 && pw == image.pixelWidth() && ph == image.pixelHeight();
    // A sub-surface has edges of its own, so padding repeats the piece's border pixels and not its
    // neighbour's. The whole image is referenced instead, so that both branches owe exactly one
    // destroy at the end.
    cairo_surface_t* piece = isWhole ? cairo_surface_reference(whole)
                                     : cairo_surface_create_for_rectangle(whole, px, py, pw, ph);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
    if (isPixelExact(cr, pw, ph, target)) {
        // Pixel for pixel: a plain copy, with no sample outside the piece to pad.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    } else {
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        // Cairo's default filter convolves when an image is drawn smaller, many times slower
        // than bilinear sampling, and at the app's mild reductions the two look alike.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    }
    cairo_matrix_t matrix;
    // Maps the target onto the piece's pixels: for 20 pixels drawn 40 points wide at x 100, user x
    // 110 samples at (110 - 100) * 20 / 40 = 5.
    cairo_matrix_init_scale(&matrix, pw / target.width(), ph / target.height());
    cairo_matrix_translate(&matrix, -target.x(), -target.y());
    cairo_pattern_set_matrix(pattern, &matrix);
    // Keeps the clip and the source local to this piece; otherwise the next piece would be clipped
    // away by this one.
    cairo_save(cr);
    cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, std::max(0.0, alpha));
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(piece);
}

// The three spans of one axis: source start and length, target length. The middle span is one
// point from the cap on; a zero cap stretches the whole axis; caps shrink to fit a short target.
struct Span {
    // Source values are in the image's points, the target length in user space. Targets carry no
    // start, since the spans are laid end to end.
    double source;
    double sourceLength;
    double targetLength;
};

// Splits one axis for cap stretching. An image 21 long with a cap of 10 has a head of 10, a middle
// of 1 and a tail of 10; on a target of 50 the middle grows to 30 while the ends keep their
// length.
std::vector<Span> spans(double imageLength, int cap, double targetLength) {
    if (cap <= 0 || cap >= imageLength) {
        return {{0, imageLength, targetLength}};
    }
    const double head = cap;
    const double middle = 1;
    // With a cap of 10 and a length of 10.5 the tail would be -0.5. It becomes 0 instead, and
    // drawPiece skips empty spans.
    const double tail = std::max(0.0, imageLength - head - middle);
    const double fixed = head + tail;
    // No room for the middle: it is dropped and both ends shrink by the same factor. With ends of
    // 10 and 10 on a target of 15, each is drawn 7.5 long.
    if (targetLength <= fixed) {
        const double shrink = fixed > 0 ? targetLength / fixed : 0;
        return {{0, head, head * shrink}, {head + middle, tail, tail * shrink}};
    }
    return {{0, head, head}, {head, middle, targetLength - fixed}, {head + middle, tail, tail}};
}

}  // namespace

DrawingContext::DrawingContext(Size size, bool opaque, double scale)
    : m_state(std::make_unique<State>())
    , m_size(size)
    , m_opaque(opaque)
    , m_scale(scale) {
}

// Defined here, where State is a complete type, because unique_ptr needs that to delete it.
DrawingContext::~DrawingContext() = default;

std::shared_ptr<DrawingContext> DrawingContext::create(Size points, bool opaque, double scale) {
    // Written as "not greater than zero" so that NaN is refused as well. An infinite size gets
    // past this test but fails the limit below.
    if (!(scale > 0) || !std::isfinite(scale) || !(points.width > 0) || !(points.height > 0)) {
        return nullptr;
    }
    // A partly covered last pixel still needs storage: 100.5 points at scale 1.5 is 150.75, so 151
    // pixels.
    const double width = std::ceil(points.width * scale);
    const double height = std::ceil(points.height * scale);
    if (width > kMaxSidePixels || height > kMaxSidePixels) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    // Cairo reports failure through the surface's status and not with a null pointer; the error
    // surface is still ours to destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_device_scale(surface, scale, scale);
    // The constructor is protected, so make_shared could not call it.
    std::shared_ptr<DrawingContext> self(new DrawingContext(points, opaque, scale));
    self->m_state->surface = surface;
    self->m_state->cr = cairo_create(surface);
    // Cairo's new image surfaces start out transparent, so only an opaque context needs filling.
    if (opaque) {
        self->clearAll(Color::black());
    }
    return self;
}

// Uses the same rounding as create(), so the two agree on the bitmap's size. For a wrapped cairo_t
// it follows from the size and scale given, not from the surface.
int DrawingContext::pixelWidth() const {
    return static_cast<int>(std::ceil(m_size.width * m_scale));
}

int DrawingContext::pixelHeight() const {
    return static_cast<int>(std::ceil(m_size.height * m_scale));
}

// Pushes on both stacks, so the copy of the pattern origin can change until restore() without
// touching the outer one.
void DrawingContext::save() {
    cairo_save(m_state->cr);
    m_state->patternOrigins.push_back(m_state->patternOrigins.back());
}

void DrawingContext::restore() {
    // The bottom entry belongs to the context itself. An extra restore is ignored here, since
    // passing it on would put the cairo_t in a lasting error state.
    if (m_state->patternOrigins.size() <= 1) {
        return;
    }
    cairo_restore(m_state->cr);
    m_state->patternOrigins.pop_back();
}

// Holds only a reference, so the context must outlive this object.
DrawingContext::Saved::Saved(DrawingContext& context)
    : m_context(context) {
    m_context.save();
}

DrawingContext::Saved::~Saved() {
    m_context.restore();
}

void DrawingContext::translate(double dx, double dy) {
    cairo_translate(m_state->cr, dx, dy);
}

void DrawingContext::scaleBy(double sx, double sy) {
    if (sx == 0 || sy == 0) {
        // A degenerate matrix puts Cairo in an error state for good; draw nothing instead.
        clipToRect({});
        return;
    }
    cairo_scale(m_state->cr, sx, sy);
}

// In radians; positive angles turn the x axis towards the y axis, which is clockwise on screen.
void DrawingContext::rotate(double angle) {
    cairo_rotate(m_state->cr, angle);
}

void DrawingContext::concat(const AffineTransform& transform) {
    // Handled as a zero scale is: an empty clip in place of a matrix Cairo would refuse.
    if (!transform.isInvertible()) {
        clipToRect({});
        return;
    }
    cairo_matrix_t matrix;
    cairo_matrix_init(
        &matrix, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
    cairo_transform(m_state->cr, &matrix);
}

AffineTransform DrawingContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(m_state->cr, &m);
    // Same order as in concat(): a, b, c, d match xx, yx, xy, yy, so x' = a * x + c * y + tx.
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void DrawingContext::clipToRect(const Rect& rect) {
    const Rect r = rect.standardized();
    // Drops any leftover path, which would otherwise become part of the clip.
    cairo_new_path(m_state->cr);
    cairo_rectangle(m_state->cr, r.x(), r.y(), r.width(), r.height());
    cairo_clip(m_state->cr);
}

void DrawingContext::clipToRoundedRect(const Rect& rect, double cornerRadius) {
    cairo_new_path(m_state->cr);
    roundedRectPath(m_state->cr, rect, cornerRadius);
    cairo_clip(m_state->cr);
}

void DrawingContext::clipToRoundedRect(const Rect& rect, const CornerRadii& radii) {
    cairo_new_path(m_state->cr);
    roundedRectPath(m_state->cr, rect, radii);
    cairo_clip(m_state->cr);
}

// Under a rotation this is the box around the clip, so it can be larger than the clip itself.
Rect DrawingContext::clipBounds() const {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(m_state->cr, &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect DrawingContext::bitmapClipBounds() const {
    cairo_t* cr = m_state->cr;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The clip is held in device space, so swapping the matrix does not move it and only changes
    // the units it is reported in. The device scale still applies, which is why the result is in
    // points.
    cairo_identity_matrix(cr);
    const Rect bounds = clipBounds();
    cairo_set_matrix(cr, &matrix);
    return bounds;
}

std::optional<std::vector<Rect>> DrawingContext::bitmapClipRects() const {
    cairo_t* cr = m_state->cr;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_set_matrix(cr, &matrix);
    std::optional<std::vector<Rect>> rects;
    // An empty clip yields an empty list, while a clip that cannot be expressed as rectangles
    // yields no list at all; callers must tell the two apart.
    if (list->status == CAIRO_STATUS_SUCCESS) {
        rects.emplace();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            rects->push_back({r.x, r.y, r.width, r.height});
        }
    }
    cairo_rectangle_list_destroy(list);
    return rects;
}

void DrawingContext::clipToBitmapRects(const std::vector<Rect>& rects) {
    cairo_t* cr = m_state->cr;
    cairo_matrix_t matrix;
    // The matrix is put back by hand because a Cairo save and restore would undo the new clip too.
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    // The rectangles all run in the same direction under the default winding rule, so overlaps
    // count as inside and the result is their union. An empty list clips everything away.
    for (const Rect& rect : rects) {
        const Rect r = rect.standardized();
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    }
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

void DrawingContext::setPatternOrigin(Point origin) {
    m_state->patternOrigins.back() = origin;
}

Point DrawingContext::patternOrigin() const {
    return m_state->patternOrigins.back();
}

void DrawingContext::clearAll(const Color& color) {
    cairo_t* cr = m_state->cr;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    // Replaces pixels instead of blending; with the usual operator a clear colour would change
    // nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (color.isPattern()) {
        cairo_rectangle(cr, 0, 0, m_size.width, m_size.height);
        // Full alpha keeps fillPath on its plain fill, which honours the operator set above.
        // See-through parts of the tile then replace the old pixels too.
        fillPath(cr, color.withAlpha(1), patternOrigin());
    } else {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void DrawingContext::clearBitmapRects(const std::vector<Rect>& rects, const Color& color) {
    // Here an empty list changes nothing, unlike in clipToBitmapRects(), where it hides
    // everything.
    if (rects.empty()) {
        return;
    }
    cairo_t* cr = m_state->cr;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_new_path(cr);
    for (const Rect& rect : rects) {
        const Rect r = rect.standardized();
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    }
    if (color.isPattern()) {
        fillPath(cr, color.withAlpha(1), patternOrigin());
    } else {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void DrawingContext::fillRect(const Rect& rect, const Color& color) {
    if (color.isClear()) {
        return;
    }
    const Rect r = rect.standardized();
    cairo_new_path(m_state->cr);
    cairo_rectangle(m_state->cr, r.x(), r.y(), r.width(), r.height());
    fillPath(m_state->cr, color, patternOrigin());
}

void DrawingContext::fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color) {
    if (color.isClear()) {
        return;
    }
    cairo_new_path(m_state->cr);
    roundedRectPath(m_state->cr, rect, cornerRadius);
    fillPath(m_state->cr, color, patternOrigin());
}

void DrawingContext::fillEllipse(const Rect& rect, const Color& color) {
    const Rect r = rect.standardized();
    // An empty rectangle would scale by zero below, which Cairo answers with a lasting error.
    if (color.isClear() || r.isEmpty()) {
        return;
    }
    cairo_t* cr = m_state->cr;
    cairo_new_path(cr);
    // Path points are transformed as they are added, so the unit circle stays an ellipse after the
    // restore: a 40 x 20 rectangle gives radii 20 and 10. Filling after the restore keeps a
    // pattern colour from being scaled as well.
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillPath(cr, color, patternOrigin());
}

void DrawingContext::strokeRect(const Rect& rect, double width, const Color& color) {
    strokeRoundedRect(rect, 0, width, color);
}

void DrawingContext::strokeRoundedRect(const Rect& rect,
                                       double cornerRadius,
                                       double width,
                                       const Color& color) {
    if (color.isClear() || width <= 0) {
        return;
    }
    // A border lies inside the bounds, as a layer's border does: stroke the path inset by half.
    cairo_new_path(m_state->cr);
    // The radius shrinks with the inset so that the outer edge keeps the one asked for: radius 8
    // and width 2 stroke a path of radius 7, whose outer edge curves at 8 and inner edge at 6.
    roundedRectPath(
        m_state->cr, rect.inset(width / 2, width / 2), std::max(0.0, cornerRadius - width / 2));
    strokePath(m_state->cr, color, width, patternOrigin());
}

void DrawingContext::strokeLine(Point from, Point to, double width, const Color& color) {
    if (color.isClear() || width <= 0) {
        return;
    }
    cairo_new_path(m_state->cr);
    cairo_move_to(m_state->cr, from.x, from.y);
    cairo_line_to(m_state->cr, to.x, to.y);
    strokePath(m_state->cr, color, width, patternOrigin());
}

void DrawingContext::fillLinearGradient(const Rect& rect,
                                        Point start,
                                        Point end,
                                        const std::vector<GradientStop>& stops) {
    if (stops.empty()) {
        return;
    }
    cairo_t* cr = m_state->cr;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const GradientStop& stop : stops) {
        const Color color = stop.color.isPattern() ? Color::clear() : stop.color;
        cairo_pattern_add_color_stop_rgba(
            gradient, std::clamp(stop.location, 0.0, 1.0), color.r, color.g, color.b, color.a);
    }
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    const Rect r = rect.standardized();
    // The restore brings back the former source, so the context does not hold on to the gradient.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(gradient);
}

void DrawingContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || alpha <= 0) {
        return;
    }
    const Size size = image.size();
    if (!image.isStretchable()) {
        drawPiece(m_state->cr, image, 0, 0, size.width, size.height, r, alpha);
        return;
    }
    // Each axis is split on its own, and the pairs give up to nine pieces. The target lengths of
    // an axis add up to the rectangle's side, so neighbours meet without a gap.
    const auto columns = spans(size.width, image.leftCapWidth(), r.width());
    const auto rows = spans(size.height, image.topCapHeight(), r.height());
    double y = r.y();
    for (const Span& row : rows) {
        double x = r.x();
        for (const Span& column : columns) {
            drawPiece(m_state->cr,
                      image,
                      column.source,
                      row.source,
                      column.sourceLength,
                      row.sourceLength,
                      Rect{x, y, column.targetLength, row.targetLength},
                      alpha);
            x += column.targetLength;
        }
        y += row.targetLength;
    }
}

void DrawingContext::drawImageTiled(const Image& image, const Rect& rect, double alpha) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || alpha <= 0) {
        return;
    }
    cairo_new_path(m_state->cr);
    cairo_rectangle(m_state->cr, r.x(), r.y(), r.width(), r.height());
    // Anchored at the rectangle and not at the context's pattern origin, which only pattern
    // colours use.
    cairo_pattern_t* pattern = tilePattern(image, r.origin);
    cairo_set_source(m_state->cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_save(m_state->cr);
    cairo_clip(m_state->cr);
    cairo_paint_with_alpha(m_state->cr, std::min(1.0, alpha));
    cairo_restore(m_state->cr);
}

// Works on a scratch context at the same scale: stamp the image's alpha in colour, blur it, then
// draw the result through the current transform and clip.
void DrawingContext::drawShadow(
    const Image& image, const Rect& rect, const Color& color, Size offset, double blurRadius) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || color.isClear()) {
        return;
    }
    // Room for the blur to spread on every side: a 40 x 20 rectangle with blur 6 needs a 52 x 32
    // scratch bitmap.
    const double pad = std::ceil(std::max(0.0, blurRadius));
    auto shape =
        DrawingContext::create({r.width() + 2 * pad, r.height() + 2 * pad}, false, m_scale);
    // Happens when the padded shape exceeds the bitmap limit; the shadow is then left out.
    if (!shape) {
        return;
    }
    {
        // The image's alpha, painted in the shadow colour.
        cairo_t* cr = shape->m_state->cr;
        auto plain = Color::rgba(color.r, color.g, color.b, color.isPattern() ? 1 : color.a);
        cairo_set_source_rgba(cr, plain.r, plain.g, plain.b, plain.a);
        cairo_matrix_t matrix;
        // Maps the scratch bitmap's points to the image's pixels, with the image starting after
        // the padding. Outside the image the mask is transparent, so the padding stays empty.
        cairo_matrix_init_scale(
            &matrix, image.pixelWidth() / r.width(), image.pixelHeight() / r.height());
        cairo_matrix_translate(&matrix, -pad, -pad);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(CairoAccess::surface(image));
        cairo_pattern_set_matrix(mask, &matrix);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
    auto snapshot = shape->makeImage();
    if (!snapshot) {
        return;
    }
    // Three box passes approach a Gaussian whose deviation is half the blur radius.
    const double sigma = blurRadius / 2 * m_scale;
    // A box n wide has variance (n * n - 1) / 12, so three passes give (n * n - 1) / 4; solving
    // for n gives this formula. A deviation of 8 gives the root of 257, rounded to 16. With no
    // blur the box is 1 and the snapshot is used as it is.
    const int box = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1)));
    auto blurred = box > 1 ? snapshot->boxBlurred(box, 3) : snapshot;
    if (!blurred) {
        return;
    }
    // The rectangle grows by the same padding as the scratch bitmap, so the shape keeps its size
    // and only the offset moves it.
    drawImage(*blurred,
              Rect{r.x() + offset.width - pad,
                   r.y() + offset.height - pad,
                   r.width() + 2 * pad,
                   r.height() + 2 * pad});
}

void DrawingContext::beginTransparencyGroup() {
    // Cairo saves its state along with the group, so the pattern origin is pushed as in save().
    // Changes to transform and clip made inside end with the group.
    cairo_push_group(m_state->cr);
    m_state->patternOrigins.push_back(m_state->patternOrigins.back());
}

void DrawingContext::endTransparencyGroup(double alpha) {
    if (m_state->patternOrigins.size() <= 1) {
        return;
    }
    m_state->patternOrigins.pop_back();
    // Popping also restores the state from before the group, so the paint uses the outer clip.
    cairo_pop_group_to_source(m_state->cr);
    cairo_paint_with_alpha(m_state->cr, std::clamp(alpha, 0.0, 1.0));
    // The group's pattern stays the source otherwise, holding its pixels alive.
    cairo_set_source_rgba(m_state->cr, 0, 0, 0, 0);
}

// The alpha is kept until destruction, because it is applied only when the finished group is
// painted.
DrawingContext::TransparencyGroup::TransparencyGroup(DrawingContext& context, double alpha)
    : m_context(context)
    , m_alpha(alpha) {
    m_context.beginTransparencyGroup();
}

DrawingContext::TransparencyGroup::~TransparencyGroup() {
    m_context.endTransparencyGroup(m_alpha);
}

std::shared_ptr<Image> DrawingContext::makeImage() const {
    // Reads the base surface, so anything drawn in a group that is still open is not in the image
    // yet.
    return CairoAccess::imageFromSurface(m_state->surface, m_scale);
}

Pixel DrawingContext::pixelAt(int x, int y) const {
    cairo_surface_t* surface = m_state->surface;
    // Cairo may hold drawing back, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    // A wrapped cairo_t may target a surface that is not an image, or one in another pixel format;
    // those give an empty pixel, like coordinates out of range.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || x < 0 || y < 0 ||
        x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface) ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return {};
    }
    // The stride is in bytes and can exceed the row's width, so the row is found on the byte
    // pointer before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
    return Pixel::fromPremultipliedArgb(row[x]);
}

// CairoAccess, drawing half.

cairo_t* CairoAccess::context(DrawingContext& context) {
    // Borrowed: the context keeps its reference, so callers must not destroy the result. The same
    // holds for the surface below.
    return context.m_state->cr;
}

cairo_surface_t* CairoAccess::surface(DrawingContext& context) {
    return context.m_state->surface;
}

std::shared_ptr<DrawingContext> CairoAccess::wrap(cairo_t* cr,
                                                  double width,
                                                  double height,
                                                  double scale) {
    // A cairo_t already in an error state would ignore all drawing, so it is refused up front.
    if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    std::shared_ptr<DrawingContext> self(
        new DrawingContext(Size{width, height}, false, scale > 0 ? scale : 1));
    // State drops one reference to each on destruction, so both are taken here; the caller keeps
    // its own. The two contexts share one cairo_t, so transforms and clips set here show up in the
    // caller's as well.
    self->m_state->cr = cairo_reference(cr);
    self->m_state->surface = cairo_surface_reference(cairo_get_target(cr));
    return self;
}

}  // namespace kit
