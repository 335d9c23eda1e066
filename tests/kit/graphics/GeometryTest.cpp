/*
 * Checks affine transforms and rectangles against values worked out by hand. Results that pass
 * through trigonometry or inversion are compared within 1e-9, while most rectangle results must
 * match exactly. Each test builds its own values, so the tests share no state and can run in any
 * order.
 */
#include "kit/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(kit::Point actual, kit::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(AffineTransform, InverseUndoesEveryKind) {
    struct Case {
        std::string_view name;
        kit::AffineTransform transform;
    };
    // The shear has determinant 1 * 1 - 0.4 * 0.3 = 0.88, so it can be inverted like the others.
    const Case cases[] = {
        {"translation", kit::AffineTransform::translation(12, -7)},
        {"scale", kit::AffineTransform::scale(2, 0.5)},
        {"rotation", kit::AffineTransform::rotation(0.7)},
        {"mixed", kit::AffineTransform::scale(3, 2).rotated(kPi / 3).translated(5, 9)},
        {"shear", kit::AffineTransform{1, 0.4, 0.3, 1, 2, 3}},
    };
    const kit::Point points[] = {{0, 0}, {1, 0}, {-3.5, 8}, {100, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::AffineTransform inverse = c.transform.inverted();
        for (const kit::Point& p : points) {
            // Both orders are tried, since an inverse has to undo the transform from either side.
            expectNear(inverse.apply(c.transform.apply(p)), p);
            expectNear(c.transform.apply(inverse.apply(p)), p);
        }
        const kit::AffineTransform product = c.transform.concat(inverse);
        EXPECT_NEAR(product.a, 1, 1e-9);
        EXPECT_NEAR(product.b, 0, 1e-9);
        EXPECT_NEAR(product.tx, 0, 1e-9);
    }
}

TEST(AffineTransform, ConcatAppliesItselfFirst) {
    // The point (1, 1) moves to (11, 1) and then doubles to (22, 2); in the other order it doubles
    // first and ends at (12, 2).
    const auto translateThenScale =
        kit::AffineTransform::translation(10, 0).concat(kit::AffineTransform::scale(2, 2));
    expectNear(translateThenScale.apply(kit::Point{1, 1}), {22, 2});
    const auto scaleThenTranslate =
        kit::AffineTransform::scale(2, 2).concat(kit::AffineTransform::translation(10, 0));
    expectNear(scaleThenTranslate.apply(kit::Point{1, 1}), {12, 2});
    // y points down, so a quarter turn takes x towards y.
    expectNear(kit::AffineTransform::rotation(kPi / 2).apply(kit::Point{1, 0}), {0, 1});
}

TEST(AffineTransform, SingularIsNotInvertedAndBoundsTransformedRects) {
    // Scaling x by 0 loses it for good. inverted() then hands back the transform itself, so
    // callers must ask isInvertible() first.
    const kit::AffineTransform flat = kit::AffineTransform::scale(0, 1);
    EXPECT_FALSE(flat.isInvertible());
    EXPECT_EQ(flat.inverted(), flat);

    // The quarter turn takes (x, y) to (-y, x), so x runs from -20 to 0 and y from 0 to 10.
    const kit::Rect box = kit::AffineTransform::rotation(kPi / 2).apply(kit::Rect{0, 0, 10, 20});
    EXPECT_NEAR(box.x(), -20, 1e-9);
    EXPECT_NEAR(box.y(), 0, 1e-9);
    EXPECT_NEAR(box.width(), 20, 1e-9);
    EXPECT_NEAR(box.height(), 10, 1e-9);
}

TEST(Rect, SetOperations) {
    const kit::Rect a{0, 0, 10, 10};
    const kit::Rect touching{10, 0, 5, 5};
    const kit::Rect overlapping{5, 5, 10, 10};
    const kit::Rect negative{10, 10, -5, -5};

    EXPECT_EQ(a.intersection(overlapping), (kit::Rect{5, 5, 5, 5}));
    EXPECT_TRUE(a.intersects(overlapping));
    // A shared edge has no area and doesn't count as overlap.
    EXPECT_FALSE(a.intersects(touching));
    EXPECT_TRUE(a.intersection(touching).isEmpty());
    EXPECT_EQ(a.unionWith(overlapping), (kit::Rect{0, 0, 15, 15}));
    EXPECT_EQ(a.unionWith(kit::Rect{}), a);
    EXPECT_EQ(negative.standardized(), (kit::Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.intersection(negative), (kit::Rect{5, 5, 5, 5}));

    EXPECT_TRUE(a.contains(kit::Point{0, 0}));
    // The right edge is outside for a point, yet a rectangle may reach it: 2 + 8 = 10.
    EXPECT_FALSE(a.contains(kit::Point{10, 5}));
    EXPECT_TRUE(a.contains(kit::Rect{2, 2, 8, 8}));
    EXPECT_FALSE(a.contains(overlapping));

    EXPECT_EQ(a.inset(2, 3), (kit::Rect{2, 3, 6, 4}));
    // The insets are top, left, bottom, right: the width is 10 - 2 - 4 = 4 and the height 10 - 1 -
    // 3 = 6.
    EXPECT_EQ(a.inset(kit::EdgeInsets{1, 2, 3, 4}), (kit::Rect{2, 1, 4, 6}));
    EXPECT_EQ((kit::Rect{0.5, 0.2, 2, 2}).integral(), (kit::Rect{0, 0, 3, 3}));
    EXPECT_EQ(a.maxX(), 10);
    EXPECT_EQ(negative.minX(), 5);
}

}  // namespace
