/*
 * Does the rectangle and affine-map arithmetic on plain values; nothing here modifies its object
 * or keeps shared state. The rectangle operations mostly work from the sorted edges given by minX,
 * maxX, minY and maxY, so a negative side needs no special case in them. Transforms come from the
 * static factories, are chained through concat and take effect through apply.
 */
#include "kit/graphics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace kit {

double Rect::minX() const {
    // Origin 30 with width -10 has edges 20 and 30, so the smaller one is 20.
    return std::min(origin.x, origin.x + size.width);
}

double Rect::midX() const {
    // Needs no sorting: 30 + -10 / 2 is 25, halfway whichever edge origin names.
    return origin.x + size.width / 2;
}

double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}

double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}

double Rect::midY() const {
    return origin.y + size.height / 2;
}

double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}

Rect Rect::standardized() const {
    return {minX(), minY(), maxX() - minX(), maxY() - minY()};
}

bool Rect::isEmpty() const {
    // Unlike Size::isEmpty, a negative side is not empty here. NaN is tested separately because it
    // never equals zero.
    return size.width == 0 || size.height == 0 || std::isnan(size.width) || std::isnan(size.height);
}

bool Rect::contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    // Edges may coincide, so a rectangle contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
           other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

Rect Rect::intersection(const Rect& other) const {
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double top = std::max(minY(), other.minY());
    const double bottom = std::min(maxY(), other.maxY());
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, give right == left and count as
    // apart.
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

Rect Rect::unionWith(const Rect& other) const {
    if (isEmpty()) {
        return other.standardized();
    }
    if (other.isEmpty()) {
        return standardized();
    }
    const double left = std::min(minX(), other.minX());
    const double top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

Rect Rect::inset(double dx, double dy) const {
    const Rect r = standardized();
    // Nothing is clamped: insetting a width of 10 at x = 0 by 6 gives x = 6 and width -2, which
    // the edge helpers read as 4 to 6.
    return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& insets) const {
    const Rect r = standardized();
    return {r.origin.x + insets.left,
            r.origin.y + insets.top,
            r.size.width - insets.left - insets.right,
            r.size.height - insets.top - insets.bottom};
}

Rect Rect::offset(double dx, double dy) const {
    // Keeps the sign of each side, unlike inset.
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::integral() const {
    const double left = std::floor(minX());
    const double top = std::floor(minY());
    // Edges 0.5 and 2.2 become 0 and 3; rounding the width alone (1.7 to 2) would cut off the
    // right edge.
    return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
}

AffineTransform AffineTransform::translation(double tx, double ty) {
    return {1, 0, 0, 1, tx, ty};
}

AffineTransform AffineTransform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::rotation(double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // A quarter turn has cosine 0 and sine 1, so (1, 0) maps to (0, 1).
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& then) const {
    // Order matters: scaling by 2 and then moving by 10 leaves tx = 10, while moving first gives
    // tx = 20.
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
}

AffineTransform AffineTransform::translated(double dx, double dy) const {
    return concat(translation(dx, dy));
}

AffineTransform AffineTransform::scaled(double sx, double sy) const {
    return concat(scale(sx, sy));
}

AffineTransform AffineTransform::rotated(double angle) const {
    return concat(rotation(angle));
}

bool AffineTransform::isInvertible() const {
    const double det = a * d - b * c;
    // The finite test also rejects NaN and overflowing entries. inverted() applies the same test
    // but hands back the transform itself, so only this method tells a caller that there is no
    // inverse.
    return det != 0 && std::isfinite(det);
}

AffineTransform AffineTransform::inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        return *this;
    }
    // For a scale of 2 with tx = 10, det is 4 and the inverse has a = 0.5 and tx = -5, taking 16
    // back to 3.
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(Size s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const {
    // After a rotation or shear any corner can be the outermost, so all four are mapped.
    const Point corners[] = {apply(Point{r.minX(), r.minY()}),
                             apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}),
                             apply(Point{r.maxX(), r.maxY()})};
    // Starts from a real corner, since starting from zero would stretch the box to the origin.
    double left = corners[0].x;
    double right = corners[0].x;
    double top = corners[0].y;
    double bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace kit
