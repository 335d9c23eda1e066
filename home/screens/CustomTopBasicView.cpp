/*
 * Builds a panel with a table and a bottom bar, and slides it between a closed and an open height.
 * Setup calls the virtual resetData before addViews, because the first frames are computed from
 * the heights. The button, the swipe and the show and hide calls write bool_show first and then
 * run showAnimation, which reads it to pick the target frames, curve and arrow picture. The
 * delegate hears of a move before it starts, and showResultIfClose runs once it is over.
 */
#include "home/screens/CustomTopBasicView.h"

#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/SwipeGestureRecognizer.h"

#include <utility>

std::shared_ptr<CustomTopBasicView> CustomTopBasicView::create(const kit::Rect& frame) {
    std::shared_ptr<CustomTopBasicView> self(new CustomTopBasicView);
    // Setup waits until the object is fully constructed and owned: virtual calls then reach a
    // subclass's overrides, and addViews can hand out weak references to the panel.
    self->initWithFrame(frame);
    return self;
}

void CustomTopBasicView::initWithFrame(const kit::Rect& frame) {
    kit::View::initWithFrame(frame);
    resetData();
    addViews();
}

void CustomTopBasicView::resetData() {
    bool_show = false;
    setClipsToBounds(true);
    index_all = 0;
    f_bigHeight = 0;
    f_smallHeight = 0;
    f_buttonHeight = 0;
    f_allSmallHeight = 0;
    f_allBigHeight = 0;
}

void CustomTopBasicView::addViews() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double width = app.width();

    // The picture is as tall as the screen area and hangs by its bottom edge at the table's end.
    // With heights 251 and 460 it starts at -209, and clipping hides what sticks out above.
    imageview_bg =
        kit::ImageView::create(kit::Rect{0, f_smallHeight - app.height(), 320, app.height()});
    addSubview(imageview_bg);

    auto table = dvkLeftDeleteTableView::create({0, 0, width, f_smallHeight});
    m_dvkLeftDeleteTableView_main = table;
    addSubview(std::move(table));

    // Bottom-aligned in the closed panel: 256 high with a 45-point bar puts the bar at 211.
    view_bottom = kit::View::create({0, f_allSmallHeight - f_buttonHeight, width, f_buttonHeight});
    addSubview(view_bottom);
    button_control = kit::Button::create({0, 0, width, f_buttonHeight});
    button_control->addTarget(
        kit::weak(this), &CustomTopBasicView::touchdown, kit::ControlEvent::TouchDown);
    button_control->addTarget(
        kit::weak(this), &CustomTopBasicView::touchUpWithButton, kit::ControlEvent::TouchUpInside);
    swipeGestureRecognizer = kit::SwipeGestureRecognizer::create();
    swipeGestureRecognizer->setDirection(kit::SwipeDirection::Down);
    swipeGestureRecognizer->addTarget(kit::weak(this), &CustomTopBasicView::switchJump);
    button_control->addGestureRecognizer(swipeGestureRecognizer);
    view_bottom->addSubview(button_control);
    imageview_arrow = kit::ImageView::create(kit::Rect{143, 0, 35, 35});
    view_bottom->addSubview(imageview_arrow);
}

void CustomTopBasicView::touchUpWithButton(kit::Button&) {
    bool_show = !bool_show;
    showAnimation(true, kSwitchDuration);
}

void CustomTopBasicView::touchdown(kit::Button&) {
    // The flag still holds the old state here, since it flips on release. The move that follows
    // puts the unpressed picture back.
    imageview_arrow->setImage(bool_show ? imageBigDown : imageSmallDown);
}

void CustomTopBasicView::switchJump(kit::SwipeGestureRecognizer& recognizer) {
    if (recognizer.state() == kit::GestureState::Ended && !bool_show) {
        touchUpWithButton(*button_control);
    }
}

void CustomTopBasicView::showAnimation(bool animated, double time) {
    const auto table = dvkLeftDeleteTableView_main();
    // Told before a frame changes, so the owner can start its own animation alongside. Without a
    // table there is nothing to pass, and the call is skipped.
    if (auto d = kit::answering<CustomTopBasicViewDelegate::WillScrollWithTableWith>(m_delegate);
        d && table) {
        d->willScrollWithTableWith(*table);
    }
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double width = app.width();
    const double height = app.height();
    const double panelHeight = bool_show ? f_allBigHeight : f_allSmallHeight;
    const double tableHeight = bool_show ? f_bigHeight : f_smallHeight;
    // An unanimated move takes the same route with a duration of 0, so the completion is still
    // passed along. The captured self keeps the panel alive until then, and the completion reads
    // bool_show afresh, so it reports the state held at that moment.
    kit::Animation::animate(
        animated ? time : 0,
        0,
        bool_show ? kit::AnimationCurve::EaseIn : kit::AnimationCurve::EaseOut,
        [self = kit::retain(this), table, width, height, panelHeight, tableHeight] {
            self->view_bottom->setFrame(
                {0, panelHeight - self->f_buttonHeight, width, self->f_buttonHeight});
            if (table) {
                const kit::Rect frame = table->frame();
                table->setFrame({frame.x(), frame.y(), width, tableHeight});
                // Inside the block, so the table inside follows the same animation.
                table->layoutIfNeeded();
            }
            const kit::Rect frame = self->frame();
            self->setFrame({frame.x(), frame.y(), width, panelHeight});
            // The picture's bottom edge follows the table's.
            self->imageview_bg->setFrame({0, tableHeight - height, 320, height});
            self->imageview_arrow->setImage(self->bool_show ? self->imageBigUp
                                                            : self->imageSmallUp);
        },
        [self = kit::retain(this)](bool) { self->showResultIfClose(!self->bool_show); });
}

void CustomTopBasicView::showResultIfClose(bool) {
}

void CustomTopBasicView::showTableView() {
    // Sets the state instead of flipping it, so calling this on an open panel keeps it open,
    // though the move and the delegate call still run.
    bool_show = true;
    showAnimation(true, 0.5);
}

void CustomTopBasicView::hiddenTableView() {
    bool_show = false;
    showAnimation(true, 0.5);
}

void CustomTopBasicView::setDelegate(std::weak_ptr<CustomTopBasicViewDelegate> delegate) {
    m_delegate = std::move(delegate);
}
