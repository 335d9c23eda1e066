/*
 * Slides a panel of entries in from the right edge and reports the address of a tapped one. The
 * owner passes entries to resetWithArray, which reloads the table and shows the panel. showView
 * and hiddenView only set `bool_hidden` and leave the movement to changeView; a drag moves the
 * frame directly and ends through the same two methods. `tableView_main` is created in
 * viewDidLoad, so the view has to be loaded before entries are passed in.
 */
#include "cards/screens/QZDuplicateRightViewController.h"

#include "cards/QZBossElement.h"
#include "cards/screens/QZDuplicateRightTableViewCell.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "ui/BundleImage.h"

#include <cmath>
#include <utility>

namespace {

constexpr const char* kRowIdentifier = "QZDuplicateRightTableViewCell";

}  // namespace

std::shared_ptr<QZDuplicateRightViewController> QZDuplicateRightViewController::create() {
    return std::shared_ptr<QZDuplicateRightViewController>(new QZDuplicateRightViewController);
}

void QZDuplicateRightViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double width = app.width();
    const double height = app.height();
    // Starts just beyond the right edge, in step with `bool_hidden` being true at first, so the
    // first showView has the full 156 points to travel.
    view()->setFrame({width, kTop, kWidth, height - kTop});
    view()->setBackgroundColor(kit::Color::clear());

    // Begins 4 points in, which leaves the panel's left edge to the shadow image.
    auto background = kit::View::create({4, 0, width, height});
    background->setBackgroundColor(kit::Color::fromRGB255(224, 141, 8).withAlpha(0.9));
    view()->addSubview(std::move(background));
    auto shadow = kit::ImageView::create(kit::Rect{0, 0, 4, height});
    auto image = bundleImage("images/detail/rightShadow.png");
    // Without the image the shadow view stays empty and the panel still works.
    shadow->setImage(image ? image->stretchable(2, 4) : nullptr);
    view()->addSubview(std::move(shadow));
    addTableView();
    addPanGestureToView();
}

void QZDuplicateRightViewController::addTableView() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    tableView_main = kit::TableView::create({4, 0, app.width(), app.height() - kTop});
    tableView_main->setBackgroundColor(kit::Color::clear());
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    // The row cell's 44-point label plus its 1-point line.
    tableView_main->setRowHeight(45);
    // Weak links: this controller owns the table, and a strong link back would keep both alive for
    // good.
    tableView_main->setDataSource(kit::weak(this));
    tableView_main->setDelegate(kit::weak(this));
    view()->addSubview(tableView_main);
}

void QZDuplicateRightViewController::addPanGestureToView() {
    auto pan = kit::PanGestureRecognizer::create();
    pan->setDelegate(kit::weak(this));
    pan->addTarget(kit::weak(this), &QZDuplicateRightViewController::gestureRecognizerDidPan);
    view()->addGestureRecognizer(std::move(pan));
}

void QZDuplicateRightViewController::showView() {
    bool_hidden = false;
    changeView();
}

void QZDuplicateRightViewController::hiddenView() {
    bool_hidden = true;
    changeView();
}

void QZDuplicateRightViewController::changeView() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // With a frame 320 points wide, the panel is hidden at x 320 and shown at x 164.
    const double x = bool_hidden ? app.width() : app.width() - kWidth;
    const kit::Rect target{x, kTop, kWidth, app.height() - kTop};
    const auto& panel = view();
    // Measured from where the panel is now, so the speed stays the same after a partial drag: 156
    // points take 0.312 seconds, 50 points take 0.1.
    const double distance = std::abs(panel->frame().x() - x);
    if (distance == 0) {
        return;
    }
    // The first block holds the panel's view, while the completion holds the controller only
    // weakly, so a slide does not prolong the controller's life.
    kit::Animation::animate(
        distance / kSpeed,
        [panel, target] { panel->setFrame(target); },
        [weak = kit::weak(this)](bool) {
            if (auto self = weak.lock()) {
                self->bool_animationLock = false;
            }
        });
}

void QZDuplicateRightViewController::resetWithArray(
    std::vector<std::shared_ptr<QZBossElement>> array) {
    array_main = std::move(array);
    // The entries must be stored by now, because the reload takes its row count and cells from
    // `array_main`.
    tableView_main->reloadData();
    showView();
}

void QZDuplicateRightViewController::gestureRecognizerDidPan(
    kit::PanGestureRecognizer& recognizer) {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // Measured in the superview, which stays still while the panel follows the finger.
    const double drag = recognizer.translationInView(view()->superview().get()).x;
    switch (recognizer.state()) {
        case kit::GestureState::Began:
        case kit::GestureState::Changed:
            // Leftward drags are ignored, so the panel is never pulled past its open place.
            if (drag > 0) {
                kit::Rect frame = view()->frame();
                // Added to the open position and not to the current frame, so repeated events do
                // not pile up: at width 320 a drag of 20 puts the panel at x 184, however many
                // events led there.
                frame.origin.x = app.width() - kWidth + drag;
                view()->setFrame(frame);
            }
            break;
        case kit::GestureState::Ended:
        case kit::GestureState::Cancelled:
            // A drag of exactly 30 still slides back in. showView also brings home a panel left
            // part of the way out by a drag that turned back to the left.
            if (drag > kHideDistance) {
                hiddenView();
            } else {
                showView();
            }
            break;
        default:
            break;
    }
}

int QZDuplicateRightViewController::numberOfRowsInSection(kit::TableView&, int) {
    return int(array_main.size());
}

std::shared_ptr<kit::TableViewCell> QZDuplicateRightViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(array_main.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZDuplicateRightTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZDuplicateRightTableViewCell::create(kRowIdentifier);
    }
    cell->resetWithElement(*array_main[std::size_t(indexPath.row)]);
    return cell;
}

void QZDuplicateRightViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                             const kit::IndexPath& indexPath) {
    // Done before the checks, so the highlight also goes from a row that has no address.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(array_main.size())) {
        return;
    }
    // A copy, so the text stays valid even if the delegate replaces the entries during the call.
    const std::string url = array_main[std::size_t(indexPath.row)]->string_url;
    if (url.empty()) {
        return;
    }
    // The method is optional, so a delegate that does not implement it, or is gone, is passed
    // over.
    if (auto answer =
            kit::answering<QZDuplicateRightViewControllerDelegate::TouchWithString>(delegate)) {
        answer->touchWithString(url);
    }
}

bool QZDuplicateRightViewController::shouldReceiveTouch(kit::GestureRecognizer&,
                                                        kit::Touch& touch) {
    // Measured in the panel's own coordinates, so the grip moves along with the panel. Touches
    // farther right are left to the table for scrolling and taps.
    return touch.locationInView(view().get()).x <= kGripWidth;
}

bool QZDuplicateRightViewController::shouldRecognizeSimultaneouslyWithGestureRecognizer(
    kit::GestureRecognizer&, kit::GestureRecognizer&) {
    // The pan does not ask to run beside another recognizer, such as the table's own scrolling.
    return false;
}
