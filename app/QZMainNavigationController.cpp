/*
 * Adds a drag-back gesture to a navigation stack by keeping a picture of each screen that a push
 * covers. Pushing takes the picture before the new screen appears; popping drops it, and
 * trimScreenShots brings the list back in step with the stack. During a drag the controller's own
 * view slides right and uncovers the last picture, which lies under a black mask in a background
 * view behind it. Releasing the drag either finishes the slide and pops for real, or slides the
 * view back.
 */
#include "app/QZMainNavigationController.h"

#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"
#include "kit/views/Window.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

// Where the revealed screen's picture starts its slide towards 0.
constexpr double kStartX = -200;
constexpr double kReleaseDuration = 0.3;

// The shared instance; never destroyed.
std::shared_ptr<QZMainNavigationController>& sharedInstance() {
    static auto* instance = new std::shared_ptr<QZMainNavigationController>;
    return *instance;
}

// Left undestroyed like the instance it guards, so a call made while the program exits still finds
// a working mutex.
std::mutex& sharedInstanceMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

// A controller made here is not stored as the shared instance; only
// getInstanceWithRootViewController does that, and getInstance answers null until then.
std::shared_ptr<QZMainNavigationController> QZMainNavigationController::create(
    std::shared_ptr<kit::ViewController> root) {
    std::shared_ptr<QZMainNavigationController> self(new QZMainNavigationController);
    self->initWithRootViewController(std::move(root));
    return self;
}

std::shared_ptr<QZMainNavigationController> QZMainNavigationController::getInstance() {
    std::scoped_lock lock(sharedInstanceMutex());
    return sharedInstance();
}

std::shared_ptr<QZMainNavigationController>
QZMainNavigationController::getInstanceWithRootViewController(
    std::shared_ptr<kit::ViewController> root) {
    // The lock is held while the controller is built, so two threads cannot both create one.
    // Building must not call back into either getter, because std::mutex is not recursive.
    std::scoped_lock lock(sharedInstanceMutex());
    auto& instance = sharedInstance();
    // Once an instance exists, the root passed in is ignored.
    if (!instance) {
        instance = create(std::move(root));
    }
    return instance;
}

void QZMainNavigationController::viewDidLoad() {
    screenShotsList.clear();
    canDragBack = true;
    setNavigationBarHidden(true, false);
    setDelegate(kit::weak(this));
    auto pan = kit::PanGestureRecognizer::create();
    pan->addTarget(kit::weak(this), &QZMainNavigationController::paningGestureReceive);
    // As the recognizer's delegate, this controller can refuse a pan that starts away from the
    // left edge.
    pan->setDelegate(kit::weak(this));
    view()->addGestureRecognizer(std::move(pan));
    kit::NavigationController::viewDidLoad();
}

// Pushing and popping keep one picture per covered screen.

void QZMainNavigationController::pushViewController(std::shared_ptr<kit::ViewController> controller,
                                                    bool animated) {
    // Taken first: a controller whose view is not loaded yet starts its list here.
    auto shot = capture();
    // The picture of the screen about to be covered goes last, which is where a drag and a pop
    // look for it.
    screenShotsList.push_back(std::move(shot));
    kit::NavigationController::pushViewController(std::move(controller), animated);
    // A refused push (the screen is already on the stack) leaves its picture behind.
    trimScreenShots();
}

std::shared_ptr<kit::ViewController> QZMainNavigationController::popViewControllerAnimated(
    bool animated) {
    // Calling pop_back on an empty vector is undefined, and the list is empty when only the root
    // is showing.
    if (!screenShotsList.empty()) {
        screenShotsList.pop_back();
    }
    auto popped = kit::NavigationController::popViewControllerAnimated(animated);
    trimScreenShots();
    return popped;
}

std::vector<std::shared_ptr<kit::ViewController>>
QZMainNavigationController::popToRootViewControllerAnimated(bool animated) {
    // Several screens can leave at once here, so the pictures are cut to the new depth afterwards:
    // going from four screens to the root drops all three.
    auto popped = kit::NavigationController::popToRootViewControllerAnimated(animated);
    trimScreenShots();
    return popped;
}

std::vector<std::shared_ptr<kit::ViewController>> QZMainNavigationController::popToViewController(
    const kit::ViewController& controller, bool animated) {
    auto popped = kit::NavigationController::popToViewController(controller, animated);
    trimScreenShots();
    return popped;
}

void QZMainNavigationController::trimScreenShots() {
    // The bottom screen covers nothing, so n screens need n - 1 pictures. An empty stack is
    // handled apart because the unsigned size minus 1 would wrap to a huge number.
    const std::size_t covered = viewControllers().empty() ? 0 : viewControllers().size() - 1;
    // The list is only ever shortened; growing it would add null pictures. Three screens with
    // three pictures are cut back to two.
    if (screenShotsList.size() > covered) {
        screenShotsList.resize(covered);
    }
}

std::shared_ptr<kit::Image> QZMainNavigationController::capture() {
    const auto& v = view();
    return v->snapshot(kit::Screen::main().scale(), v->isOpaque());
}

// The drag.

void QZMainNavigationController::moveViewWithX(double x) {
    const kit::Rect screen = kit::Screen::main().bounds();
    // Dragging left of the starting point leaves the view at 0 instead of opening a gap on the
    // right.
    x = std::clamp(x, 0.0, screen.width());
    const auto& v = view();
    kit::Rect frame = v->frame();
    frame.origin.x = x;
    v->setFrame(frame);
    if (m_blackMask) {
        // The mask lightens as the view moves away: alpha 0.4 at x 0, 0.2 at 160 and 0 at 320.
        m_blackMask->setAlpha(0.4 - x / 800);
    }
    if (m_lastScreenShotView) {
        // The picture moves more slowly than the view, covering 200 points while the view crosses
        // the screen. On a 320-wide screen, x 160 puts it at -200 + 160 * 200 / 320 = -100, and x
        // 320 puts it at 0.
        const double travel = std::abs(static_cast<int>(kStartX));
        m_lastScreenShotView->setFrame(
            {kStartX + x * travel / screen.width(), 0, screen.width(), screen.height()});
    }
}

bool QZMainNavigationController::gestureRecognizerShouldBegin(
    kit::GestureRecognizer& gestureRecognizer) {
    return gestureRecognizer.locationInView(view().get()).x < kEdgeWidth;
}

void QZMainNavigationController::paningGestureReceive(kit::PanGestureRecognizer& recoginzer) {
    // With one screen on the stack there is nothing to go back to, and canDragBack lets a screen
    // switch the drag off.
    if (viewControllers().size() <= 1 || !canDragBack) {
        return;
    }
    const auto keyWindow = kit::Window::keyWindow();
    // Measured in the window because this view moves with the finger; a point in its own
    // coordinates would shift along with it and spoil the distance.
    const kit::Point touchPoint = recoginzer.locationInView(keyWindow.get());
    const auto& v = view();

    switch (recoginzer.state()) {
        case kit::GestureState::Began: {
            isMoving = true;
            m_startTouch = touchPoint;
            // The background and its mask are made on the first drag and reused later. They sit
            // directly below this view in its superview, so they show only where the view has
            // moved away.
            if (!backgroundView) {
                const kit::Rect frame{0, 0, v->frame().width(), v->frame().height()};
                backgroundView = kit::View::create(frame);
                if (auto superview = v->superview()) {
                    superview->insertSubviewBelow(backgroundView, *v);
                }
                m_blackMask = kit::View::create(frame);
                m_blackMask->setBackgroundColor(kit::Color::black());
                backgroundView->addSubview(m_blackMask);
            }
            backgroundView->setHidden(false);
            // The background outlives a drag, so the earlier drag's picture has to be taken out
            // before the new one goes in.
            if (m_lastScreenShotView) {
                m_lastScreenShotView->removeFromSuperview();
            }
            m_lastScreenShotView =
                kit::ImageView::create(screenShotsList.empty() ? nullptr : screenShotsList.back());
            kit::Rect frame = m_lastScreenShotView->frame();
            frame.origin.x = kStartX;
            m_lastScreenShotView->setFrame(frame);
            // Placed below the mask so that the mask darkens it.
            backgroundView->insertSubviewBelow(m_lastScreenShotView, *m_blackMask);
            break;
        }
        case kit::GestureState::Ended:
            // What counts is the distance from where the drag began, not the finger's place on the
            // screen; exactly kPopDistance still slides back.
            if (touchPoint.x - m_startTouch.x > kPopDistance) {
                kit::Animation::animate(
                    kReleaseDuration,
                    [this] { moveViewWithX(320); },
                    [self = kit::retain(this)](bool) {
                        // The slide has already shown the change, so the pop is not animated. The
                        // frame then returns to 0 because the same view now holds the revealed
                        // screen, which would otherwise stay off to the right.
                        static_cast<void>(self->popViewControllerAnimated(false));
                        const auto& moved = self->view();
                        kit::Rect frame = moved->frame();
                        frame.origin.x = 0;
                        moved->setFrame(frame);
                        self->isMoving = false;
                    });
            } else {
                kit::Animation::animate(
                    kReleaseDuration,
                    [this] { moveViewWithX(0); },
                    [self = kit::retain(this)](bool) {
                        // The background is hidden only once the view is back in place, so the
                        // picture stays visible during the return.
                        self->isMoving = false;
                        if (self->backgroundView) {
                            self->backgroundView->setHidden(true);
                        }
                    });
            }
            break;
        case kit::GestureState::Cancelled:
            kit::Animation::animate(
                kReleaseDuration,
                [this] { moveViewWithX(0); },
                [self = kit::retain(this)](bool) {
                    self->isMoving = false;
                    self->backgroundView->setHidden(true);
                });
            break;
        default:
            // Movement counts only after a Began has set the starting point: a drag from 10 to 170
            // moves the view to 160.
            if (isMoving) {
                moveViewWithX(touchPoint.x - m_startTouch.x);
            }
            break;
    }
}

void QZMainNavigationController::didShowViewController(kit::NavigationController&,
                                                       kit::ViewController&,
                                                       bool) {
    // Nothing: this controller never sits in a tab bar whose background it would hide.
}
