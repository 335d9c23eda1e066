/*
 * Builds small view trees and checks what the kit reports about them: subview order, ownership,
 * geometry, hit testing, layout passes and the pixels painted. The rendering tests that concern
 * skipped work paint each tree twice, once normally and once with a static switch that forces
 * everything to be painted, and then compare the two pictures. Two view subclasses count how often
 * the kit calls their layout or drawing hook, which shows work that a picture alone would not. The
 * last test runs in debug builds and expects marks made on a worker thread to abort.
 */
#include "kit/views/View.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Lists the children as raw pointers in the order subviews() gives them, backmost first, so that a
// test can compare identity and position in one expectation.
std::vector<kit::View*> order(const kit::View& parent) {
    std::vector<kit::View*> views;
    for (const auto& v : parent.subviews()) {
        views.push_back(v.get());
    }
    return views;
}

// Overrides the layout hook to do nothing but count, so a test can tell a pass that ran from one
// that was skipped.
class LayoutCounter : public kit::View {
public:
    static std::shared_ptr<LayoutCounter> create() {
        std::shared_ptr<LayoutCounter> self(new LayoutCounter);
        self->initWithFrame({0, 0, 10, 10});
        return self;
    }
    int layouts = 0;

protected:
    void layoutSubviews() override { ++layouts; }
};

// Paints a colour and counts its paintings.
class DrawCounter : public kit::View {
public:
    // The new view is put in a shared_ptr before initWithFrame runs, so it already has an owner
    // during initialisation.
    static std::shared_ptr<DrawCounter> create(const kit::Rect& frame) {
        std::shared_ptr<DrawCounter> self(new DrawCounter);
        self->initWithFrame(frame);
        return self;
    }
    int draws = 0;

protected:
    void draw(kit::DrawingContext& context, const kit::Rect& rect) override {
        ++draws;
        // The negative inset makes the ellipse reach 2 units past the given rect on each side: a
        // 32 by 32 rect gets a 36 by 36 ellipse. The drawing therefore tries to paint outside its
        // rect, which both ways of rendering must treat alike.
        context.fillEllipse(rect.inset(-2, -2), kit::Color(0, 0.6, 0.2));
    }
};

// Makes a one-colour image at scale 1, so a 4 by 4 size gives 4 by 4 pixels. The colour's alpha
// goes into the image too, which is how a caller gets a see-through pattern.
std::shared_ptr<kit::Image> filledImage(kit::Size size, const kit::Color& color) {
    auto context = kit::DrawingContext::create(size, false, 1);
    context->fillRect({0, 0, size.width, size.height}, color);
    return context->makeImage();
}

// The root rendered as it is and with nothing left out; the draws of `counted` in the first.
struct Renders {
    std::vector<std::uint32_t> fast;
    std::vector<std::uint32_t> full;
    int draws = 0;
};

// The largest difference of one channel between the two pictures. Pixman may round a blend by
// one unit differently in a span cut short, so a clipped-away piece can move a neighbour by one.
int largestDifference(const Renders& renders) {
    if (renders.fast.size() != renders.full.size()) {
        // Two channels can differ by 255 at most, so 256 for pictures of unequal size exceeds each
        // tolerance the tests use, and the loop below never reads past the shorter one.
        return 256;
    }
    int largest = 0;
    for (std::size_t i = 0; i < renders.fast.size(); ++i) {
        // Each pixel is four 8-bit channels at shifts 0, 8, 16 and 24. They are compared one by
        // one, so 0xFF102030 against 0xFF112030 counts as 1 and not as a difference of 65536.
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int((renders.fast[i] >> shift) & 0xFF);
            const int b = int((renders.full[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(a - b));
        }
    }
    return largest;
}

// Renders the same tree into two fresh contexts of equal size and scale, first normally and then
// with skipping turned off, and returns both pixel arrays. The contexts take their size from the
// root's bounds, so the root has to be given its frame beforehand.
Renders renderBothWays(kit::View& root, DrawCounter& counted, double scale) {
    Renders renders;
    const kit::Size size = root.bounds().size;
    auto fast = kit::DrawingContext::create(size, true, scale);
    // The counter is cleared just before the first render and read before the second. The forced
    // render paints hidden views as well, so reading later would make a skipped drawing look as if
    // it had run.
    counted.draws = 0;
    root.renderInContext(*fast);
    renders.draws = counted.draws;
    auto full = kit::DrawingContext::create(size, true, scale);
    // The switch is static and so affects views in general, not this root alone. It goes off again
    // straight after the render; left on, the next normal render would skip nothing and the
    // comparison would prove nothing.
    kit::View::setPaintsEverythingForTesting(true);
    root.renderInContext(*full);
    kit::View::setPaintsEverythingForTesting(false);
    renders.fast = fast->makeImage()->premultipliedPixels();
    renders.full = full->makeImage()->premultipliedPixels();
    return renders;
}

}  // namespace

TEST(View, SubviewOrderOperations) {
    test::ManualClockScope scope;
    auto parent = kit::View::create({0, 0, 100, 100});
    auto a = kit::View::create();
    auto b = kit::View::create();
    auto c = kit::View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    // The two adds append, giving a, b; index 0 is the back, so c goes in front of neither and the
    // order becomes c, a, b.
    parent->insertSubview(c, 0);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{c.get(), a.get(), b.get()}));
    parent->bringSubviewToFront(*c);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{a.get(), b.get(), c.get()}));
    parent->sendSubviewToBack(*b);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{b.get(), a.get(), c.get()}));
    // Inserting a view that is already a child moves it and leaves no duplicate: from b, a, c,
    // taking b out leaves a, c, and placing it after c gives a, c, b.
    parent->insertSubviewAbove(b, *c);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{a.get(), c.get(), b.get()}));
    parent->insertSubviewBelow(b, *a);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{b.get(), a.get(), c.get()}));
    // Adding an existing subview again brings it to the front.
    parent->addSubview(b);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{a.get(), c.get(), b.get()}));

    // Moving to another superview leaves the first.
    auto other = kit::View::create();
    // Adding to a second parent also has to take the view out of the first one's list, otherwise
    // two parents would claim it.
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{c.get(), b.get()}));
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(order(*parent), (std::vector<kit::View*>{b.get()}));
}

TEST(View, SubviewOutlivesDroppedSuperview) {
    auto child = kit::View::create();
    {
        // The parent's only owner is this block, so it is destroyed at the closing brace while the
        // test still holds the child. The child's superview must then read as null and not as a
        // pointer to the dead parent.
        auto parent = kit::View::create();
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(View, ViewWithTagSearchesDepthFirst) {
    auto root = kit::View::create();
    auto first = kit::View::create();
    auto deep = kit::View::create();
    auto second = kit::View::create();
    deep->setTag(7);
    second->setTag(7);
    first->addSubview(deep);
    root->addSubview(first);
    root->addSubview(second);
    // Two views carry tag 7. The subtree of first is searched to its end before second is looked
    // at, so deep wins although second is nearer the root.
    EXPECT_EQ(root->viewWithTag(7), deep);
    // A tag that was never set is 0, and the search starts with the receiver itself, so looking
    // for 0 finds the root before its children.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(View, FrameCentreAndBoundsAgree) {
    auto view = kit::View::create({10, 20, 100, 50});
    // The centre is the frame's origin plus half its size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(view->center(), (kit::Point{60, 45}));
    EXPECT_EQ(view->bounds(), (kit::Rect{0, 0, 100, 50}));
    view->setCenter({0, 0});
    EXPECT_EQ(view->frame(), (kit::Rect{-50, -25, 100, 50}));
    // A scroll offset moves the bounds origin, never the frame.
    view->setBounds({0, 30, 100, 50});
    EXPECT_EQ(view->frame(), (kit::Rect{-50, -25, 100, 50}));
    // A scale about the centre grows the frame around the centre.
    view->setFrame({0, 0, 100, 50});
    // The centre stays at (50, 25) and the size doubles to 200 by 100, so the frame's origin
    // becomes 50 - 100 = -50 and 25 - 50 = -25.
    view->setTransform(kit::AffineTransform::scale(2, 2));
    EXPECT_EQ(view->frame(), (kit::Rect{-50, -25, 200, 100}));
    EXPECT_EQ(view->center(), (kit::Point{50, 25}));
}

TEST(View, ConvertsPointsThroughOffsetsAndTransforms) {
    auto root = kit::View::create({0, 0, 320, 480});
    auto scroller = kit::View::create({10, 20, 200, 200});
    scroller->setBounds({0, 100, 200, 200});  // scrolled down by 100
    auto child = kit::View::create({5, 150, 50, 50});
    root->addSubview(scroller);
    scroller->addSubview(child);
    struct Case {
        const char* name;
        kit::Point inChild;
        kit::Point inRoot;
    };
    // Going up, each level adds the view's frame origin and takes off the parent's bounds origin.
    // For the child's corner, x is 5 - 0 + 10 = 15 and y is 150 - 100 + 20 = 70.
    const Case cases[] = {{"origin", {0, 0}, {15, 70}}, {"inside", {10, 5}, {25, 75}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(child->convertPointToView(c.inChild, root.get()), c.inRoot);
        EXPECT_EQ(child->convertPointFromView(c.inRoot, root.get()), c.inChild);
        // A null target gives the same answer here as naming the root, the top of this tree, which
        // sits at the origin and is not scrolled.
        EXPECT_EQ(child->convertPointToView(c.inChild, nullptr), c.inRoot);
    }
    // A quarter turn about the child's centre (30, 175 in the scroller).
    child->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 2));
    // The child's corner lies at (-25, -25) from its centre. A quarter turn takes (x, y) to (-y,
    // x), here (25, -25), so the corner lands at (30 + 25, 175 - 25) = (55, 150).
    const kit::Point p = child->convertPointToView({0, 0}, scroller.get());
    // The cosine of the floating-point pi / 2 is tiny but not zero, so the turned points are
    // compared with a tolerance and not for equality.
    EXPECT_NEAR(p.x, 55, 1e-9);
    EXPECT_NEAR(p.y, 150, 1e-9);
    const kit::Point back = child->convertPointFromView(p, scroller.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(View, HitTestSkipsHiddenTransparentAndInert) {
    test::ManualClockScope scope;
    auto root = kit::View::create({0, 0, 200, 200});
    auto back = kit::View::create({0, 0, 100, 100});
    auto front = kit::View::create({0, 0, 100, 100});
    auto deep = kit::View::create({10, 10, 20, 20});
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(deep);
    // The change is run just before the hit test, after the loop has reset the front view. Point
    // (15, 15) lies in back, front and deep at once, so the view returned tells which of them was
    // passed over.
    struct Case {
        const char* name;
        std::function<void()> change;
        kit::Point point;
        kit::View* expected;
    };
    const Case cases[] = {
        {"deepest frontmost wins", [] {}, {15, 15}, deep.get()},
        {"outside the child", [] {}, {50, 50}, front.get()},
        {"hidden front", [&] { front->setHidden(true); }, {15, 15}, back.get()},
        {"alpha below 0.01", [&] { front->setAlpha(0.005); }, {15, 15}, back.get()},
        {"alpha at 0.01 still hit", [&] { front->setAlpha(0.01); }, {15, 15}, deep.get()},
        {"touches off", [&] { front->setUserInteractionEnabled(false); }, {15, 15}, back.get()},
        {"outside the root", [] {}, {300, 15}, nullptr},
        {"a child outside its parent is not hit",
         [&] {
             // In root's coordinates deep now covers the point, but front ends at 100, so the
             // search never descends into it and the root answers. The loop does not restore this
             // frame, so the case has to stay last or the ones after it would find deep moved.
             deep->setFrame({150, 150, 20, 20});
         },
         {155, 155},
         root.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden state, alpha and interaction are put back before each case, so that no case
        // inherits what an earlier one switched off.
        front->setHidden(false);
        front->setAlpha(1);
        front->setUserInteractionEnabled(true);
        c.change();
        EXPECT_EQ(root->hitTest(c.point, nullptr).get(), c.expected);
    }
}

TEST(View, HitTestInvertsTransforms) {
    auto root = kit::View::create({0, 0, 200, 200});
    auto bar = kit::View::create({50, 90, 100, 20});
    root->addSubview(bar);
    // Turned a quarter about its centre (100, 100): now 20 wide and 100 high.
    bar->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 2));
    // The turned bar covers x from 90 to 110 and y from 50 to 150. This point is inside that but
    // outside the bar's unturned frame; the next point is the reverse, so ignoring the transform
    // fails both checks.
    EXPECT_EQ(root->hitTest({100, 60}, nullptr), bar);
    EXPECT_EQ(root->hitTest({60, 100}, nullptr), root);
}

TEST(View, LayoutRunsOnceWhenAskedAndOnResize) {
    test::ManualClockScope scope;
    auto view = LayoutCounter::create();
    // A new view counts as needing layout, so the first request runs one pass and the second finds
    // nothing to do.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    view->setFrame({5, 5, 10, 10});  // moved, same size
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    view->setFrame({5, 5, 20, 10});
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
    // Marks only set a need and do not run a pass themselves: two in a row lead to a single layout
    // at the next request, taking the count from 2 to 3.
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3);
}

TEST(View, WindowIsToldOfChanges) {
    test::ManualClockScope scope;
    auto window = kit::Window::create({0, 0, 100, 100});
    auto view = kit::View::create({0, 0, 10, 10});
    window->addSubview(view);
    EXPECT_EQ(view->window(), window);
    // Clears whatever mark the set-up left, so that the check below can only be satisfied by the
    // colour change.
    window->clearNeedsRender();
    view->setBackgroundColor(kit::Color::red());
    EXPECT_TRUE(window->needsRender());
    view->removeFromSuperview();
    EXPECT_EQ(view->window(), nullptr);
}

TEST(View, RendersBackgroundsClipsAlphaAndCorners) {
    test::ManualClockScope scope;
    auto root = kit::View::create({0, 0, 40, 40});
    root->setBackgroundColor(kit::Color::white());
    auto clipper = kit::View::create({0, 0, 20, 20});
    clipper->setClipsToBounds(true);
    auto big = kit::View::create({0, 0, 40, 40});
    big->setBackgroundColor(kit::Color::red());
    clipper->addSubview(big);
    root->addSubview(clipper);
    auto faded = kit::View::create({20, 20, 20, 20});
    // Black at half over white should come out near 255 * 0.5 = 127.5 in each channel.
    faded->setBackgroundColor(kit::Color::black());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto rounded = kit::View::create({20, 0, 20, 20});
    rounded->setBackgroundColor(kit::Color(0, 0, 1));
    rounded->setCornerRadius(10);
    root->addSubview(rounded);

    // At scale 2 one point is two pixels, and the cases below are in pixels. Pixel (10, 50) is
    // point (5, 25): inside the 40-high red view but below the clipper's edge at 20, so it must
    // stay white.
    auto context = kit::DrawingContext::create({40, 40}, true, 2);
    ASSERT_NE(context, nullptr);
    root->renderInContext(*context);
    struct Case {
        const char* name;
        // Pixel (41, 1) is about point (20.5, 0.5), some 13.4 from the rounded view's centre at
        // (30, 10). That is beyond the radius of 10, so the root's white has to show there.
        int x, y;
        kit::Pixel expected;
    };
    const Case cases[] = {
        {"inside the clip", 10, 10, {255, 0, 0, 255}},
        {"clipped away", 10, 50, {255, 255, 255, 255}},
        {"half-transparent black", 60, 60, {127, 127, 127, 255}},
        {"rounded centre", 60, 20, {0, 0, 255, 255}},
        {"rounded corner left empty", 41, 1, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Pixel p = context->pixelAt(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 2);
        EXPECT_NEAR(p.g, c.expected.g, 2);
        EXPECT_NEAR(p.b, c.expected.b, 2);
    }
}

TEST(View, AlphaGroupKeepsOverlapsFromShowingThrough) {
    test::ManualClockScope scope;
    auto root = kit::View::create({0, 0, 20, 20});
    root->setBackgroundColor(kit::Color::white());
    auto group = kit::View::create({0, 0, 20, 20});
    // The alpha belongs to the parent of two fully opaque children, so it must be applied once to
    // their combined picture and not to each child in turn.
    group->setAlpha(0.5);
    auto under = kit::View::create({0, 0, 20, 20});
    under->setBackgroundColor(kit::Color::red());
    auto over = kit::View::create({0, 0, 20, 20});
    over->setBackgroundColor(kit::Color(0, 0, 1));
    group->addSubview(under);
    group->addSubview(over);
    root->addSubview(group);
    auto context = kit::DrawingContext::create({20, 20}, true, 1);
    root->renderInContext(*context);
    // Blue at half over white; the red beneath does not tint it.
    const kit::Pixel p = context->pixelAt(10, 10);
    // Fading each child by itself would give (255, 127, 127) after the red and then about (127,
    // 63, 191) after the blue. The expected (127, 127, 255) can only come from fading the finished
    // group.
    EXPECT_NEAR(p.r, 127, 2);
    EXPECT_NEAR(p.g, 127, 2);
    EXPECT_NEAR(p.b, 255, 2);
}

TEST(View, LeavesOutOnlyWhatOpaqueBackgroundsHide) {
    test::ManualClockScope scope;
    // Each case puts a cover over a drawing view; `hidden` says whether the drawing may be
    // left out. The pictures must match either way.
    const struct {
        // The set-up changes a tree in which the cover hides everything, so each case after the
        // first two spoils that in one way. The scale is given per case because whether an edge
        // falls on a whole pixel depends on it.
        const char* name;
        std::function<void(kit::View& cover, kit::View& holder)> setUp;
        double scale;
        bool hidden;
    } cases[] = {
        {"opaque colour over all", [](kit::View&, kit::View&) {}, 2, true},
        {"opaque pattern over all",
         [](kit::View& cover, kit::View&) {
             cover.setBackgroundColor(
                 kit::Color::pattern(filledImage({4, 4}, kit::Color(0.2, 0.3, 0.9))));
         },
         2,
         true},
        {"pattern with see-through pixels",
         [](kit::View& cover, kit::View&) {
             // Half-transparent pixels in the pattern image let the drawing through, so the colour
             // being a pattern is not enough; the image itself has to be opaque.
             cover.setBackgroundColor(
                 kit::Color::pattern(filledImage({4, 4}, kit::Color(0.2, 0.3, 0.9, 0.5))));
         },
         2,
         false},
        {"covering part",
         [](kit::View& cover, kit::View&) {
             // In root's coordinates this cover ends at x = -4 + 20 = 16, while the drawing runs
             // from 4 to 36, so most of it stays in view.
             cover.setFrame({0, 0, 20, 40});
         },
         2,
         false},
        {"see-through colour",
         [](kit::View& cover, kit::View&) {
             cover.setBackgroundColor(kit::Color(0.9, 0.1, 0.1, 0.5));
         },
         2,
         false},
        {"faded", [](kit::View& cover, kit::View&) { cover.setAlpha(0.6); }, 2, false},
        {"hidden", [](kit::View& cover, kit::View&) { cover.setHidden(true); }, 2, false},
        {"turned",
         [](kit::View& cover, kit::View&) {
             // Turned by 0.2 radians the cover still lies over the whole drawing: a corner 16 out
             // on both axes measures about 18.9 along the turned sides, within their half width of
             // 24. The drawing is still expected to run, since a turned cover is not counted as
             // hiding anything.
             cover.setTransform(kit::AffineTransform::rotation(0.2));
         },
         2,
         false},
        {"shrunk",
         [](kit::View& cover, kit::View&) {
             // Half size about the centre leaves the cover at 8 to 32 in root's coordinates, so a
             // rim of the drawing, which spans 4 to 36, shows round it.
             cover.setTransform(kit::AffineTransform::scale(0.5, 0.5));
         },
         2,
         false},
        {"rounded", [](kit::View& cover, kit::View&) { cover.setCornerRadius(6); }, 2, false},
        {"half a pixel off at scale 1",
         [](kit::View& cover, kit::View&) {
             // The cover now starts at 4.5 - 4 = 0.5 in the root. With one pixel a point, its
             // edges run through the middle of pixels and fill them only in part.
             cover.setFrame({4.5, 4.5, 48, 48});
         },
         1,
         false},
        {"inside a faded holder",
         [](kit::View&, kit::View& holder) { holder.setAlpha(0.5); },
         2,
         false},
        {"clipped by a smaller holder",
         [](kit::View&, kit::View& holder) {
             // Clipping cuts the cover off at x = 30 although it is wider, so the drawing still
             // shows from 30 to 36. The cover's own frame is not enough to judge by; the clips
             // above it count too.
             holder.setFrame({0, 0, 30, 40});
             holder.setClipsToBounds(true);
         },
         2,
         false},
        {"clipped by a rounded holder",
         [](kit::View&, kit::View& holder) {
             // The cover itself is square and opaque, but the rounded clip of its holder shapes
             // what reaches the screen, so it may not be taken for a full cover.
             holder.setClipsToBounds(true);
             holder.setCornerRadius(8);
         },
         2,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new tree, so set-ups cannot add up. The holder starts at -4 and the
        // cover is 48 wide, so by default it spans -4 to 44 and overlaps the 40 by 40 root on all
        // sides.
        auto root = kit::View::create({0, 0, 40, 40});
        root->setBackgroundColor(kit::Color::white());
        auto below = kit::View::create({0, 0, 40, 40});
        below->setBackgroundColor(kit::Color(1, 0.8, 0));
        auto drawing = DrawCounter::create({4, 4, 32, 32});
        below->addSubview(drawing);
        root->addSubview(below);
        auto holder = kit::View::create({-4, -4, 48, 48});
        auto cover = kit::View::create({0, 0, 48, 48});
        cover->setBackgroundColor(kit::Color(0.1, 0.2, 0.3));
        holder->addSubview(cover);
        root->addSubview(holder);
        c.setUp(*cover, *holder);

        const Renders renders = renderBothWays(*root, *drawing, c.scale);
        EXPECT_LE(largestDifference(renders), 1);
        // Compared as two booleans, this fails in both directions: when a drawing that shows is
        // left out, and when a fully hidden one is painted needlessly, which the pictures would
        // not reveal.
        EXPECT_EQ(renders.draws == 0, c.hidden);
    }
}

TEST(View, PaintsAlikeUnderRoundedClipsAndCovers) {
    test::ManualClockScope scope;
    // The picker's shape: a rounded, clipping panel over a page, an opaque pattern filling the
    // panel, a clipping grid inside it away from the corners, and a bar at its foot.
    auto root = kit::View::create({0, 0, 60, 80});
    root->setBackgroundColor(kit::Color::white());
    auto page = DrawCounter::create({0, 0, 60, 80});
    page->setBackgroundColor(kit::Color(0.4, 0.4, 0.4));
    root->addSubview(page);
    auto shade = kit::View::create({0, 0, 60, 80});
    shade->setBackgroundColor(kit::Color::black());
    // The black is opaque but the view is faded, so the page beneath must still be painted
    // although the shade spans all of it.
    shade->setAlpha(0.78);
    root->addSubview(shade);
    // At scale 1 the panel's sides fall on half pixels, 3.5 and 56.5; at scale 2 they fall on
    // whole ones, 7 and 113. The loop below therefore tests both kinds of edge with one tree.
    auto panel = kit::View::create({3.5, 4, 53, 72});
    panel->setClipsToBounds(true);
    panel->setCornerRadius(5);
    // The contents are red and the pattern laid over them is blue, so painting one where the other
    // belongs would change channels by far more than the tolerance of 1.
    panel->setContents(filledImage({53, 72}, kit::Color(1, 0, 0)));
    auto pattern = kit::View::create(panel->bounds());
    pattern->setBackgroundColor(kit::Color::pattern(filledImage({3, 3}, kit::Color(0, 0, 1))));
    panel->addSubview(pattern);
    auto grid = kit::View::create({0, 10, 53, 50});
    grid->setClipsToBounds(true);
    // The cell ends at 5 + 60 = 65 in a grid 50 high, so the grid's clip has real work to do.
    auto cell = kit::View::create({2, 5, 49, 60});
    cell->setBackgroundColor(kit::Color(0, 1, 0, 0.5));
    grid->addSubview(cell);
    panel->addSubview(grid);
    // 64 + 8 = 72 is the panel's full height, so the ends of the bar run into the rounded bottom
    // corners and are cut by them.
    auto bar = kit::View::create({0, 64, 53, 8});
    bar->setBackgroundColor(kit::Color(0.43, 0.43, 0.43));
    panel->addSubview(bar);
    root->addSubview(panel);

    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const Renders renders = renderBothWays(*root, *page, scale);
        EXPECT_LE(largestDifference(renders), 1);
        // The page still shows round the panel.
        EXPECT_GT(renders.draws, 0);
    }
}

TEST(View, BackdropShowsWhereNoOpaqueBackgroundPaints) {
    test::ManualClockScope scope;
    auto root = kit::View::create({0, 0, 30, 30});
    // The lower edge falls inside a pixel row at both scales, at 12.25 and 24.5 pixels. That row
    // is only partly covered, so the backdrop has to be blended in there.
    auto cover = kit::View::create({0, 0, 30, 12.25});
    cover->setBackgroundColor(kit::Color(0.2, 0.6, 0.2));
    root->addSubview(cover);
    auto faint = kit::View::create({5, 5, 20, 20});
    faint->setBackgroundColor(kit::Color(0, 0, 1, 0.5));
    root->addSubview(faint);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Last frame's pixels must not survive where the backdrop shows.
        auto fast = kit::DrawingContext::create({30, 30}, true, scale);
        fast->clearAll(kit::Color::red());
        // The backdrop is passed to the render here, while the reference below is filled with
        // black first and rendered without one. Red left anywhere means a pixel that neither the
        // backdrop nor a background reached.
        root->renderInContext(*fast, kit::Color::black());
        auto full = kit::DrawingContext::create({30, 30}, true, scale);
        full->clearAll(kit::Color::black());
        kit::View::setPaintsEverythingForTesting(true);
        root->renderInContext(*full);
        kit::View::setPaintsEverythingForTesting(false);
        // This demands identical pixels, without the tolerance of 1 that the tests above allow.
        EXPECT_EQ(fast->makeImage()->premultipliedPixels(),
                  full->makeImage()->premultipliedPixels());
    }
}

TEST(View, SnapshotShowsTheVisibleContent) {
    test::ManualClockScope scope;
    auto scroller = kit::View::create({0, 0, 10, 10});
    auto content = kit::View::create({0, 10, 10, 10});
    content->setBackgroundColor(kit::Color::red());
    scroller->addSubview(content);
    // Moving the bounds origin to 10 brings the content, which lies at 10 to 20, exactly into the
    // visible 10 by 10 area.
    scroller->setBounds({0, 10, 10, 10});
    // Without a rect the snapshot takes the current bounds; at scale 2 their 10 points become 20
    // pixels.
    auto image = scroller->snapshot(2, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelAt(10, 10), (kit::Pixel{255, 0, 0, 255}));
    // The content's own origin, whatever the scroll position.
    auto top = scroller->snapshot({0, 0, 10, 10}, 1, false);
    ASSERT_NE(top, nullptr);
    // The area from 0 to 10 lies above the content, and the scroller has no background, so the
    // pixel stays fully transparent.
    EXPECT_EQ(top->pixelAt(5, 5).a, 0);
}

// A worker that touches a view aborts the debug build at the mark, not later in a frame that
// draws half-changed state.
TEST(ViewDeathTest, MarksOffTheMainThreadAbortInDebugBuilds) {
#ifdef NDEBUG
    // With NDEBUG the check does not exist, and the marks would really run on the worker, so the
    // test is skipped and not run without its abort.
    GTEST_SKIP() << "the check is compiled out";
#else
    // The threadsafe style starts the test program anew for each death test instead of carrying on
    // from a plain fork, which suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ManualClockScope scope;
    auto window = kit::Window::create({0, 0, 10, 10});
    auto view = kit::View::create({0, 0, 10, 10});
    window->addSubview(view);
    // Joining keeps the statement from finishing before the worker has made its mark, so the abort
    // falls inside the death test.
    const auto offMain = [](const std::function<void()>& mark) { std::thread(mark).join(); };
    const struct {
        const char* name;
        std::function<void()> mark;
    } cases[] = {{"display", [&view] { view->setNeedsDisplay(); }},
                 {"layout", [&view] { view->setNeedsLayout(); }},
                 {"window's render mark", [&window] { window->markNeedsRender(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement runs in a child process, so the abort ends that child and leaves this
        // process and its views as they were. The text is matched against what the child wrote to
        // its error output.
        EXPECT_DEATH(offMain(c.mark), "check failed: RunLoop::isMainThread");
        // On main the same marks are fine.
        c.mark();
    }
    EXPECT_TRUE(window->needsRender());
#endif
}
