/*
 * Checks how the results of an item's drop query become sections and rows of a table, and how the
 * stage cells look and are reused. The fixture writes a small card database, connects manager,
 * data source and table, and puts the table in a window so that layout builds real cells. The
 * control path is open(), then drop(), which runs the query until the run loop is idle and reloads
 * the table; a test then reads sections and cells back. Before the first answer there are no
 * sections at all, while an answer without stages still gives the header section.
 */
#include "cards/screens/QZSetStageTableSource.h"

#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/SetStageTableViewCell.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"
#include "tests/support/CardStoreFixture.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Item 101: A (area 11), B (area 12), then C in area 11 under A's name, by getMoney. Item 103:
// S0 to S1 in area 15, then L0 to L11 in area 16, enough rows to scroll.
std::string databaseSql() {
    // Stages of item 101 are at 300, 200 and 100, so the two named A are not neighbours in money
    // order and merging them has to look past B. For item 103 the money falls by one per stage,
    // and the S stages at 1000 and 999 stay ahead of the L stages, which start at 900; that fixes
    // the order of rows and sections.
    std::string sql = cardtest::schemaSql();
    auto addStage = [&sql](cardtest::Stage stage, const char* item) {
        // Each stage needs two inserts, the stage itself and the drop that ties it to the item; a
        // query by item finds it through the drop.
        sql += cardtest::insertSql(stage) + cardtest::dropSql(item, stage.id);
    };
    addStage({1, "A", "11", 300, 1, ""}, "101");
    addStage({2, "B", "12", 200, 2, ""}, "101");
    addStage({3, "A", "11", 100, 2, ""}, "101");
    for (int i = 0; i < 2; ++i) {
        addStage({10 + i, "S" + std::to_string(i), "15", 1000 - i, 1, ""}, "103");
    }
    for (int i = 0; i < 12; ++i) {
        addStage({20 + i, "L" + std::to_string(i), "16", 900 - i, 1, ""}, "103");
    }
    return sql;
}

double screenWidth() {
    return kit::Screen::main().applicationFrame().width();
}

// The store on a small card database, feeding a stage table of 46-point rows as the item-set
// screen lays it out, in a window.
class QZSetStageTableSourceTest : public ::testing::Test {
protected:
    QZSetStageTableSourceTest() {
        // Points the bundle beside the temporary data root, at a folder this test puts nothing in,
        // so the names come from the file written next.
        kit::Paths::setBundle(m_root.path().parent_path() / "empty-bundle");
        EXPECT_TRUE(kit::files::writeAtomically(kit::Paths::documents() / "nav.json",
                                                R"({"Instance": {"11": "幽暗森林"}})"));
        m_table->setRowHeight(46);
        m_table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
        m_window->addSubview(m_table);
        m_window->makeKeyAndVisible();
    }
    // The bundle path is global to the process, so it is put back for the tests that run after
    // this one.
    ~QZSetStageTableSourceTest() override { kit::Paths::setBundle({}); }

    // Without a database file the later query has nothing to read, which is the failing case. A
    // second call in the same test builds a new manager and source and moves the table over to
    // them.
    void open(bool withDatabase = true) {
        if (withDatabase) {
            cardtest::writeDatabase(kit::Paths::documents() / "cards.sqlite", databaseSql());
        }
        m_manager = QZSetDataManager::create(HomeDataManager::createForTesting(false));
        // The table does not own its data source, so m_source has to keep it alive for as long as
        // the table may ask it for rows.
        m_source = QZSetStageTableSource::create(m_manager);
        m_table->setDataSource(m_source);
    }
    // The drop query for an item, then the reload the screen does when it hears of it.
    void drop(const std::string& itemId) {
        m_manager->startWithDuplicateWithSetId(itemId);
        // The query answers later through the run loop; reloading before it is idle would show the
        // previous item's rows.
        kit::RunLoop::main().runUntilIdle();
        reload();
    }
    void reload() {
        m_table->reloadData();
        // The reload alone does not promise cells; the layout pass builds those that are on show.
        m_window->layoutIfNeeded();
    }
    std::vector<int> rowsPerSection() const {
        std::vector<int> rows;
        for (int s = 0; s < m_table->numberOfSections(); ++s) {
            rows.push_back(m_table->numberOfRowsInSection(s));
        }
        return rows;
    }
    // Null when the table has no cell for the row or the cell is of another type, so callers
    // assert it before use.
    std::shared_ptr<SetStageTableViewCell> stageCell(const kit::IndexPath& indexPath) {
        return std::dynamic_pointer_cast<SetStageTableViewCell>(
            m_table->cellForRowAtIndexPath(indexPath));
    }

    // Declared first and so destroyed last: the manager and the views are gone before the data
    // folder is.
    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    std::shared_ptr<kit::Window> m_window = kit::Window::create({0, 0, 320, 568});
    std::shared_ptr<kit::TableView> m_table = kit::TableView::create({0, 0, 320, 460});
    std::shared_ptr<QZSetDataManager> m_manager;
    std::shared_ptr<QZSetStageTableSource> m_source;
};

// For item 101 the rows are 0 for the header, 1 for area 11, where the two A stages merge, and 1
// for area 12. The cases share one table, so they also check that a new query replaces the old
// sections.
TEST_F(QZSetStageTableSourceTest, SectionsAreTheHeaderAndOnePerArea) {
    struct Case {
        std::string_view name;
        std::string item;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"same stage at two difficulties shown once", "101", {0, 1, 1}},
        {"two areas", "103", {0, 2, 12}},
        {"dropped nowhere: the header alone", "999", {0}},
    };
    open();
    reload();
    EXPECT_EQ(m_table->numberOfSections(), 0) << "before the first drop query";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drop(c.item);
        EXPECT_EQ(rowsPerSection(), c.rows);
    }
}

TEST_F(QZSetStageTableSourceTest, StageRowShowsTheNameWithASeparatorButOnTheLastRow) {
    open();
    drop("103");
    struct Row {
        kit::IndexPath path;
        std::string name;
        bool separatorShown;
    };
    // S1 is the last of two rows and hides its separator; L1 has the same row number but ten more
    // rows after it, so it keeps its own.
    const Row rows[] = {
        {{1, 0}, "S0", true},
        {{1, 1}, "S1", false},
        {{2, 0}, "L0", true},
        {{2, 1}, "L1", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto cell = stageCell(r.path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "SettingTableViewCell");
        EXPECT_EQ(cell->selectionStyle(), kit::TableViewCellSelectionStyle::None);
        EXPECT_TRUE(cell->backgroundColor().isClear());

        const auto& label = cell->textLabel();
        EXPECT_EQ(label->text(), r.name);
        EXPECT_EQ(label->font(), kit::Font::systemFont(16));
        EXPECT_EQ(label->textColor(), kit::Color::fromRGB255(214, 214, 214));
        // Moved to the separator's left edge; the row's own layout gives the other measures.
        EXPECT_EQ(label->frame(), (kit::Rect{13, 0, 320 - 30, 46}));

        const auto separator = cell->viewWithTag(SetStageTableViewCell::kSeparatorTag);
        ASSERT_TRUE(separator);
        EXPECT_EQ(separator, cell->separatorView());
        // The line keeps 13 points free on both sides, hence 26 off the width, and at y 44 it lies
        // inside the 46-point row.
        EXPECT_EQ(separator->frame(), (kit::Rect{13, 44, screenWidth() - 26, 1}));
        EXPECT_EQ(!separator->isHidden(), r.separatorShown);
    }
}

TEST_F(QZSetStageTableSourceTest, ScrolledRowsReuseCellsAndResetTheirSeparator) {
    open();
    drop("103");
    // The addresses serve only to tell cells apart and to count how many were made.
    std::set<const kit::TableViewCell*> cells;
    const int visible = int(m_table->visibleCells().size());
    // Cells of section 1, whose last row hides its separator, come back for section 2.
    for (double y = 0; y <= m_table->contentSize().height - 460; y += 23) {
        // The step of 23 is half a row, so the stops include rows cut by the table's edge. The end
        // of the loop is the content height less the table's 460 points, the furthest offset
        // without overscroll.
        SCOPED_TRACE(y);
        m_table->setContentOffset({0, y});
        m_window->layoutIfNeeded();
        for (const auto& path : m_table->indexPathsForVisibleRows()) {
            const auto cell = stageCell(path);
            ASSERT_TRUE(cell);
            cells.insert(cell.get());
            // A cell coming from the end of section 1 arrives with its separator hidden, so the
            // state has to be set for each row and not only when it is hidden.
            const bool last = path.row == m_table->numberOfRowsInSection(path.section) - 1;
            const std::string name = (path.section == 1 ? "S" : "L") + std::to_string(path.row);
            EXPECT_EQ(cell->textLabel()->text(), name);
            EXPECT_EQ(cell->separatorView()->isHidden(), last) << name;
        }
    }
    // Scrolling may add a couple of cells for partly shown rows, but not one per row.
    EXPECT_LE(int(cells.size()), visible + 2);
    // A new query's rows come from the same cells.
    drop("101");
    ASSERT_TRUE(stageCell({1, 0}));
    EXPECT_EQ(cells.count(stageCell({1, 0}).get()), 1u);
    EXPECT_EQ(stageCell({1, 0})->textLabel()->text(), "A");
    // Area 11 has a single row for item 101, which is therefore also the last one.
    EXPECT_TRUE(stageCell({1, 0})->separatorView()->isHidden());
}

TEST_F(QZSetStageTableSourceTest, QueryThatCannotRunLeavesTheTableEmpty) {
    open(false);
    drop("101");
    EXPECT_EQ(m_table->numberOfSections(), 0);
    EXPECT_TRUE(m_table->visibleCells().empty());

    // Rows the data source does not have give no cell rather than a crash.
    open();
    drop("101");
    // In order: the header section, which has no rows; one past the only row of section 1; one
    // past the last section; a negative section; a negative row.
    const kit::IndexPath missing[] = {{0, 0}, {1, 1}, {3, 0}, {-1, 0}, {1, -1}};
    for (const auto& path : missing) {
        SCOPED_TRACE(std::to_string(path.section) + "/" + std::to_string(path.row));
        EXPECT_FALSE(m_source->cellForRowAtIndexPath(*m_table, path));
    }
    EXPECT_EQ(m_source->numberOfRowsInSection(*m_table, 3), 0);
    EXPECT_EQ(m_source->numberOfRowsInSection(*m_table, -1), 0);
}

}  // namespace
