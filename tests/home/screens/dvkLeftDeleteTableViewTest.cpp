/*
 * Drives a table of swipeable rows through a whole home screen to check what adding a row does
 * while another row is swiped open.
 */
#include "home/screens/dvkLeftDeleteTableView.h"

#include "home/QZHomeOfficialEventAppElement.h"
#include "kit/views/TableView.h"
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Titles = std::vector<std::string>;

TEST(dvkLeftDeleteTableView, AddedRowClosesTheOpenRowAtOnceAndShowsWithoutAnimation) {
    mycardstest::PlayerStoreFixture fixture;
    fixture.server().setReply("api/notelist",
                              {{"sysnotes", {hometest::item("e1", "周末双倍掉落")}}});
    hometest::HomeScreen home(fixture);
    auto& table = home.swipeTable();
    ASSERT_EQ(home.rowTitles(), (Titles{"你有多少卡牌?告诉我吧!", "周末双倍掉落", "<blank>"}));
    home.swipe(home.rowPoint(1), -60);
    home.settle(0.31);
    ASSERT_EQ(table.indexPath_edit(), kit::IndexPath::forRow(1, 0));

    auto note = QZHomeOfficialEventAppElement::create();
    note->string_name = "新的公告";
    // The list entry has to exist before the row is announced: the table then counts 4 rows
    // instead of 3, and row 2 shows the new note ahead of the blank row.
    home.home->mutArray_officialUnfinished.push_back(note);
    table.addCellWithRow(2);
    // Read before the next settle, so the open row must already be closed and back at x 0 without
    // animation time.
    EXPECT_EQ(table.indexPath_edit(), std::nullopt);
    EXPECT_EQ(home.cell(1)->frame().x(), 0);
    EXPECT_EQ(table.tableView_main()->numberOfRowsInSection(0), 4);
    home.settle();
    EXPECT_EQ(home.rowTitles(),
              (Titles{"你有多少卡牌?告诉我吧!", "周末双倍掉落", "新的公告", "<blank>"}));
}

}  // namespace
