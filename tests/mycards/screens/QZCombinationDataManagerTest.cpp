/*
 * Checks which combinations a team activates and how the manager runs that computation
 * asynchronously. The first test calls the two steps directly: one queries a dictionary for the
 * team, the other matches the team against it. The others go through the manager, setting the
 * store's teams, starting a load and settling before they read the two lists and what the delegate
 * heard. An absent list and an empty one mean different things, so lists are compared as text that
 * keeps them apart.
 */
#include "mycards/screens/QZCombinationDataManager.h"

#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationInfoAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "tests/support/PlayerStoreFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using mycardstest::PlayerStoreFixture;
using Ids = std::vector<std::string>;

// Families A to D; card 12 is family A at 4 stars, card 22 family B at 4, the others at 5.
std::string combinationFixtureSql() {
    // 11 and 13 share family and stars, so the id in a result tells which of the two was kept.
    std::vector<cardtest::Card> cards = {
        {11, "a5", "", 5, 0, "A"},
        {12, "a4", "", 4, 0, "A"},
        {13, "a5 again", "", 5, 0, "A"},
        {21, "b5", "", 5, 0, "B"},
        {22, "b4", "", 4, 0, "B"},
        {31, "c5", "", 5, 0, "C"},
        {41, "d5", "", 5, 0, "D"},
    };
    // Each bonus text names its combination.
    return cardtest::insertSql(cards) +
           cardtest::combinationSql(100, ",A,B,", {{1, 5, "c100", "red"}, {2, 4, "c100", "red"}}) +
           cardtest::combinationSql(200, ",A,C,D,", {{3, 5, "c200", "red"}}) +
           cardtest::combinationSql(300, ",B,", {{4, 5, "c300", "red"}});
}

// "c100@5:11,21": the combination, its star and the member cards.
Ids describe(const std::optional<QZCombinationDataManager::CombinationList>& list) {
    // No list, from an empty team or a failed query, prints as one entry; a list with nothing in
    // it prints as no entries.
    if (!list) {
        return {"<none>"};
    }
    Ids out;
    for (const auto& entry : *list) {
        std::string text = entry->mutArray_CombinationInfoAppElements.empty()
                               ? std::string("?")
                               : entry->mutArray_CombinationInfoAppElements[0]->string_property;
        text += "@" + std::to_string(entry->number_star) + ":";
        bool first = true;
        // Members come by family, not in team order: 21 then 11 prints as 11,21.
        for (const auto& [family, card] : entry->mutDictionary_heroAppElement) {
            text += (first ? "" : ",") + card->string_id;
            first = false;
        }
        out.push_back(text);
    }
    return out;
}

// Counts the calls besides keeping the last one, so a second report for one result would show.
class Delegate : public QZBasicDataManagerDelegate,
                 public QZBasicDataManagerDelegate::LoadingSuccess {
public:
    void loadingSuccess(bool success,
                        const QZLoadResult& /*result*/,
                        const std::optional<std::string>& error) override {
        ++calls;
        lastSuccess = success;
        lastError = error;
    }
    int calls = 0;
    bool lastSuccess = false;
    std::optional<std::string> lastError;
};

TEST(QZCombinationDataManager, TeamsActivateCombinationsAtTheAnchorsStar) {
    struct Case {
        const char* name;
        Ids team;
        Ids expected;
    };
    // The results fit one rule. A family's first card is its anchor and sets the star; that card
    // and later ones of the same star fill the families, the last one winning. In 12, 11, 21 the
    // anchor 12 finds no B at 4 stars, 11 is no second anchor for A, and 21 looks only at what
    // follows, so just 300 is left. In 12, 21, 11 the 5-star 11 comes after 21 and completes 100.
    const Case cases[] = {
        {"empty team", {}, {"<none>"}},
        {"single-family combination", {"21"}, {"c300@5:21"}},
        {"anchored on the first family met", {"21", "11"}, {"c100@5:11,21", "c300@5:21"}},
        {"family takes its first card's star", {"12", "11", "21"}, {"c300@5:21"}},
        {"later card of the anchor's star counts",
         {"12", "21", "11"},
         {"c100@5:11,21", "c300@5:21"}},
        {"second card of a family replaces the first",
         {"11", "13", "21"},
         {"c100@5:13,21", "c300@5:21"}},
        {"three families", {"11", "31", "41"}, {"c200@5:11,31,41"}},
        {"other stars do not count", {"11", "22"}, {}},
        {"family without a complete combination", {"41"}, {}},
    };
    PlayerStoreFixture fixture(combinationFixtureSql());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto team = fixture.cardList(c.team);
        std::optional<QZCombinationDataManager::CombinationList> list;
        if (auto dict = QZCombinationDataManager::doSomeThingInThread(fixture.cards(), team)) {
            list = QZCombinationDataManager::arrayWithMutArray(team, *dict);
        }
        EXPECT_EQ(describe(list), c.expected);
    }
}

TEST(QZCombinationDataManager, ComputesBothTeamsOfTheStore) {
    PlayerStoreFixture fixture(combinationFixtureSql());
    auto personal = fixture.startStore();
    auto manager = QZCombinationDataManager::create(
        personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    auto delegate = std::make_shared<Delegate>();
    manager->delegate = delegate;

    personal->mutArray_combination2 = fixture.cardList({"11", "21"});
    manager->startLoadWithDictionary(std::nullopt);
    // The computation works on the teams as they were when it started.
    personal->mutArray_combination2 = fixture.cardList({"41"});
    // Had the late team been used, 41 alone would complete nothing and team 2's list would be
    // empty.
    fixture.settle();
    EXPECT_EQ(describe(manager->mutArray_combination1()), Ids{"<none>"});
    EXPECT_EQ(describe(manager->mutArray_combination2()), (Ids{"c100@5:11,21", "c300@5:21"}));
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_TRUE(delegate->lastSuccess);
    EXPECT_EQ(delegate->lastError, std::nullopt);
}

TEST(QZCombinationDataManager, OnlyTheNewestComputationIsApplied) {
    PlayerStoreFixture fixture(combinationFixtureSql());
    auto personal = fixture.startStore();
    auto manager = QZCombinationDataManager::create(
        personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    auto delegate = std::make_shared<Delegate>();
    manager->delegate = delegate;

    // This team would give c200@5:11,31,41; the second start comes before settling, so that result
    // must not show up.
    personal->mutArray_combination1 = fixture.cardList({"11", "31", "41"});
    manager->startLoadWithDictionary(std::nullopt);
    personal->mutArray_combination1 = fixture.cardList({"21"});
    manager->startLoadWithDictionary(std::nullopt);
    fixture.settle();
    EXPECT_EQ(describe(manager->mutArray_combination1()), Ids{"c300@5:21"});
    // The overtaken computation does not report either.
    EXPECT_EQ(delegate->calls, 1);
}

TEST(QZCombinationDataManager, UnchangedTeamKeepsItsListWithoutQueryingAgain) {
    PlayerStoreFixture fixture(combinationFixtureSql());
    auto personal = fixture.startStore();
    auto manager = QZCombinationDataManager::create(
        personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    auto delegate = std::make_shared<Delegate>();
    manager->delegate = delegate;
    personal->mutArray_combination1 = fixture.cardList({"11", "21"});
    personal->mutArray_combination2 = fixture.cardList({"21"});
    manager->startLoadWithDictionary(std::nullopt);
    fixture.settle();
    // The list must exist before the table goes, or finding it later would not show that it
    // survived.
    ASSERT_EQ(describe(manager->mutArray_combination2()), Ids{"c300@5:21"});

    // From here on every query fails, so a list that survives was not queried again.
    ASSERT_TRUE(fixture.cards().execSql("drop table card_group_ex;"));
    // Changes the same list object in place, so the manager has to notice changed contents and not
    // just a new list.
    personal->mutArray_combination1->pop_back();
    manager->startLoadWithDictionary(std::nullopt);
    fixture.settle();
    // A working query on 11 alone would give an empty list; no list shows that it ran and failed.
    EXPECT_EQ(describe(manager->mutArray_combination1()), Ids{"<none>"});
    EXPECT_EQ(describe(manager->mutArray_combination2()), Ids{"c300@5:21"});
    EXPECT_EQ(delegate->calls, 2);

    // The same ids in new records count as a change.
    personal->mutArray_combination2 = fixture.cardList({"21"});
    manager->startLoadWithDictionary(std::nullopt);
    fixture.settle();
    // The new record for 21 makes the manager query again, and that query now fails.
    EXPECT_EQ(describe(manager->mutArray_combination2()), Ids{"<none>"});
    EXPECT_EQ(delegate->calls, 3);
}

TEST(QZCombinationDataManager, FailingQueryGivesNoListAndStillSucceeds) {
    PlayerStoreFixture fixture(combinationFixtureSql() + "drop table card_group_ex;\n");
    auto personal = fixture.startStore();
    personal->mutArray_combination1 = fixture.cardList({"21"});
    auto manager = QZCombinationDataManager::create(
        personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    auto delegate = std::make_shared<Delegate>();
    manager->delegate = delegate;
    manager->startLoadWithDictionary(std::nullopt);
    fixture.settle();
    EXPECT_EQ(describe(manager->mutArray_combination1()), Ids{"<none>"});
    EXPECT_EQ(describe(manager->mutArray_combination2()), Ids{"<none>"});
    EXPECT_EQ(delegate->calls, 1);
    // A failed query is still reported as success, so the flag does not tell a caller of it; the
    // absent list does.
    EXPECT_TRUE(delegate->lastSuccess);
}

}  // namespace
