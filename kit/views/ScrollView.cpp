/*
 * Scrolls by moving the origin of the view's own bounds: applyContentOffset shifts it, places the
 * indicators and tells the delegate. A finger leads through touchDown, beginDragging and dragTo to
 * endDragging, which picks a motion for each axis; an animated setContentOffset sets up its own. A
 * repeating timer then calls tick, which moves both axes through stepAxis until they are idle. A
 * new finger or a program's setContentOffset first stops any motion. Delegates may change the
 * offset, the range or the view's lifetime, so state is read again after they are called.
 */
#include "kit/views/ScrollView.h"

#include "kit/base/Check.h"
#include "kit/views/Animation.h"
#include "kit/views/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// How often a motion is sampled. Positions come from the time elapsed, so a late tick skips ahead
// and does not slow the motion.
constexpr double kTickInterval = 1.0 / 60;
// The phone's normal deceleration: the speed keeps 0.998 of itself every millisecond.
const double kDecay = -std::log(0.998) * 1000;
// Below this the glide stops, and a release this slow does not glide at all.
constexpr double kStopVelocity = 10;
// Higher than kStopVelocity, so a glide that starts has speed to lose before it ends.
constexpr double kMinimumFlickVelocity = 50;
// A flick this fast turns the page even when less than half of it has moved.
constexpr double kPagingFlickVelocity = 250;
// The spring back is critically damped at this angular frequency (per second).
constexpr double kSpringFrequency = 12;
// The share of the finger's movement the content follows right at the edge; it falls from there as
// the pull grows.
constexpr double kRubberBand = 0.55;
constexpr double kOffsetAnimationDuration = 0.3;
constexpr double kPagingDuration = 0.3;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 36;

// How far the content follows a finger that pulls `distance` past an edge of a `dimension`
// long view: less and less the further it pulls, never a whole view.
double rubberBand(double distance, double dimension) {
    if (dimension <= 0) {
        return 0;
    }
    // A pull of 100 on a 500-point view gives 100 * 0.55 / 500 = 0.11, then (1 - 1 / 1.11) * 500,
    // about 49.5 points shown.
    return (1 - 1 / (distance * kRubberBand / dimension + 1)) * dimension;
}

// The finger distance that gives `shown` past the edge.
double inverseRubberBand(double shown, double dimension) {
    if (dimension <= 0) {
        return 0;
    }
    // The cap keeps the divisor below from reaching zero when a whole view or more is shown past
    // the edge. About 49.5 of 500 points gives back the 100 of the pull.
    const double fraction = std::min(shown / dimension, 0.99);
    return dimension / kRubberBand * (1 / (1 - fraction) - 1);
}

// Turns the offset the finger asks for into the one shown. With a range from 0 to 1000 and a
// 500-point view, -100 becomes about -49.5 with bouncing and 0 without.
double bandedOffset(double proposed, double lower, double upper, double dimension, bool bounces) {
    if (proposed < lower) {
        return bounces ? lower - rubberBand(lower - proposed, dimension) : lower;
    }
    if (proposed > upper) {
        return bounces ? upper + rubberBand(proposed - upper, dimension) : upper;
    }
    return proposed;
}

// Undoes bandedOffset: from the offset shown back to the one the finger would have asked for.
// Offsets in range pass unchanged.
double unbandedOffset(double shown, double lower, double upper, double dimension) {
    if (shown < lower) {
        return lower - inverseRubberBand(lower - shown, dimension);
    }
    if (shown > upper) {
        return upper + inverseRubberBand(shown - upper, dimension);
    }
    return shown;
}

}  // namespace

// The scroll view's own pan: tells it when a finger goes down and when the last one lifts, and
// refuses to begin along an axis it cannot scroll.
class ScrollViewPanGestureRecognizer final : public PanGestureRecognizer {
public:
    static std::shared_ptr<ScrollViewPanGestureRecognizer> create(ScrollView& owner) {
        std::shared_ptr<ScrollViewPanGestureRecognizer> self(new ScrollViewPanGestureRecognizer);
        // Held weakly, since the scroll view keeps this recogniser and a strong link back would
        // keep both alive.
        self->m_owner = kit::weak(&owner);
        return self;
    }

protected:
    // kit::PanGestureRecognizer:
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches,
                      const Event& event) override {
        // True when the new touches are all there are, so two fingers landing together count as
        // the first touch and one joining later does not.
        const bool first = this->touches().size() == touches.size();
        PanGestureRecognizer::touchesBegan(touches, event);
        if (auto owner = m_owner.lock(); owner && first) {
            owner->touchDown();
        }
    }
    void reset() override {
        PanGestureRecognizer::reset();
        // Every finger has lifted, whether or not the pan began.
        if (auto owner = m_owner.lock()) {
            owner->touchesLifted();
        }
    }
    [[nodiscard]] bool canBegin() override {
        auto owner = m_owner.lock();
        return owner && owner->panMayBegin(translationInView(owner.get()));
    }

private:
    ScrollViewPanGestureRecognizer() = default;

    std::weak_ptr<ScrollView> m_owner;
};

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    std::shared_ptr<ScrollView> self(new ScrollView);
    self->initWithFrame(frame);
    return self;
}

ScrollView::~ScrollView() = default;

void ScrollView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    auto pan = ScrollViewPanGestureRecognizer::create(*this);
    pan->addTarget(kit::weak(this), &ScrollView::panned);
    m_pan = pan;
    addGestureRecognizer(std::move(pan));
}

// Range and offset.

Point ScrollView::minimumContentOffset() const {
    // A top inset of 64 puts the least offset at -64, where the content starts 64 points below the
    // view's top edge.
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point lower = minimumContentOffset();
    // Content 1000 high in a 480-point view without insets reaches 520. Content shorter than the
    // view would give less than the lower end, so the range shrinks to that one point; this also
    // keeps lower <= upper, which std::clamp requires.
    return {std::max(lower.x, m_contentSize.width + m_contentInset.right - bounds().width()),
            std::max(lower.y, m_contentSize.height + m_contentInset.bottom - bounds().height())};
}

bool ScrollView::canScrollHorizontally() const {
    // The half point of slack keeps a rounding difference between content and view from making the
    // axis scrollable. The always-bounce flag counts only while bouncing is on.
    return m_contentSize.width + m_contentInset.left + m_contentInset.right >
               bounds().width() + 0.5 ||
           (m_bounces && m_alwaysBounceHorizontal);
}

bool ScrollView::canScrollVertically() const {
    return m_contentSize.height + m_contentInset.top + m_contentInset.bottom >
               bounds().height() + 0.5 ||
           (m_bounces && m_alwaysBounceVertical);
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    return {std::clamp(offset.x, lower.x, upper.x), std::clamp(offset.y, lower.y, upper.y)};
}

void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) {
        return;
    }
    m_contentSize = size;
    // Needed even though clampIfIdle follows: that leaves the indicators alone when the offset
    // stays as it is or a motion is running.
    layoutIndicators();
    clampIfIdle();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == m_contentInset) {
        return;
    }
    m_contentInset = inset;
    layoutIndicators();
    clampIfIdle();
}

void ScrollView::clampIfIdle() {
    // A finger or a motion under way settles in the new range by itself.
    if (m_dragging || m_endingDrag || m_decelerating || m_animatingOffset) {
        return;
    }
    applyContentOffset(clampedOffset(contentOffset()));
}

void ScrollView::setContentOffset(Point offset) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Without this the next tick would overwrite the new offset. The offset is not clamped, so a
    // caller may place the content outside its range.
    stopMotion();
    applyContentOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    const Point from = contentOffset();
    // Nothing to animate, so the delegate gets no end-of-animation call; a glide that was running
    // has been stopped all the same.
    if (from == offset) {
        return;
    }
    const double now = RunLoop::main().now();
    // Both axes get the same start and duration, even one with no distance to cover, so they
    // finish in the same tick.
    m_motionX = {Phase::Ease, now, from.x, 0, offset.x, kOffsetAnimationDuration};
    m_motionY = {Phase::Ease, now, from.y, 0, offset.y, kOffsetAnimationDuration};
    m_animatingOffset = true;
    startTicking();
}

void ScrollView::applyContentOffset(Point offset) {
    // An unchanged offset tells the delegate nothing, so a delegate that sets the same offset
    // again does not recurse.
    if (offset == contentOffset()) {
        return;
    }
    // The delegate may let go of this view.
    auto self = retain(this);
    setBounds({offset, bounds().size});
    layoutIndicators();
    contentOffsetDidChange();
    if (auto d = answering<ScrollViewDelegate::ScrollViewDidScroll>(m_delegate)) {
        d->scrollViewDidScroll(*this);
    }
}

// Does nothing here; it is called once the bounds have moved and before the delegate hears.
void ScrollView::contentOffsetDidChange() {
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    // Disabling cancels a drag under way, which then ends where it is.
    m_pan->setEnabled(enabled);
}

// Touches.

void ScrollView::touchDown() {
    m_tracking = true;
    // Read before stopMotion, which clears both flags.
    m_touchStoppedScrolling = m_decelerating || m_animatingOffset;
    // A finger on gliding content holds it where it is.
    stopMotion();
}

void ScrollView::touchesLifted() {
    if (!m_tracking) {
        return;
    }
    m_tracking = false;
    // A drag still open is ended through panned, and a motion under way will settle the content by
    // itself.
    if (m_dragging || m_decelerating || m_animatingOffset) {
        return;
    }
    // A touch that caught the content past an edge or between pages lets it settle.
    const Point offset = contentOffset();
    bool unsettled = clampedOffset(offset) != offset;
    if (m_pagingEnabled && !unsettled) {
        const double width = bounds().width();
        const double height = bounds().height();
        // With pages 320 wide, an offset of 330 leaves 10 and is between pages. The far end is
        // exempt: content 700 wide stops at 380, which is no multiple of 320 but a proper resting
        // place.
        unsettled = (width > 0 && std::fmod(offset.x, width) != 0 &&
                     offset.x != maximumContentOffset().x) ||
                    (height > 0 && std::fmod(offset.y, height) != 0 &&
                     offset.y != maximumContentOffset().y);
    }
    if (unsettled) {
        // Paging allows one page either way from this offset, so a value left from an earlier drag
        // could send the content to the wrong page.
        m_dragStartOffset = offset;
        endDragging({});
    }
}

bool ScrollView::panMayBegin(Point translation) const {
    if (!m_scrollEnabled) {
        return false;
    }
    // The larger movement picks the axis, and a tie counts as vertical. A move of (10, 4) begins
    // only if the content scrolls sideways.
    const bool sideways = std::abs(translation.x) > std::abs(translation.y);
    return sideways ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::panned(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureState::Began:
            beginDragging();
            break;
        case GestureState::Changed:
            dragTo(pan.translationInView(this));
            break;
        case GestureState::Ended: {
            const Point v = pan.velocityInView(this);
            // The offset runs against the finger: a finger moving up has a negative velocity and
            // makes the offset grow.
            endDragging({-v.x, -v.y});
            break;
        }
        case GestureState::Cancelled:
            // No velocity, so the content settles on an edge or a page but does not glide.
            endDragging({});
            break;
        case GestureState::Possible:
        case GestureState::Failed:
            break;
    }
}

void ScrollView::beginDragging() {
    auto self = retain(this);
    stopMotion();
    m_dragging = true;
    // Offsets past an edge are stored as where the finger would be, so the drag picks up
    // without a jump.
    const Point offset = contentOffset();
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    // The starting point for dragTo and for the one-page limit. On a 500-point view with lower end
    // 0, a shown offset of about -49.5 is stored as -100.
    m_dragStartOffset = {unbandedOffset(offset.x, lower.x, upper.x, bounds().width()),
                         unbandedOffset(offset.y, lower.y, upper.y, bounds().height())};
    showIndicators();
    if (auto d = answering<ScrollViewDelegate::ScrollViewWillBeginDragging>(m_delegate)) {
        d->scrollViewWillBeginDragging(*this);
    }
}

void ScrollView::dragTo(Point translation) {
    if (!m_dragging) {
        return;
    }
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    // An axis that cannot scroll keeps this value.
    Point offset = contentOffset();
    if (canScrollHorizontally()) {
        // Measured from the start of the drag and not from the last move, so the resistance is
        // applied once and a finger going back retraces its path.
        offset.x = bandedOffset(
            m_dragStartOffset.x - translation.x, lower.x, upper.x, bounds().width(), m_bounces);
    }
    if (canScrollVertically()) {
        offset.y = bandedOffset(
            m_dragStartOffset.y - translation.y, lower.y, upper.y, bounds().height(), m_bounces);
    }
    applyContentOffset(offset);
}

void ScrollView::endDragging(Point velocity) {
    auto self = retain(this);
    // touchesLifted also comes here without a drag, and then the delegate must not hear of the end
    // of one.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    const double now = RunLoop::main().now();
    const Point offset = contentOffset();
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    // Whether anything will move, judged before the delegate hears (it may change the inset).
    AxisMotion probeX;
    AxisMotion probeY;
    if (m_pagingEnabled) {
        startPaging(probeX,
                    offset.x,
                    velocity.x,
                    bounds().width(),
                    lower.x,
                    upper.x,
                    m_dragStartOffset.x,
                    now);
        startPaging(probeY,
                    offset.y,
                    velocity.y,
                    bounds().height(),
                    lower.y,
                    upper.y,
                    m_dragStartOffset.y,
                    now);
    } else {
        startAxis(probeX, offset.x, velocity.x, lower.x, upper.x, canScrollHorizontally(), now);
        startAxis(probeY, offset.y, velocity.y, lower.y, upper.y, canScrollVertically(), now);
    }
    const bool willDecelerate = probeX.phase != Phase::Idle || probeY.phase != Phase::Idle;
    if (wasDragging) {
        if (auto d = answering<ScrollViewDelegate::ScrollViewDidEndDragging>(m_delegate)) {
            // At this moment m_dragging is already off and m_decelerating not yet on. Without this
            // flag, an inset changed by the delegate would make clampIfIdle jump to the edge where
            // a spring should carry the content back.
            m_endingDrag = true;
            d->scrollViewDidEndDragging(*this, willDecelerate);
            m_endingDrag = false;
        }
    }
    if (!willDecelerate) {
        fadeIndicators();
        // An inset the delegate changed may have left the offset outside its range.
        clampIfIdle();
        return;
    }
    // Started again, now in the range the delegate left.
    const Point current = contentOffset();
    const Point newLower = minimumContentOffset();
    const Point newUpper = maximumContentOffset();
    if (m_pagingEnabled) {
        startPaging(m_motionX,
                    current.x,
                    velocity.x,
                    bounds().width(),
                    newLower.x,
                    newUpper.x,
                    m_dragStartOffset.x,
                    now);
        startPaging(m_motionY,
                    current.y,
                    velocity.y,
                    bounds().height(),
                    newLower.y,
                    newUpper.y,
                    m_dragStartOffset.y,
                    now);
    } else {
        startAxis(
            m_motionX, current.x, velocity.x, newLower.x, newUpper.x, canScrollHorizontally(), now);
        startAxis(
            m_motionY, current.y, velocity.y, newLower.y, newUpper.y, canScrollVertically(), now);
    }
    // Set before the delegate is called, so that a delegate calling setContentOffset clears it
    // through stopMotion and the check below notices.
    m_decelerating = true;
    showIndicators();
    if (auto d = answering<ScrollViewDelegate::ScrollViewWillBeginDecelerating>(m_delegate)) {
        d->scrollViewWillBeginDecelerating(*this);
    }
    if (!m_decelerating) {
        // The delegate stopped it.
        return;
    }
    startTicking();
    // The delegate's new range may leave nothing to move although a deceleration was announced.
    // One tick at once then runs the ending, so the matching end call is still sent.
    if (m_motionX.phase == Phase::Idle && m_motionY.phase == Phase::Idle) {
        tick();
    }
}

// Motion.

void ScrollView::startAxis(AxisMotion& axis,
                           double offset,
                           double velocity,
                           double lower,
                           double upper,
                           bool canScroll,
                           double now) {
    axis = {};
    // The hundredth of a point keeps rounding errors at an edge from starting a spring. An offset
    // past an edge springs back even on an axis that cannot scroll.
    if (offset < lower - 0.01 || offset > upper + 0.01) {
        const double edge = offset < lower ? lower : upper;
        // For a spring, from is the distance to the edge, while the other phases store a full
        // offset there. An offset of -40 with a lower end of 0 gives from -40 and target 0.
        axis = {Phase::Spring, now, offset - edge, velocity, edge, 0};
        return;
    }
    if (canScroll && std::abs(velocity) > kMinimumFlickVelocity) {
        axis = {Phase::Glide, now, offset, velocity, 0, 0};
    }
}

void ScrollView::startPaging(AxisMotion& axis,
                             double offset,
                             double velocity,
                             double page,
                             double lower,
                             double upper,
                             double dragStart,
                             double now) {
    axis = {};
    if (page <= 0) {
        return;
    }
    const double position = offset / page;
    // With 320-point pages, offset 400 is position 1.25 and a slow release goes to page 1. At 300
    // points per second it goes to floor(1.25) + 1 = 2, and at -300 to ceil(1.25) - 1 = 1.
    double index = std::round(position);
    if (velocity > kPagingFlickVelocity) {
        index = std::floor(position) + 1;
    } else if (velocity < -kPagingFlickVelocity) {
        index = std::ceil(position) - 1;
    }
    // One flick turns one page at most.
    const double startIndex = std::round(dragStart / page);
    index = std::clamp(index, startIndex - 1, startIndex + 1);
    // A last page that is not full ends at the range: index 3 asks for 960, but with an upper end
    // of 900 the content stops there.
    const double target = std::clamp(index * page, lower, upper);
    // Already in place: the axis stays idle, so no deceleration is announced for it.
    if (std::abs(target - offset) < 0.01) {
        return;
    }
    axis = {Phase::Ease, now, offset, 0, target, kPagingDuration};
}

void ScrollView::startTicking() {
    if (m_ticker.isActive()) {
        return;
    }
    // The timer's callback holds the view weakly, so a running motion does not keep it alive.
    m_ticker = RunLoop::main().scheduleRepeating(kTickInterval, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->tick();
        }
    });
}

// Sends the delegate no end call and leaves m_dragging alone. The content stays where the last
// tick put it.
void ScrollView::stopMotion() {
    m_ticker.cancel();
    m_motionX = {};
    m_motionY = {};
    m_decelerating = false;
    m_animatingOffset = false;
}

// Moves one axis to its place at time now and returns whether it goes on. An axis that finishes
// resets itself to idle; an idle one leaves value as it was, which lets the other axis move alone.
bool ScrollView::stepAxis(AxisMotion& axis, double now, double lower, double upper, double& value) {
    switch (axis.phase) {
        case Phase::Idle:
            return false;
        case Phase::Glide: {
            const double t = now - axis.start;
            const double decay = std::exp(-kDecay * t);
            const double velocity = axis.velocity * decay;
            // The distance covered is the integral of the decaying speed. With kDecay at about
            // 2.002, a flick of 1000 points per second has gone (1000 - 10) / 2.002, about 494.5
            // points, when it slows to the stopping speed.
            value = axis.from + axis.velocity * (1 - decay) / kDecay;
            if (value < lower || value > upper) {
                const double edge = value < lower ? lower : upper;
                if (!m_bounces) {
                    value = edge;
                    axis = {};
                    return false;
                }
                // Runs on past the edge against the spring.
                axis = {Phase::Spring, now, value - edge, velocity, edge, 0};
                return true;
            }
            if (std::abs(velocity) < kStopVelocity) {
                axis = {};
                return false;
            }
            return true;
        }
        case Phase::Spring: {
            const double t = now - axis.start;
            const double a = axis.from;
            // Chosen so that the speed at t = 0 equals the one handed over. From -40 at rest, b is
            // -480, and after 0.1 seconds the displacement is (-40 - 48) * exp(-1.2), about -26.5.
            const double b = axis.velocity + kSpringFrequency * a;
            const double decay = std::exp(-kSpringFrequency * t);
            const double displacement = (a + b * t) * decay;
            const double velocity = (b - kSpringFrequency * (a + b * t)) * decay;
            // Both limits must hold. A glide that has just crossed the edge is close to it but
            // fast, and testing the distance alone would end its bounce before it showed.
            if (std::abs(displacement) < 0.5 && std::abs(velocity) < 20) {
                value = axis.target;
                axis = {};
                return false;
            }
            value = axis.target + displacement;
            return true;
        }
        case Phase::Ease: {
            // A duration of zero counts as finished, which avoids dividing by it.
            const double progress = axis.duration > 0 ? (now - axis.start) / axis.duration : 1;
            if (progress >= 1) {
                value = axis.target;
                axis = {};
                return false;
            }
            // Ease serves both the program's animation and the page turn, and the flag tells them
            // apart. The page turn starts at full pace because it follows on from a moving finger.
            const AnimationCurve curve =
                m_animatingOffset ? AnimationCurve::EaseInOut : AnimationCurve::EaseOut;
            value = axis.from + (axis.target - axis.from) * Animation::ease(curve, progress);
            return true;
        }
    }
    return false;
}

void ScrollView::tick() {
    auto self = retain(this);
    const double now = RunLoop::main().now();
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    Point offset = contentOffset();
    // Both axes are stepped before the offset is applied, so a diagonal move reaches the delegate
    // as one change.
    const bool movingX = stepAxis(m_motionX, now, lower.x, upper.x, offset.x);
    const bool movingY = stepAxis(m_motionY, now, lower.y, upper.y, offset.y);
    applyContentOffset(offset);
    // The phases are looked at again because the delegate may have started a new motion inside
    // applyContentOffset, and cancelling the timer would strand it.
    if (movingX || movingY || m_motionX.phase != Phase::Idle || m_motionY.phase != Phase::Idle) {
        return;
    }
    m_ticker.cancel();
    if (m_animatingOffset) {
        // Cleared before the call, so that an animation the delegate starts in it keeps its own
        // flag.
        m_animatingOffset = false;
        if (auto d =
                answering<ScrollViewDelegate::ScrollViewDidEndScrollingAnimation>(m_delegate)) {
            d->scrollViewDidEndScrollingAnimation(*this);
        }
    }
    if (m_decelerating) {
        m_decelerating = false;
        fadeIndicators();
        if (auto d = answering<ScrollViewDelegate::ScrollViewDidEndDecelerating>(m_delegate)) {
            d->scrollViewDidEndDecelerating(*this);
        }
    }
}

// Indicators.

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    // Switching on shows nothing yet; the indicator appears the next time showIndicators runs.
    m_showsHorizontalIndicator = shows;
    if (!shows && m_horizontalIndicator) {
        m_horizontalIndicator->setHidden(true);
    }
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    m_showsVerticalIndicator = shows;
    if (!shows && m_verticalIndicator) {
        m_verticalIndicator->setHidden(true);
    }
}

void ScrollView::showIndicators() {
    // A new number tells a fade still running that its indicators are wanted again, so its
    // completion will not hide them.
    ++m_indicatorGeneration;
    auto show = [this](std::shared_ptr<View>& indicator, bool wanted) {
        if (!wanted) {
            return;
        }
        if (!indicator) {
            indicator = View::create();
            indicator->setUserInteractionEnabled(false);
            indicator->setBackgroundColor(Color::black().withAlpha(0.35));
            indicator->setCornerRadius(kIndicatorThickness / 2);
        }
        // Above whatever the content added since.
        addSubview(indicator);
        indicator->setHidden(false);
        indicator->setAlpha(1);
    };
    show(m_horizontalIndicator, m_showsHorizontalIndicator && canScrollHorizontally());
    show(m_verticalIndicator, m_showsVerticalIndicator && canScrollVertically());
    layoutIndicators();
}

void ScrollView::layoutIndicators() {
    const Rect b = bounds();
    const Point lower = minimumContentOffset();
    const Point upper = maximumContentOffset();
    // Length in proportion to the part shown, shortened by a pull past an edge.
    auto place = [](double visible, double content, double offset, double low, double high) {
        // Half of the content in view gives half the length: 480 of 960 points makes 240. Very
        // long content stops at 36 points, and a pull of 20 past the edge cuts that to 16, with 5
        // as the least.
        double length = content > 0 ? visible * std::min(1.0, visible / content) : visible;
        const double over = offset < low ? low - offset : (offset > high ? offset - high : 0);
        length = std::max(kIndicatorThickness * 2,
                          std::max(std::min(length, visible), kIndicatorMinimumLength) - over);
        // The room left between the margins. With 480 visible and a length of 240 it is 235, so
        // halfway through the range the indicator starts at 2.5 + 117.5 = 120.
        const double travel = visible - length - kIndicatorMargin * 2;
        const double progress =
            high > low ? std::clamp((offset - low) / (high - low), 0.0, 1.0) : 0.0;
        return std::pair{kIndicatorMargin + travel * progress, length};
    };
    if (m_verticalIndicator && !m_verticalIndicator->isHidden()) {
        const double content = m_contentSize.height + m_contentInset.top + m_contentInset.bottom;
        const auto [position, length] = place(b.height(), content, b.y(), lower.y, upper.y);
        // The indicators are subviews and would scroll along with the content; adding the bounds
        // origin keeps them still on the screen.
        m_verticalIndicator->setFrame({b.maxX() - kIndicatorThickness - kIndicatorMargin,
                                       b.y() + position,
                                       kIndicatorThickness,
                                       length});
    }
    if (m_horizontalIndicator && !m_horizontalIndicator->isHidden()) {
        const double content = m_contentSize.width + m_contentInset.left + m_contentInset.right;
        const auto [position, length] = place(b.width(), content, b.x(), lower.x, upper.x);
        m_horizontalIndicator->setFrame({b.x() + position,
                                         b.maxY() - kIndicatorThickness - kIndicatorMargin,
                                         length,
                                         kIndicatorThickness});
    }
}

void ScrollView::fadeIndicators() {
    // Both indicators share this number, which each completion compares with the latest one.
    const unsigned generation = ++m_indicatorGeneration;
    for (const auto& indicator : {m_horizontalIndicator, m_verticalIndicator}) {
        if (!indicator || indicator->isHidden()) {
            continue;
        }
        std::weak_ptr<View> weakIndicator = indicator;
        Animation::animate(
            0.25,
            0.1,
            AnimationCurve::EaseOut,
            [indicator] { indicator->setAlpha(0); },
            [weak = kit::weak(this), weakIndicator, generation](bool) {
                auto self = weak.lock();
                auto shown = weakIndicator.lock();
                // A later show or fade has raised the number, and hiding is then no longer this
                // fade's to do.
                if (self && shown && self->m_indicatorGeneration == generation) {
                    shown->setHidden(true);
                }
            });
    }
}

}  // namespace kit
