/*
 * Exercises a table view through its data source and delegate, with touches and time supplied by
 * the test. Rows holds the texts a table shows, and the fixture starts with 20 rows of 44 points
 * in a table 440 high, so ten rows fit and the offset runs from 0 to 440. A test that alters the
 * texts must then tell the table, by a reload or by a matching insertion or deletion. Cells asked
 * for by index path are the ones on screen, and holding on to them lets tests follow one cell
 * through selection, moves and reuse.
 */
#include "kit/views/TableView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/PanGestureRecognizer.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Rows of text, one section unless told otherwise; counts the cells it had to make.
class Rows : public kit::TableViewDataSource,
             public kit::TableViewDelegate,
             public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    int numberOfRowsInSection(kit::TableView&, int section) override {
        return section == 0 ? int(texts.size()) : 0;
    }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override {
        // Asks for a used cell first, so `made` grows only when the table has none to spare.
        auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = kit::TableViewCell::create(kit::TableViewCellStyle::Default, "Cell");
            ++made;
        }
        // Set on new and reused cells alike, since a reused one still carries the style and text
        // of its former row.
        cell->setSelectionStyle(selectionStyle);
        cell->textLabel()->setText(texts[std::size_t(indexPath.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) override {
        // Keeps just the row number, which is enough because this data source has rows in section
        // 0 only.
        selected.push_back(indexPath.row);
    }

    std::vector<std::string> texts;
    int made = 0;
    std::vector<int> selected;
    kit::TableViewCellSelectionStyle selectionStyle = kit::TableViewCellSelectionStyle::Default;
};

// Numbers start at 0, so the text names the row index and a cell in the wrong place shows up by
// its text.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back("row " + std::to_string(i));
    }
    return texts;
}

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest() {
        window->makeKeyAndVisible();
        // The texts are there before the table gets its data source, and the layout at the end
        // makes the first cells, so tests can ask for visible cells straight away.
        rows->texts = numbered(20);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }

    std::string textOf(const kit::TableViewCell& cell) {
        // The cast takes away const because the label is reached through a non-const cell; nothing
        // is changed.
        return const_cast<kit::TableViewCell&>(cell).textLabel()->text();
    }

    // Both touches come at the same clock time, so a tap involves no movement and no waiting.
    void tap(kit::Point point) {
        window->sendTouch(1, kit::TouchPhase::Began, point);
        window->sendTouch(1, kit::TouchPhase::Ended, point);
    }

    void drag(kit::Point from, kit::Point to) {
        window->sendTouch(1, kit::TouchPhase::Began, from);
        for (int i = 1; i <= 12; ++i) {
            clock.advance(1.0 / 60);
            const double t = i / 12.0;
            window->sendTouch(1,
                              kit::TouchPhase::Moved,
                              {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        // The rest of 0.2 seconds lets the finger lift without speed, so the list does not glide
        // on after the drag.
        clock.advance(0.2);
        window->sendTouch(1, kit::TouchPhase::Ended, to);
    }

    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    std::shared_ptr<kit::TableView> table = kit::TableView::create({0, 0, 320, 440});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, ScrollingAThousandRowsReusesAHandfulOfCells) {
    rows->texts = numbered(1000);
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->contentSize().height, 44000);
    // 440 points show ten rows; one more while a row is half way in.
    const int shown = int(table->visibleCells().size());
    EXPECT_EQ(shown, 10);
    // A step of 7 does not divide 44, so the offsets pass through many partly shown rows. The last
    // one is 43554, whose lower edge at 43994 is inside row 999, which starts at 43956.
    for (double y = 0; y <= 44000 - 440; y += 7) {
        table->setContentOffset({0, y});
        const auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        const auto first = table->cellForRowAtIndexPath(paths.front());
        ASSERT_TRUE(first);
        EXPECT_EQ(textOf(*first), "row " + std::to_string(paths.front().row));
        EXPECT_DOUBLE_EQ(first->frame().y(), paths.front().row * 44.0);
        // Offset 49, for example, gives 49 / 44, cut down to 1: row 0 has left the top and row 1
        // is partly shown.
        EXPECT_EQ(int(paths.front().row), int(y / 44));
    }
    // Also counts the cells made for the 20 rows of the fixture, so the limit of 12 covers the
    // reload and the whole run.
    EXPECT_LE(rows->made, shown + 2);
    const auto last = table->visibleCells().back();
    EXPECT_EQ(textOf(*last), "row 999");
    EXPECT_EQ(last->superview(), table);
}

TEST_F(TableViewTest, TapHighlightsThenSelectsAndAnimatedDeselectFades) {
    const auto cell = table->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(cell);
    // Row 3 covers y 132 to 176, so 152 is inside it. The highlight must be there at once, as the
    // clock does not move.
    window->sendTouch(1, kit::TouchPhase::Began, {100, 3 * 44 + 20});
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    // The delegate hears nothing until the finger lifts.
    EXPECT_TRUE(rows->selected.empty());
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 3 * 44 + 20});
    EXPECT_EQ(rows->selected, std::vector<int>{3});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 3}));

    // Another row takes the selection over.
    tap({100, 5 * 44 + 20});
    EXPECT_FALSE(cell->isSelected());
    ASSERT_TRUE(table->cellForRowAtIndexPath({0, 5}));
    const auto fifth = table->cellForRowAtIndexPath({0, 5});
    EXPECT_TRUE(fifth->isSelected());

    // The selection is gone at once, but the grey background fades out over time: part way at 0.15
    // seconds, hidden by 0.35.
    table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_FALSE(fifth->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow());
    clock.advance(0.15);
    EXPECT_FALSE(fifth->selectedBackgroundView()->isHidden());
    EXPECT_LT(fifth->selectedBackgroundView()->presentationAlpha(), 1);
    clock.advance(0.2);
    EXPECT_TRUE(fifth->selectedBackgroundView()->isHidden());
}

TEST_F(TableViewTest, SelectionStyleNoneStillHighlightsAndSelectsWithoutTheGrey) {
    rows->selectionStyle = kit::TableViewCellSelectionStyle::None;
    // The style reaches the cells through the data source, so the visible ones have to be asked
    // for again.
    table->reloadData();
    const auto cell = table->cellForRowAtIndexPath({0, 1});
    window->sendTouch(1, kit::TouchPhase::Began, {100, 60});
    EXPECT_TRUE(cell->isHighlighted());
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 60});
    EXPECT_EQ(rows->selected, std::vector<int>{1});
    EXPECT_TRUE(cell->isSelected());
    // The row is selected in every other respect; the style only keeps the background from
    // showing.
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
}

TEST_F(TableViewTest, DragAButtonOrAnotherGestureSelectsNothing) {
    // A button in row 2 keeps its own taps.
    auto button = kit::Button::create({200, 0, 100, 44});
    int pressed = 0;
    struct Target : kit::Object {
        void press(kit::Button&) { ++*count; }
        int* count = nullptr;
    };
    // The button gets a weak pointer, so this local must stay in scope while taps are sent.
    auto target = std::make_shared<Target>();
    target->count = &pressed;
    button->addTarget(
        std::weak_ptr<Target>(target), &Target::press, kit::ControlEvent::TouchUpInside);
    table->cellForRowAtIndexPath({0, 2})->contentView()->addSubview(button);

    // Row 2 covers y 88 to 132 and the button x 200 to 300, so (250, 108) hits the button, and the
    // row behind it must not be selected.
    tap({250, 2 * 44 + 20});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(rows->selected.empty());

    // A drag scrolls and lets the highlighted row go.
    const auto cell = table->cellForRowAtIndexPath({0, 4});
    window->sendTouch(1, kit::TouchPhase::Began, {100, 4 * 44 + 20});
    EXPECT_TRUE(cell->isHighlighted());
    for (int i = 1; i <= 6; ++i) {
        clock.advance(1.0 / 60);
        // Moves up 10 points at a time, from 196 to 136. These 60 points are enough for the table
        // to take the touch as a scroll.
        window->sendTouch(1, kit::TouchPhase::Moved, {100, 4 * 44 + 20 - 10.0 * i});
    }
    EXPECT_FALSE(cell->isHighlighted());
    window->sendTouch(1, kit::TouchPhase::Ended, {100, 4 * 44 - 40});
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_GT(table->contentOffset().y, 0);

    // A touch that stops a glide only stops it.
    clock.advance(5);
    // The wait before this lets any glide from the last lift run out, so the animated scroll below
    // is the only motion the tap can stop.
    drag({100, 400}, {100, 100});
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, 10}, kit::TableViewScrollPosition::Top, true);
    // A tenth of a second in, the list is still on its way to row 10, so the tap lands on moving
    // content.
    clock.advance(0.1);
    tap({100, 100});
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableViewTest, ChangesThatDoNotMatchTheDataSourceAreRefused) {
    rows->texts = numbered(5);
    table->reloadData();
    ASSERT_EQ(table->visibleCells().size(), 5u);
    // Takes out "row 4" first and then reports it, so the counts agree, 5 - 1 = 4, and the
    // deletion is accepted. The cases below all start from these four rows.
    rows->texts.erase(rows->texts.begin() + 4);
    EXPECT_TRUE(table->deleteRowsAtIndexPaths({{0, 4}}, kit::TableViewRowAnimation::None));
    struct Case {
        const char* name;
        std::vector<kit::IndexPath> paths;
        bool inserting;
    };
    // The data source keeps answering 4. Deleting row 1 would need 3 and inserting one would need
    // 5, so both are refused although the index is valid; the others name a row or section that is
    // not there, or the same row twice.
    const Case cases[] = {
        {"the row already gone", {{0, 4}}, false},
        {"a count the data source does not answer", {{0, 1}}, false},
        {"a row far out of range", {{0, 40}}, false},
        {"a section that does not exist", {{3, 0}}, false},
        {"a row given twice", {{0, 1}, {0, 1}}, false},
        {"an insertion the data source lacks", {{0, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool done =
            c.inserting ? table->insertRowsAtIndexPaths(c.paths, kit::TableViewRowAnimation::Fade)
                        : table->deleteRowsAtIndexPaths(c.paths, kit::TableViewRowAnimation::Fade);
        EXPECT_FALSE(done);
        // The table shows what the data source holds.
        EXPECT_EQ(table->numberOfRowsInSection(0), 4);
        const auto cells = table->visibleCells();
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(textOf(*cells.back()), "row 3");
    }
}

TEST_F(TableViewTest, FadedDeleteMovesTheRowsBelowUpAndReusesTheCell) {
    // Both cells are fetched before the change, since afterwards the same index paths lead to
    // other rows.
    const auto doomed = table->cellForRowAtIndexPath({0, 1});
    const auto below = table->cellForRowAtIndexPath({0, 2});
    table->selectRowAtIndexPath({0, 3}, false, kit::TableViewScrollPosition::None);
    // The data source changes before the table is told, because the table checks its new row count
    // against it.
    rows->texts.erase(rows->texts.begin() + 1);
    ASSERT_TRUE(table->deleteRowsAtIndexPaths({{0, 1}}, kit::TableViewRowAnimation::Fade));

    // The same cell object answers to row 1 now: the rows below are moved and not made anew.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), below);
    EXPECT_DOUBLE_EQ(below->frame().y(), 44);
    // The size and frames have their final values right away; only the drawn position and the
    // alpha lag behind.
    EXPECT_DOUBLE_EQ(table->contentSize().height, 19 * 44);
    // The selection stays with its row, which moved from 3 to 2.
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 2}));
    // In the middle of the animation the deleted cell is still in the table and partly
    // transparent, and the one below is drawn between its old place at 88 and its new one at 44.
    clock.advance(0.15);
    EXPECT_EQ(doomed->superview(), table);
    EXPECT_GT(doomed->presentationAlpha(), 0);
    EXPECT_LT(doomed->presentationAlpha(), 1);
    EXPECT_GT(below->presentationFrame().y(), 44);
    EXPECT_LT(below->presentationFrame().y(), 88);
    clock.advance(0.2);
    EXPECT_FALSE(doomed->superview());
    // Once the fade is over, the cell has left the table and is handed out for the next row that
    // needs one.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Cell"), doomed);

    // A faded insertion comes in transparent and pushes the rows down.
    rows->texts.insert(rows->texts.begin(), "new");
    ASSERT_TRUE(table->insertRowsAtIndexPaths({{0, 0}}, kit::TableViewRowAnimation::Fade));
    const auto added = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(added);
    EXPECT_EQ(textOf(*added), "new");
    // One row went out above it and one came in, so this cell is back at index 2, at 2 * 44 = 88.
    EXPECT_DOUBLE_EQ(below->frame().y(), 88);
    clock.advance(0.1);
    EXPECT_LT(added->presentationAlpha(), 1);
    clock.advance(0.3);
    EXPECT_DOUBLE_EQ(added->presentationAlpha(), 1);
}

// Two sections with headers and rows of different heights under a table header.
class Sections : public Rows,
                 public kit::TableViewDataSource::NumberOfSectionsInTableView,
                 public kit::TableViewDelegate::HeightForRowAtIndexPath,
                 public kit::TableViewDelegate::HeightForHeaderInSection,
                 public kit::TableViewDelegate::ViewForHeaderInSection {
public:
    int numberOfSectionsInTableView(kit::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::TableView&, int section) override {
        return section == 0 ? 3 : 20;
    }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath&) override {
        // The text is left alone, since the test with this data source looks at positions only.
        auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
        return cell ? cell : kit::TableViewCell::create(kit::TableViewCellStyle::Default, "Cell");
    }
    double heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& p) override {
        // The row of height 0 in section 0 makes two rows start at the same place, which a lookup
        // by point has to sort out.
        return p.section == 0 ? std::vector<double>{44, 0, 60}[std::size_t(p.row)] : 50;
    }
    double heightForHeaderInSection(kit::TableView&, int section) override {
        return section == 0 ? 0 : 20;
    }
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView&, int) override {
        // Keeps the header made last, so the test can watch where the table puts it.
        header = kit::View::create();
        return header;
    }
    std::shared_ptr<kit::View> header;
};

TEST_F(TableViewTest, IndexPathForPointAndRectForRowFollowTheGeometry) {
    auto sections = std::make_shared<Sections>();
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->setTableHeaderView(kit::View::create({0, 0, 320, 30}));
    table->reloadData();
    // Header 30; section 0 rows at 30 (44), 74 (0), 74 (60); section 1 header 134, rows from 154.
    struct Case {
        double y;
        std::optional<kit::IndexPath> expected;
    };
    // At 74 both row 1 and row 2 begin, but row 1 has no height and cannot be hit, so row 2 is the
    // answer. 140 falls into the section header between 134 and 154. The last row spans 1104 to
    // 1154, so 1153 still hits it and 1154 is beyond it.
    const Case cases[] = {
        {10, std::nullopt},
        {30, kit::IndexPath{0, 0}},
        {73.9, kit::IndexPath{0, 0}},
        {74, kit::IndexPath{0, 2}},
        {140, std::nullopt},
        {154, kit::IndexPath{1, 0}},
        {154 + 19 * 50 + 49, kit::IndexPath{1, 19}},
        {154 + 20 * 50, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(table->indexPathForRowAtPoint({100, c.y}), c.expected);
    }
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (kit::Rect{0, 74, 320, 60}));
    // Rows in section 1 start at 154, so row 3 is at 154 + 3 * 50 = 304.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 3}), (kit::Rect{0, 304, 320, 50}));
    // The section has rows 0 to 19, so 20 is one too many and gives an empty rectangle.
    EXPECT_TRUE(table->rectForRowAtIndexPath({1, 20}).isEmpty());
    EXPECT_DOUBLE_EQ(table->contentSize().height, 154 + 1000);

    // The section header floats at the top while its section is in view.
    ASSERT_TRUE(sections->header);
    EXPECT_DOUBLE_EQ(sections->header->frame().y(), 134);
    table->setContentOffset({0, 500});
    EXPECT_DOUBLE_EQ(sections->header->frame().y(), 500);
    // Row 6 spans 454 to 504 and so still reaches 4 points into view at offset 500. It counts as
    // visible although the floating header covers that strip.
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (kit::IndexPath{1, 6}));
}

TEST_F(TableViewTest, ScrollToRowPlacesItAtTheAskedEdge) {
    struct Case {
        const char* name;
        int row;
        double start;
        kit::TableViewScrollPosition position;
        double expected;
    };
    // Row 10 spans 440 to 484. Top puts 440 at the upper edge, Middle puts its centre 462 at half
    // height, giving 242, and Bottom puts 484 at the lower edge, giving 44. None moves no further
    // than needed: row 15 ends at 704, giving 264. Row 19 would ask for 836, but the content ends
    // at 880, so the offset stops at 440.
    const Case cases[] = {
        {"top", 10, 0, kit::TableViewScrollPosition::Top, 440},
        {"middle", 10, 0, kit::TableViewScrollPosition::Middle, 440 + 22 - 220},
        {"bottom", 10, 0, kit::TableViewScrollPosition::Bottom, 484 - 440},
        {"none, already shown", 3, 0, kit::TableViewScrollPosition::None, 0},
        {"none, below", 15, 0, kit::TableViewScrollPosition::None, 16 * 44 - 440},
        {"top, clamped at the end", 19, 0, kit::TableViewScrollPosition::Top, 880 - 440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->setContentOffset({0, c.start});
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.expected);
    }
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, 8}, kit::TableViewScrollPosition::Top, true);
    // Long enough for the animated scroll to end; row 8 starts at 352, which is below the limit of
    // 440.
    clock.advance(0.4);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 8 * 44);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 8}));
}

// A view around the table whose pan swipes rows sideways, as a swipe-to-finish list does: the
// pan itself does not look at the direction.
class Swipe : public kit::Object {
public:
    void panned(kit::PanGestureRecognizer& pan) {
        // Noted before anything else, so `states` already includes the current call when onChange
        // looks at its size.
        states.push_back(pan.state());
        if (pan.state() == kit::GestureState::Changed && cell) {
            const kit::Rect f = cell->frame();
            // The translation counts from the start of the pan, so x is set to it and not added
            // up; the vertical place and the size stay as the table gave them.
            cell->setFrame({pan.translationInView(nullptr).x, f.y(), f.width(), f.height()});
        }
        if (onChange) {
            onChange();
        }
    }
    std::vector<kit::GestureState> states;
    std::shared_ptr<kit::TableViewCell> cell;
    std::function<void()> onChange;
};

TEST_F(TableViewTest, SidewaysDragSwipesTheRowAndVerticalDragScrolls) {
    auto wrapper = kit::View::create({0, 0, 320, 440});
    window->addSubview(wrapper);
    table->setFrame(wrapper->bounds());
    // The table moves from the window into the wrapper, so a touch on a row also reaches the pan
    // of the view around it.
    wrapper->addSubview(table);
    window->layoutIfNeeded();
    auto swipe = std::make_shared<Swipe>();
    auto pan = kit::PanGestureRecognizer::create();
    pan->addTarget(std::weak_ptr<Swipe>(swipe), &Swipe::panned);
    wrapper->addGestureRecognizer(pan);

    // Sideways: the row moves, the list stays, nothing is selected.
    swipe->cell = table->cellForRowAtIndexPath({0, 2});
    // Moves 60 points to the left and only 5 down. The row need not reach -60, since part of the
    // way may go into recognizing the pan, hence the looser limit of -40.
    drag({300, 2 * 44 + 20}, {240, 2 * 44 + 25});
    ASSERT_FALSE(swipe->states.empty());
    EXPECT_EQ(swipe->states.front(), kit::GestureState::Began);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_LT(swipe->cell->frame().x(), -40);
    // The row keeps the place its owner gave it while the list scrolls a little.
    table->setContentOffset({0, 10});
    EXPECT_LT(swipe->cell->frame().x(), -40);

    // Vertical: the list scrolls and the swipe never begins.
    swipe->states.clear();
    // Straight up by 200 points. The pan would accept any direction, so it is the table that keeps
    // it from beginning here.
    drag({100, 300}, {100, 100});
    EXPECT_TRUE(swipe->states.empty());
    EXPECT_GT(table->contentOffset().y, 100);

    // A reload in the middle of a swipe puts the rows back in place, as closing the open row
    // at once does.
    table->setContentOffset({0, 0});
    swipe->cell = table->cellForRowAtIndexPath({0, 1});
    swipe->onChange = [&] {
        // True once, in the fourth call, since the list was emptied earlier and the vertical drag
        // added nothing. The cell is let go before the reload; otherwise the later moves of this
        // drag would push it aside again.
        if (swipe->states.size() == 4) {
            swipe->cell = nullptr;
            table->reloadData();
        }
    };
    drag({300, 44 + 20}, {200, 44 + 20});
    // The finger went on to the left after the reload, yet no row may be left shifted.
    for (const auto& cell : table->visibleCells()) {
        EXPECT_DOUBLE_EQ(cell->frame().x(), 0);
    }
}

}  // namespace
