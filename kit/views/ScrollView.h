#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/View.h"

#include <memory>

namespace kit {

class PanGestureRecognizer;
class ScrollView;

// What a scroll view tells the object that steers it; each method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    struct ScrollViewDidScroll {
        virtual ~ScrollViewDidScroll() = default;
        // After every change of the content offset, whoever made it.
        virtual void scrollViewDidScroll(ScrollView& scrollView) = 0;
    };
    struct ScrollViewWillBeginDragging {
        virtual ~ScrollViewWillBeginDragging() = default;
        virtual void scrollViewWillBeginDragging(ScrollView& scrollView) = 0;
    };
    struct ScrollViewDidEndDragging {
        virtual ~ScrollViewDidEndDragging() = default;
        // The finger lifted; `willDecelerate` when the content glides on or springs back. An
        // inset changed here is the range the motion settles in.
        virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) = 0;
    };
    struct ScrollViewWillBeginDecelerating {
        virtual ~ScrollViewWillBeginDecelerating() = default;
        virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) = 0;
    };
    struct ScrollViewDidEndDecelerating {
        virtual ~ScrollViewDidEndDecelerating() = default;
        virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) = 0;
    };
    struct ScrollViewDidEndScrollingAnimation {
        virtual ~ScrollViewDidEndScrollingAnimation() = default;
        // An animated offset change from code arrived.
        virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) = 0;
    };
};

// A view whose subviews are laid out in content coordinates and that the finger drags around:
// the content offset is the bounds' origin. Clips to its bounds. Dragging past an edge pulls
// against a rubber band and springs back; a flick glides on and slows down; paging settles on
// whole multiples of the bounds. The pan does not begin when the first movement runs along an
// axis the view cannot scroll, so a sideways swipe inside a vertical list reaches the swipe.
// All motion runs on the run loop's clock. Main thread only.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    ~ScrollView() override;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    [[nodiscard]] const std::weak_ptr<ScrollViewDelegate>& delegate() const { return m_delegate; }

    [[nodiscard]] Size contentSize() const { return m_contentSize; }
    // Brings the offset back into the new range unless the finger or a motion holds it.
    void setContentSize(Size size);
    [[nodiscard]] Point contentOffset() const { return bounds().origin; }
    // Stops a glide or an animated offset change; inside an animation block the drawing follows.
    void setContentOffset(Point offset);
    // Animated: the offset moves there in 0.3 seconds, telling the delegate on every step and
    // at the end.
    void setContentOffset(Point offset, bool animated);
    // Extra room around the content that the offset may reach. Set inside an animation block,
    // the offset's move back into range animates with it.
    [[nodiscard]] const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);

    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    [[nodiscard]] bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Bounce (and so take the drag) along the axis even when the content fits.
    [[nodiscard]] bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    [[nodiscard]] bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    [[nodiscard]] bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    [[nodiscard]] bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    [[nodiscard]] bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);

    // A finger is down on the view (from touch-down, before any drag).
    [[nodiscard]] bool isTracking() const { return m_tracking; }
    // The finger has moved the content and not yet lifted.
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    // Gliding on, springing back or settling on a page after the finger lifted.
    [[nodiscard]] bool isDecelerating() const { return m_decelerating; }
    [[nodiscard]] const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const {
        return m_pan;
    }

    // The offsets the content may rest at: from -inset up to content size + inset - bounds.
    [[nodiscard]] Point minimumContentOffset() const;
    [[nodiscard]] Point maximumContentOffset() const;

protected:
    ScrollView() = default;
    void initWithFrame(const Rect& frame);

    // Runs after the offset changed, before the delegate hears; a list brings in its rows here.
    virtual void contentOffsetDidChange();
    // The touch that went down stopped a glide or an animated change; it then selects nothing.
    [[nodiscard]] bool touchStoppedScrolling() const { return m_touchStoppedScrolling; }

private:
    friend class ScrollViewPanGestureRecognizer;

    enum class Phase { Idle, Glide, Spring, Ease };
    // The motion along one axis after the finger lifted, in closed form from its start.
    struct AxisMotion {
        Phase phase = Phase::Idle;
        double start = 0;
        double from = 0;
        double velocity = 0;
        double target = 0;
        double duration = 0;
    };

    [[nodiscard]] bool canScrollHorizontally() const;
    [[nodiscard]] bool canScrollVertically() const;
    [[nodiscard]] Point clampedOffset(Point offset) const;
    void applyContentOffset(Point offset);
    void clampIfIdle();

    // From the pan recogniser.
    void touchDown();
    void touchesLifted();
    [[nodiscard]] bool panMayBegin(Point translation) const;
    void panned(PanGestureRecognizer& pan);
    void beginDragging();
    void dragTo(Point translation);
    void endDragging(Point velocity);

    // Motion.
    void startAxis(AxisMotion& axis,
                   double offset,
                   double velocity,
                   double lower,
                   double upper,
                   bool canScroll,
                   double now);
    void startPaging(AxisMotion& axis,
                     double offset,
                     double velocity,
                     double page,
                     double lower,
                     double upper,
                     double dragStart,
                     double now);
    void startTicking();
    void stopMotion();
    void tick();
    [[nodiscard]] bool stepAxis(
        AxisMotion& axis, double now, double lower, double upper, double& value);

    // Indicators.
    void showIndicators();
    void layoutIndicators();
    void fadeIndicators();

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<View> m_horizontalIndicator;
    std::shared_ptr<View> m_verticalIndicator;
    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_pagingEnabled = false;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_animatingOffset = false;
    // The delegate is hearing that the drag ended; an inset it sets waits for the motion.
    bool m_endingDrag = false;
    bool m_touchStoppedScrolling = false;
    // Where the drag began.
    Point m_dragStartOffset;
    AxisMotion m_motionX;
    AxisMotion m_motionY;
    Timer m_ticker;
    // Bumped by every change of indicator visibility, so a late fade leaves a new showing alone.
    unsigned m_indicatorGeneration = 0;
};

}  // namespace kit
