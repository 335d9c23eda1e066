/*
 * Runs the card store against real SQLite files and checks its queries, paging, filters, keyword
 * search, locking and start-up handling. A test writes a working or shipped database through
 * CardStoreFixture, opens a store on it, and compares the returned ids or counts with values
 * computed from the same cards. The database has to be written before open(), since opening is
 * what picks, copies or repairs the working file. Where a change must reach the disk, or must not,
 * the test also reads the file itself with queryFile or readFile instead of trusting the store's
 * own answer.
 */
#include "carddb/HomeDataManager.h"

#include "carddb/QZCombinationAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "tests/support/CardStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using cardtest::Card;
using cardtest::CardStoreFixture;
using cardtest::idsOf;

// Without a where the condition has no chosen option at all, so curVale stays unset. An empty
// string is a different case: an option is chosen, but it brings no SQL fragment. The filter tests
// use both, and both must leave the result unrestricted.
std::shared_ptr<chooseElement> condition(const std::string& key, std::optional<std::string> where) {
    auto element = chooseElement::create();
    element->key = key;
    if (where) {
        element->curVale = kit::Json{{"value", key}, {"where", *where}};
    }
    return element;
}

// Cards for paging: stars and second stars repeat, so only the id tells equal rows apart.
std::vector<Card> pagingCards() {
    std::vector<Card> cards;
    for (int id = 1; id <= 40; ++id) {
        // Star runs from 1 to 3, Star_ex from 0 to 1 and Class from 0 to 3. Star is 3 when id % 3
        // is 2, which holds for 13 of the 40 ids (2, 5 and so on up to 38). Of those, 5, 17 and 29
        // also have Class 1.
        cards.push_back({id, "card" + std::to_string(id), "", 1 + id % 3, id % 2, "", "", id % 4});
    }
    return cards;
}

// The ids in the store's order: Star, Star_ex and id, all descending.
std::vector<std::string> expectedOrder(std::vector<Card> cards) {
    std::sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) {
        // Comparing with > sorts all three fields downwards, and the ids are compared as numbers.
        // For the paging cards the list starts 35, 29, 23: they have Star 3 and Star_ex 1, while
        // 38 has Star_ex 0 and comes after them.
        return std::tie(a.star, a.starEx, a.id) > std::tie(b.star, b.starEx, b.id);
    });
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        ids.push_back(std::to_string(card.id));
    }
    return ids;
}

class HomeDataManagerTest : public ::testing::Test {
protected:
    // Writes the working copy and only then opens the store, so the store starts from these rows.
    // The rows' SQL runs after the schema and may hold several statements, such as an insert
    // followed by an update.
    std::shared_ptr<HomeDataManager> openWith(const std::string& rowsSql) {
        cardtest::writeDatabase(fixture.workingDatabase(), cardtest::schemaSql() + rowsSql);
        return fixture.open();
    }

    CardStoreFixture fixture;
};

TEST_F(HomeDataManagerTest, GreatElementReadsEveryColumnByPosition) {
    // Each text column holds its own position, c1 to c31 after the id, so a field read from a
    // neighbouring column shows up as a wrong number in the failure message.
    std::string values = "7";
    for (int column = 1; column < 32; ++column) {
        values += ", 'c" + std::to_string(column) + "'";
    }
    // Star, MaxLevel and Comic are read as numbers, so the placeholder text is replaced with
    // values that can be told apart. The negative Comic shows that this field keeps its sign,
    // while the other two are compared as unsigned.
    const auto store = openWith("insert into cards values (" + values + ");" +
                                "update cards set Star=5, MaxLevel=60, Comic=-3 where id=7;");
    const auto cards = store->selectWhereInfo("where id=?", {std::string("7")});
    ASSERT_EQ(cards.size(), 1u);
    const auto& card = *cards.front();
    EXPECT_EQ(card.string_id, "7");
    EXPECT_EQ(card.string_profession, "c1");
    EXPECT_EQ(card.string_name, "c2");
    EXPECT_EQ(card.string_imageUrl, "c4");
    EXPECT_EQ(card.imageLittleUrl, "c5");
    EXPECT_EQ(card.number_star, 5u);
    EXPECT_EQ(card.string_add, "c7");
    EXPECT_EQ(card.string_leadership, "c9");
    EXPECT_EQ(card.string_originate, "c12");
    EXPECT_EQ(card.string_urlOriginate, "c13");
    EXPECT_EQ(card.number_maxLevel, 60u);
    EXPECT_EQ(card.string_leastAttack, "c16");
    EXPECT_EQ(card.string_attack, "c17");
    EXPECT_EQ(card.string_leastBlood, "c18");
    EXPECT_EQ(card.string_blood, "c19");
    EXPECT_EQ(card.string_skillOrdinaryID, "c20");
    EXPECT_EQ(card.string_skillInitiativeID, "c21");
    EXPECT_EQ(card.string_skillPassiveID, "c22");
    EXPECT_EQ(card.string_groupID, "c24");
    EXPECT_EQ(card.string_lastHeroID, "c25");
    EXPECT_EQ(card.string_nextHeroID, "c26");
    EXPECT_EQ(card.string_evolutionStarHeros, "c28");
    EXPECT_EQ(card.string_evolutionMaterial, "c29");
    EXPECT_EQ(card.int_comic, -3);
    EXPECT_FALSE(card.bool_choose);
    EXPECT_FALSE(card.bool_delete);
}

TEST_F(HomeDataManagerTest, NullColumnsReadAsEmptyAndZero) {
    // Only the id is given, so the columns read below have no value. They must come back as an
    // empty string or zero, not make the row fail.
    const auto store = openWith("insert into cards (id) values (3);");
    const auto cards = store->selectWhereInfo("where id=?", {std::int64_t{3}});
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.front()->string_name, "");
    EXPECT_EQ(cards.front()->string_groupID, "");
    EXPECT_EQ(cards.front()->number_star, 0u);
    EXPECT_EQ(cards.front()->int_comic, 0);
}

TEST_F(HomeDataManagerTest, SelectWhereInfoBindsItsValues) {
    const auto store = openWith(cardtest::insertSql({
        {1, "A", "", 3, 0, "g1", "s1"},
        {2, "B", "", 5, 0, "g1", "s2"},
        {3, "C", "", 5, 0, "g2", "s1"},
        {4, "D", "", 3, 0, "g1", "s1"},
    }));
    struct Case {
        const char* name;
        std::string where;
        CardValues values;
        std::vector<std::string> ids;
    };
    // Values are bound, not pasted into the SQL, so quotes and operators inside them are just text
    // that matches no card. Equal stars fall back to the higher id: in g1, card 2 has Star 5, then
    // 4 comes before 1. A surplus value makes the whole query come back empty; it is not ignored.
    const Case cases[] = {
        {"one card by id", "where id=?", {std::string("3")}, {"3"}},
        {"a family, by star then id", "where CardGroup=?", {std::string("g1")}, {"2", "4", "1"}},
        {"an initiative skill", "where InitiativeSkill=?", {std::string("s1")}, {"3", "4", "1"}},
        {"an id that tries to widen the query", "where id=?", {std::string("1 or 1=1")}, {}},
        {"a quoted id", "where CardGroup=?", {std::string("g1' or '1'='1")}, {}},
        {"no where text", "", {}, {"3", "2", "4", "1"}},
        {"more values than placeholders", "where id=?", {std::int64_t{1}, std::int64_t{2}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(store->selectWhereInfo(c.where, c.values)), c.ids);
    }
}

TEST_F(HomeDataManagerTest, PagesReadOffsetPlusLimitRowsInAStableOrder) {
    const auto cards = pagingCards();
    const auto store = openWith(cardtest::insertSql(cards));
    const auto order = expectedOrder(cards);
    struct Case {
        int offset;
        int limit;
        std::size_t rows;
    };
    // The second number asks offset + limit rows: a "next page" overlaps the one after it.
    const Case cases[] = {
        {0, 18, 18}, {18, 18, 22}, {5, 2, 7}, {0, 0, 0}, {36, 18, 4}, {40, 18, 0}};
    // For 18,18 the store asks for 36 rows starting at row 18, but only 22 of the 40 are left. For
    // 5,2 it asks for 7 and gets all of them. An offset of 40 is just past the last card and gives
    // an empty page.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "," + std::to_string(c.limit));
        const auto page = idsOf(store->selectDataWithArray({}, c.offset, c.limit));
        const auto from = order.begin() + std::min<std::size_t>(c.offset, order.size());
        EXPECT_EQ(page, std::vector<std::string>(from, from + c.rows));
    }
}

TEST_F(HomeDataManagerTest, ChosenFragmentsAreJoinedWithAnd) {
    const auto cards = pagingCards();
    const auto store = openWith(cardtest::insertSql(cards));
    // Works out the expected total from the cards in memory, so it does not depend on the SQL
    // being tested.
    const auto count = [&cards](auto keep) {
        return static_cast<std::int64_t>(std::count_if(cards.begin(), cards.end(), keep));
    };
    struct Case {
        const char* name;
        HomeDataManager::Conditions conditions;
        std::int64_t total;
    };
    // Conditions without a fragment have to be left out of the join, or an empty piece between two
    // ands would break the SQL. The key plays no part in the filter: the condition named Choose
    // carries a fragment about Class. The two-fragment case expects 3 cards.
    const Case cases[] = {
        {"nothing chosen", {condition("Star", std::nullopt), condition("Class", std::nullopt)}, 40},
        {"one fragment",
         {condition("Star", "Star=3"), condition("Class", std::nullopt)},
         count([](const Card& c) { return c.star == 3; })},
        {"two fragments",
         {condition("Star", "Star=3"), condition("Class", ""), condition("Choose", "Class=1")},
         count([](const Card& c) { return c.star == 3 && c.cls == 1; })},
        {"an option without a fragment", {condition("Star", "")}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->getTotalWithArray(c.conditions), c.total);
        // The limit of 100 is larger than the 40 cards, so this page holds every match and its
        // size must equal the total. Counting and selecting therefore have to apply the same
        // filter.
        EXPECT_EQ(
            static_cast<std::int64_t>(store->selectDataWithArray(c.conditions, 0, 100).size()),
            c.total);
    }
}

TEST_F(HomeDataManagerTest, FragmentsThatDoMoreThanReadAreRefused) {
    const auto store = openWith(cardtest::insertSql(pagingCards()));
    struct Case {
        const char* name;
        std::string fragment;
        std::size_t rows;
    };
    const Case cases[] = {
        {"a second statement", "Star=3; drop table cards", 0},
        {"a second statement after a comment", "Star=3 /* x */; delete from cards", 0},
        {"a trailing comment does not swallow the paging", "Star>0 --", 18},
        {"a subquery only reads", "id in (select id from cards where Star=3)", 13},
        {"an extension", "load_extension('libz.so') is null", 0},
        {"a recursive query",
         "Star in (with recursive r(x) as (select 1 union all select x+1 from r where x<3) select "
         "x from r)",
         0},
        {"a pragma", "Star < (select count(*) from pragma_table_info('cards'))", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->selectDataWithArray({condition("Star", c.fragment)}, 0, 18).size(),
                  c.rows);
    }
    // A refused count reads as 0, so callers can't tell it from a filter without matches. The
    // table name is checked in the same way as a fragment, and there the refusal is a null
    // statement.
    EXPECT_EQ(store->getTotalWithArray({condition("Star", "Star=3; drop table cards")}), 0);
    EXPECT_FALSE(store->selectInfo("*", "where 1", {}, "cards; delete from cards", "id"));
    // Nothing above ran: every card is still there.
    EXPECT_EQ(store->getTotalWithArray({}), 40);
}

TEST_F(HomeDataManagerTest, KeywordIsAPrefixOfTitleOrPinyin) {
    const auto store = openWith(cardtest::insertSql({
        {1, "火龙", "huolong", 5},
        {2, "火凤", "huofeng", 4},
        {3, "O'Neil", "oneil", 3},
        {4, "Abe", "abe", 3},
        {5, "xab", "ab_c", 2},
        {6, "50%off", "x", 1},
    }));
    struct Case {
        const char* keyword;
        std::vector<std::string> ids;
    };
    // Percent and underscore in a keyword keep their LIKE meaning: _b finds Abe and ab_c, since b
    // is the second character of both. Quotes are plain text. Card 5 is found for ab by its pinyin
    // only, because its title xab has ab in the middle. Latin letters match in either case, as HUO
    // shows.
    const Case cases[] = {
        {"火", {"1", "2"}},
        {"HUO", {"1", "2"}},
        {"ab", {"4", "5"}},
        {"O'", {"3"}},
        {"'", {}},
        {"\"", {}},
        {"_b", {"4", "5"}},
        {"%off", {"6"}},
        {"%", {"1", "2", "4", "3", "5", "6"}},
        {"zz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        const auto cards = store->selectDataWithkeyWord(c.keyword);
        ASSERT_TRUE(cards);
        EXPECT_EQ(idsOf(*cards), c.ids);
        EXPECT_EQ(store->getTotalWithKey(c.keyword), static_cast<std::int64_t>(c.ids.size()));
    }
    // An empty keyword gives no list at all, while a keyword without matches gives an empty list.
    // Code that dereferences the result has to tell these apart.
    EXPECT_FALSE(store->selectDataWithkeyWord(""));
    EXPECT_EQ(store->getTotalWithKey(""), 0);
}

TEST_F(HomeDataManagerTest, KeywordPagesUseTheSameRowCounts) {
    std::vector<Card> cards;
    for (int id = 1; id <= 30; ++id) {
        cards.push_back({id, "a" + std::to_string(id), "", id % 2});
    }
    const auto store = openWith(cardtest::insertSql(cards));
    // Without paging arguments the first 20 rows come back. With 10,5 the store asks for 15 rows
    // from row 10, and with 25,20 it asks for 45 but only 5 are left.
    EXPECT_EQ(store->selectDataWithkeyWord("a")->size(), 20u);
    EXPECT_EQ(store->selectDataWithkeyWord("a", 10, 5)->size(), 15u);
    EXPECT_EQ(store->selectDataWithkeyWord("a", 25, 20)->size(), 5u);
    // Star descending, then id descending.
    EXPECT_EQ(idsOf(*store->selectDataWithkeyWord("a", 0, 3)),
              (std::vector<std::string>{"29", "27", "25"}));
}

TEST_F(HomeDataManagerTest, KeywordPagesAndCountsAgreeWithOneQueryOverBothColumns) {
    // Ids as text, as the shipped table has them ("9" sorts above "10"), many equal stars, and
    // cards found by their Title, their pinyin, both, or neither (a missing column too).
    std::string schema = cardtest::schemaSql();
    const std::string integerId = "id integer primary key";
    // If the schema text no longer contains this id column, find returns npos and replace throws,
    // so the test can't go on with integer ids by accident.
    schema.replace(schema.find(integerId), integerId.size(), "id text primary key");
    const char* const titles[] = {"Feng Li", "风语", "fengshen", "火龙", "Li Feng"};
    const char* const pinyins[] = {"li", "fengyu", "FengShen", "huolong", "lifeng"};
    std::vector<Card> cards;
    for (int i = 0; i < 60; ++i) {
        // 211 is prime, so the 60 ids are all different, and they are not in insertion order.
        // Titles change with each card and pinyins every five cards, so all 25 pairs occur. The
        // eleventh card is Feng Li with FengShen: feng matches both columns, yet the card may
        // appear and count only once.
        cards.push_back({(i * 37) % 211, titles[i % 5], pinyins[(i / 5) % 5], 1 + i % 3});
    }
    // A null column never matches LIKE, not even with a bare percent sign. So n1 can be found only
    // by its pinyin, n2 only by its Title, and n3 not at all.
    cardtest::writeDatabase(
        fixture.workingDatabase(),
        schema + cardtest::insertSql(cards) +
            "insert into cards (id, Title, pinyin, Star) values ('n1', null, 'fengnull', 2), "
            "('n2', 'feng null', null, 2), ('n3', null, null, 3);");
    const auto store = fixture.open();
    const char* const keywords[] = {
        "feng", "FENG", "f", "fe_g", "%", "%li", "风", "li", "lifeng", "zz", "'"};
    const std::pair<int, int> pages[] = {{0, 3}, {4, 3}, {10, 5}, {30, 20}, {200, 5}};
    for (const char* keyword : keywords) {
        SCOPED_TRACE(keyword);
        const std::string pattern = std::string(keyword) + "%";
        // This single query is the reference for the keyword methods. Both placeholders are ?1, so
        // one bound pattern serves the two columns, and a card that matches twice is still one
        // row.
        const auto all =
            idsOf(store->selectWhereInfo("where Title like ?1 or pinyin like ?1", {pattern}));
        EXPECT_EQ(store->getTotalWithKey(keyword), static_cast<std::int64_t>(all.size()));
        // Cuts the same window out of the full list. Both ends are clamped, so an offset of 200
        // gives an empty slice and 30,20, which asks for 50 rows, stops at the last match.
        const auto slice = [&all](int offset, int count) {
            const auto from = std::min<std::size_t>(all.size(), offset);
            const auto to = std::min<std::size_t>(all.size(), from + count);
            return std::vector<std::string>(all.begin() + from, all.begin() + to);
        };
        EXPECT_EQ(idsOf(*store->selectDataWithkeyWord(keyword)), slice(0, 20));
        for (const auto& [offset, limit] : pages) {
            SCOPED_TRACE(std::to_string(offset) + "," + std::to_string(limit));
            EXPECT_EQ(idsOf(*store->selectDataWithkeyWord(keyword, offset, limit)),
                      slice(offset, offset + limit));
        }
    }
}

TEST_F(HomeDataManagerTest, HandedOutStatementHoldsTheConnectionUntilDestroyed) {
    const auto store = openWith(cardtest::insertSql({{1, "A"}, {2, "B"}}));
    std::latch started(1);
    std::size_t found = 0;
    // Declared outside the block so that it can be joined after the statement is gone. Joining
    // inside the block would deadlock, with this thread waiting for a query that itself waits for
    // the statement.
    std::thread other;
    {
        // Note the spelling: selectWhereinfo hands out a live statement, while selectWhereInfo
        // reads the rows into cards. The statement keeps its place here while the other thread
        // starts and a nested query runs.
        auto stmt = store->selectWhereinfo("", {}, "cards", "id asc");
        ASSERT_TRUE(stmt);
        ASSERT_TRUE(stmt->step());
        EXPECT_EQ(stmt->columnText(0), "1");
        // The same thread may query again while it holds the statement.
        EXPECT_EQ(store->selectWhereInfo("where id=?", {std::int64_t{2}}).size(), 1u);
        other = std::thread([&] {
            started.count_down();
            found = store->selectWhereInfo("where id=?", {std::int64_t{3}}).size();
        });
        // Waits until the other thread is running, so that its query and the insert below overlap.
        // The latch can't show that the query has already begun to wait.
        started.wait();
        ASSERT_TRUE(stmt->step());
        EXPECT_EQ(stmt->columnText(2), "B");
        // After the last row step() returns false, and reading a column then gives an empty
        // string, not the previous row's text.
        EXPECT_FALSE(stmt->step());
        EXPECT_EQ(stmt->columnText(0), "");
        // Still holding the statement: the other query finds this card only if it waited.
        ASSERT_TRUE(store->execSql("insert into cards (id, Title) values (3, 'C');"));
    }
    other.join();
    EXPECT_EQ(found, 1u);
}

TEST(HomeDataManager, BrokenDatabaseFilesGiveNoConnection) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"empty", [](const std::filesystem::path& path) { cardtest::writeFile(path, ""); }},
        {"not SQLite",
         [](const std::filesystem::path& path) { cardtest::writeFile(path, "card,star\n1,5\n"); }},
        {"truncated",
         [](const std::filesystem::path& path) {
             std::vector<Card> cards;
             for (int id = 1; id <= 400; ++id) {
                 cards.push_back({id, std::string(200, 'x'), "p", id % 6});
             }
             // 400 titles of 200 characters spread the table over many pages. Cutting the file in
             // half leaves a valid SQLite header at the start but loses later pages, so looking at
             // the header alone would not reveal the damage.
             cardtest::writeDatabase(path, cardtest::schemaSql() + cardtest::insertSql(cards));
             const auto bytes = cardtest::readFile(path);
             cardtest::writeFile(path, bytes.substr(0, bytes.size() / 2));
         }},
        {"without cards",
         [](const std::filesystem::path& path) {
             cardtest::writeDatabase(path, "create table other (id integer);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fixture;
        // Both copies are broken in the same way, so there is no good shipped file to recover
        // from.
        c.make(fixture.workingDatabase());
        c.make(fixture.shippedDatabase());
        const auto store = fixture.open();
        // Without a connection the calls still return normally: lists are empty, counts are 0, a
        // requested statement is null and execSql gives false. A keyword search returns an empty
        // list here, because null is kept for an empty keyword.
        EXPECT_TRUE(store->selectWhereInfo("where id=?", {std::int64_t{1}}).empty());
        EXPECT_TRUE(store->selectDataWithArray({}, 0, 18).empty());
        ASSERT_TRUE(store->selectDataWithkeyWord("x"));
        EXPECT_TRUE(store->selectDataWithkeyWord("x")->empty());
        EXPECT_EQ(store->getTotalWithKey("x"), 0);
        EXPECT_EQ(store->getTotalWithArray({}), 0);
        EXPECT_FALSE(store->selectWhereinfo("", {}, "cards", "id"));
        EXPECT_FALSE(store->execSql("create table t (id integer);"));
    }
}

TEST(HomeDataManager, BrokenWorkingCopyIsSetAsideAndTheShippedOneCopiedAgain) {
    CardStoreFixture fixture;
    cardtest::writeDatabase(fixture.shippedDatabase(),
                            cardtest::schemaSql() + cardtest::insertSql({{1, "Shipped"}}));
    const std::string broken = "card,star\n1,5\n";
    cardtest::writeFile(fixture.workingDatabase(), broken);
    // Has to be set before open(), which is where the broken file is replaced and this stored
    // version is removed.
    kit::Preferences::standard().setString("version_Cardinfo", "12");
    const auto store = fixture.open();

    ASSERT_EQ(store->selectWhereInfo("where id=?", {std::int64_t{1}}).size(), 1u);
    EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), "select Title from cards"), "Shipped");
    // The broken file is kept byte for byte under a new name, not deleted.
    EXPECT_EQ(cardtest::readFile(fixture.documents() / "cards.sqlite.broken"), broken);
    // The next update check asks for the shipped copy's updates.
    EXPECT_EQ(kit::Preferences::standard().string("version_Cardinfo"), std::nullopt);
    // The connection is on the new working copy.
    ASSERT_TRUE(store->execSql("update cards set Title='Changed' where id=1;"));
    EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), "select Title from cards"), "Changed");
}

TEST(HomeDataManager, FirstStartMovesOntoTheWorkingCopy) {
    CardStoreFixture fixture;
    cardtest::writeDatabase(fixture.shippedDatabase(),
                            cardtest::schemaSql() + cardtest::insertSql({{1, "Shipped"}}));
    // Taken before the store opens, so the last check covers both the copying and the later
    // update.
    const auto shippedBytes = cardtest::readFile(fixture.shippedDatabase());
    const auto store = fixture.open();

    ASSERT_TRUE(std::filesystem::exists(fixture.workingDatabase()));
    ASSERT_TRUE(store->execSql("update cards set Title='Changed' where id=1;"));
    EXPECT_EQ(store->selectWhereInfo("where id=?", {std::int64_t{1}}).front()->string_name,
              "Changed");
    // Reads the file separately from the store. This shows that the change was written to the
    // working copy and is not just visible on the store's own connection.
    EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), "select Title from cards"), "Changed");
    EXPECT_EQ(cardtest::readFile(fixture.shippedDatabase()), shippedBytes);
}

TEST(HomeDataManager, QueryIndexesGoOnTheWorkingCopyOnly) {
    // The underscore is escaped because LIKE would otherwise let it stand for any character. The
    // inner query sorts the names, so the joined string can be compared with a fixed list.
    const std::string indexes =
        "select group_concat(name) from (select name from sqlite_master where type='index' and "
        "name like 'app\\_%' escape '\\' order by name)";
    const std::string expected =
        "app_cards_order,app_cards_pinyin,app_cards_pinyin_order,app_cards_profession,"
        "app_cards_title,app_cards_title_order";
    CardStoreFixture fixture;
    cardtest::writeDatabase(fixture.shippedDatabase(),
                            cardtest::schemaSql() + cardtest::insertSql({{1, "Shipped", "ship"}}));
    const auto shippedBytes = cardtest::readFile(fixture.shippedDatabase());
    {
        SCOPED_TRACE("first start");
        const auto store = fixture.open();
        EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), indexes), expected);
        EXPECT_EQ(cardtest::readFile(fixture.shippedDatabase()), shippedBytes);
    }
    {
        SCOPED_TRACE("a script rebuilds the table and adds an index of its own");
        const auto store = fixture.open();
        // Dropping the table drops its indexes too, and create table as select copies none. The
        // six app_ indexes can be there afterwards only if execSql puts them back on the renamed
        // table.
        ASSERT_TRUE(store->execSql(
            "create table fresh as select * from cards; drop table cards; alter table fresh "
            "rename to cards; create index cards_title on cards(Title);"));
        EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), indexes), expected);
        EXPECT_EQ(idsOf(*store->selectDataWithkeyWord("SHI")), std::vector<std::string>{"1"});
    }
    {
        SCOPED_TRACE("later start");
        // Opening again must neither lose the app_ indexes nor remove cards_title, which came from
        // the script and lacks the app_ prefix.
        const auto store = fixture.open();
        EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), indexes), expected);
        EXPECT_EQ(
            cardtest::queryFile(fixture.workingDatabase(),
                                "select count(*) from sqlite_master where name='cards_title'"),
            "1");
    }
}

TEST(HomeDataManager, ShippedDataAnswersTheQueries) {
    // Both paths are taken before the fixture exists, so they name the real bundle whatever the
    // fixture does to later lookups. The test then works on copies inside the fixture.
    const auto shipped = kit::Paths::bundlePath("cards.sqlite");
    const auto shippedNav = kit::Paths::bundlePath("nav.json");
    if (!std::filesystem::exists(shipped)) {
        GTEST_SKIP() << "no shipped card database at " << shipped;
    }
    CardStoreFixture fixture;
    std::filesystem::copy_file(shipped, fixture.shippedDatabase());
    if (std::filesystem::exists(shippedNav)) {
        std::filesystem::copy_file(shippedNav, fixture.bundle() / "nav.json");
    }
    const auto store = fixture.open();

    const auto total = store->getTotalWithArray({});
    // Stops here when there are no cards, because page.front() below needs at least one row.
    ASSERT_GT(total, 0);
    const auto page = store->selectDataWithArray({}, 0, 18);
    EXPECT_EQ(page.size(), static_cast<std::size_t>(std::min<std::int64_t>(total, 18)));
    const auto& first = page.front();
    EXPECT_EQ(idsOf(store->selectWhereInfo("where id=?", {first->string_id})),
              std::vector<std::string>{first->string_id});
    // The first card belongs to its own group and its name is a prefix of itself, so these lookups
    // must find at least that card whatever the data holds.
    EXPECT_FALSE(store->selectWhereInfo("where CardGroup=?", {first->string_groupID}).empty());
    EXPECT_GE(store->getTotalWithKey(first->string_name), 1);
    EXPECT_TRUE(
        QZCombinationAppElement::createWithGroupId(*store, first->string_groupID, std::nullopt));
    // Every configured fragment runs in the store as it does in SQLite itself.
    for (const auto& condition : store->mutArray_choose()) {
        for (const auto& option : condition->values) {
            // Only the option is set, since the filter is built from chosenWhere() and not from
            // the key. An option without a fragment counts every card on both sides.
            auto chosen = chooseElement::create();
            chosen->curVale = option;
            const std::string where = chosen->chosenWhere();
            SCOPED_TRACE(condition->key + ": " + where);
            // Counts directly in the shipped file, without the store's restrictions. A configured
            // fragment that the store refuses would count 0 there and differ from this number
            // unless it matches nothing anyway.
            const auto expected = cardtest::queryFile(
                shipped, "select count(*) from cards" + (where.empty() ? "" : " where " + where));
            ASSERT_TRUE(expected);
            EXPECT_EQ(std::to_string(store->getTotalWithArray({chosen})), *expected);
        }
    }
}

}  // namespace
