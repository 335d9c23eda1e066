/*
 * Takes touches, text and keys from the host and hands them to views, gesture recognisers and the
 * first responder, and hosts the root view controller. sendTouch tracks one Touch per identifier
 * from Began until Ended or Cancelled and feeds its recognisers before its view. gestureMayBegin
 * and gestureDidBegin settle which of the recognisers sharing a touch may run, and a recogniser
 * that begins can take the touch away from the view. The root controller's appearance calls depend
 * on m_visible, which makeKeyAndVisible sets.
 */
#include "kit/views/Window.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/Control.h"
#include "kit/views/Event.h"
#include "kit/views/GestureRecognizer.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Screen.h"
#include "kit/views/TapGestureRecognizer.h"
#include "kit/views/Touch.h"
#include "kit/views/ViewController.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A second touch-down this soon and this near the last lift-off counts as a further tap.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 40;

// The slot is weak, so being the key window does not keep a window alive. It is allocated once and
// not freed, so it can still be used while static objects are being destroyed.
std::weak_ptr<Window>& keyWindowSlot() {
    static auto* s_key = new std::weak_ptr<Window>;
    return *s_key;
}

bool isActive(GestureState state) {
    return state == GestureState::Began || state == GestureState::Changed;
}

}  // namespace

std::shared_ptr<Window> Window::create(const Rect& frame) {
    std::shared_ptr<Window> self(new Window);
    self->m_isWindow = true;
    self->initWithFrame(frame);
    // A new window starts hidden; makeKeyAndVisible shows it.
    self->m_hidden = true;
    return self;
}

Window::~Window() = default;

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

void Window::makeKeyAndVisible() {
    KIT_DCHECK(RunLoop::isMainThread());
    keyWindowSlot() = std::static_pointer_cast<Window>(retain(static_cast<View*>(this)));
    setHidden(false);
    // Guards the appearance pair, so a repeated call does not report the root controller as
    // appearing again. A controller set before this point has its view in place but hears of its
    // appearance here.
    if (!m_visible) {
        m_visible = true;
        if (m_rootViewController) {
            m_rootViewController->beginAppearanceTransition(true, false);
            m_rootViewController->endAppearanceTransition();
        }
    }
    markNeedsRender();
}

void Window::markNeedsRender() {
    KIT_DCHECK(RunLoop::isMainThread());
    m_needsRender = true;
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (controller == m_rootViewController) {
        return;
    }
    // Holding the old controller here keeps it alive until its last hook has run, while
    // m_rootViewController is already empty.
    auto old = std::move(m_rootViewController);
    if (old) {
        if (m_visible) {
            old->beginAppearanceTransition(false, false);
        }
        // Checked first because view() would otherwise load a view merely to remove it.
        if (old->isViewLoaded()) {
            old->view()->removeFromSuperview();
        }
        if (m_visible) {
            old->endAppearanceTransition();
        }
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController) {
        return;
    }
    const auto& view = m_rootViewController->view();
    const Screen& screen = Screen::main();
    view->setFrame(screen.extendsUnderStatusBar() ? bounds() : screen.applicationFrame());
    // Begin comes before the view is inserted and end after it, so viewWillAppear runs with the
    // view still outside the window and viewDidAppear with it inside.
    if (m_visible) {
        m_rootViewController->beginAppearanceTransition(true, false);
    }
    // Index 0 puts the root view behind the window's other subviews.
    insertSubview(view, 0);
    if (m_visible) {
        m_rootViewController->endAppearanceTransition();
    }
}

// Keeps a weak note of the view that didAddSubview raises again whenever another subview arrives.
// Passing null ends this.
void Window::setTopmostView(std::shared_ptr<View> view) {
    m_topmost = view;
    if (view && view->superviewPointer() == this) {
        bringSubviewToFront(*view);
    }
}

void Window::didAddSubview(View& subview) {
    auto topmost = m_topmost.lock();
    if (topmost && topmost.get() != &subview && topmost->superviewPointer() == this) {
        bringSubviewToFront(*topmost);
    }
}

// Subviews are asked from last to first, so the frontmost one gets the first say. A point that no
// subview takes falls to the window itself, so null means that interaction is off or the point is
// outside.
std::shared_ptr<View> Window::hitTest(Point point, const Event* event) {
    // The window itself takes touches even while hidden: the host shows it regardless.
    if (!isUserInteractionEnabled() || !pointInside(point, event)) {
        return nullptr;
    }
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
        const auto subview = *it;
        if (auto hit = subview->hitTest(subview->pointFromSuperview(point), event)) {
            return hit;
        }
    }
    return retain(static_cast<View*>(this));
}

// Touches.

void Window::sendTouch(int identifier, TouchPhase phase, Point location) {
    KIT_DCHECK(RunLoop::isMainThread());
    // Keeps the window alive to the end of the call, even if a callback drops the last outside
    // reference.
    auto self = retain(static_cast<View*>(this));
    // Pending layout is done first, so hit testing works with current frames.
    layoutIfNeeded();
    const double now = RunLoop::main().now();

    std::shared_ptr<Touch> touch;
    for (const auto& t : m_touches) {
        if (t->identifier() == identifier) {
            touch = t;
        }
    }
    if (phase == TouchPhase::Began) {
        if (touch) {
            // The host lost a lift-off; the old touch ends as cancelled first.
            sendTouch(identifier, TouchPhase::Cancelled, touch->locationInView(nullptr));
        }
        touch = Touch::create(identifier, location, now);
        touch->m_window = std::static_pointer_cast<Window>(self);
        const double dx = location.x - m_lastTouchEnd.x;
        const double dy = location.y - m_lastTouchEnd.y;
        // A negative end time means there has been no lift-off yet. After a lift-off at time 10.0
        // and point (100, 100), a touch-down at 10.3 and (124, 132) is 0.3 later and exactly 40
        // away, so it counts as a further tap. At 10.4 it would be too late.
        if (m_lastTouchEndTime >= 0 && now - m_lastTouchEndTime <= kMultiTapInterval &&
            std::hypot(dx, dy) <= kMultiTapDistance) {
            touch->m_tapCount = m_lastTapCount + 1;
        }
        {
            // The probe lists the touches already down but not the new one, which is tracked only
            // once it has a view.
            const Event probe(now, m_touches);
            touch->m_view = hitTest(location, &probe);
        }
        // The touch is dropped untracked, so later phases with this identifier find nothing and
        // return early.
        if (!touch->m_view) {
            return;
        }
        // The recognisers of the touched view and its ancestors, the deepest view's first.
        for (View* v = touch->m_view.get(); v; v = v->superviewPointer()) {
            for (const auto& recognizer : v->gestureRecognizers()) {
                if (!recognizer->isEnabled() || recognizer->isFinished()) {
                    continue;
                }
                if (auto d = answering<GestureRecognizerDelegate::ShouldReceiveTouch>(
                        recognizer->delegate())) {
                    // A refusal holds for the whole touch, because recognisers are attached here
                    // as it begins and not on later phases.
                    if (!d->shouldReceiveTouch(*recognizer, *touch)) {
                        continue;
                    }
                }
                recognizer->m_window = touch->m_window;
                // The link runs both ways: sharingTouches goes from a recogniser to its touches
                // and on to their other recognisers. These are owning pointers in a cycle, which
                // the end of the touch must undo.
                recognizer->m_touches.push_back(touch);
                touch->m_recognizers.push_back(recognizer);
            }
        }
        m_touches.push_back(touch);
    } else {
        if (!touch) {
            return;
        }
        touch->moveTo(phase, location, now);
    }

    // Built after the touch has been added or moved, so the event includes its current state. An
    // ending touch is still listed, since it is removed after delivery.
    const Event event(now, m_touches);
    const std::vector<std::shared_ptr<Touch>> changed{touch};
    // Recognisers first, then the view, unless a recogniser has cancelled the view's touch.
    for (const auto& recognizer : std::vector(touch->m_recognizers)) {
        // Read afresh for each recogniser, because one handled earlier may have changed it:
        // gestureDidBegin sets waiting rivals to Failed. The loop walks a copy, since a nested
        // cancel from a callback would clear the touch's own list.
        if (recognizer->isFinished() || !recognizer->isEnabled()) {
            continue;
        }
        recognizer->m_lastLocation = location;
        switch (phase) {
            case TouchPhase::Began:
                recognizer->touchesBegan(changed, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                recognizer->touchesMoved(changed, event);
                break;
            case TouchPhase::Ended:
                recognizer->touchesEnded(changed, event);
                break;
            case TouchPhase::Cancelled:
                recognizer->touchesCancelled(changed, event);
                break;
        }
    }
    // Once cancelViewTouches has set this flag, the view has been told of the cancellation and
    // hears no more of this touch, not even its end.
    if (!touch->m_cancelledForView) {
        View& view = *touch->m_view;
        switch (phase) {
            case TouchPhase::Began:
                view.touchesBegan(changed, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                view.touchesMoved(changed, event);
                break;
            case TouchPhase::Ended:
                view.touchesEnded(changed, event);
                break;
            case TouchPhase::Cancelled:
                view.touchesCancelled(changed, event);
                break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
        // Only a real lift-off is recorded for counting taps; a cancelled touch leaves the
        // previous record as it was.
        if (phase == TouchPhase::Ended) {
            m_lastTouchEnd = location;
            m_lastTouchEndTime = now;
            m_lastTapCount = touch->tapCount();
        }
        for (const auto& recognizer : touch->m_recognizers) {
            auto& tracked = recognizer->m_touches;
            tracked.erase(std::remove(tracked.begin(), tracked.end(), touch), tracked.end());
            // Called after the touch is taken off the recogniser's list, so a recogniser whose
            // last touch this was has none left when it decides whether to reset.
            recognizer->resetIfIdle();
        }
        touch->m_recognizers.clear();
    }
}

void Window::cancelAllTouches() {
    // Walks a copy because sendTouch erases each cancelled touch from m_touches. If a callback has
    // already ended one of them, sendTouch no longer finds it and returns.
    for (const auto& touch : std::vector(m_touches)) {
        sendTouch(touch->identifier(), TouchPhase::Cancelled, touch->locationInView(nullptr));
    }
}

std::vector<std::shared_ptr<GestureRecognizer>> Window::sharingTouches(
    const GestureRecognizer& recognizer) const {
    std::vector<std::shared_ptr<GestureRecognizer>> others;
    for (const auto& touch : recognizer.m_touches) {
        for (const auto& other : touch->m_recognizers) {
            // A recogniser that shares two touches with this one is still listed once, so its
            // delegate is not asked twice in a single pass.
            if (other.get() != &recognizer &&
                std::find(others.begin(), others.end(), other) == others.end()) {
                others.push_back(other);
            }
        }
    }
    return others;
}

// One yes from either side is enough. Each delegate is given its own recogniser first, and b's is
// asked only when a's is absent or says no. With no yes at all, the two exclude each other.
bool Window::recognizeTogether(GestureRecognizer& a, GestureRecognizer& b) {
    using Simultaneous =
        GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer;
    if (auto d = answering<Simultaneous>(a.delegate())) {
        if (d->shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) {
            return true;
        }
    }
    if (auto d = answering<Simultaneous>(b.delegate())) {
        if (d->shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a)) {
            return true;
        }
    }
    return false;
}

// The checks run in order and the first refusal ends them: the recogniser itself, enclosed
// controls, its view, its delegate, and last the recognisers already active on the same touches.
bool Window::gestureMayBegin(GestureRecognizer& recognizer) {
    if (!recognizer.m_view || !recognizer.canBegin()) {
        return false;
    }
    // A control's own tap wins over a one-tap recogniser of a view around it.
    if (const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
        tap && tap->numberOfTapsRequired() == 1) {
        for (const auto& touch : recognizer.m_touches) {
            // The walk stops below the recogniser's own view. A one-tap recogniser on a panel is
            // refused when the touch is on an enabled control inside it, but one attached to the
            // control itself is not, as the loop ends at once. Disabled controls are passed over.
            for (View* v = touch->view().get(); v && v != recognizer.m_view;
                 v = v->superviewPointer()) {
                if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled()) {
                    return false;
                }
            }
        }
    }
    if (!recognizer.m_view->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    if (auto d = answering<GestureRecognizerDelegate::GestureRecognizerShouldBegin>(
            recognizer.delegate())) {
        if (!d->gestureRecognizerShouldBegin(recognizer)) {
            return false;
        }
    }
    for (const auto& other : sharingTouches(recognizer)) {
        // Whichever recogniser became active first keeps the touch, unless a delegate lets both
        // run.
        if (isActive(other->state()) && !recognizeTogether(recognizer, *other)) {
            return false;
        }
    }
    return true;
}

void Window::gestureDidBegin(GestureRecognizer& recognizer) {
    for (const auto& other : sharingTouches(recognizer)) {
        // Only rivals still waiting are failed; one already Began or Changed keeps its state.
        if (other->state() == GestureState::Possible && !recognizeTogether(recognizer, *other)) {
            other->m_state = GestureState::Failed;
        }
    }
    if (recognizer.cancelsTouchesInView()) {
        cancelViewTouches(recognizer.m_touches);
    }
}

void Window::cancelViewTouches(const std::vector<std::shared_ptr<Touch>>& touches) {
    const Event event(RunLoop::main().now(), m_touches);
    // Walks a copy, since the list passed in may be a recogniser's own and can change while views
    // handle the cancellation.
    for (const auto& touch : std::vector(touches)) {
        if (touch->m_cancelledForView || !touch->m_view) {
            continue;
        }
        // Set before the call, so a nested pass skips this touch and the view is told once even if
        // several recognisers begin on it.
        touch->m_cancelledForView = true;
        touch->m_view->touchesCancelled({touch}, event);
    }
}

// Keyboard focus and text.

bool Window::setFirstResponder(View* view, bool force) {
    auto old = m_firstResponder.lock();
    // Asking for the current responder again succeeds without any callbacks, as does clearing when
    // there is none.
    if (old.get() == view) {
        return true;
    }
    // With force set, the old responder is not asked and cannot refuse. Without it, a refusal
    // leaves everything as it was.
    if (old && !force && !old->shouldResignFirstResponder()) {
        return false;
    }
    // The new responder is held until its turn comes, in case the old one's callbacks let go.
    std::shared_ptr<View> next = view ? retain(view) : nullptr;
    // Emptied before the callback, so the old view finds no first responder while it resigns. The
    // new one is stored before its own callback in the same way.
    m_firstResponder.reset();
    if (old) {
        old->didResignFirstResponder();
    }
    if (next) {
        m_firstResponder = next;
        next->didBecomeFirstResponder();
    }
    markNeedsRender();
    // Moving between two fields keeps the keyboard up; it announces itself again.
    Keyboard::shared().firstResponderDidChange(old != nullptr, wantsTextInput());
    return true;
}

// Leaves the focus alone when the responder lies elsewhere; otherwise it is forced out without
// being asked.
void Window::resignFirstResponderIfInside(const View& view) {
    auto responder = m_firstResponder.lock();
    if (responder && responder->isDescendantOfView(view)) {
        setFirstResponder(nullptr, true);
    }
}

// Any live first responder counts, whatever kind of view it is. The pointer is weak, so a
// destroyed view reads as none.
bool Window::wantsTextInput() const {
    return m_firstResponder.lock() != nullptr;
}

// With no first responder the text is dropped, as marked text and keys are below.
void Window::sendText(const std::string& text) {
    if (auto responder = m_firstResponder.lock()) {
        responder->insertText(text);
    }
}

void Window::sendMarkedText(const std::string& text) {
    if (auto responder = m_firstResponder.lock()) {
        responder->setMarkedText(text);
    }
}

void Window::sendKey(Key key) {
    if (auto responder = m_firstResponder.lock()) {
        responder->keyPressed(key);
    }
}

void Window::sendMemoryWarning() {
    if (m_rootViewController) {
        m_rootViewController->receiveMemoryWarning();
    }
}

}  // namespace kit
