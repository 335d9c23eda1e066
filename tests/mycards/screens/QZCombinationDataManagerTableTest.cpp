/*
 * Checks the two-list display of the combination simulator, from the teams down to the cells. A
 * test puts card ids into the store's two teams, starts the computation, lets it end and reloads
 * both lists, which take their row counts and cells from the manager. The manager serves both
 * lists and tells them apart by tag, so the tags decide which team shows. Two readers then turn a
 * cell into plain values, leaving out hidden views, because a reused cell may still hold views it
 * does not need.
 */
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZCombinationDataManager.h"
#include "mycards/screens/QZCombinationGroupTableViewCell.h"
#include "tests/support/PlayerStoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mycardstest::PlayerStoreFixture;

// Families A, B and C at 5 stars, and card 22 of B at 4. Combination 100 {A, B} has two bonuses
// at 5 stars, the second with a colour key the colour table lacks; 300 {B} has one at 4 stars.
std::string fixtureSql() {
    // B has a card at each star so one team can complete two combinations: 22 alone completes 300
    // at 4 stars, while 21 joins 11 for 100 at 5. C belongs to no combination, so a team of 31
    // activates nothing.
    const std::vector<cardtest::Card> cards = {
        {11, "a5", "", 5, 0, "A"},
        {21, "b5", "", 5, 0, "B"},
        {22, "b4", "", 4, 0, "B"},
        {31, "c5", "", 5, 0, "C"},
    };
    return cardtest::insertSql(cards) +
           cardtest::combinationSql(
               100, ",A,B,", {{1, 5, "攻击+10%", "red"}, {2, 5, "生命+5%", "nosuch"}}) +
           cardtest::combinationSql(300, ",B,", {{3, 4, "速度+3", "red"}});
}

// What a row shows: the pictures' addresses and frames, the bonus lines' texts, colours and
// frames, the shown ones only.
struct Picture {
    std::string url;
    kit::Rect frame;
    bool operator==(const Picture&) const = default;
};
struct Line {
    std::string text;
    kit::Color color;
    kit::Rect frame;
    bool operator==(const Line&) const = default;
};
// Pictures come in the order of the content view's subviews, so an expected list also fixes the
// order of the slots.
std::vector<Picture> picturesOf(const kit::TableViewCell& cell) {
    std::vector<Picture> pictures;
    for (const auto& view : cell.contentView()->subviews()) {
        const auto image = std::dynamic_pointer_cast<kit::RemoteImageView>(view);
        if (image && !image->isHidden()) {
            pictures.push_back({image->imageUrl(), image->frame()});
        }
    }
    return pictures;
}
std::vector<Line> linesOf(const kit::TableViewCell& cell) {
    std::vector<Line> lines;
    for (const auto& view : cell.contentView()->subviews()) {
        const auto label = std::dynamic_pointer_cast<kit::Label>(view);
        if (label && !label->isHidden()) {
            EXPECT_EQ(label->font(), kit::Font::boldSystemFont(15));
            lines.push_back({label->text(), label->textColor(), label->frame()});
        }
    }
    return lines;
}

// The computation on a small card database's store, feeding the simulator's two lists in a
// window.
struct Simulator {
    explicit Simulator(const std::string& sql = fixtureSql())
        : fixture(sql) {
        list1->setTag(1);
        list2->setTag(2);
        for (const auto& list : {list1, list2}) {
            // At 102 points a row, the two rows at most expected here take 204 of the list's 322,
            // so a row that exists is also visible.
            list->setRowHeight(102);
            list->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
            list->setDataSource(manager);
            window->addSubview(list);
        }
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    // The teams, the computation, then the reload the screen does on its result.
    void compute(const std::vector<std::string>& team1, const std::vector<std::string>& team2) {
        personal->mutArray_combination1 = fixture.cardList(team1);
        personal->mutArray_combination2 = fixture.cardList(team2);
        manager->startLoadWithDictionary(std::nullopt);
        // The result is there only after settling; a reload before it would show the previous one.
        fixture.settle();
        for (const auto& list : {list1, list2}) {
            list->reloadData();
        }
        window->layoutIfNeeded();
    }
    std::shared_ptr<QZCombinationGroupTableViewCell> row(kit::TableView& list, int index) {
        return std::dynamic_pointer_cast<QZCombinationGroupTableViewCell>(
            list.cellForRowAtIndexPath({0, index}));
    }
    kit::Color red() {
        const auto& colors = fixture.cards().mutDict_colors();
        const auto found = colors.find("red");
        EXPECT_NE(found, colors.end());
        return found == colors.end() ? kit::Color() : found->second;
    }

    // Order matters from here: the store comes from the fixture and the manager takes the store,
    // and members are built in the order they are declared.
    PlayerStoreFixture fixture;
    std::shared_ptr<QZPersonalHerosDataManager> personal = fixture.startStore();
    // The callback holds `this`, so a Simulator must stay where it was built; a copy's manager
    // would still reach the first one's fixture.
    std::shared_ptr<QZCombinationDataManager> manager = QZCombinationDataManager::create(
        personal, [this]() -> HomeDataManager& { return fixture.cards(); });
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    std::shared_ptr<kit::TableView> list1 = kit::TableView::create({0.5, 200, 159, 322});
    std::shared_ptr<kit::TableView> list2 = kit::TableView::create({160.5, 200, 159, 322});
};

TEST(QZCombinationDataManagerTable, EachListCountsItsOwnTeamsCombinations) {
    Simulator sim;
    struct Case {
        const char* name;
        std::vector<std::string> team1;
        std::vector<std::string> team2;
        int rows1;
        int rows2;
    };
    // With 22, 11, 21 the first card completes 300 at 4 stars, then 11 and 21 complete 100 at 5,
    // which makes two rows.
    const Case cases[] = {
        {"both teams empty", {}, {}, 0, 0},
        {"team 1 only", {"22", "11", "21"}, {}, 2, 0},
        {"team 2 only", {}, {"22", "11", "21"}, 0, 2},
        {"a team activating nothing", {"31"}, {"22"}, 0, 1},
    };
    EXPECT_EQ(sim.list1->numberOfRowsInSection(0), 0) << "before the first result";
    EXPECT_EQ(sim.list2->numberOfRowsInSection(0), 0) << "before the first result";
    // One simulator serves the cases in turn, so a count of 0 also shows that the rows of the case
    // before are gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.compute(c.team1, c.team2);
        EXPECT_EQ(sim.list1->numberOfRowsInSection(0), c.rows1);
        EXPECT_EQ(sim.list2->numberOfRowsInSection(0), c.rows2);
        EXPECT_EQ(int(sim.list1->visibleCells().size()), c.rows1);
    }
    // Any table but the one tagged 1 shows team 2.
    sim.list1->setTag(0);
    // The last case left team 1 with no row and team 2 with one, so the 1 below can only be team
    // 2's.
    sim.list1->reloadData();
    EXPECT_EQ(sim.list1->numberOfRowsInSection(0), 1);
}

TEST(QZCombinationDataManagerTable, RowShowsMemberPicturesAndOneLinePerBonus) {
    Simulator sim;
    sim.compute({"22", "11", "21"}, {});
    ASSERT_EQ(sim.list1->numberOfRowsInSection(0), 2);
    const auto first = sim.row(*sim.list1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "SettingTableViewCell");
    EXPECT_EQ(first->selectionStyle(), kit::TableViewCellSelectionStyle::None);
    EXPECT_TRUE(first->backgroundColor().isClear());
    EXPECT_EQ(picturesOf(*first), (std::vector<Picture>{{"small22", {5, 8, 26, 26}}}));
    EXPECT_EQ(linesOf(*first), (std::vector<Line>{{"速度+3", sim.red(), {4, 42, 140, 17}}}));

    const auto second = sim.row(*sim.list1, 1);
    ASSERT_TRUE(second);
    // Members by family id, whatever the team's order.
    EXPECT_EQ(picturesOf(*second),
              (std::vector<Picture>{{"small11", {5, 8, 26, 26}}, {"small21", {33, 8, 26, 26}}}));
    // Lines are 20 points apart, 42 then 62, and the key missing from the colour table turns into
    // white.
    EXPECT_EQ(linesOf(*second),
              (std::vector<Line>{{"攻击+10%", sim.red(), {4, 42, 140, 17}},
                                 {"生命+5%", kit::Color::white(), {4, 62, 140, 17}}}));
}

TEST(QZCombinationDataManagerTable, ReusedRowHidesWhatTheNewCombinationLacks) {
    Simulator sim;
    // Two pictures and two lines come first, so the later row with one of each leaves something to
    // hide.
    sim.compute({"11", "21"}, {});
    const auto big = sim.row(*sim.list1, 0);
    ASSERT_TRUE(big);
    ASSERT_EQ(linesOf(*big).size(), 2u);

    // Only {B} at 4 stars: the row that showed {A, B} comes back under its identifier.
    sim.compute({"22"}, {});
    ASSERT_EQ(sim.list1->numberOfRowsInSection(0), 1);
    const auto reused = sim.row(*sim.list1, 0);
    // Without the same object the checks below would prove nothing about reuse, since a new cell
    // has nothing left over.
    EXPECT_EQ(reused, big);
    ASSERT_TRUE(reused);
    EXPECT_EQ(picturesOf(*reused), (std::vector<Picture>{{"small22", {5, 8, 26, 26}}}));
    EXPECT_EQ(linesOf(*reused), (std::vector<Line>{{"速度+3", sim.red(), {4, 42, 140, 17}}}));

    reused->resetWithElement(nullptr);
    EXPECT_TRUE(picturesOf(*reused).empty());
    EXPECT_TRUE(linesOf(*reused).empty());
}

TEST(QZCombinationDataManagerTable, FailedComputationGivesEmptyLists) {
    // The drop runs after the inserts, so the cards are there and the combination query fails.
    Simulator sim(fixtureSql() + "drop table card_group_ex;\n");
    sim.compute({"11", "21"}, {"21"});
    for (const auto& list : {sim.list1, sim.list2}) {
        SCOPED_TRACE(list->tag());
        EXPECT_EQ(list->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(list->visibleCells().empty());
        // A row the list does not have gives no cell rather than a crash.
        EXPECT_FALSE(sim.manager->cellForRowAtIndexPath(*list, {0, 0}));
        // A check of the upper bound alone would let -1 through.
        EXPECT_FALSE(sim.manager->cellForRowAtIndexPath(*list, {0, -1}));
    }
}

}  // namespace
