/*
 * Shows a long list of heroes in reused cells, with a swipe that uncovers a delete button. The
 * vector of hero numbers is the model: the data source reads it by row, and a delete changes it
 * before the table is told. A sideways drag passes gestureRecognizerShouldBegin, then swipeReceive
 * moves the cell and decides on release whether it stays open. The open row is remembered by index
 * path rather than by cell, so it has to be cleared whenever rows shift or the row closes.
 */
#include "tools/gallery/GalleryTableScreen.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Screen.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryTableCell.h"

#include <array>
#include <cmath>
#include <string>

namespace gallery {

namespace {

constexpr double kHeaderHeight = 64;

// A hero's number modulo this count picks both name and portrait, so viewDidLoad must supply at
// least as many colours as there are names here.
constexpr std::array<const char*, 5> kHeroNames = {
    "赤焰剑士", "寒冰法师", "疾风射手", "圣光牧师", "暗影刺客"};

// A round portrait in the hero's colour, drawn once and shared by every row.
std::shared_ptr<kit::Image> portraitImage(const kit::Color& color) {
    // Drawn at 44 by 44, the size of the cell's image view, and at the screen's scale.
    auto context = kit::DrawingContext::create({44, 44}, false, kit::Screen::main().scale());
    if (!context) {
        return nullptr;
    }
    context->fillRoundedRect({0, 0, 44, 44}, 8, color);
    context->fillEllipse({12, 8, 20, 20}, kit::Color::grey(1, 0.85));
    context->fillRoundedRect({8, 30, 28, 10}, 5, kit::Color::grey(1, 0.85));
    return context->makeImage();
}

}  // namespace

std::shared_ptr<GalleryTableScreen> GalleryTableScreen::create() {
    return std::shared_ptr<GalleryTableScreen>(new GalleryTableScreen);
}

void GalleryTableScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    root->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));

    // Numbers start at 1, so row 0 shows hero 1. The list is filled before the count is shown and
    // before the table gets its data source, since both read it.
    for (int i = 1; i <= kRowCount; ++i) {
        m_heroes.push_back(i);
    }
    for (const auto& color : {kit::Color::fromRGB255(214, 69, 65),
                              kit::Color::fromRGB255(52, 120, 198),
                              kit::Color::fromRGB255(46, 160, 90),
                              kit::Color::fromRGB255(230, 170, 30),
                              kit::Color::fromRGB255(120, 70, 170)}) {
        // A portrait that could not be drawn is still added as null, which keeps the later ones at
        // the index that matches their name.
        m_portraits.push_back(portraitImage(color));
    }

    auto title = kit::Label::create({0, 22, width, 24});
    title->setText("英雄列表");
    title->setFont(kit::Font::boldSystemFont(18));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);
    m_status = kit::Label::create({70, 44, width - 140, 18});
    m_status->setFont(kit::Font::systemFont(12));
    m_status->setTextColor(kit::Color::grey(0.8));
    m_status->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(m_status);
    updateCount();

    auto back = makeButton("返回", {8, 26, 56, 32});
    back->addTarget(
        kit::weak(this), &GalleryTableScreen::backTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(back);

    // The swipe sits on the table's container: the table's own pan takes vertical drags, and
    // this one takes the sideways drags that the table cannot scroll.
    m_container = kit::View::create({0, kHeaderHeight, width, height - kHeaderHeight});
    m_swipe = kit::PanGestureRecognizer::create();
    m_swipe->setMaximumNumberOfTouches(1);
    m_swipe->setDelegate(kit::weak(this));
    m_swipe->addTarget(kit::weak(this), &GalleryTableScreen::swipeReceive);
    m_container->addGestureRecognizer(m_swipe);
    root->addSubview(m_container);

    // Uses the container's bounds, not its frame: the container already starts below the header,
    // and its frame would push the table down a second time.
    m_table = kit::TableView::create(m_container->bounds());
    m_table->setBackgroundColor(kit::Color::white());
    m_table->setRowHeight(GalleryTableCell::kHeight);
    m_table->setDataSource(kit::weak(this));
    m_table->setDelegate(kit::weak(this));
    m_container->addSubview(m_table);
}

// Touches and gestures.

bool GalleryTableScreen::gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    // This screen is the delegate of the sideways pan only, so other kinds of recognizer are
    // refused.
    if (!pan) {
        return false;
    }
    // A drag that is more vertical than sideways is the table's to scroll.
    const kit::Point moved = pan->translationInView(m_container.get());
    // A tie goes to the table: a move of (10, 10) is refused, while (-12, 5) starts the swipe.
    if (std::abs(moved.x) <= std::abs(moved.y)) {
        return false;
    }
    // Measured in the table's own coordinates. The swipe is also refused where there is no row, or
    // no cell of the expected type.
    const auto row = m_table->indexPathForRowAtPoint(pan->locationInView(m_table.get()));
    return row && cellAt(*row);
}

void GalleryTableScreen::swipeReceive(kit::PanGestureRecognizer& recognizer) {
    switch (recognizer.state()) {
        case kit::GestureState::Began: {
            // The row is fixed when the drag begins, so a finger that strays over a neighbour
            // keeps moving the first row.
            m_swipedRow = m_table->indexPathForRowAtPoint(recognizer.locationInView(m_table.get()));
            // Closes another open row first, so that only one is open. If the drag starts on the
            // open row itself, that row stays as it is and its offset becomes the starting point
            // below.
            if (m_openRow && m_openRow != m_swipedRow) {
                closeOpenRow();
            }
            const auto cell = m_swipedRow ? cellAt(*m_swipedRow) : nullptr;
            m_swipeStartOffset = cell ? cell->revealOffset() : 0;
            break;
        }
        case kit::GestureState::Changed:
            if (const auto cell = m_swipedRow ? cellAt(*m_swipedRow) : nullptr) {
                // A leftward drag has a negative x, hence the subtraction: from closed, x = -50
                // gives an offset of 50; from open at 80, x = 30 also gives 50. The cell clamps
                // anything beyond its range.
                cell->setRevealOffset(m_swipeStartOffset -
                                      recognizer.translationInView(m_container.get()).x);
            }
            break;
        case kit::GestureState::Ended:
        case kit::GestureState::Cancelled: {
            const auto cell = m_swipedRow ? cellAt(*m_swipedRow) : nullptr;
            // Without a cell there is nothing to slide, so the drag is simply forgotten.
            if (!cell) {
                m_swipedRow.reset();
                break;
            }
            // Past half the button's width the row stays open; a cancelled drag closes it.
            const bool open = recognizer.state() == kit::GestureState::Ended &&
                              cell->revealOffset() > GalleryTableCell::kRevealWidth / 2;
            // With a button 80 wide, release at an offset of 41 opens the row and release at
            // exactly 40 closes it.
            slideRow(*m_swipedRow, open ? GalleryTableCell::kRevealWidth : 0);
            // Also clears the record when the open row has been dragged shut.
            m_openRow = open ? m_swipedRow : std::nullopt;
            m_swipedRow.reset();
            break;
        }
        case kit::GestureState::Possible:
        case kit::GestureState::Failed:
            break;
    }
}

// Actions.

void GalleryTableScreen::backTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

void GalleryTableScreen::deleteTouchUpInside(kit::Button& sender) {
    // Cells are reused, so a button cannot stand for a fixed row. The pressed one is looked up
    // among the visible cells, and the table is then asked where that cell is now.
    for (const auto& cell : m_table->visibleCells()) {
        const auto row = std::dynamic_pointer_cast<GalleryTableCell>(cell);
        if (!row || row->deleteButton().get() != &sender) {
            continue;
        }
        const auto indexPath = m_table->indexPathForCell(*row);
        if (!indexPath || indexPath->row >= int(m_heroes.size())) {
            return;
        }
        // The number goes before the table is told, because numberOfRowsInSection must already
        // give the smaller count when the table compares it with the rows removed.
        m_heroes.erase(m_heroes.begin() + indexPath->row);
        // The rows below move up by one, so the old index path would now mark the next hero as
        // open.
        m_openRow.reset();
        // A mismatch reloads the table, which shows the same rows.
        (void)m_table->deleteRowsAtIndexPaths({*indexPath}, kit::TableViewRowAnimation::Fade);
        updateCount();
        return;
    }
}

// Helpers.

std::shared_ptr<GalleryTableCell> GalleryTableScreen::cellAt(const kit::IndexPath& indexPath) {
    // Gives null when the table has no cell for the row or the cell is of another type; callers
    // check for it.
    return std::dynamic_pointer_cast<GalleryTableCell>(m_table->cellForRowAtIndexPath(indexPath));
}

void GalleryTableScreen::slideRow(const kit::IndexPath& indexPath, double offset) {
    if (const auto cell = cellAt(indexPath)) {
        // The closure holds the cell itself, so the slide does not depend on the index path still
        // being valid.
        kit::Animation::animate(kSlideDuration, [cell, offset] { cell->setRevealOffset(offset); });
    }
}

void GalleryTableScreen::closeOpenRow() {
    // Does nothing when no row is open, so callers need not check. The record is cleared even if
    // the row has no cell to slide; cellForRowAtIndexPath then sets it up closed.
    if (m_openRow) {
        slideRow(*m_openRow, 0);
        m_openRow.reset();
    }
}

void GalleryTableScreen::updateCount() {
    m_status->setText("共 " + std::to_string(m_heroes.size()) + " 位英雄 · 左滑可删除");
}

// kit::TableViewDataSource

int GalleryTableScreen::numberOfRowsInSection(kit::TableView&, int section) {
    return section == 0 ? int(m_heroes.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> GalleryTableScreen::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<GalleryTableCell>(
        tableView.dequeueReusableCellWithIdentifier(GalleryTableCell::kReuseIdentifier));
    if (!cell) {
        cell = GalleryTableCell::create();
        // Attached only when a cell is created. Doing it on each reuse would register the same
        // action again and again.
        cell->deleteButton()->addTarget(kit::weak(this),
                                        &GalleryTableScreen::deleteTouchUpInside,
                                        kit::ControlEvent::TouchUpInside);
    }
    // A row past the end of the list falls back to hero 0 instead of reading outside the vector.
    const int hero =
        indexPath.row < int(m_heroes.size()) ? m_heroes[std::size_t(indexPath.row)] : 0;
    // Everything shown comes from the hero's number, not the row, so heroes keep their name and
    // stats when others are deleted. Hero 7 gives 7 % 5 = 2, the third name, attack 800 + 259 =
    // 1059 and health 2000 + 637 = 2637. Attack stays within 800 to 1499 and health within 2000 to
    // 4499.
    const std::size_t kind = std::size_t(hero) % kHeroNames.size();
    cell->setHero(std::string(kHeroNames[kind]) + " #" + std::to_string(hero),
                  "攻击 " + std::to_string(800 + hero * 37 % 700) + " · 生命 " +
                      std::to_string(2000 + hero * 91 % 2500),
                  m_portraits[kind]);
    // Set for every row, since a reused cell may carry another row's offset. With no open row the
    // empty optional equals no index path, so the result is 0.
    cell->setRevealOffset(indexPath == m_openRow ? GalleryTableCell::kRevealWidth : 0);
    return cell;
}

// kit::TableViewDelegate

void GalleryTableScreen::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                 const kit::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    // A tap anywhere closes the open row rather than choosing one.
    if (m_openRow) {
        closeOpenRow();
        return;
    }
    if (const auto cell = cellAt(indexPath)) {
        // Replaces the hero count in the header until the next delete writes it again.
        m_status->setText("选中：" + cell->nameLabel()->text());
    }
}

void GalleryTableScreen::scrollViewWillBeginDragging(kit::ScrollView&) {
    closeOpenRow();
}

}  // namespace gallery
