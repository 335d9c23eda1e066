/*
 * Gives a screen its basic views in two steps: loadView makes the content view, then viewDidLoad
 * lays the message panel over it. Errors go to that panel, and the remaining methods are defaults
 * for screens to override.
 */
#include "ui/QZBasicViewController.h"

#include "kit/graphics/Color.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"
#include "ui/BundleImage.h"
#include "ui/CustomMessageView.h"

std::shared_ptr<QZBasicViewController> QZBasicViewController::create() {
    return std::shared_ptr<QZBasicViewController>(new QZBasicViewController);
}

void QZBasicViewController::loadView() {
    // The base call comes first because view() is needed below as the parent.
    kit::ViewController::loadView();
    const kit::Screen& screen = kit::Screen::main();
    const kit::Rect app = screen.applicationFrame();
    // Before system version 7 the view itself begins below the status bar.
    const double top = screen.extendsUnderStatusBar() ? 20 : 0;
    view_basic = kit::View::create({0, top, app.width(), app.height()});
    view()->addSubview(view_basic);
}

void QZBasicViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    // Centred in the application frame's size, whatever the screen adds to view_basic.
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // On a 320 by 460 frame the panel lands at x 65, y 155. It is a sibling of view_basic added
    // after it, so views put into view_basic later stay beneath the panel.
    auto message =
        CustomMessageView::create({(app.width() - 190) / 2, (app.height() - 150) / 2, 190, 150});
    messageView_main = message;
    view()->addSubview(std::move(message));
}

void QZBasicViewController::addHomeBG() {
    view()->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/homeBG.png")));
}

void QZBasicViewController::addDetailBG() {
    view()->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
}

void QZBasicViewController::addPan() {
}

void QZBasicViewController::leftTouchDown(kit::Button&) {
}

void QZBasicViewController::showErrorWithString(const std::string& text) {
    // Before viewDidLoad, or once the panel has gone, the text is dropped silently.
    if (auto message = messageView_main.lock()) {
        message->showImageMessage(text, 3, CustomMessageView::kTypeError);
    }
}

bool QZBasicViewController::shouldRecognizeSimultaneouslyWithGestureRecognizer(
    kit::GestureRecognizer&, kit::GestureRecognizer&) {
    return true;
}
