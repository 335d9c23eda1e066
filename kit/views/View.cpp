/*
 * Implements the view tree: geometry, look, layout, painting, hit testing and focus. Animatable
 * setters store the target value at once; willChange, called before the write, records where the
 * screen stands when an animation group is current, and the presentation methods blend from there
 * to the target. For a frame, render lets planRender list the views in paint order with the opaque
 * areas they cover, then renderContent walks the same order and leaves out what later views hide.
 * Both walks must skip the same views, or the plan is dropped.
 */
#include "kit/views/View.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/GestureRecognizer.h"
#include "kit/views/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <typeinfo>

namespace kit {

namespace {

// Does not limit t: a value outside 0 to 1 carries on past the ends.
double lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

// Rotation, scale and shear interpolate separately, so a turn stays a turn half way.
AffineTransform lerpTransform(const AffineTransform& from, const AffineTransform& to, double t) {
    struct Parts {
        double angle, sx, sy, shear, tx, ty;
    };
    // Takes the length of (a, b) as the x scale and its direction as the angle, then turns (c, d)
    // back by that angle to read off the shear and the y scale. A mirrored matrix shows up as a
    // negative sy. When (a, b) has no length it has no direction either, so the angle is taken as
    // 0.
    auto decompose = [](const AffineTransform& m) {
        const double sx = std::hypot(m.a, m.b);
        const double angle = sx > 0 ? std::atan2(m.b, m.a) : 0;
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        return Parts{angle, sx, -sn * m.c + cs * m.d, cs * m.c + sn * m.d, m.tx, m.ty};
    };
    Parts a = decompose(from);
    const Parts b = decompose(to);
    // The shorter way round.
    double delta = b.angle - a.angle;
    // From 170 to -170 degrees the plain difference is -340; adding a full turn makes it 20, so
    // half way is 180 degrees and not 0.
    while (delta > std::numbers::pi) {
        delta -= 2 * std::numbers::pi;
    }
    while (delta < -std::numbers::pi) {
        delta += 2 * std::numbers::pi;
    }
    const double angle = a.angle + delta * t;
    const double sx = lerp(a.sx, b.sx, t);
    const double sy = lerp(a.sy, b.sy, t);
    const double shear = lerp(a.shear, b.shear, t);
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    AffineTransform m;
    // Puts the parts together again in the reverse of decompose, so t = 0 gives `from` and t = 1
    // gives `to`, up to rounding.
    m.a = cs * sx;
    m.b = sn * sx;
    m.c = cs * shear - sn * sy;
    m.d = sn * shear + cs * sy;
    m.tx = lerp(a.tx, b.tx, t);
    m.ty = lerp(a.ty, b.ty, t);
    return m;
}

// Set while the outermost render runs, so every presentation value of a frame is read at one
// instant: what the occlusion plan saw is then what gets painted.
std::optional<double> s_renderTime;
// When set, render makes no plan, and renderContent puts the rounded clip round each subview it
// draws in a rounded, clipping view.
bool s_paintsEverything = false;

// Outside a render the run loop's clock is read afresh, so two calls there may differ.
double presentationTime() {
    return s_renderTime ? *s_renderTime : RunLoop::main().now();
}

// Fixes the frame time for as long as the outermost scope lives. A nested scope finds the time
// set, leaves it alone and does not clear it on the way out. Copying is barred because a second
// destructor would clear the time early.
class RenderTimeScope {
public:
    RenderTimeScope()
        : m_outermost(!s_renderTime) {
        if (m_outermost) {
            s_renderTime = RunLoop::main().now();
        }
    }
    ~RenderTimeScope() {
        if (m_outermost) {
            s_renderTime.reset();
        }
    }
    RenderTimeScope(const RenderTimeScope&) = delete;
    RenderTimeScope& operator=(const RenderTimeScope&) = delete;
    [[nodiscard]] bool isOutermost() const { return m_outermost; }

private:
    bool m_outermost;
};

// Tolerance in pixels for rounding errors: for an edge computed as 10.0000000001, ceil alone would
// give 11, and with the tolerance it gives 10.
constexpr double kPixelEpsilon = 1e-6;
// Past this many pieces the visible part is not worth clipping to: everything is painted.
constexpr std::size_t kMaxVisibleParts = 32;
// Up to this many visible pieces, renderContent runs the paint code once per piece; above it, one
// clip made of all the pieces is used.
constexpr std::size_t kPiecesPaintedAlone = 4;

// The whole pixels inside `rect` (in the bitmap's points, `scale` pixels each); empty when none.
Rect pixelsInside(const Rect& rect, double scale) {
    // Left and top round up, right and bottom round down: at scale 2 an extent from 0.3 to 5.7
    // becomes 0.5 to 5.5. Covers need this, as a partly painted pixel must not count as hidden.
    const double left = std::ceil(rect.minX() * scale - kPixelEpsilon) / scale;
    const double top = std::ceil(rect.minY() * scale - kPixelEpsilon) / scale;
    const double right = std::floor(rect.maxX() * scale + kPixelEpsilon) / scale;
    const double bottom = std::floor(rect.maxY() * scale + kPixelEpsilon) / scale;
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// The whole pixels that `rect` touches.
Rect pixelsAround(const Rect& rect, double scale) {
    // Rounds the other way, for what might be touched: at scale 2 an extent from 0.3 to 5.7
    // becomes 0 to 6.
    const double left = std::floor(rect.minX() * scale + kPixelEpsilon) / scale;
    const double top = std::floor(rect.minY() * scale + kPixelEpsilon) / scale;
    const double right = std::ceil(rect.maxX() * scale - kPixelEpsilon) / scale;
    const double bottom = std::ceil(rect.maxY() * scale - kPixelEpsilon) / scale;
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// Rectangles stay rectangles, the right way up.
bool isAxisAligned(const AffineTransform& t) {
    // The tests for 0 are exact, so the slightest turn or shear fails them; mirrored views fail
    // through the sign of a or d.
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

bool paintsOpaque(const Color& color) {
    // For a pattern the alpha alone does not tell, so its image has to be opaque as well.
    return color.a >= 1 && (!color.isPattern() || color.patternImage()->isOpaque());
}

// `parts` less `hole`: what of each part lies outside it.
void subtract(std::vector<Rect>& parts, const Rect& hole) {
    // Cuts each part into at most four pieces that do not overlap: full-width strips above and
    // below the hole, then the sides at the hole's height. A part {0, 0, 10, 10} with the hole {2,
    // 3, 4, 5} leaves {0, 0, 10, 3}, {0, 8, 10, 2}, {0, 3, 2, 5} and {6, 3, 4, 5}. A part wholly
    // under the hole leaves nothing.
    std::vector<Rect> outside;
    for (const Rect& part : parts) {
        const Rect h = part.intersection(hole);
        if (h.isEmpty()) {
            outside.push_back(part);
            continue;
        }
        if (h.minY() > part.minY()) {
            outside.push_back({part.minX(), part.minY(), part.width(), h.minY() - part.minY()});
        }
        if (h.maxY() < part.maxY()) {
            outside.push_back({part.minX(), h.maxY(), part.width(), part.maxY() - h.maxY()});
        }
        if (h.minX() > part.minX()) {
            outside.push_back({part.minX(), h.minY(), h.minX() - part.minX(), h.height()});
        }
        if (h.maxX() < part.maxX()) {
            outside.push_back({h.maxX(), h.minY(), part.maxX() - h.maxX(), h.height()});
        }
    }
    parts = std::move(outside);
}

// Where a subview's bounds coordinates sit in its superview's.
AffineTransform placement(const View& view) {
    const Rect bounds = view.presentationBounds();
    const Point center = view.presentationCenter();
    const AffineTransform transform = view.presentationTransform();
    // Moves the middle of the bounds to the origin first, so the transform turns and scales about
    // the view's centre; the last step puts that point at the centre in the superview.
    // renderAsSubview sets up the same mapping, and the two must agree.
    const AffineTransform toCenter = AffineTransform::translation(
        -bounds.width() / 2 - bounds.x(), -bounds.height() / 2 - bounds.y());
    return toCenter.concat(transform).concat(AffineTransform::translation(center.x, center.y));
}

}  // namespace

// The paint order of one render and the opaque backgrounds in it. Whatever a view paints where
// a later view's opaque background will paint is hidden in the frame, so it is clipped away,
// and a subtree left with nothing visible is not drawn at all.
struct View::RenderPass {
    struct Cover {
        // The paint-order index of the view whose background paints it.
        std::size_t view = 0;
        // Whole pixels, in the bitmap's points.
        Rect rect;
    };

    // The index of `view`, or none once the paint has left the plan (the tree changed while
    // drawing): from then on nothing is left out.
    std::optional<std::size_t> enter(const View& view) {
        if (!intact || next >= order.size() || order[next] != &view) {
            intact = false;
            return std::nullopt;
        }
        return next++;
    }
    // Called for a culled subview, which planRender listed all the same; without the jump the next
    // enter would meet the wrong view.
    void skipSubtree(const View& view) {
        if (!intact || next >= order.size() || order[next] != &view) {
            intact = false;
            return;
        }
        next = ends[next];
    }
    // What of `box` the covers of views from index `first` on leave visible; none when none of
    // them meets the box (or the pieces grow too many to be worth it), so nothing need be clipped.
    [[nodiscard]] std::optional<std::vector<Rect>> visibleParts(const Rect& box,
                                                                std::size_t first) const {
        // The binary search needs the covers ordered by view index. planRender sees to that by
        // adding a view's covers before it visits the subviews.
        auto it = std::lower_bound(
            covers.begin(), covers.end(), first, [](const Cover& c, std::size_t i) {
                return c.view < i;
            });
        std::optional<std::vector<Rect>> parts;
        for (; it != covers.end(); ++it) {
            if (!it->rect.intersects(box)) {
                continue;
            }
            if (!parts) {
                parts.emplace(1, box);
            }
            subtract(*parts, it->rect);
            // An empty list means wholly hidden, unlike none, which means paint without clipping;
            // the callers depend on the difference.
            if (parts->empty()) {
                return parts;
            }
            if (parts->size() > kMaxVisibleParts) {
                return std::nullopt;
            }
        }
        return parts;
    }

    double scale = 1;
    // The views drawn, in paint order, and one past the last of each one's subtree.
    std::vector<const View*> order;
    // For a root with subviews A and B, where A holds A1, order is root, A, A1, B and ends is 4,
    // 3, 3, 4.
    std::vector<std::size_t> ends;
    // In paint order.
    std::vector<Cover> covers;
    // The entry the paint should reach next: enter moves it by one, skipSubtree by a whole
    // subtree.
    std::size_t next = 0;
    bool intact = true;
};

namespace {

Color lerpColor(const Color& from, const Color& to, double t) {
    // A pattern is not blended: `from` holds until t reaches 1, and then `to` takes over.
    if (from.isPattern() || to.isPattern()) {
        return t < 1 ? from : to;
    }
    return Color(
        lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t), lerp(from.a, to.a, t));
}

Rect boundingBox(const Point (&corners)[4]) {
    double minX = corners[0].x;
    double maxX = corners[0].x;
    double minY = corners[0].y;
    double maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

// Initialisation is a second step after construction, when a shared_ptr already owns the view, so
// code reached from the setters can retain it.
std::shared_ptr<View> View::create(const Rect& frame) {
    std::shared_ptr<View> self(new View);
    self->initWithFrame(frame);
    return self;
}

// Others may still hold the subviews and recognisers, so their plain pointers back to this view
// are cleared. Otherwise a later walk up the tree would follow a dangling pointer.
View::~View() {
    for (const auto& subview : m_subviews) {
        subview->m_superview = nullptr;
    }
    for (const auto& recognizer : m_gestureRecognizers) {
        recognizer->m_view = nullptr;
    }
}

void View::initWithFrame(const Rect& frame) {
    setFrame(frame);
}

// Geometry.

Rect View::frame() const {
    // The frame is not stored but worked out from the size, transform and centre; the bounds
    // origin plays no part. A 100 by 20 view centred at (50, 50) and turned a quarter has the
    // frame {40, 0, 20, 100}.
    const Size size = m_bounds.size;
    const Rect local{-size.width / 2, -size.height / 2, size.width, size.height};
    const Rect box = m_transform.isIdentity() ? local : m_transform.apply(local);
    return box.offset(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame) {
    // A negative width or height is turned round first. The bounds origin is kept, so a scrolled
    // view stays scrolled. The size goes in as it is, so with a transform set frame() may give
    // another rectangle than the one passed here.
    const Rect f = frame.standardized();
    setCenter({f.x() + f.width() / 2, f.y() + f.height() / 2});
    setBounds({m_bounds.origin, f.size});
}

void View::setBounds(const Rect& bounds) {
    KIT_DCHECK(RunLoop::isMainThread());
    const Size oldSize = m_bounds.size;
    // Origin and size are separate properties with an animation each, so scrolling does not
    // disturb a running resize. An equal value still goes on while an animation runs, because the
    // screen has not reached it yet and the new change must take over.
    if (bounds.origin != m_bounds.origin || animationFor(Property::BoundsOrigin)) {
        willChange(Property::BoundsOrigin);
        m_bounds.origin = bounds.origin;
        setNeedsDisplay();
    }
    if (bounds.size != m_bounds.size || animationFor(Property::BoundsSize)) {
        willChange(Property::BoundsSize);
        m_bounds.size = bounds.size;
        boundsSizeChanged(oldSize);
    }
}

void View::boundsSizeChanged(Size old) {
    // The cached shadow shape was drawn for the old size. Layout is asked for only when the size
    // really differs, as setBounds also comes here with an equal size while an animation runs.
    m_shadowShape.reset();
    if (old != m_bounds.size) {
        setNeedsLayout();
    }
    setNeedsDisplay();
}

void View::setCenter(Point center) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (center == m_center && !animationFor(Property::Center)) {
        return;
    }
    willChange(Property::Center);
    m_center = center;
    if (m_superview) {
        m_superview->setNeedsDisplay();
    }
}

void View::setTransform(const AffineTransform& transform) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (transform == m_transform && !animationFor(Property::Transform)) {
        return;
    }
    willChange(Property::Transform);
    m_transform = transform;
    setNeedsDisplay();
}

// Look.

void View::setAlpha(double alpha) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Limited before the comparison, so setting 1.5 on a view that rests at 1 changes nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha && !animationFor(Property::Alpha)) {
        return;
    }
    willChange(Property::Alpha);
    m_alpha = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    // The focus is given up if this view or one inside it has it, so that keys do not go to a view
    // nobody can see.
    if (hidden) {
        resignFirstResponderIfInside();
    }
    setNeedsDisplay();
}

void View::setOpaque(bool opaque) {
    m_opaque = opaque;
}

void View::setBackgroundColor(const Color& color) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (color == m_backgroundColor && !animationFor(Property::Color)) {
        return;
    }
    willChange(Property::Color);
    m_backgroundColor = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    m_clipsToBounds = clips;
    setNeedsDisplay();
}

void View::setUserInteractionEnabled(bool enabled) {
    m_userInteractionEnabled = enabled;
}

void View::setTag(int tag) {
    m_tag = tag;
}

// Searches depth first, this view before its subviews and those from back to front, so the first
// match in that order wins when tags repeat.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (m_tag == tag) {
        return retain(this);
    }
    for (const auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::setCornerRadius(double radius) {
    m_cornerRadius = std::max(0.0, radius);
    // The shape has the old radius drawn into it. The shadow's colour, opacity, offset and blur
    // are applied when it is painted, so their setters leave the shape alone.
    m_shadowShape.reset();
    setNeedsDisplay();
}

void View::setBorderWidth(double width) {
    m_borderWidth = std::max(0.0, width);
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color) {
    m_borderColor = color;
    setNeedsDisplay();
}

void View::setShadowColor(const Color& color) {
    m_shadowColor = color;
    setNeedsDisplay();
}

void View::setShadowOpacity(double opacity) {
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    setNeedsDisplay();
}

void View::setShadowOffset(Size offset) {
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void View::setShadowRadius(double radius) {
    m_shadowRadius = std::max(0.0, radius);
    setNeedsDisplay();
}

void View::setContents(std::shared_ptr<Image> image) {
    m_contents = std::move(image);
    setNeedsDisplay();
}

// The tree.

std::shared_ptr<View> View::superview() const {
    return m_superview ? retain(m_superview) : nullptr;
}

void View::addSubview(std::shared_ptr<View> view) {
    insertAt(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    insertAt(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling) {
    insertNextTo(std::move(view), sibling, 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling) {
    insertNextTo(std::move(view), sibling, 0);
}

void View::insertNextTo(std::shared_ptr<View> view, const View& sibling, std::size_t above) {
    KIT_DCHECK(sibling.m_superview == this);
    if (view.get() == &sibling) {
        return;
    }
    // Taking the view out first makes the sibling's index the final one. To put A above C in A, B,
    // C, the list becomes B, C, C is at 1, and `above` makes the target 2: B, C, A.
    if (view->m_superview == this) {
        view->detachFromSuperview();
    }
    const auto it = std::find_if(
        m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == &sibling; });
    const auto index =
        it == m_subviews.end() ? m_subviews.size() : std::size_t(it - m_subviews.begin()) + above;
    insertAt(std::move(view), index);
}

void View::insertAt(std::shared_ptr<View> view, std::size_t index) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Stops on a null view, on this view itself and on one of its own superviews. The last two
    // would close a loop in the tree, and walks such as windowPointer would not end.
    KIT_CHECK(view && view.get() != this && !isDescendantOfView(*view));
    if (view->m_superview == this) {
        // Moving within the same superview: no leaving and joining, only the order changes.
        const auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const auto from = std::size_t(it - m_subviews.begin());
        m_subviews.erase(it);
        // `index` counts places in the list before the erase. Moving A to 2 in A, B, C leaves B,
        // C, and the lowered index 1 gives B, A, C.
        if (index > from) {
            --index;
        }
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), view);
        setNeedsDisplay();
        return;
    }
    // Both windows are read before anything moves. Between two superviews of one window the
    // pointers are equal, so the window hooks stay silent.
    Window* oldWindow = view->windowPointer();
    Window* newWindow = windowPointer();
    // The will hooks run while the view still has its old place, the did hooks once the list and
    // the back pointer are both set.
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) {
        view->notifyWillMoveToWindow(newWindow);
    }
    if (view->m_superview) {
        view->detachFromSuperview();
    }
    // Limited after the hooks above, since they may have changed the list. An index past the end
    // puts the view in front.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), view);
    view->m_superview = this;
    view->didMoveToSuperview();
    if (oldWindow != newWindow) {
        view->notifyDidMoveToWindow();
    }
    didAddSubview(*view);
    view->setNeedsLayout();
    setNeedsLayout();
    setNeedsDisplay();
}

// The caller must hold a reference to this view: the erase may drop the superview's, and
// m_superview is still written after it.
void View::detachFromSuperview() {
    View* parent = m_superview;
    if (!parent) {
        return;
    }
    parent->willRemoveSubview(*this);
    auto& siblings = parent->m_subviews;
    siblings.erase(
        std::remove_if(
            siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; }),
        siblings.end());
    m_superview = nullptr;
    parent->setNeedsDisplay();
}

void View::removeFromSuperview() {
    KIT_DCHECK(RunLoop::isMainThread());
    if (!m_superview) {
        return;
    }
    // The superview holds the last reference, perhaps.
    auto self = retain(this);
    // Kept for the check after the detach, when the walk up no longer reaches the window.
    Window* oldWindow = windowPointer();
    // Has to come before the detach, because the window is found through the superviews.
    resignFirstResponderIfInside();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWillMoveToWindow(nullptr);
    }
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow) {
        notifyDidMoveToWindow();
    }
}

void View::bringSubviewToFront(const View& view) {
    // Once the superview matches, the list holds at least this view, so back() is valid. insertAt
    // then takes its reorder branch, which runs no hooks.
    if (view.m_superview != this || m_subviews.back().get() == &view) {
        return;
    }
    insertAt(std::const_pointer_cast<View>(retain(&view)), m_subviews.size());
}

void View::sendSubviewToBack(const View& view) {
    if (view.m_superview != this || m_subviews.front().get() == &view) {
        return;
    }
    insertAt(std::const_pointer_cast<View>(retain(&view)), 0);
}

// A view counts as its own descendant, which endEditing needs when the responder is the view
// itself.
bool View::isDescendantOfView(const View& view) const {
    for (const View* v = this; v; v = v->m_superview) {
        if (v == &view) {
            return true;
        }
    }
    return false;
}

// Walks to the root on each call and caches nothing, so the answer follows m_superview at once.
// The cast relies on m_isWindow being set on Window objects alone.
Window* View::windowPointer() const {
    const View* v = this;
    while (v->m_superview) {
        v = v->m_superview;
    }
    return v->m_isWindow ? static_cast<Window*>(const_cast<View*>(v)) : nullptr;
}

std::shared_ptr<Window> View::window() const {
    Window* w = windowPointer();
    return w ? retain(w) : nullptr;
}

void View::notifyWillMoveToWindow(Window* window) {
    willMoveToWindow(window);
    for (const auto& subview : m_subviews) {
        subview->notifyWillMoveToWindow(window);
    }
}

// This view hears first, then its subviews. The list is copied because didMoveToWindow may add or
// remove subviews.
void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (const auto& subview : std::vector(m_subviews)) {
        subview->notifyDidMoveToWindow();
    }
}

// Coordinates.

Point View::pointToSuperview(Point p) const {
    // The middle of the bounds lands on m_center, and the transform acts about that point. With
    // bounds {0, 100, 200, 100} and centre (100, 50), the point (10, 120) becomes (-90, -30) from
    // the middle and (10, 20) in the superview, so a larger bounds origin moves the content up.
    const Point local{p.x - m_bounds.x() - m_bounds.width() / 2,
                      p.y - m_bounds.y() - m_bounds.height() / 2};
    const Point moved = m_transform.isIdentity() ? local : m_transform.apply(local);
    return {moved.x + m_center.x, moved.y + m_center.y};
}

Point View::pointFromSuperview(Point p) const {
    // Undoes pointToSuperview step by step in reverse order. Both use the stored values, not the
    // animated ones, so a moving view is hit where it will end up.
    const Point moved{p.x - m_center.x, p.y - m_center.y};
    const Point local = m_transform.isIdentity() ? moved : m_transform.inverted().apply(moved);
    return {local.x + m_bounds.x() + m_bounds.width() / 2,
            local.y + m_bounds.y() + m_bounds.height() / 2};
}

// A null view stands for the coordinates of the root, whose own centre and transform are not
// applied. The two views need a common root, since each walk stops at its own.
Point View::convertPointToView(Point point, const View* view) const {
    if (view == this) {
        return point;
    }
    // Up to the root of this tree, then down to the target.
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        point = v->pointToSuperview(point);
    }
    if (!view) {
        return point;
    }
    return view->convertPointFromView(point, nullptr);
}

Point View::convertPointFromView(Point point, const View* view) const {
    if (view == this) {
        return point;
    }
    if (view) {
        point = view->convertPointToView(point, nullptr);
    }
    // The way down starts at the root but the pointers lead up, so the chain is collected first
    // and then walked backwards.
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        point = (*it)->pointFromSuperview(point);
    }
    return point;
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    // All four corners are converted because a turn on the way can make any of them the outermost.
    // The result is the upright box round them, so a turned rectangle comes back larger.
    const Rect r = rect.standardized();
    const Point corners[4] = {convertPointToView({r.minX(), r.minY()}, view),
                              convertPointToView({r.maxX(), r.minY()}, view),
                              convertPointToView({r.minX(), r.maxY()}, view),
                              convertPointToView({r.maxX(), r.maxY()}, view)};
    return boundingBox(corners);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    const Rect r = rect.standardized();
    const Point corners[4] = {convertPointFromView({r.minX(), r.minY()}, view),
                              convertPointFromView({r.maxX(), r.minY()}, view),
                              convertPointFromView({r.minX(), r.maxY()}, view),
                              convertPointFromView({r.maxX(), r.maxY()}, view)};
    return boundingBox(corners);
}

// Layout.

void View::setNeedsLayout() {
    KIT_DCHECK(RunLoop::isMainThread());
    // Marks this view alone; layoutIfNeeded finds it from above because it goes down through the
    // whole subtree, even where a view in between needs no layout.
    m_needsLayout = true;
    setNeedsDisplay();
}

void View::layoutIfNeeded() {
    KIT_DCHECK(RunLoop::isMainThread());
    // Layout code may take this view out of its superview, which could drop the last other
    // reference.
    auto self = retain(this);
    if (m_needsLayout) {
        // Cleared before the call, so that a setNeedsLayout made during layoutSubviews is kept for
        // the next pass and not lost.
        m_needsLayout = false;
        layoutSubviews();
    }
    // A copy: layout may add or remove subviews.
    for (const auto& subview : std::vector(m_subviews)) {
        subview->layoutIfNeeded();
    }
}

// The default answer is the present size, so sizeToFit leaves the size as it is unless a subclass
// overrides this.
Size View::sizeThatFits(Size) const {
    return m_bounds.size;
}

void View::sizeToFit() {
    const Size size = sizeThatFits(m_bounds.size);
    // The frame's origin stays and not the centre, so a view without a transform grows to the
    // right and down.
    const Rect f = frame();
    setFrame({f.origin, size});
}

void View::layoutSubviews() {
}

// Drawing.

void View::setNeedsDisplay() {
    KIT_DCHECK(RunLoop::isMainThread());
    // Asks for a render of the window, not of an area within it. A view outside a window has
    // nothing to mark; insertAt asks again when a view is added.
    if (Window* w = windowPointer()) {
        w->markNeedsRender();
    }
}

void View::draw(DrawingContext&, const Rect&) {
}

bool View::isAnimating() const {
    return !m_animations.empty();
}

// There is at most one entry per property, because willChange removes the old one before it adds
// another. The pointer leads into m_animations, so it is good until that list changes.
const View::PropertyAnimation* View::animationFor(Property property) const {
    for (const auto& a : m_animations) {
        if (a.property == property) {
            return &a;
        }
    }
    return nullptr;
}

// Must be called before the property is written: the start is the value on screen, blended from
// the stored value and the animation about to be replaced. If alpha runs from 0 to 1 and stands at
// 0.4 when it is set to 0 in a new animation, that one starts at 0.4 without a jump.
void View::willChange(Property property) {
    AnimatedValue from;
    switch (property) {
        case Property::Center:
            from.point = presentationCenter();
            break;
        case Property::BoundsOrigin:
            from.point = presentationBounds().origin;
            break;
        case Property::BoundsSize:
            from.size = presentationBounds().size;
            break;
        case Property::Transform:
            from.transform = presentationTransform();
            break;
        case Property::Alpha:
            from.number = presentationAlpha();
            break;
        case Property::Color:
            from.color = presentationBackgroundColor();
            break;
    }
    // A newer change takes the property over: the older animation will report unfinished.
    for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
        if (it->property == property) {
            it->group->interrupted = true;
            m_animations.erase(it);
            break;
        }
    }
    // With no current group the new value shows at once, as the older animation has just been
    // removed.
    if (auto group = AnimationGroup::current()) {
        // Has to come first, because the push moves the group pointer away.
        group->addView(*this);
        m_animations.push_back({property, from, std::move(group)});
    }
    setNeedsDisplay();
}

void View::endAnimations(const AnimationGroup& group) {
    const auto before = m_animations.size();
    // Entries of other groups stay, so a property that a newer animation has taken over runs on.
    // Where an entry goes, the stored value shows.
    m_animations.erase(std::remove_if(m_animations.begin(),
                                      m_animations.end(),
                                      [&](const auto& a) { return a.group.get() == &group; }),
                       m_animations.end());
    if (m_animations.size() != before) {
        setNeedsDisplay();
        if (m_superview) {
            m_superview->setNeedsDisplay();
        }
    }
}

Point View::presentationCenter() const {
    // The stored value is the target and `from` the start; with no animation the target is what
    // shows. The other presentation methods work the same way.
    if (const auto* a = animationFor(Property::Center)) {
        const double t = a->group->progress(presentationTime());
        return {lerp(a->from.point.x, m_center.x, t), lerp(a->from.point.y, m_center.y, t)};
    }
    return m_center;
}

Rect View::presentationBounds() const {
    Rect bounds = m_bounds;
    if (m_animations.empty()) {
        return bounds;
    }
    // One reading of the time serves both properties, so origin and size belong to the same
    // instant even outside a render. Their groups may differ, hence the separate progress.
    const double now = presentationTime();
    if (const auto* a = animationFor(Property::BoundsOrigin)) {
        const double t = a->group->progress(now);
        bounds.origin = {lerp(a->from.point.x, m_bounds.x(), t),
                         lerp(a->from.point.y, m_bounds.y(), t)};
    }
    if (const auto* a = animationFor(Property::BoundsSize)) {
        const double t = a->group->progress(now);
        bounds.size = {lerp(a->from.size.width, m_bounds.width(), t),
                       lerp(a->from.size.height, m_bounds.height(), t)};
    }
    return bounds;
}

AffineTransform View::presentationTransform() const {
    if (const auto* a = animationFor(Property::Transform)) {
        return lerpTransform(
            a->from.transform, m_transform, a->group->progress(presentationTime()));
    }
    return m_transform;
}

double View::presentationAlpha() const {
    if (const auto* a = animationFor(Property::Alpha)) {
        return lerp(a->from.number, m_alpha, a->group->progress(presentationTime()));
    }
    return m_alpha;
}

Color View::presentationBackgroundColor() const {
    if (const auto* a = animationFor(Property::Color)) {
        return lerpColor(a->from.color, m_backgroundColor, a->group->progress(presentationTime()));
    }
    return m_backgroundColor;
}

Rect View::presentationFrame() const {
    // The counterpart of frame() for what is on screen. renderContent culls with it, so views in
    // motion are judged by where they are drawn.
    const Size size = presentationBounds().size;
    const Point c = presentationCenter();
    const AffineTransform t = presentationTransform();
    const Rect local{-size.width / 2, -size.height / 2, size.width, size.height};
    const Rect box = t.isIdentity() ? local : t.apply(local);
    return box.offset(c.x, c.y);
}

void View::setPaintsEverythingForTesting(bool everything) {
    s_paintsEverything = everything;
}

// With no backdrop the pixels already in the context stay, and the view is painted over them.
void View::renderInContext(DrawingContext& context) {
    render(context, std::nullopt);
}

void View::renderInContext(DrawingContext& context, const Color& backdrop) {
    render(context, backdrop);
}

void View::render(DrawingContext& context, const std::optional<Color>& backdrop) {
    KIT_DCHECK(RunLoop::isMainThread());
    // A hidden view still clears to the backdrop, so an earlier frame does not linger in the
    // context.
    if (m_hidden) {
        if (backdrop) {
            context.clearAll(*backdrop);
        }
        return;
    }
    // Opened before the first presentation value is read, so that the bounds and alpha below
    // belong to the frame's instant too.
    const RenderTimeScope time;
    const Rect bounds = presentationBounds();
    const double alpha = presentationAlpha();
    DrawingContext::Saved saved(context);
    // Puts the corner of the bounds at the context's origin. The centre and transform of the view
    // being rendered are left out; for the views below it, renderAsSubview applies them.
    context.translate(-bounds.x(), -bounds.y());
    // A render inside another one (a view drawing a view) paints everything.
    std::optional<RenderPass> pass;
    if (time.isOutermost() && !s_paintsEverything) {
        // Without a list of clip rectangles there is no plan, and nothing is left out as hidden.
        if (auto clip = context.bitmapClipRects()) {
            pass.emplace();
            pass->scale = context.scale();
            std::vector<Rect> pixels;
            for (const Rect& rect : *clip) {
                // Only whole pixels of the clip count, because a cover promises that the
                // background sets its pixels completely.
                if (const Rect inside = pixelsInside(rect, pass->scale); !inside.isEmpty()) {
                    pixels.push_back(inside);
                }
            }
            planRender(*pass, context.currentTransform(), &pixels, true, alpha);
        }
    }
    if (backdrop) {
        // Pixels an opaque background will set need no clearing first.
        const Size size = context.size();
        // Starts at index 0, so this view's own background counts as well. None means that no
        // cover meets the area or that the pieces grew too many, and then the whole context is
        // cleared.
        const auto uncovered =
            pass ? pass->visibleParts({0, 0, size.width, size.height}, 0) : std::nullopt;
        if (uncovered) {
            context.clearBitmapRects(*uncovered, *backdrop);
        } else {
            context.clearAll(*backdrop);
        }
    }
    renderContent(context, alpha, pass ? &*pass : nullptr);
    // Fails when the paint met the views in another order than planRender did, for example because
    // a draw changed the tree.
    KIT_DCHECK(!pass || pass->intact);
}

// Lists the views in the order renderContent will paint them, parent before subviews and back to
// front. The tests that leave out a subview must match those there; one that is culled there is
// still listed here and passed over with skipSubtree. `clip` is read only while canCover holds,
// and its rectangles are in the bitmap's points.
void View::planRender(RenderPass& pass,
                      const AffineTransform& toBitmap,
                      const std::vector<Rect>* clip,
                      bool canCover,
                      double alpha) const {
    const std::size_t index = pass.order.size();
    pass.order.push_back(this);
    pass.ends.push_back(index + 1);
    // Drawn through a group, or turned, a view hides nothing exactly; nor does what it holds.
    const bool covers = canCover && alpha >= 1 && isAxisAligned(toBitmap);
    const Rect bounds = toBitmap.apply(presentationBounds());
    // A rounded background leaves its corners open, so it is not counted as a cover at all.
    if (covers && m_cornerRadius <= 0 && paintsOpaque(presentationBackgroundColor())) {
        for (const Rect& c : *clip) {
            if (const Rect r = pixelsInside(bounds.intersection(c), pass.scale); !r.isEmpty()) {
                pass.covers.push_back({index, r});
            }
        }
    }
    std::vector<Rect> inner;
    if (covers && m_clipsToBounds) {
        // What surely lies inside the clip: a rounded one loses its corners.
        const double rx = m_cornerRadius * toBitmap.a;
        const double ry = m_cornerRadius * toBitmap.d;
        // Two bands that miss the corners: {0, 0, 100, 60} with radius 10 gives {10, 0, 80, 60}
        // and {0, 10, 100, 40}. Their overlap does no harm, since subtract finds nothing left
        // there the second time.
        const Rect shapes[] = {bounds.inset(rx, 0), bounds.inset(0, ry)};
        for (const Rect& shape : shapes) {
            for (const Rect& c : *clip) {
                if (const Rect r = shape.intersection(c); !r.isEmpty()) {
                    inner.push_back(r);
                }
            }
            // With no radius both shapes are the same rectangle, so the second would add nothing.
            if (m_cornerRadius <= 0) {
                break;
            }
        }
        // `inner` lives until this call returns, so the pointer holds for the recursion below. If
        // it is empty, no subview can count as a cover.
        clip = &inner;
    }
    for (const auto& subview : m_subviews) {
        if (subview->m_hidden) {
            continue;
        }
        const double subAlpha = subview->presentationAlpha();
        if (subAlpha <= 0) {
            continue;
        }
        // `covers` goes down as canCover, so below a translucent or turned view nothing counts as
        // hiding, however opaque it is itself.
        subview->planRender(pass, placement(*subview).concat(toBitmap), clip, covers, subAlpha);
    }
    // Known only now that the whole subtree has been added; the value set at the top fits a view
    // without drawn subviews.
    pass.ends[index] = pass.order.size();
}

void View::renderAsSubview(DrawingContext& context, RenderPass* pass) {
    // planRender leaves out subviews on the same two tests, hidden and no alpha. A difference
    // would put the paint out of step with the plan.
    if (m_hidden) {
        return;
    }
    const double alpha = presentationAlpha();
    if (alpha <= 0) {
        return;
    }
    const Rect bounds = presentationBounds();
    const Point center = presentationCenter();
    const AffineTransform transform = presentationTransform();
    DrawingContext::Saved saved(context);
    // Without a transform the two moves fold into one; both branches map points as placement does.
    if (transform.isIdentity()) {
        context.translate(center.x - bounds.width() / 2 - bounds.x(),
                          center.y - bounds.height() / 2 - bounds.y());
    } else {
        context.translate(center.x, center.y);
        context.concat(transform);
        context.translate(-bounds.width() / 2 - bounds.x(), -bounds.height() / 2 - bounds.y());
    }
    renderContent(context, alpha, pass);
}

// Draws in the bounds coordinates already set up by the caller.
void View::renderContent(DrawingContext& context, double alpha, RenderPass* pass) {
    // Paints in four layers: shadow and background, contents and draw, subviews, border. The
    // border comes last and outside the view's own clip, so it lies over the subviews.
    const Rect bounds = presentationBounds();
    const Color background = presentationBackgroundColor();
    const bool hasShadow = m_shadowOpacity > 0 && m_shadowColor.a > 0;
    // Where the view's own painting stays visible, none for everywhere: its shadow and
    // background, then its contents and drawing.
    std::optional<std::vector<Rect>> visibleBelow;
    std::optional<std::vector<Rect>> visible;
    if (pass) {
        const std::optional<std::size_t> index = pass->enter(*this);
        if (!index) {
            pass = nullptr;
        } else {
            const Rect clipBox = pixelsAround(context.bitmapClipBounds(), pass->scale);
            // The subtree paints inside the clip, and inside the bounds when it clips to them.
            const AffineTransform toBitmap = context.currentTransform();
            // A turned view has no exact pixel box, so the whole clip stands in for it.
            const Rect inBounds =
                isAxisAligned(toBitmap)
                    ? clipBox.intersection(pixelsAround(toBitmap.apply(bounds), pass->scale))
                    : clipBox;
            const Rect reach = m_clipsToBounds ? inBounds : clipBox;
            // Looks at covers from past the subtree on, as the view's own subviews are part of
            // what would be skipped. An empty reach has nothing to show, so it is made an empty
            // list here and not none.
            const auto left = reach.isEmpty() ? std::optional<std::vector<Rect>>(std::in_place)
                                              : pass->visibleParts(reach, pass->ends[*index]);
            if (left && left->empty()) {
                // The skipped subviews will not call enter, so the position jumps over them.
                pass->next = pass->ends[*index];
                return;
            }
            // Counting from the next index lets the backgrounds of the view's own subviews hide
            // its background too.
            if (hasShadow || !background.isClear()) {
                // Only a shadow reaches past the bounds before the clip.
                visibleBelow = pass->visibleParts(hasShadow ? clipBox : inBounds, *index + 1);
            }
            // A plain View paints nothing in draw, so without contents there is no need to work
            // out the pieces.
            if (m_contents || typeid(*this) != typeid(View)) {
                visible = pass->visibleParts(reach, *index + 1);
            }
        }
    }
    // A few pieces are painted one by one: Cairo composites a clip of scattered pieces over
    // their whole bounding box.
    const auto paintVisible = [&context](const std::optional<std::vector<Rect>>& pieces,
                                         auto&& paint) {
        if (!pieces) {
            paint();
        } else if (pieces->size() <= kPiecesPaintedAlone) {
            // An empty list also comes here, and then nothing is painted.
            for (const Rect& piece : *pieces) {
                DrawingContext::Saved clip(context);
                context.clipToBitmapRects({piece});
                paint();
            }
        } else {
            DrawingContext::Saved clip(context);
            context.clipToBitmapRects(*pieces);
            paint();
        }
    };
    // A plain view without subviews paints its few fills with the alpha folded in; anything
    // else is drawn into a group first so overlapping parts do not show through each other.
    const bool group = alpha < 1 && (!m_subviews.empty() || typeid(*this) != typeid(View));
    // Without a group the alpha goes into each colour: a background of alpha 0.8 in a view of
    // alpha 0.5 is filled with 0.4. In a group everything is painted with 1, and the view's alpha
    // is applied once, at endTransparencyGroup.
    const double paintAlpha = group ? 1 : alpha;
    if (group) {
        // A group is as large as the clip: keep it to what the subtree can paint.
        context.save();
        context.clipToRect(drawingExtent());
        context.beginTransparencyGroup();
    }
    paintVisible(visibleBelow, [&] {
        // The shadow goes first, so that the background lies on top of it.
        if (hasShadow) {
            drawShadow(context, bounds, paintAlpha);
        }
        if (!background.isClear()) {
            const Color fill =
                paintAlpha < 1 ? background.withAlpha(background.a * paintAlpha) : background;
            if (m_cornerRadius > 0) {
                context.fillRoundedRect(bounds, m_cornerRadius, fill);
            } else {
                context.fillRect(bounds, fill);
            }
        }
    });
    {
        DrawingContext::Saved clip(context);
        // A rounded clip costs a mask over its whole extent on every paint, so it is set only
        // around what may reach into a corner.
        const bool rounded = m_clipsToBounds && m_cornerRadius > 0;
        // The rectangular clip holds for the contents and the subviews alike. With a rounded one
        // nothing is set here: a subview either proves to be clear of the corners or gets the clip
        // for itself.
        if (m_clipsToBounds && !rounded) {
            context.clipToRect(bounds);
        }
        {
            // This scope ends before the subviews are painted, which keeps the rounded clip off
            // those that do not need it.
            DrawingContext::Saved corners(context);
            if (rounded) {
                context.clipToRoundedRect(bounds, m_cornerRadius);
            }
            paintVisible(visible, [&] {
                if (m_contents) {
                    context.drawImage(*m_contents, bounds, paintAlpha);
                }
                // May run several times in one frame, once per visible piece, or not at all when
                // the view is covered. An override should therefore paint the same each time and
                // not count on being called.
                draw(context, bounds);
            });
        }
        if (!m_subviews.empty()) {
            // Subviews wholly outside a clipping view are left out.
            const bool cull = m_clipsToBounds;
            for (const auto& subview : m_subviews) {
                if (subview->m_hidden || subview->presentationAlpha() <= 0) {
                    continue;
                }
                if (cull && !subview->presentationFrame().intersects(bounds)) {
                    if (pass) {
                        pass->skipSubtree(*subview);
                    }
                    continue;
                }
                if (rounded && (s_paintsEverything || !clearOfCorners(*subview, context))) {
                    DrawingContext::Saved corners(context);
                    context.clipToRoundedRect(bounds, m_cornerRadius);
                    subview->renderAsSubview(context, pass);
                } else {
                    subview->renderAsSubview(context, pass);
                }
            }
        }
    }
    if (m_borderWidth > 0 && !m_borderColor.isClear()) {
        const Color stroke =
            paintAlpha < 1 ? m_borderColor.withAlpha(m_borderColor.a * paintAlpha) : m_borderColor;
        if (m_cornerRadius > 0) {
            context.strokeRoundedRect(bounds, m_cornerRadius, m_borderWidth, stroke);
        } else {
            context.strokeRect(bounds, m_borderWidth, stroke);
        }
    }
    if (group) {
        // The group closes before the context is restored, in the reverse of how they were opened,
        // so the clip to the extent still holds while the group is composited.
        context.endTransparencyGroup(alpha);
        context.restore();
    }
}

// Answers true only when the subview's pixels lie in one of two bands that miss the corners. A
// false costs just an extra clip. In a {0, 0, 100, 60} view with radius 10, a subview over {0, 10,
// 100, 40} passes and one over {0, 5, 100, 40} does not.
bool View::clearOfCorners(const View& subview, DrawingContext& context) const {
    // Only a clipping subview without a shadow is known to paint inside its bounds.
    if (!subview.m_clipsToBounds || (subview.m_shadowOpacity > 0 && subview.m_shadowColor.a > 0)) {
        return false;
    }
    const AffineTransform toBitmap = context.currentTransform();
    const AffineTransform subToBitmap = placement(subview).concat(toBitmap);
    if (!isAxisAligned(toBitmap) || !isAxisAligned(subToBitmap)) {
        return false;
    }
    const double scale = context.scale();
    // Rounded outwards here while the bands are rounded inwards below, so doubt at a pixel's edge
    // keeps the clip.
    const Rect reach = pixelsAround(subToBitmap.apply(subview.presentationBounds()), scale);
    const Rect own = toBitmap.apply(presentationBounds());
    const Rect clear[] = {own.inset(m_cornerRadius * toBitmap.a, 0),
                          own.inset(0, m_cornerRadius * toBitmap.d)};
    return std::any_of(std::begin(clear), std::end(clear), [&](const Rect& r) {
        return pixelsInside(r, scale).contains(reach);
    });
}

// Gives a box for what the subtree paints, in this view's bounds coordinates. renderContent clips
// a translucent group to it, so anything a draw paints beyond it is lost there.
Rect View::drawingExtent() const {
    Rect extent = presentationBounds();
    if (m_shadowOpacity > 0) {
        // The blur is given twice its radius on each side. Bounds {0, 0, 100, 50} with offset (0,
        // 2) and radius 4 give a shadow box of {-8, -6, 116, 66}.
        const double r = m_shadowRadius * 2;
        extent = extent.unionWith(
            extent.offset(m_shadowOffset.width, m_shadowOffset.height).inset(-r, -r));
    }
    // Subviews of a clipping view cannot show past its bounds. The shadow is painted outside that
    // clip, so it stays counted.
    if (m_clipsToBounds) {
        return extent;
    }
    for (const auto& subview : m_subviews) {
        if (subview->m_hidden) {
            continue;
        }
        // The subview's extent, in its own bounds coordinates, placed in ours.
        const Rect e = subview->drawingExtent();
        const Rect b = subview->presentationBounds();
        const Point c = subview->presentationCenter();
        // Puts the middle of the subview's bounds at the origin, as placement does, before the
        // transform and the centre are applied.
        const Rect local = e.offset(-b.x() - b.width() / 2, -b.y() - b.height() / 2);
        const AffineTransform t = subview->presentationTransform();
        const Rect placed = (t.isIdentity() ? local : t.apply(local)).offset(c.x, c.y);
        extent = extent.unionWith(placed);
    }
    return extent;
}

void View::drawShadow(DrawingContext& context, const Rect& rect, double alpha) {
    if (!m_shadowShape) {
        // The shape is drawn once per size and radius.
        auto shape = DrawingContext::create(rect.size, false, context.scale());
        // Without a bitmap the shadow is left out of this paint; the shape stays unset, so the
        // next paint tries again.
        if (!shape) {
            return;
        }
        shape->fillRoundedRect({0, 0, rect.width(), rect.height()}, m_cornerRadius, Color::black());
        m_shadowShape = shape->makeImage();
    }
    if (m_shadowShape) {
        // The three alphas multiply: colour 0.5, opacity 0.4 and view alpha 1 paint the shadow at
        // 0.2.
        context.drawShadow(*m_shadowShape,
                           rect,
                           m_shadowColor.withAlpha(m_shadowColor.a * m_shadowOpacity * alpha),
                           m_shadowOffset,
                           m_shadowRadius);
    }
}

std::shared_ptr<Image> View::snapshot(double scale, bool opaque) {
    return snapshot(m_bounds, scale, opaque);
}

std::shared_ptr<Image> View::snapshot(const Rect& rect, double scale, bool opaque) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Pending layout is done first, so that the image shows the subviews in their new places.
    layoutIfNeeded();
    auto context = DrawingContext::create(rect.size, opaque, scale);
    if (!context) {
        return nullptr;
    }
    {
        DrawingContext::Saved saved(*context);
        // `rect` is in bounds coordinates, and renderInContext itself moves by minus the bounds
        // origin, which the second move here cancels. With bounds and rect both starting at y =
        // 100 the moves are -100, +100 and -100, so content at 100 lands at 0.
        context->translate(-rect.x(), -rect.y());
        // The view's own coordinates, with its bounds origin where the content puts it.
        context->translate(m_bounds.x(), m_bounds.y());
        renderInContext(*context);
    }
    return context->makeImage();
}

// Hit testing.

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // The stored alpha counts and not the animated one, so a view fading in towards 1 takes
    // touches from the start.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01) {
        return nullptr;
    }
    // A point outside rules out the subviews too, even one that reaches past these bounds.
    if (!pointInside(point, event)) {
        return nullptr;
    }
    // Goes backwards because later subviews are painted on top and must be hit first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        // Keeps the subview while its own hit test runs code that may change the tree.
        const auto subview = *it;
        if (auto hit = subview->hitTest(subview->pointFromSuperview(point), event)) {
            return hit;
        }
    }
    return retain(this);
}

bool View::pointInside(Point point, const Event*) const {
    return m_bounds.contains(point);
}

// Touches.

void View::touchesBegan(const Touches&, const Event&) {
}
void View::touchesMoved(const Touches&, const Event&) {
}
void View::touchesEnded(const Touches&, const Event&) {
}
void View::touchesCancelled(const Touches&, const Event&) {
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer&) {
    return true;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    KIT_CHECK(recognizer);
    if (recognizer->m_view == this) {
        return;
    }
    // A recogniser belongs to one view at a time. The parameter holds a reference, so leaving the
    // old view cannot destroy it.
    if (View* old = recognizer->m_view) {
        old->removeGestureRecognizer(*recognizer);
    }
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    auto it = std::find_if(m_gestureRecognizers.begin(),
                           m_gestureRecognizers.end(),
                           [&](const auto& r) { return r.get() == &recognizer; });
    if (it == m_gestureRecognizers.end()) {
        return;
    }
    (*it)->m_view = nullptr;
    // The erase comes last: it may drop the last reference, and `recognizer` may refer to that
    // very object.
    m_gestureRecognizers.erase(it);
}

// Keyboard focus.

bool View::becomeFirstResponder() {
    // Fails without a window or when canBecomeFirstResponder says no. A view that already has the
    // focus gets true before shouldBecomeFirstResponder, so that question is asked only for a real
    // change.
    Window* w = windowPointer();
    if (!w || !canBecomeFirstResponder()) {
        return false;
    }
    if (w->m_firstResponder.lock().get() == this) {
        return true;
    }
    if (!shouldBecomeFirstResponder()) {
        return false;
    }
    return w->setFirstResponder(this, false);
}

bool View::resignFirstResponder() {
    Window* w = windowPointer();
    // The window's reference is weak, so a responder that has been destroyed locks to null and
    // matches no view.
    if (!w || w->m_firstResponder.lock().get() != this) {
        return false;
    }
    return w->setFirstResponder(nullptr, false);
}

bool View::isFirstResponder() const {
    Window* w = windowPointer();
    return w && w->m_firstResponder.lock().get() == this;
}

bool View::endEditing(bool force) {
    Window* w = windowPointer();
    if (!w) {
        return false;
    }
    // Acts when the responder is this view or lies inside it. `force` goes on to the window,
    // whereas resignFirstResponder passes false.
    auto responder = w->m_firstResponder.lock();
    if (!responder || !responder->isDescendantOfView(*this)) {
        return false;
    }
    return w->setFirstResponder(nullptr, force);
}

void View::resignFirstResponderIfInside() {
    if (Window* w = windowPointer()) {
        w->resignFirstResponderIfInside(*this);
    }
}

// The input hooks do nothing here; a view that takes text, such as TextView, overrides them.
void View::insertText(const std::string&) {
}
void View::setMarkedText(const std::string&) {
}
void View::keyPressed(Key) {
}
// By default neither taking nor giving up the focus is refused.
bool View::shouldBecomeFirstResponder() {
    return true;
}
bool View::shouldResignFirstResponder() {
    return true;
}
void View::didBecomeFirstResponder() {
}
void View::didResignFirstResponder() {
}

// Hooks.

void View::willMoveToSuperview(View*) {
}
// For a view new to its superview, insertAt runs willMoveToSuperview, willMoveToWindow,
// didMoveToSuperview, didMoveToWindow and last didAddSubview on the superview. The two window
// hooks run only when the window changes.
void View::didMoveToSuperview() {
}
void View::willMoveToWindow(Window*) {
}
void View::didMoveToWindow() {
}
void View::didAddSubview(View&) {
}
// Called by detachFromSuperview while the subview is still in the list and still has its
// superview.
void View::willRemoveSubview(View&) {
}

}  // namespace kit
