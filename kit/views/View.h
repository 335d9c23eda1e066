#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class DrawingContext;
class Event;
class GestureRecognizer;
class Image;
class Touch;
class Window;
struct AnimationGroup;

enum class Key { Backspace, Delete, Return, Tab, Escape, Left, Right, Up, Down, Home, End };

// A rectangle of the screen that draws itself and its subviews and takes touches. Geometry is
// the model's: setting a property takes effect at once (hit testing and conversion use it), and
// inside an animation block the drawing follows a presentation copy until the animation ends.
// The bounds origin is the scroll position of the content. Main thread only.
class View : public Object {
public:
    using Touches = std::vector<std::shared_ptr<Touch>>;

    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;

    // Geometry. The frame is the bounds' size placed around the centre, transformed about the
    // centre; setting it with a transform other than the identity keeps the transform.
    [[nodiscard]] Rect frame() const;
    void setFrame(const Rect& frame);
    [[nodiscard]] const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    [[nodiscard]] Point center() const { return m_center; }
    void setCenter(Point center);
    [[nodiscard]] const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    // Look.
    [[nodiscard]] double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    [[nodiscard]] bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    [[nodiscard]] bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    // Clear by default; a pattern colour tiles from the view's origin.
    [[nodiscard]] const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    [[nodiscard]] bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    [[nodiscard]] bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag);
    // This view or the first descendant (depth first, in subview order) with the tag.
    [[nodiscard]] std::shared_ptr<View> viewWithTag(int tag);

    // Layer look: rounded corners (background, border and, when clipping, the content), a
    // border drawn above the subviews, a shadow of the rounded shape, and an image stretched
    // over the bounds.
    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    [[nodiscard]] double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    [[nodiscard]] const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color);
    [[nodiscard]] const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    [[nodiscard]] double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    [[nodiscard]] Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    [[nodiscard]] double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    [[nodiscard]] const std::shared_ptr<Image>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<Image> image);

    // The tree. Subviews are kept back to front; a view has at most one superview.
    [[nodiscard]] std::shared_ptr<View> superview() const;
    // The same without taking a reference, for walks up the tree.
    [[nodiscard]] View* superviewPointer() const { return m_superview; }
    [[nodiscard]] const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adding a view that is already a subview brings it to the front.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    void removeFromSuperview();
    [[nodiscard]] bool isDescendantOfView(const View& view) const;
    // The window the view is in, or null.
    [[nodiscard]] std::shared_ptr<Window> window() const;
    // The same without taking a reference, for hot paths.
    [[nodiscard]] Window* windowPointer() const;

    // Coordinates. `view` null means the coordinates of the root of this view's tree (the
    // window's when it is in one).
    [[nodiscard]] Point convertPointToView(Point point, const View* view) const;
    [[nodiscard]] Point convertPointFromView(Point point, const View* view) const;
    [[nodiscard]] Rect convertRectToView(const Rect& rect, const View* view) const;
    [[nodiscard]] Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Layout: layoutSubviews runs from layoutIfNeeded (the host calls it before each frame and
    // before touches) once something asked for it; a change of the bounds' size asks by itself.
    // Main thread, as setNeedsDisplay (checked in debug builds).
    void setNeedsLayout();
    void layoutIfNeeded();
    [[nodiscard]] virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing: marks the window for a new frame.
    void setNeedsDisplay();
    // Draws the view and its subviews as the window shows them (presentation values while
    // animating), its bounds' top left at the context's origin, leaving out its own position and
    // transform.
    void renderInContext(DrawingContext& context);
    // The same on a bitmap first cleared to `backdrop` (as DrawingContext::clearAll), leaving
    // alone the pixels that opaque backgrounds of the tree will set anyway.
    void renderInContext(DrawingContext& context, const Color& backdrop);
    // Rendering leaves out what later opaque backgrounds paint over and sets a rounded clip
    // only where it cuts; with this on it paints everything in full, for tests that compare
    // the two pictures.
    static void setPaintsEverythingForTesting(bool everything);
    // An image of `rect` (in the view's bounds coordinates; the bounds when absent).
    [[nodiscard]] std::shared_ptr<Image> snapshot(double scale, bool opaque);
    [[nodiscard]] std::shared_ptr<Image> snapshot(const Rect& rect, double scale, bool opaque);

    // Presentation values: what is drawn now (the model's values when nothing animates).
    [[nodiscard]] Point presentationCenter() const;
    [[nodiscard]] Rect presentationBounds() const;
    [[nodiscard]] AffineTransform presentationTransform() const;
    [[nodiscard]] double presentationAlpha() const;
    [[nodiscard]] Color presentationBackgroundColor() const;
    [[nodiscard]] Rect presentationFrame() const;
    [[nodiscard]] bool isAnimating() const;

    // Hit testing, in this view's bounds coordinates: hidden views, views with alpha below 0.01
    // and views with touches off are skipped, points outside the bounds miss, and the deepest,
    // frontmost subview wins.
    [[nodiscard]] virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    [[nodiscard]] virtual bool pointInside(Point point, const Event* event) const;

    // Touches, delivered by the window to the view they began in.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);
    // Whether a recogniser may begin; a control refuses an outer one-tap recogniser, so its own
    // tap wins.
    [[nodiscard]] virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    [[nodiscard]] const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers()
        const {
        return m_gestureRecognizers;
    }

    // Keyboard focus: the window hands text and keys to its first responder. Focus moves only
    // when the new view agrees to begin and the old one to end (the hooks below); a focus change
    // announces the keyboard (kit/views/Keyboard.h).
    [[nodiscard]] virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const;
    // The first responder among this view and its descendants resigns; with `force` it resigns
    // even when it would rather keep the focus.
    bool endEditing(bool force = false);
    // Committed text: typed, pasted, or an input method's result (which replaces the marked
    // text).
    virtual void insertText(const std::string& text);
    // An input method's composition in progress, shown at the caret until committed or emptied.
    virtual void setMarkedText(const std::string& text);
    virtual void keyPressed(Key key);

    // The text a person reads on the view, for the test driver's search ("" for none).
    [[nodiscard]] virtual std::string displayedText() const { return {}; }

protected:
    View() = default;
    void initWithFrame(const Rect& frame);

    // Hooks, empty by default.
    virtual void layoutSubviews();
    // Paints the view's own content in its bounds coordinates; `rect` is the area to paint.
    virtual void draw(DrawingContext& context, const Rect& rect);
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View& subview);
    virtual void willRemoveSubview(View& subview);
    // Asked before the focus moves (true by default); a forced resignation does not ask.
    [[nodiscard]] virtual bool shouldBecomeFirstResponder();
    [[nodiscard]] virtual bool shouldResignFirstResponder();
    virtual void didBecomeFirstResponder();
    virtual void didResignFirstResponder();

private:
    friend class Animation;
    friend class Window;
    friend struct AnimationGroup;

    enum class Property : std::uint8_t {
        Center,
        BoundsOrigin,
        BoundsSize,
        Transform,
        Alpha,
        Color
    };
    // Where an animation of one property started; its end is the model value.
    struct AnimatedValue {
        Point point;
        Size size;
        AffineTransform transform;
        double number = 0;
        Color color;
    };
    struct PropertyAnimation {
        Property property;
        AnimatedValue from;
        std::shared_ptr<AnimationGroup> group;
    };

    // A point in this view's bounds coordinates, in the superview's, and back (model values).
    [[nodiscard]] Point pointToSuperview(Point point) const;
    [[nodiscard]] Point pointFromSuperview(Point point) const;
    void insertAt(std::shared_ptr<View> view, std::size_t index);
    // `above` is 1 to go just above the sibling, 0 just below it.
    void insertNextTo(std::shared_ptr<View> view, const View& sibling, std::size_t above);
    void detachFromSuperview();
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void boundsSizeChanged(Size old);
    void resignFirstResponderIfInside();

    // Animation bookkeeping: before a model value changes, an open animation block animates
    // from the presentation value; outside one, a running animation of the property stops.
    void willChange(Property property);
    [[nodiscard]] const PropertyAnimation* animationFor(Property property) const;
    void endAnimations(const AnimationGroup& group);

    // What a window-deep render knows before it paints: the views drawn, in paint order, and
    // where later opaque backgrounds will paint over them.
    struct RenderPass;
    void planRender(RenderPass& pass,
                    const AffineTransform& toBitmap,
                    const std::vector<Rect>* clip,
                    bool canCover,
                    double alpha) const;
    void render(DrawingContext& context, const std::optional<Color>& backdrop);
    void renderAsSubview(DrawingContext& context, RenderPass* pass);
    void renderContent(DrawingContext& context, double alpha, RenderPass* pass);
    // Whether every pixel the subview can paint lies where this view's rounded clip lets all
    // of it through, so the subview needs no clip of ours.
    [[nodiscard]] bool clearOfCorners(const View& subview, DrawingContext& context) const;
    void drawShadow(DrawingContext& context, const Rect& rect, double alpha);
    // What the view and its subviews may paint, in its bounds coordinates.
    [[nodiscard]] Rect drawingExtent() const;

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha = 1;
    Color m_backgroundColor = Color::clear();
    bool m_hidden = false;
    bool m_opaque = true;
    bool m_clipsToBounds = false;
    bool m_userInteractionEnabled = true;
    bool m_needsLayout = true;
    bool m_isWindow = false;
    int m_tag = 0;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    Color m_shadowColor = Color::black();
    double m_shadowOpacity = 0;
    Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    std::shared_ptr<Image> m_contents;
    std::shared_ptr<Image> m_shadowShape;

    // Not owning: the superview owns this view and clears the pointer when it lets go.
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::vector<PropertyAnimation> m_animations;
};

}  // namespace kit
