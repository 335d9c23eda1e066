/*
 * Turns a held touch into a stream of calls to its owner. A touch-down reports the start, swaps
 * the pictures and starts a repeating timer, whose ticks call the held action. Release,
 * cancellation and leaving the window all end in endCycle, which swaps the pictures back and stops
 * the timer.
 */
#include "cards/screens/CustomTouchButton.h"

#include "kit/base/Object.h"
#include "kit/views/ImageView.h"

namespace {

// Seconds between two calls of sel_touchIn.
constexpr double kTick = 0.1;
constexpr double kPictureSize = 30;

}  // namespace

std::shared_ptr<CustomTouchButton> CustomTouchButton::create(const kit::Rect& frame) {
    std::shared_ptr<CustomTouchButton> self(new CustomTouchButton);
    self->initWithFrame(frame);
    return self;
}

CustomTouchButton::~CustomTouchButton() {
    m_time_event.cancel();
}

void CustomTouchButton::initWithFrame(const kit::Rect& frame) {
    kit::View::initWithFrame(frame);
    addViews();
}

void CustomTouchButton::addViews() {
    // Centred in the bounds as they are now: a width of 50 puts the picture at x = 10. Both
    // pictures share this place, and one of them is hidden at a time.
    const kit::Rect picture{(bounds().width() - kPictureSize) / 2,
                            (bounds().height() - kPictureSize) / 2,
                            kPictureSize,
                            kPictureSize};
    m_imageview_touchUp = kit::ImageView::create(picture);
    addSubview(m_imageview_touchUp);
    m_imageview_touDown = kit::ImageView::create(picture);
    m_imageview_touDown->setHidden(true);
    addSubview(m_imageview_touDown);
}

void CustomTouchButton::touchesBegan(const Touches&, const kit::Event&) {
    if (sel_touchOn) {
        sel_touchOn(*this);
    }
    startCycle();
}

void CustomTouchButton::startCycle() {
    m_imageview_touDown->setHidden(false);
    m_imageview_touchUp->setHidden(true);
    m_time_event = kit::RunLoop::main().scheduleRepeating(kTick, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->timerFireMethod();
        }
    });
}

void CustomTouchButton::timerFireMethod() {
    if (sel_touchIn) {
        sel_touchIn(*this);
    } else {
        // With no held action there is nothing to repeat, so the first tick ends the timer.
        m_time_event.cancel();
    }
}

void CustomTouchButton::touchesEnded(const Touches&, const kit::Event&) {
    // Called while the timer is still active; a cancelled touch skips this action and only ends
    // the cycle.
    if (sel_touchUpInside) {
        sel_touchUpInside(*this);
    }
    endCycle();
}

void CustomTouchButton::touchesCancelled(const Touches&, const kit::Event&) {
    endCycle();
}

// May also run when nothing is held, as when an idle button leaves its window.
void CustomTouchButton::endCycle() {
    m_imageview_touchUp->setHidden(false);
    m_imageview_touDown->setHidden(true);
    m_time_event.cancel();
}

void CustomTouchButton::willMoveToWindow(kit::Window* newWindow) {
    kit::View::willMoveToWindow(newWindow);
    // A held button whose screen goes away would otherwise keep stepping out of sight.
    if (newWindow == nullptr) {
        endCycle();
    }
}
