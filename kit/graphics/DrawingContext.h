#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Image;

// Each corner's own radius, in points.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};

// One colour of a gradient, at `location` from 0 (the start point) to 1 (the end point).
struct GradientStop {
    double location = 0;
    Color color;
};

// Where things are drawn: an ARGB32 bitmap of a size in points at a scale (pixels per point),
// drawn in points. Belongs to the thread that made it.
class DrawingContext : public Object {
public:
    // Transparent to begin with (black when opaque); none when the size is empty or too large.
    [[nodiscard]] static std::shared_ptr<DrawingContext> create(Size points,
                                                                bool opaque,
                                                                double scale);

    [[nodiscard]] Size size() const { return m_size; }
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] bool isOpaque() const { return m_opaque; }
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    // State: transform, clip, pattern origin. Pairs; prefer the scope object.
    void save();
    void restore();
    class Saved {
    public:
        explicit Saved(DrawingContext& context);
        ~Saved();
        Saved(const Saved&) = delete;
        Saved& operator=(const Saved&) = delete;

    private:
        DrawingContext& m_context;
    };

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& transform);
    // From user space (points) to the bitmap's points, without the device scale.
    [[nodiscard]] AffineTransform currentTransform() const;
    // Intersects the clip with the rectangle; nothing outside it is painted until restore.
    void clipToRect(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, double cornerRadius);
    // Each radius is limited to half the shorter side.
    void clipToRoundedRect(const Rect& rect, const CornerRadii& radii);
    // The clip's bounds in user space.
    [[nodiscard]] Rect clipBounds() const;
    // The same in the bitmap's points, whatever the current transform.
    [[nodiscard]] Rect bitmapClipBounds() const;
    // The clip as rectangles in the bitmap's points; none when it is not made of whole pixels.
    [[nodiscard]] std::optional<std::vector<Rect>> bitmapClipRects() const;
    // Intersects the clip with the union of the rectangles, given in the bitmap's points.
    void clipToBitmapRects(const std::vector<Rect>& rects);

    // Pattern colours start their tiles here, in user space; (0, 0) unless told, so a pattern
    // filled after translating to a view's origin is anchored at that origin.
    void setPatternOrigin(Point origin);
    [[nodiscard]] Point patternOrigin() const;

    // Sets every pixel of the whole bitmap (not clipped) to the colour; clear empties it.
    void clearAll(const Color& color = Color::clear());
    // The same for the rectangles only (the bitmap's points, clip and transform not applied).
    void clearBitmapRects(const std::vector<Rect>& rects, const Color& color);
    // Source-over fills; a pattern colour is tiled from the pattern origin.
    void fillRect(const Rect& rect, const Color& color);
    void fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color);
    void fillEllipse(const Rect& rect, const Color& color);
    // The stroke lies inside the rectangle (a border), `width` points thick.
    void strokeRect(const Rect& rect, double width, const Color& color);
    void strokeRoundedRect(const Rect& rect, double cornerRadius, double width, const Color& color);
    void strokeLine(Point from, Point to, double width, const Color& color);
    // Fills the rectangle with a linear gradient from `start` to `end` (user space), padded past
    // both ends. Pattern colours in the stops count as clear.
    void fillLinearGradient(const Rect& rect,
                            Point start,
                            Point end,
                            const std::vector<GradientStop>& stops);

    // Scaled into the rectangle; a stretchable image stretches only its cap row and column
    // (each piece scaled into place, edges padded). `alpha` multiplies the image's own.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // Tiled from the rectangle's origin, each tile the image's size in points.
    void drawImageTiled(const Image& image, const Rect& rect, double alpha = 1);
    // A soft shadow of the image's shape: its alpha in `color`, blurred by about `blurRadius`
    // points, drawn at the rectangle moved by `offset`. The image itself is not drawn.
    void drawShadow(
        const Image& image, const Rect& rect, const Color& color, Size offset, double blurRadius);

    // Everything drawn until the matching end is composited at once with `alpha`, so overlaps
    // inside the group do not show through each other. Pairs; prefer the scope object.
    void beginTransparencyGroup();
    void endTransparencyGroup(double alpha);
    class TransparencyGroup {
    public:
        TransparencyGroup(DrawingContext& context, double alpha);
        ~TransparencyGroup();
        TransparencyGroup(const TransparencyGroup&) = delete;
        TransparencyGroup& operator=(const TransparencyGroup&) = delete;

    private:
        DrawingContext& m_context;
        double m_alpha;
    };

    // A copy of the bitmap as an image at this context's scale. The context may go on drawing.
    [[nodiscard]] std::shared_ptr<Image> makeImage() const;
    // Device pixel coordinates; transparent black outside.
    [[nodiscard]] Pixel pixelAt(int x, int y) const;

    ~DrawingContext() override;

    // Opaque Cairo state; see CairoAccess.h.
    struct State;

protected:
    DrawingContext(Size size, bool opaque, double scale);

private:
    friend struct CairoAccess;

    std::unique_ptr<State> m_state;
    Size m_size;
    bool m_opaque = false;
    double m_scale = 1;
};

}  // namespace kit
