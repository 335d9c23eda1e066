/*
 * Follows a skill from a card page or the skill guide to the list of cards that carry it, and from
 * a row of that list to the card's own page. Screens are pushed on the fixture's navigation and
 * read back from its top; a failed cast there means that the tap opened something else or nothing.
 * Cards are told apart by id, since several in the test data share a name.
 */
#include "cards/screens/QZCommonSkillViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZCommonSkillDataManager.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZInfoButton.h"
#include "cards/screens/QZSearchTableVIewCell.h"
#include "cards/screens/QZSkillViewController.h"
#include "kit/views/Label.h"
#include "kit/views/TableView.h"
#include "tests/cards/screens/CardPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardpagetest::CardPageFixture;

// Reads the ids from the loader and not from the cells, so the order checked is that of the data.
std::vector<std::string> listedIds(const QZCommonSkillViewController& list) {
    std::vector<std::string> ids;
    for (const auto& card : list.datamanager_main->cards()) {
        ids.push_back(card->string_id);
    }
    return ids;
}

void tapRow(CardPageFixture& fixture, kit::TableView& table, int row) {
    const kit::Rect rect = table.rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    // The row's middle is converted from table coordinates before the tap, and half a second gives
    // the pushed screen time to come in.
    fixture.driver->tap(table.convertPointToView({rect.midX(), rect.midY()}, nullptr));
    fixture.settle(0.5);
}

}  // namespace

TEST(QZCommonSkillViewController, SkillBoxOpensExactlyTheCardsSharingTheSkill) {
    CardPageFixture fixture;
    auto page = fixture.open("101");
    auto body = page->detailScrollView_main.lock();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->button_skill->label_name->text(), "裂空斩");
    ASSERT_TRUE(fixture.driver->tap(*body->button_skill));
    fixture.settle(0.5);
    auto list = std::dynamic_pointer_cast<QZCommonSkillViewController>(fixture.top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->string_name, "裂空斩");
    EXPECT_TRUE(fixture.driver->findByText("裂空斩"));
    // Highest star first, then the higher id.
    EXPECT_EQ(listedIds(*list), (std::vector<std::string>{"104", "103", "102", "101", "301"}));
    EXPECT_EQ(list->tableview_main->numberOfRowsInSection(0), 5);
    // Row 4 is card "301", the last of the five listed above, and its cell must show that card's
    // own name and source.
    auto cell = std::dynamic_pointer_cast<QZSearchTableVIewCell>(
        list->tableview_main->cellForRowAtIndexPath(kit::IndexPath::forRow(4, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label_name->text(), "青龙");
    EXPECT_EQ(cell->label_comefrom->text(), "卡片来源:迷雾森林");
}

TEST(QZCommonSkillViewController, ATappedRowOpensThatCardEvenWhenOthersShareItsName) {
    CardPageFixture fixture;
    fixture.push(
        QZCommonSkillViewController::create(fixture.cardProvider(), fixture.opener, "7", "裂空斩"));
    auto list = std::dynamic_pointer_cast<QZCommonSkillViewController>(fixture.top());
    ASSERT_TRUE(list);
    // Rows 2, 3 and 4 are all "青龙".
    const struct {
        int row;
        const char* id;
    } cases[] = {{4, "301"}, {2, "102"}, {3, "101"}};
    // The rows are visited out of order, and each pass starts from the list again, so a card kept
    // from the tap before would be noticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tapRow(fixture, *list->tableview_main, c.row);
        auto page = std::dynamic_pointer_cast<QZDetailViewController>(fixture.top());
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->hearAppElement_main);
        EXPECT_EQ(page->hearAppElement_main->string_id, c.id);
        EXPECT_EQ(fixture.opener->cardIds.back(), c.id);
        // Popped without animation and settled, so that the next tap lands on the list and not on
        // the card page.
        fixture.navigation->popViewControllerAnimated(false);
        fixture.settle();
    }
}

TEST(QZCommonSkillViewController, ASkillNoCardCarriesListsNothing) {
    CardPageFixture fixture;
    fixture.push(
        QZCommonSkillViewController::create(fixture.cardProvider(), fixture.opener, "42", ""));
    auto list = std::dynamic_pointer_cast<QZCommonSkillViewController>(fixture.top());
    ASSERT_TRUE(list);
    // The screen still opens for a skill without cards, with an empty table.
    EXPECT_EQ(list->tableview_main->numberOfRowsInSection(0), 0);
}

TEST(QZCommonSkillDataManager, AStartWhileLoadingIsDropped) {
    CardPageFixture fixture;
    auto loader = QZCommonSkillDataManager::create(fixture.cardProvider(), "7");
    loader->startLoading();
    // The lock is already taken when startLoading returns, which is how the second call can be
    // dropped; settling lets the one load end and release it.
    EXPECT_TRUE(loader->lock_thread);
    loader->startLoading();
    fixture.settle();
    EXPECT_FALSE(loader->lock_thread);
    EXPECT_EQ(loader->cards().size(), 5u);
}

TEST(QZSkillViewController, GuideListsEverySkillAndOpensItsCards) {
    CardPageFixture fixture;
    fixture.push(QZSkillViewController::create(fixture.cardProvider(), fixture.opener));
    auto guide = std::dynamic_pointer_cast<QZSkillViewController>(fixture.top());
    ASSERT_TRUE(guide);
    EXPECT_TRUE(fixture.driver->findByText("主动技能升级攻略"));
    ASSERT_EQ(guide->tablewview_main->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(fixture.driver->findByText("炎爆术"));
    // The row's name and the list it opens are one skill.
    tapRow(fixture, *guide->tablewview_main, 1);
    auto list = std::dynamic_pointer_cast<QZCommonSkillViewController>(fixture.top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->string_name, "炎爆术");
    EXPECT_EQ(listedIds(*list), (std::vector<std::string>{"203", "202", "201"}));
}
