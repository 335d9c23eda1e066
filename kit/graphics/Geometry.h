#pragma once

#include <cstddef>

namespace kit {

// A position in points.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// An extent in points.
struct Size {
    double width = 0;
    double height = 0;

    // No area: either side zero or negative.
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Size&, const Size&) = default;
};

// Insets from each edge, in points; positive values shrink a rectangle.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// An axis-aligned rectangle in points. A negative width or height is read as its standardised
// form by the helpers (minX is always the smaller edge).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s) {}
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}

    [[nodiscard]] double x() const { return origin.x; }
    [[nodiscard]] double y() const { return origin.y; }
    [[nodiscard]] double width() const { return size.width; }
    [[nodiscard]] double height() const { return size.height; }
    [[nodiscard]] double minX() const;
    [[nodiscard]] double midX() const;
    [[nodiscard]] double maxX() const;
    [[nodiscard]] double minY() const;
    [[nodiscard]] double midY() const;
    [[nodiscard]] double maxY() const;
    [[nodiscard]] Point center() const { return {midX(), midY()}; }
    // Same rectangle with a non-negative width and height.
    [[nodiscard]] Rect standardized() const;

    // No area: a side of zero (a negative side counts by its length).
    [[nodiscard]] bool isEmpty() const;
    // Half open: the min edges are inside, the max edges are not.
    [[nodiscard]] bool contains(Point p) const;
    [[nodiscard]] bool contains(const Rect& other) const;
    // Overlap with a positive area.
    [[nodiscard]] bool intersects(const Rect& other) const;
    // The overlap, or an empty rectangle at the origin (zero size) when there is none.
    [[nodiscard]] Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    [[nodiscard]] Rect unionWith(const Rect& other) const;
    // Shrunk by dx on the left and right and dy on the top and bottom (negative grows).
    [[nodiscard]] Rect inset(double dx, double dy) const;
    [[nodiscard]] Rect inset(const EdgeInsets& insets) const;
    [[nodiscard]] Rect offset(double dx, double dy) const;
    // Smallest rectangle with whole-number edges that holds this one.
    [[nodiscard]] Rect integral() const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty (Cairo's and Core Graphics' order).
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    [[nodiscard]] static AffineTransform identity() { return {}; }
    [[nodiscard]] static AffineTransform translation(double tx, double ty);
    [[nodiscard]] static AffineTransform scale(double sx, double sy);
    // Radians; positive turns x towards y (clockwise on screen, since y points down).
    [[nodiscard]] static AffineTransform rotation(double angle);

    [[nodiscard]] bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform applied first, then `then`.
    [[nodiscard]] AffineTransform concat(const AffineTransform& then) const;
    // Convenience: this, then a translation / scale / rotation.
    [[nodiscard]] AffineTransform translated(double dx, double dy) const;
    [[nodiscard]] AffineTransform scaled(double sx, double sy) const;
    [[nodiscard]] AffineTransform rotated(double angle) const;
    // The inverse; this transform unchanged when it cannot be inverted (determinant zero).
    [[nodiscard]] AffineTransform inverted() const;
    [[nodiscard]] bool isInvertible() const;
    [[nodiscard]] Point apply(Point p) const;
    // Vectors ignore the translation.
    [[nodiscard]] Size apply(Size s) const;
    // The bounding box of the transformed corners.
    [[nodiscard]] Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// A run of characters or items: [location, location + length).
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    [[nodiscard]] std::size_t end() const { return location + length; }
    [[nodiscard]] bool contains(std::size_t index) const {
        return index >= location && index < location + length;
    }
    friend bool operator==(const Range&, const Range&) = default;
};

}  // namespace kit
