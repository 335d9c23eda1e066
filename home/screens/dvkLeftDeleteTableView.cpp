/*
 * Turns a pan into an open or a closed row. gestureRecognizerShouldBegin picks the button,
 * paningGestureReceive drags row and button together, and the release hands over to slideTo, whose
 * completion settles the end state. m_indexPath_edit names the row from the start of the pan until
 * it has closed, and the moving code does nothing without it. Reloading, inserting and removing go
 * through closeAtOnce first, which also overtakes a slide still running. A tapped button reaches
 * the data source through commit.
 */
#include "home/screens/dvkLeftDeleteTableView.h"

#include "home/screens/dvkLeftDeleteTableViewCell.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/PanGestureRecognizer.h"
#include "ui/BundleImage.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kSlideDuration = 0.3;

[[nodiscard]] std::shared_ptr<kit::Image> stretchedCustomImage(const std::string& name) {
    auto image = bundleImage("images/custom/" + name + ".png");
    return image ? image->stretchable(10, 10) : nullptr;
}

[[nodiscard]] std::shared_ptr<kit::Button> actionButton(const std::string& title) {
    // Only the size lasts: each swipe moves the button to its row's right edge. Beside a 320-point
    // row opened to -73 it spans 247 to 310, which leaves a gap of 10.
    auto button = kit::Button::create({255, 4, 63, 46});
    button->setBackgroundImage(stretchedCustomImage("deleteButtonUp"));
    button->setBackgroundImage(stretchedCustomImage("deleteButtonDown"),
                               kit::ControlState::Highlighted);
    button->setTitle(title);
    button->setHidden(true);
    return button;
}

}  // namespace

std::shared_ptr<dvkLeftDeleteTableView> dvkLeftDeleteTableView::create(const kit::Rect& frame,
                                                                       kit::TableViewStyle style) {
    // The shared owner exists before initWithFrame runs, because that method takes weak references
    // to the view.
    std::shared_ptr<dvkLeftDeleteTableView> self(new dvkLeftDeleteTableView);
    self->initWithFrame(frame, style);
    return self;
}

std::shared_ptr<dvkLeftDeleteTableView> dvkLeftDeleteTableView::create(const kit::Rect& frame) {
    return create(frame, kit::TableViewStyle::Plain);
}

void dvkLeftDeleteTableView::initWithFrame(const kit::Rect& frame, kit::TableViewStyle) {
    kit::View::initWithFrame(frame);
    panGestureRecognizer_main = kit::PanGestureRecognizer::create();
    panGestureRecognizer_main->setDelegate(kit::weak(this));
    panGestureRecognizer_main->addTarget(kit::weak(this),
                                         &dvkLeftDeleteTableView::paningGestureReceive);
    addGestureRecognizer(panGestureRecognizer_main);

    // The table goes in before the two buttons, so they lie above it as its siblings and not
    // inside a cell.
    m_tableView_main =
        kit::TableView::create({0, 0, frame.width(), frame.height()}, kit::TableViewStyle::Plain);
    m_tableView_main->setBackgroundColor(kit::Color::clear());
    addSubview(m_tableView_main);

    button_delete = actionButton("删除");
    button_delete->addTarget(
        kit::weak(this), &dvkLeftDeleteTableView::deleteItem, kit::ControlEvent::TouchUpInside);
    addSubview(button_delete);
    button_edit = actionButton("完成");
    button_edit->addTarget(
        kit::weak(this), &dvkLeftDeleteTableView::downItem, kit::ControlEvent::TouchUpInside);
    addSubview(button_edit);
    // Keeps the pointer valid before the first swipe, since a reload already hides this button
    // through moveingBackEnd.
    button_usingDelete = button_edit;
}

void dvkLeftDeleteTableView::layoutSubviews() {
    // Only the table follows the bounds; the buttons keep the place the last swipe gave them.
    m_tableView_main->setFrame({0, 0, bounds().width(), bounds().height()});
}

void dvkLeftDeleteTableView::setTableViewDataSource(
    std::weak_ptr<kit::TableViewDataSource> dataSource) {
    m_tableView_main->setDataSource(std::move(dataSource));
}

void dvkLeftDeleteTableView::reloadAllData() {
    closeAtOnce();
    m_tableView_main->reloadData();
}

void dvkLeftDeleteTableView::removeCellWithRow(int row) {
    // The data source must have dropped the item by now, as the table checks the deletion against
    // it.
    closeAtOnce();
    // A change that no longer matches the data source reloads the table instead.
    (void)m_tableView_main->deleteRowsAtIndexPaths({kit::IndexPath::forRow(row, 0)},
                                                   kit::TableViewRowAnimation::None);
}

void dvkLeftDeleteTableView::addCellWithRow(int row) {
    // m_indexPath_edit is a position, not an item: with row 3 open, an insertion at row 2 would
    // leave it pointing at another item.
    closeAtOnce();
    (void)m_tableView_main->insertRowsAtIndexPaths({kit::IndexPath::forRow(row, 0)},
                                                   kit::TableViewRowAnimation::None);
}

void dvkLeftDeleteTableView::resetAllButton() {
    closeAtOnce();
}

// Touches and gestures.

bool dvkLeftDeleteTableView::gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) {
    const auto row =
        m_tableView_main->indexPathForRowAtPoint(recognizer.locationInView(m_tableView_main.get()));
    // Still set while a row slides shut, so a pan elsewhere in that time is refused as well and
    // merely restarts the closing.
    if (m_indexPath_edit) {
        if (row == m_indexPath_edit) {
            return true;
        }
        tapGestureReceive();
        return false;
    }
    const auto cell = std::dynamic_pointer_cast<dvkLeftDeleteTableViewCell>(
        row ? m_tableView_main->cellForRowAtIndexPath(*row) : nullptr);
    // Covers a touch below the last row as well as a cell of another class; neither can be swiped.
    if (!cell) {
        return false;
    }
    button_usingDelete = cell->bool_canDelete ? button_delete : button_edit;
    (cell->bool_canDelete ? button_edit : button_delete)->setHidden(true);
    return true;
}

bool dvkLeftDeleteTableView::shouldRecognizeSimultaneouslyWithGestureRecognizer(
    kit::GestureRecognizer&, kit::GestureRecognizer&) {
    return false;
}

void dvkLeftDeleteTableView::paningGestureReceive(kit::PanGestureRecognizer& recognizer) {
    const kit::Point touch = recognizer.locationInView(m_tableView_main.get());
    switch (recognizer.state()) {
        case kit::GestureState::Began: {
            // A slide still running belongs to the swipe this one replaces.
            ++m_generation;
            startTouch = touch;
            m_indexPath_edit = m_tableView_main->indexPathForRowAtPoint(touch);
            const auto cell = swipedCell();
            if (!cell) {
                moveingBackEnd();
                return;
            }
            button_usingDelete->setHidden(false);
            isMoving = true;
            const kit::Rect row = cell->frame();
            const kit::Rect button = button_usingDelete->frame();
            // The row's frame is in the table's scrolled content, the button's in this view, so
            // the scroll offset comes off: a row at y 108 with the table scrolled by 54 puts the
            // button at 108 + 4 - 54 = 58.
            button_usingDelete->setFrame({row.x() + row.width(),
                                          row.y() + 4 - m_tableView_main->contentOffset().y,
                                          button.width(),
                                          button.height()});
            break;
        }
        case kit::GestureState::Changed:
            if (isMoving) {
                // moveWidth is where the row rested before the swipe. An open row pulled 20 points
                // right gets 20 - 73 = -53; a closed one pulled 120 left gets -120, which
                // moveViewWithX holds at -93.
                moveViewWithX(touch.x - startTouch.x + moveWidth);
            }
            break;
        case kit::GestureState::Ended: {
            // A reload during the swipe has closed the row already.
            const auto cell = isMoving ? swipedCell() : nullptr;
            if (!cell) {
                return;
            }
            // An open row starts 33 points further left, so it closes after 20 points back too.
            const double d = cell->frame().x() + std::max(0.0, -40 - moveWidth);
            // A closed row let go at -30 has d = -30 and opens. An open row pulled back 25 points
            // is at -48, so d = -15 and it closes.
            if (d < -20) {
                slideTo(kOpenOffset, true);
            } else {
                slideTo(0, false);
            }
            break;
        }
        // An interrupted swipe closes the row even if it was open when the swipe began.
        case kit::GestureState::Cancelled:
            if (isMoving) {
                slideTo(0, false);
            }
            break;
        case kit::GestureState::Possible:
        case kit::GestureState::Failed:
            break;
    }
}

void dvkLeftDeleteTableView::moveViewWithX(double x) {
    const auto cell = swipedCell();
    if (!cell) {
        return;
    }
    const double offset = std::clamp(x, kMostOffset, 0.0);
    const kit::Rect row = cell->frame();
    cell->setFrame({offset, row.y(), row.width(), row.height()});
    const kit::Rect button = button_usingDelete->frame();
    button_usingDelete->setFrame(
        {offset + row.width(), button.y(), button.width(), button.height()});
}

void dvkLeftDeleteTableView::moveingGoEnd() {
    // The button's height on screen was worked out once, when the swipe began, so scrolling now
    // would part it from its row.
    m_tableView_main->setScrollEnabled(false);
    isMoving = false;
    moveWidth = kOpenOffset;
    button_usingDelete->setHidden(false);
}

void dvkLeftDeleteTableView::moveingBackEnd() {
    m_tableView_main->setScrollEnabled(true);
    isMoving = false;
    m_indexPath_edit.reset();
    moveWidth = 0;
    button_usingDelete->setHidden(true);
}

void dvkLeftDeleteTableView::tapGestureReceive() {
    if (m_indexPath_edit) {
        slideTo(0, false);
    }
}

// Actions.

void dvkLeftDeleteTableView::downItem(kit::Button&) {
    if (!m_indexPath_edit) {
        return;
    }
    // Copied because closing clears m_indexPath_edit. The slide starts before the commit, so a
    // data source that reloads or removes the row during the call overtakes it, and its completion
    // then changes nothing.
    const kit::IndexPath row = *m_indexPath_edit;
    slideTo(0, false);
    commit(kit::TableViewCellEditingStyle::None, row);
}

void dvkLeftDeleteTableView::deleteItem(kit::Button&) {
    if (!m_indexPath_edit) {
        return;
    }
    const kit::IndexPath row = *m_indexPath_edit;
    // Closes without a slide because the row is about to go. The data source is told next and has
    // to drop the item within that call, before the table deletes the row.
    closeAtOnce();
    commit(kit::TableViewCellEditingStyle::Delete, row);
    (void)m_tableView_main->deleteRowsAtIndexPaths({row}, kit::TableViewRowAnimation::None);
}

// Helpers.

std::shared_ptr<kit::TableViewCell> dvkLeftDeleteTableView::swipedCell() {
    // Null when no row is being swiped or the table has no cell for it, so callers check before
    // moving anything.
    return m_indexPath_edit ? m_tableView_main->cellForRowAtIndexPath(*m_indexPath_edit) : nullptr;
}

void dvkLeftDeleteTableView::slideTo(double x, bool endsOpen) {
    // The number is taken when the slide starts; a new swipe, slide or closeAtOnce raises the
    // counter, and this completion then finds a mismatch and leaves the newer state alone.
    const unsigned generation = ++m_generation;
    kit::Animation::animate(
        kSlideDuration,
        [self = kit::retain(this), x] { self->moveViewWithX(x); },
        [self = kit::retain(this), generation, endsOpen](bool) {
            if (generation != self->m_generation) {
                return;
            }
            if (endsOpen) {
                self->moveingGoEnd();
            } else {
                self->moveingBackEnd();
            }
        });
}

void dvkLeftDeleteTableView::closeAtOnce() {
    ++m_generation;
    // Has to come before moveingBackEnd, which forgets the row and would leave its cell shifted to
    // the left. With no row open it does nothing.
    moveViewWithX(0);
    moveingBackEnd();
}

void dvkLeftDeleteTableView::commit(kit::TableViewCellEditingStyle style,
                                    const kit::IndexPath& indexPath) {
    // The commit method is an optional interface, so a data source that lacks it is passed over.
    // It receives the inner table, not this view.
    if (auto d = kit::answering<kit::TableViewDataSource::CommitEditingStyle>(
            m_tableView_main->dataSource())) {
        d->commitEditingStyle(*m_tableView_main, style, indexPath);
    }
}
