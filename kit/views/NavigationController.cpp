/*
 * Keeps a stack of screens and shows the top one beneath a title bar in a container view. Push and
 * pop change the stack first, then hand the old and new screens to transition, which places the
 * views, opens the appearance calls and either finishes at once or starts a slide.
 * finishTransition settles the frames, removes the old view, clears the parents of popped screens
 * and closes the appearance calls. At most one transition is pending, and starting another
 * finishes it first. Until the view is loaded, only the stack and parent links change.
 */
#include "kit/views/NavigationController.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/Animation.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/View.h"

#include <algorithm>

namespace kit {

namespace {

// The controller's view. It refuses touches while a slide runs, so the view's own interaction
// switch stays its owner's: a container that turns touches off while a slide runs keeps them off.
class ContainerView final : public View {
public:
    static std::shared_ptr<ContainerView> create(const Rect& frame) {
        std::shared_ptr<ContainerView> self(new ContainerView);
        self->initWithFrame(frame);
        return self;
    }
    void setSliding(bool sliding) { m_sliding = sliding; }
    std::shared_ptr<View> hitTest(Point point, const Event* event) override {
        // Returning null here shuts off the whole subtree, the bar as well as both screens.
        return m_sliding ? nullptr : View::hitTest(point, event);
    }

private:
    ContainerView() = default;
    bool m_sliding = false;
};

void setSliding(View& container, bool sliding) {
    // A container view of another type is left alone, without an error.
    if (auto* c = dynamic_cast<ContainerView*>(&container)) {
        c->setSliding(sliding);
    }
}

}  // namespace

// What finishTransition needs to know about a change that transition began. It holds both screens
// strongly, so they outlive the slide even if their owners let go.
struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool animated = false;
    bool appearance = false;
    // Popped screens kept until the slide is over.
    std::vector<std::shared_ptr<ViewController>> removed;
    // Tells this slide from later ones when its completion runs.
    std::uint64_t number = 0;
};

std::shared_ptr<NavigationController> NavigationController::create(
    std::shared_ptr<ViewController> root) {
    std::shared_ptr<NavigationController> self(new NavigationController);
    self->initWithRootViewController(std::move(root));
    return self;
}

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

void NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    // Only fills the stack. The root's view is not asked for until this controller's own view
    // loads.
    if (root) {
        adopt(*root);
        m_stack.push_back(std::move(root));
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

void NavigationController::adopt(ViewController& controller) {
    // The link made here is undone when the screen is popped: at once if no view is loaded,
    // otherwise in finishTransition.
    controller.m_parent = std::static_pointer_cast<ViewController>(retain(this));
}

// The view.

void NavigationController::loadView() {
    // The container has to be set first: layoutBar and childFrame read its bounds and fall back to
    // zero sizes without it.
    setView(ContainerView::create(defaultViewFrame()));
    const auto& container = view();
    m_bar = View::create();
    m_bar->setBackgroundColor(Color::grey(0.97));
    m_barTitle = Label::create();
    m_barTitle->setFont(Font::boldSystemFont(17));
    m_barTitle->setTextAlignment(TextAlignment::Center);
    m_bar->addSubview(m_barTitle);
    m_bar->setHidden(m_barHidden);
    container->addSubview(m_bar);
    layoutBar();
    if (auto top = topViewController()) {
        top->view()->setFrame(childFrame());
        // Index 0 puts the screen behind the bar, which was added before it.
        container->insertSubview(top->view(), 0);
    }
}

Rect NavigationController::childFrame() const {
    const Rect b = isViewLoaded() ? m_view->bounds() : Rect{};
    if (m_barHidden) {
        return b;
    }
    const double top =
        (Screen::main().extendsUnderStatusBar() ? StatusBar::kHeight : 0) + kBarHeight;
    // If bar and status bar came to 64 together, bounds of 320 by 480 would leave 320 by 416 at y
    // 64. Bounds shorter than the bars give height 0, not a negative one.
    return {b.x(), b.y() + top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::layoutBar() {
    // The title or the hidden flag can change before loadView has made the bar; loadView then lays
    // it out with the values of that time.
    if (!m_bar) {
        return;
    }
    const double statusBar = Screen::main().extendsUnderStatusBar() ? StatusBar::kHeight : 0;
    const double width = isViewLoaded() ? m_view->bounds().width() : 0;
    m_bar->setFrame({0, 0, width, statusBar + kBarHeight});
    // Keeps 60 points free on both sides so that the title stays centred: a width of 320 leaves
    // 200, and below 120 it is 0.
    m_barTitle->setFrame({60, statusBar, std::max(0.0, width - 120), kBarHeight});
    auto top = topViewController();
    m_barTitle->setText(top ? top->title() : "");
    m_bar->setHidden(m_barHidden);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    m_barHidden = hidden;
    if (!isViewLoaded()) {
        return;
    }
    layoutBar();
    if (auto top = topViewController(); top && top->isViewLoaded()) {
        // Showing or hiding the bar changes the room beneath it, so the top screen is fitted
        // again.
        top->view()->setFrame(childFrame());
    }
}

void NavigationController::titleDidChange() {
    layoutBar();
}

// Pushing and popping.

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    KIT_DCHECK(RunLoop::isMainThread());
    KIT_CHECK(controller);
    // A screen can be on the stack only once; pushing it again leaves the order as it is.
    if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        return;
    }
    auto from = topViewController();
    adopt(*controller);
    m_stack.push_back(controller);
    transition(std::move(from), std::move(controller), true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    KIT_DCHECK(RunLoop::isMainThread());
    // The root cannot be popped; null tells the caller that nothing changed.
    if (m_stack.size() < 2) {
        return nullptr;
    }
    // Copied before pop_back, which drops the stack's own reference.
    auto from = m_stack.back();
    m_stack.pop_back();
    transition(from, m_stack.back(), false, animated, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (m_stack.empty()) {
        return {};
    }
    return popToViewController(*m_stack.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController& controller, bool animated) {
    KIT_DCHECK(RunLoop::isMainThread());
    const auto it = std::find_if(
        m_stack.begin(), m_stack.end(), [&](const auto& c) { return c.get() == &controller; });
    // Nothing to pop when the target is not on the stack or is already on top.
    if (it == m_stack.end() || it + 1 == m_stack.end()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    // With A, B, C, D on the stack, popping to B returns C and D and slides from D straight to B.
    // C gets no appearance calls from here but still loses its parent at the end.
    transition(popped.back(), m_stack.back(), false, animated, popped);
    return popped;
}

void NavigationController::transition(std::shared_ptr<ViewController> from,
                                      std::shared_ptr<ViewController> to,
                                      bool push,
                                      bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    // A slide still running is settled first, so its appearance calls are closed before new ones
    // open and the views start from their resting places.
    finishTransition();
    if (!isViewLoaded()) {
        // Nothing is on screen: the stack alone changes; the view shows the top when it loads.
        for (const auto& c : removed) {
            c->m_parent.reset();
        }
        return;
    }
    const auto& container = view();
    const bool onScreen = isVisible() || m_appearance == Appearance::Appearing;
    // A slide needs something to leave and someone to see it; otherwise the change is immediate,
    // and the delegate is told it is not animated.
    animated = animated && onScreen && from != nullptr;

    auto t = std::make_unique<Transition>();
    t->from = from;
    t->to = to;
    t->animated = animated;
    t->appearance = onScreen;
    t->removed = std::move(removed);
    t->number = ++m_transitionCount;

    const auto& toView = to->view();
    const Rect frame = childFrame();
    toView->setFrame(frame);
    if (onScreen) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    if (auto d = answering<NavigationControllerDelegate::WillShowViewController>(m_delegate)) {
        d->willShowViewController(*this, *to, animated);
    }
    // A pushed screen covers the old one, while a popped one uncovers the screen below. Placing
    // the new view next to the old one also keeps it behind the bar; without an old view, index 0
    // does so.
    if (from && from->isViewLoaded() && from->view()->superviewPointer() == container.get()) {
        if (push) {
            container->insertSubviewAbove(toView, *from->view());
        } else {
            container->insertSubviewBelow(toView, *from->view());
        }
    } else {
        container->insertSubview(toView, 0);
    }
    // The stack has already changed, so the bar takes the new top's title before the slide starts.
    layoutBar();
    m_transition = std::move(t);
    if (!animated) {
        finishTransition();
        return;
    }
    // The slide: the new screen comes in from one side while the old one leaves by the other.
    const double width = frame.width();
    const auto& fromView = from->view();
    // With a width of 320, a push brings the new view from x 320 to 0 while the old one goes to
    // -320; a pop swaps the signs.
    toView->setFrame(frame.offset(push ? width : -width, 0));
    setSliding(*container, true);
    const std::uint64_t number = m_transition->number;
    Animation::animate(
        kTransitionDuration,
        0,
        AnimationCurve::EaseInOut,
        [&] {
            toView->setFrame(frame);
            fromView->setFrame(frame.offset(push ? -width : width, 0));
        },
        [weak = weak(this), number](bool) {
            auto self = weak.lock();
            // A slide cut short by another push or pop may still report its end. The number keeps
            // that late call from finishing the newer transition.
            if (self && self->m_transition && self->m_transition->number == number) {
                self->finishTransition();
            }
        });
}

// Reached from the start of the next transition, directly for an unanimated change, or from the
// slide's completion. With nothing pending it does nothing.
void NavigationController::finishTransition() {
    if (!m_transition) {
        return;
    }
    // Taken out of the member first, so a call that comes back in from a callback below finds
    // nothing pending and can start a transition of its own.
    auto t = std::move(m_transition);
    if (isViewLoaded()) {
        setSliding(*view(), false);
    }
    if (t->from && t->from->isViewLoaded()) {
        const auto& fromView = t->from->view();
        // Puts the old view back at its resting frame before removal, as the slide left it off to
        // one side. Animation is held off so that this is not itself animated.
        Animation::performWithoutAnimation([&] { fromView->setFrame(childFrame()); });
        fromView->removeFromSuperview();
    }
    if (t->to->isViewLoaded()) {
        Animation::performWithoutAnimation([&] { t->to->view()->setFrame(childFrame()); });
    }
    // Popped screens keep their parent until this point, so they can still reach it during the
    // slide.
    for (const auto& c : t->removed) {
        c->m_parent.reset();
    }
    // Closes only what transition opened; a change made off screen opened no appearance calls.
    if (t->appearance) {
        if (t->from) {
            t->from->endAppearanceTransition();
        }
        t->to->endAppearanceTransition();
    }
    // Told last, when frames, parents and appearance are settled.
    if (auto d = answering<NavigationControllerDelegate::DidShowViewController>(m_delegate)) {
        d->didShowViewController(*this, *t->to, t->animated);
    }
}

// Appearance goes on to the top screen.

void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController()) {
        // Opens the top screen's transition; viewDidAppear closes it. The pair for disappearing
        // works the same way.
        top->beginAppearanceTransition(true, animated);
    }
}

void NavigationController::viewDidAppear(bool) {
    if (auto top = topViewController()) {
        top->endAppearanceTransition();
    }
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) {
        top->beginAppearanceTransition(false, animated);
    }
}

void NavigationController::viewDidDisappear(bool) {
    if (auto top = topViewController()) {
        top->endAppearanceTransition();
    }
}

void NavigationController::didReceiveMemoryWarning() {
    // Walks a copy, since a screen's handler may push or pop and so disturb the stack during the
    // loop. The copy also keeps the screens alive until the loop ends.
    for (const auto& c : std::vector(m_stack)) {
        c->receiveMemoryWarning();
    }
}

}  // namespace kit
