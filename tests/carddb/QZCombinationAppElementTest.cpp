/*
 * Checks how card combinations are read from the database into nested records: combinations by id,
 * inside each its stars, inside each star a list of bonuses. createWithGroupId searches by a
 * member's id and may narrow to one star, while createWithStmt builds the same model from a query
 * prepared by the caller. SetUp writes nav.json, which names the colours, and the database before
 * opening the store, and the tests only read from it.
 */
#include "carddb/QZCombinationAppElement.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZCombinationInfoAppElement.h"
#include "tests/support/CardStoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardtest::Bonus;
using cardtest::CardStoreFixture;
using cardtest::combinationSql;

class QZCombinationAppElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        cardtest::writeFile(fixture.bundle() / "nav.json",
                            R"({"Colors": {"red": "255,0,0", "blue": "0,0,255"}})");
        // Bonuses are inserted out of id order: the query orders them.
        cardtest::writeDatabase(
            fixture.workingDatabase(),
            cardtest::schemaSql() +
                combinationSql(1, ",1,2,", {{11, 5, "five", "blue"}, {10, 4, "four", "red"}}) +
                combinationSql(2, ",12,3,", {{20, 4, "other", "red"}}) +
                combinationSql(3,
                               ",1,",
                               {{32, 5, "third", "red"},
                                {30, 5, "first", "nope"},
                                {31, 5, "second", "blue"}}) +
                combinationSql(4, ",", {{40, 4, "short", "red"}}));
        store = fixture.open();
    }

    // Ids come in the dictionary's own order, so an expected list has to be written in that order.
    static std::vector<std::string> idsOf(const QZCombinationAppElement& model) {
        std::vector<std::string> ids;
        for (const auto& [id, combination] : model.mutDictionary_combinations) {
            ids.push_back(id);
        }
        return ids;
    }

    CardStoreFixture fixture;
    std::shared_ptr<HomeDataManager> store;
};

// An id matches together with its commas: ",1," occurs in ",1,2," but not in ",12,3,". The
// characters % and _ are LIKE wildcards and the last row closes a quote, so finding nothing shows
// they are taken as plain text. No match gives an empty model, not null.
TEST_F(QZCombinationAppElementTest, FamilyMatchesWholeMemberIdsOnly) {
    struct Case {
        const char* family;
        std::vector<std::string> combinations;
    };
    const Case cases[] = {{"1", {"1", "3"}},
                          {"12", {"2"}},
                          {"2", {"1"}},
                          {"3", {"2"}},
                          {"9", {}},
                          {"%", {}},
                          {"_", {}},
                          {"1' or '1'='1", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const auto model =
            QZCombinationAppElement::createWithGroupId(*store, c.family, std::nullopt);
        ASSERT_TRUE(model);
        EXPECT_EQ(idsOf(*model), c.combinations);
    }
}

TEST_F(QZCombinationAppElementTest, BuildsOneRecordPerStarWithBonusesInIdOrder) {
    const auto model = QZCombinationAppElement::createWithGroupId(*store, "1", std::nullopt);
    ASSERT_TRUE(model);

    const auto& pair = model->mutDictionary_combinations.at("1");
    EXPECT_EQ(pair->string_groupids, ",1,2,");
    EXPECT_EQ(pair->array_groupids, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(pair->string_name, "name1");
    EXPECT_EQ(pair->string_info, "info1");
    ASSERT_EQ(pair->mutDictionary_info.size(), 2u);
    EXPECT_EQ(pair->mutDictionary_info.at("4")->number_star, 4);
    EXPECT_EQ(pair->mutDictionary_info.at("5")->number_star, 5);
    // Cards are not looked up here; this dictionary starts empty.
    EXPECT_TRUE(pair->mutDictionary_info.at("4")->mutDictionary_heroAppElement.empty());

    const auto& single = model->mutDictionary_combinations.at("3");
    EXPECT_EQ(single->array_groupids, (std::vector<std::string>{"1"}));
    ASSERT_EQ(single->mutDictionary_info.size(), 1u);
    const auto& bonuses = single->mutDictionary_info.at("5")->mutArray_CombinationInfoAppElements;
    struct Expected {
        const char* id;
        const char* text;
        std::optional<kit::Color> colour;
    };
    // nav.json has no colour "nope", so that bonus carries none. For blue, "0,0,255" becomes 0, 0,
    // 1 in the range 0 to 1 with full alpha.
    const Expected expected[] = {{"30", "first", std::nullopt},
                                 {"31", "second", kit::Color(0, 0, 1, 1)},
                                 {"32", "third", kit::Color::red()}};
    ASSERT_EQ(bonuses.size(), std::size(expected));
    for (std::size_t i = 0; i < bonuses.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(bonuses[i]->string_id, expected[i].id);
        EXPECT_EQ(bonuses[i]->string_property, expected[i].text);
        EXPECT_EQ(bonuses[i]->string_value, "v");
        EXPECT_EQ(bonuses[i]->color, expected[i].colour);
        EXPECT_EQ(bonuses[i]->number_star, 5);
    }
}

// With star 5, combination 1 keeps its "5" record and loses "4". Combination 2 has a star 4 bonus
// alone, so it drops out whole and family 12 gets an empty model.
TEST_F(QZCombinationAppElementTest, StarLimitsTheBonusesToThatStar) {
    const auto model = QZCombinationAppElement::createWithGroupId(*store, "1", 5);
    ASSERT_TRUE(model);
    EXPECT_EQ(idsOf(*model), (std::vector<std::string>{"1", "3"}));
    const auto& pair = model->mutDictionary_combinations.at("1");
    ASSERT_EQ(pair->mutDictionary_info.size(), 1u);
    EXPECT_EQ(pair->mutDictionary_info.begin()->first, "5");

    const auto none = QZCombinationAppElement::createWithGroupId(*store, "12", 5);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->mutDictionary_combinations.empty());
}

// Combination 4 stores "," as its members, a single character, so array_groupids is left unset and
// is not an empty list.
TEST_F(QZCombinationAppElementTest, MemberListShorterThanTwoCharactersHasNoIds) {
    // No family id leads to combination 4, so the statement is prepared here with the id bound and
    // the bonuses joined to their group.
    auto stmt = store->selectInfo("card_group.*,card_group_ex.*",
                                  "where card_group.id=?",
                                  {std::int64_t{4}},
                                  "card_group_ex left join card_group on "
                                  "card_group.id=card_group_ex.groupid",
                                  "card_group_ex.id asc");
    ASSERT_TRUE(stmt);
    const auto model = QZCombinationAppElement::createWithStmt(std::move(*stmt), {});
    ASSERT_EQ(model->mutDictionary_combinations.size(), 1u);
    EXPECT_FALSE(model->mutDictionary_combinations.at("4")->array_groupids);
}

// Null means that the query could not run, which callers can tell from the empty model of an
// unmatched family.
TEST(QZCombinationAppElement, NoDatabaseGivesNoModel) {
    CardStoreFixture fixture;
    const auto store = fixture.open();
    EXPECT_EQ(QZCombinationAppElement::createWithGroupId(*store, "1", std::nullopt), nullptr);
}

}  // namespace
