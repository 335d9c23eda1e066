/*
 * Checks that one record type can be filled from two different queries, a stage and a farming
 * entry joined with its stage. Each factory reads the row its statement stands on, so step() has
 * to succeed first.
 */
#include "cards/QZBossElement.h"

#include "carddb/CardStatement.h"
#include "carddb/HomeDataManager.h"
#include "tests/support/CardStoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The two rows a stage record is made from: a drop-query row of `pass`, and a card-farming row
// of `pass_zisha` joined with its stage.
TEST(QZBossElement, ReadsAStageAndAFarmingEntryByPosition) {
    cardtest::CardStoreFixture fixture;
    cardtest::writeDatabase(
        fixture.workingDatabase(),
        cardtest::schemaSql() +
            cardtest::insertSql(cardtest::Stage{7, "熔火之心", "12", 300, 3, "http://guide/7"}) +
            cardtest::insertSql(cardtest::FarmingEntry{1, 7, "刷卡路线", "http://guide/z1"}));
    const auto store = fixture.open();

    auto stage = store->selectInfo("pass.*", "", {}, "pass", "pass.id asc");
    ASSERT_TRUE(stage);
    ASSERT_TRUE(stage->step());
    const auto boss = QZBossElement::createWithStmt(*stage);
    EXPECT_EQ(boss->string_id, "7");
    EXPECT_EQ(boss->string_name, "熔火之心");
    EXPECT_EQ(boss->string_instanceid, "12");
    EXPECT_EQ(boss->type_duplicate, 3);
    EXPECT_EQ(boss->string_url, "http://guide/7");
    EXPECT_EQ(boss->string_instanceName, "");
    stage.reset();

    // Columns are read by position, so pass_zisha.* has to come before pass.*; the other order
    // would put stage values into the entry's fields.
    auto farming = store->selectInfo("pass_zisha.*,pass.*",
                                     "",
                                     {},
                                     "pass_zisha left join pass on pass.id=pass_zisha.pass_id",
                                     "pass_zisha.id asc");
    ASSERT_TRUE(farming);
    ASSERT_TRUE(farming->step());
    const auto entry = QZBossElement::createWithSuicideStmt(*farming);
    EXPECT_EQ(entry->string_id, "1");
    // For a farming entry this field holds the stage id 7, and not the "12" it holds for the stage
    // itself; the stage's name goes to string_instanceName.
    EXPECT_EQ(entry->string_instanceid, "7");
    EXPECT_EQ(entry->string_name, "刷卡路线");
    EXPECT_EQ(entry->string_url, "http://guide/z1");
    EXPECT_EQ(entry->string_instanceName, "熔火之心");
    EXPECT_EQ(entry->type_duplicate, 3);
}

}  // namespace
