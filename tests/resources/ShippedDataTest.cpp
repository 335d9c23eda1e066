// End-to-end checks of the data the app ships: the built cards.sqlite and the JSON files in the
// bundle must agree with each other and with the columns and keys the app reads.
#include "kit/base/Json.h"
#include "kit/foundation/Paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// A connection closes only after its statements are finalized; otherwise sqlite3_close reports
// busy and leaves it open. Tests therefore declare the Db before any Statement, since locals are
// destroyed in reverse order.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
// Finalizing also ends a query that was stepped only once, as in the filter test, where the single
// count row is read and the statement is then dropped.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
using Row = std::vector<std::string>;

std::filesystem::path bundleFile(std::string_view name) {
    return kit::Paths::bundle() / std::string(name);
}

// Opens read-only, so no test can change the shipped file or create an empty one in its place. On
// failure the expectation is recorded and an empty Db is returned, which the query helpers accept
// as null.
Db openShippedDatabase() {
    const auto path = bundleFile("cards.sqlite");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result code is looked at, because SQLite usually hands back a handle even
    // when opening fails, and that handle must be closed too.
    Db db(raw);
    EXPECT_EQ(rc, SQLITE_OK) << path;
    // The move is spelled out because a conditional expression does not move a local by itself,
    // and a unique_ptr cannot be copied.
    return rc == SQLITE_OK ? std::move(db) : Db();
}

// Returns an empty Statement for a null connection or for SQL that does not compile, and records
// no failure itself. Callers check the result and add the SQL text to their own message.
Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (db == nullptr || sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement();
    }
    return Statement(raw);
}

// Every row as texts, the way the app reads columns; the values are bound as texts in order.
std::vector<Row> rows(sqlite3* db,
                      const std::string& sql,
                      const std::vector<std::string>& values = {}) {
    std::vector<Row> result;
    // Failures here are recorded but not fatal: the caller gets an empty list. Tests that index
    // into the result without asserting its size depend on the query compiling.
    auto statement = prepare(db, sql);
    EXPECT_TRUE(statement) << sql << ": " << (db ? sqlite3_errmsg(db) : "no database");
    if (!statement) {
        return result;
    }
    // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the text, so
    // the binding does not depend on how long the values live.
    for (size_t i = 0; i < values.size(); ++i) {
        sqlite3_bind_text(
            statement.get(), static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c) {
            // A NULL column comes back as a null pointer and is stored as "", so the checks below
            // treat NULL and empty text alike, for example in a card without a previous form.
            const auto* text = sqlite3_column_text(statement.get(), c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.push_back(std::move(row));
    }
    return result;
}

// Empty text gives no pieces, and a trailing separator adds none: "1,2," gives "1" and "2". Empty
// pieces at the start or in the middle are kept: ",1,,2" gives "", "1", "" and "2".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// A file that cannot be opened leaves the text empty, so the parser's answer to empty text decides
// the result. Callers test the optional before using it.
std::optional<kit::Json> readJson(std::string_view name) {
    std::ifstream in(bundleFile(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return kit::json::parse(text.str());
}

// Falls back to an empty object after recording the failure, so a test can go on with its lookups
// and report what is missing instead of dereferencing an empty optional.
kit::Json nav() {
    auto value = readJson("nav.json");
    EXPECT_TRUE(value && value->is_object());
    return value && value->is_object() ? *value : kit::Json::object();
}

// The keys of one lookup table of nav.json.
std::set<std::string> tableKeys(const kit::Json& navJson, std::string_view table) {
    std::set<std::string> keys;
    // A table that is absent gives an empty set, so any membership check against it fails and
    // names the key that was looked up.
    if (auto object = kit::json::object(navJson, table)) {
        for (const auto& [key, value] : object->items()) {
            keys.insert(key);
        }
    }
    return keys;
}

// Card id to its family, for the link checks.
std::map<std::string, std::string> familyOfCards(sqlite3* db) {
    std::map<std::string, std::string> family;
    // Link checks use the map in two ways: count tells whether a card id exists, and at gives its
    // family. The at calls follow an assertion on count, since at throws for an unknown id.
    for (const auto& row : rows(db, "select id, CardGroup from cards")) {
        family[row[0]] = row[1];
    }
    return family;
}

// Each of these keys of nav.json holds an array of options whose "where" is a piece of SQL. The
// filter test runs the pieces; the nav.json test only requires the arrays to exist.
constexpr std::string_view kConditionKeys[] = {"Star", "Class", "Star_ex", "Choose"};

TEST(ShippedData, CardsTableHasTheReadColumnsAtTheirPositions) {
    auto db = openShippedDatabase();
    // One row per column of the table, in table order: index 0 is the position, 1 the name and 2
    // the declared type. So columns[6] describes the column at position 6.
    const auto columns = rows(db.get(), "select cid, name, type from pragma_table_info('cards')");
    // Positions up to 30 are indexed below, so 31 columns are the least that keeps those accesses
    // in range. Further columns may follow.
    ASSERT_GE(columns.size(), 31u);
    struct Case {
        int position;
        std::string_view name;
    };
    const Case named[] = {{0, "id"},
                          {2, "Title"},
                          {3, "pinyin"},
                          {6, "Star"},
                          {8, "Star_ex"},
                          {21, "InitiativeSkill"},
                          {24, "CardGroup"}};
    for (const auto& c : named) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columns[c.position][1], c.name);
    }
    // Read as numbers: star, highest level, the detail page's figure. Every other column the
    // app reads, and the transcription the search matches, holds text, so that ids compare and
    // sort as texts.
    const std::set<int> numbers = {6, 15, 30};
    // The types at these positions are left open. Position 8 is in the list too, but its name,
    // Star_ex, is still fixed by the cases above.
    const std::set<int> unread = {8, 10, 11, 14, 23, 27};
    for (int position = 0; position < 31; ++position) {
        if (unread.count(position) > 0) {
            continue;
        }
        const std::string expected = numbers.count(position) > 0 ? "integer" : "text";
        const auto& name = columns[position][1];
        SCOPED_TRACE(name);
        // The declared type alone is not enough: SQLite can store a text in an INTEGER column. The
        // count that follows therefore asks for the type of each stored value. A NULL has the type
        // 'null' and counts as wrong as well.
        EXPECT_EQ(columns[position][2], expected == "integer" ? "INTEGER" : "TEXT");
        // A column name cannot be bound as a parameter, so it is joined into the SQL, in double
        // quotes to be read as an identifier.
        const auto wrong =
            rows(db.get(),
                 "select count(*) from cards where typeof(\"" + name + "\") != '" + expected + "'");
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0][0], "0");
    }
}

TEST(ShippedData, CardsHaveNamesTranscriptionsAndSomeOfEveryStar) {
    auto db = openShippedDatabase();
    for (const auto& row : rows(db.get(), "select id, Title, pinyin from cards")) {
        SCOPED_TRACE(row[0]);
        EXPECT_FALSE(row[1].empty());
        EXPECT_FALSE(row[2].empty());
        // Only lower-case letters are allowed: "canglan" passes, while "cang lan" or "Canglan"
        // fails.
        EXPECT_EQ(row[2].find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << row[2];
    }
    const auto stars = rows(db.get(), "select distinct Star from cards order by Star");
    // Seven different whole numbers with 1 as the lowest and 7 as the highest can only be 1 to 7,
    // so no star is missing. The numeric order relies on Star holding integers, which the column
    // test checks.
    ASSERT_EQ(stars.size(), 7u);
    EXPECT_EQ(stars.front()[0], "1");
    EXPECT_EQ(stars.back()[0], "7");
    // The keyword search binds the keyword with "%" appended; a transcription prefix finds the
    // whole family whose names share it.
    const auto found = rows(db.get(),
                            "select id from cards where Title like ? or pinyin like ?",
                            {"canglan%", "canglan%"});
    EXPECT_GE(found.size(), 2u);
}

TEST(ShippedData, EvolutionLinksStayInsideTheirFamily) {
    auto db = openShippedDatabase();
    const auto family = familyOfCards(db.get());
    // Counts, for each family, the cards without a previous form. A family gets an entry only once
    // such a card is seen.
    std::map<std::string, int> firstForms;
    for (const auto& row :
         rows(db.get(), "select id, CardGroup, LastHeroID, NextHeroID, Star from cards")) {
        SCOPED_TRACE(row[0]);
        const auto& [id, group, last, next, star] =
            std::tie(row[0], row[1], row[2], row[3], row[4]);
        if (last.empty()) {
            ++firstForms[group];
        } else {
            ASSERT_EQ(family.count(last), 1u) << last;
            EXPECT_EQ(family.at(last), group);
            // The link must hold in both directions: if card 2 names card 1 as its previous form,
            // card 1 must name card 2 as its next. Two cards therefore cannot share one previous
            // form.
            const auto back = rows(db.get(), "select NextHeroID from cards where id = ?", {last});
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0][0], id);
        }
        if (!next.empty()) {
            ASSERT_EQ(family.count(next), 1u) << next;
            EXPECT_EQ(family.at(next), group);
            const auto nextStar = rows(db.get(), "select Star from cards where id = ?", {next});
            ASSERT_EQ(nextStar.size(), 1u);
            // Evolving may keep the star or raise it, but not lower it: 3 to 3 and 3 to 4 pass, 4
            // to 3 fails.
            EXPECT_GE(kit::json::intValue(nextStar[0][0]), kit::json::intValue(star));
        }
    }
    for (const auto& [group, count] : firstForms) {
        SCOPED_TRACE(group);
        EXPECT_EQ(count, 1);
    }
    // Catches families with no first form at all, such as two cards that name each other as
    // previous. They have no entry in firstForms, so the loop above cannot see them, but the
    // number of distinct families is then larger.
    EXPECT_EQ(firstForms.size(), rows(db.get(), "select distinct CardGroup from cards").size());
}

TEST(ShippedData, EvolutionNeedsNameExistingCardsOrItemSets) {
    auto db = openShippedDatabase();
    const auto navJson = nav();
    const auto itemSets = tableKeys(navJson, "Itemset");
    const auto family = familyOfCards(db.get());
    for (const auto& row : rows(db.get(),
                                "select id, NextHeroID, EvolutionStarHeros, EvolutionMaterial "
                                "from cards")) {
        SCOPED_TRACE(row[0]);
        const auto& [id, next, heros, material] = std::tie(row[0], row[1], row[2], row[3]);
        // The material is a single key of the Itemset table, whereas the heros column is a
        // comma-separated list of card ids, each looked up on its own.
        if (!material.empty()) {
            EXPECT_EQ(itemSets.count(material), 1u) << material;
        }
        if (!heros.empty()) {
            for (const auto& piece : split(heros, ',')) {
                EXPECT_EQ(family.count(piece), 1u) << piece;
            }
        }
        // A last form shows "已是最高级"; every other form needs cards or an item set, not both.
        EXPECT_EQ(next.empty(), heros.empty() && material.empty());
        // Needed besides the comparison above: with a next form and both needs filled, that one
        // compares false with false and passes.
        EXPECT_FALSE(!heros.empty() && !material.empty());
    }
}

TEST(ShippedData, SkillsAndProfessionsOfEveryCardAreNamed) {
    auto db = openShippedDatabase();
    const auto navJson = nav();
    const auto skills = tableKeys(navJson, "iniSkill");
    const auto skillTexts = tableKeys(navJson, "iniSkill_desc");
    const auto professions = tableKeys(navJson, "tags");
    const auto descriptions = tableKeys(navJson, "tags_desc");
    std::map<std::string, std::set<std::string>> familiesOfSkill;
    for (const auto& row : rows(db.get(),
                                "select id, Profession, OrdinarySkill, InitiativeSkill, "
                                "PassiveSkill, CardGroup from cards")) {
        SCOPED_TRACE(row[0]);
        // The profession is required, so an empty one fails unless the table has an empty key. The
        // skills below are optional and are looked up only when filled in.
        EXPECT_EQ(professions.count(row[1]), 1u) << row[1];
        // Ordinary and passive skills share the tags_desc table with each other. The initiative
        // skill has tables of its own, and needs an entry in both the name and the text table.
        for (const auto& skill : {row[2], row[4]}) {
            if (!skill.empty()) {
                EXPECT_EQ(descriptions.count(skill), 1u) << skill;
            }
        }
        if (!row[3].empty()) {
            EXPECT_EQ(skills.count(row[3]), 1u) << row[3];
            EXPECT_EQ(skillTexts.count(row[3]), 1u) << row[3];
            familiesOfSkill[row[3]].insert(row[5]);
        }
    }
    // The skill card list shows cards of several families for a shared skill.
    bool shared = false;
    // The sets hold families, not cards, so several forms of one family with the same skill count
    // once and do not make it shared.
    for (const auto& [skill, families] : familiesOfSkill) {
        shared = shared || families.size() > 1;
    }
    EXPECT_TRUE(shared);
}

TEST(ShippedData, EveryFilterFragmentIsAConditionOnCards) {
    auto db = openShippedDatabase();
    const auto navJson = nav();
    const auto colors = tableKeys(navJson, "Colors");
    const auto total = rows(db.get(), "select count(*) from cards");
    ASSERT_EQ(total.size(), 1u);
    for (const auto key : kConditionKeys) {
        SCOPED_TRACE(key);
        const auto options = kit::json::array(navJson, key);
        ASSERT_TRUE(options.has_value());
        ASSERT_GE(options->size(), 2u);
        // Sums the matches of all options that have a condition. Only the "Choose" key compares
        // the sum with the card total; for the other keys it is not used.
        int matched = 0;
        for (size_t i = 0; i < options->size(); ++i) {
            const auto& option = (*options)[i];
            SCOPED_TRACE(i);
            EXPECT_FALSE(kit::json::string(option, "value").value_or("").empty());
            if (auto color = kit::json::text(option, "color")) {
                EXPECT_EQ(colors.count(*color), 1u) << *color;
            }
            const auto where = kit::json::string(option, "where").value_or("");
            if (i == 0) {
                // Option 0 restricts nothing: "全部" of a filter, the default side of the switch.
                EXPECT_EQ(where, "");
            }
            if (where.empty()) {
                continue;
            }
            const std::string sql = "select count(*) from cards where " + where;
            // Compiling the joined statement already proves that the fragment is valid SQL and
            // names existing columns. The count then shows that choosing the option does not lead
            // to an empty list.
            auto statement = prepare(db.get(), sql);
            ASSERT_TRUE(statement) << sql << ": " << sqlite3_errmsg(db.get());
            ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
            const int count = sqlite3_column_int(statement.get(), 0);
            EXPECT_GT(count, 0) << where;
            matched += count;
        }
        if (key == "Choose") {
            // The switch's other side narrows the list.
            EXPECT_LT(matched, std::atoi(total[0][0].c_str()));
        }
    }
}

TEST(ShippedData, CombinationsNameExistingFamiliesAtTheirStars) {
    auto db = openShippedDatabase();
    const auto colors = tableKeys(nav(), "Colors");
    const auto combinations = rows(db.get(), "select id, groupids from card_group");
    ASSERT_FALSE(combinations.empty());
    for (const auto& row : combinations) {
        SCOPED_TRACE(row[0]);
        const auto& groupids = row[1];
        // The shortest valid list is a comma, a one-character family and a comma, such as ",1,".
        // The size check also keeps front, back and the substr below in range.
        ASSERT_GE(groupids.size(), 3u);
        EXPECT_EQ(groupids.front(), ',');
        EXPECT_EQ(groupids.back(), ',');
        // Drops the outer commas first, because a leading one would give an empty piece. For
        // ",1,12," the size is 6, substr(1, 4) is "1,12", and the families are "1" and "12". A
        // doubled comma inside still gives an empty piece, which fails the assertion below.
        const auto families = split(groupids.substr(1, groupids.size() - 2), ',');
        const auto stars =
            rows(db.get(), "select distinct star from card_group_ex where groupid = ?", {row[0]});
        EXPECT_FALSE(stars.empty());
        for (const auto& family : families) {
            ASSERT_FALSE(family.empty());
            // Each bonus star can be reached: every member family has a card of that star.
            for (const auto& star : stars) {
                // The star is bound as text although the column holds numbers. SQLite converts it
                // because the column is declared INTEGER, so "3" matches 3.
                const auto cards =
                    rows(db.get(),
                         "select count(*) from cards where CardGroup = ? and Star = ?",
                         {family, star[0]});
                EXPECT_NE(cards[0][0], "0") << "family " << family << " star " << star[0];
            }
        }
    }
    for (const auto& row : rows(db.get(), "select id, color from card_group_ex")) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(colors.count(row[1]), 1u) << row[1];
    }
    // Family 1 is a prefix of family 12: the pattern with its commas tells them apart.
    const std::string join =
        "select card_group.*,card_group_ex.* from card_group_ex left join card_group on "
        "card_group.id=card_group_ex.groupid where card_group.groupids like ? order by "
        "card_group_ex.id asc";
    for (const std::string family : {"1", "12"}) {
        SCOPED_TRACE(family);
        // "%,1,%" matches ",1,12," but not ",12,", while a bare "%1%" would match both. This works
        // only because every list starts and ends with a comma, as checked above.
        const auto found = rows(db.get(), join, {"%," + family + ",%"});
        EXPECT_FALSE(found.empty());
        for (const auto& row : found) {
            // card_group.* comes first in the select, so index 1 is the second column of
            // card_group, which has to stay groupids for this check.
            EXPECT_NE(row[1].find("," + family + ","), std::string::npos) << row[1];
        }
    }
}

TEST(ShippedData, ItemSetsItemsAndStagesAreLinked) {
    auto db = openShippedDatabase();
    const auto navJson = nav();
    const auto itemSets = tableKeys(navJson, "Itemset");
    const auto areas = tableKeys(navJson, "Instance");
    // Compares the whole key sets, so a name without a description fails, and so does a
    // description without a name.
    EXPECT_EQ(itemSets, tableKeys(navJson, "Itemset_desc"));
    for (const auto& set : itemSets) {
        SCOPED_TRACE(set);
        // Together with the loop over item below, this checks both directions: no set is empty,
        // and no item belongs to an unknown set.
        const auto items =
            rows(db.get(), "select * from item where itemset_id = ? order by id asc", {set});
        EXPECT_FALSE(items.empty());
    }
    for (const auto& row : rows(db.get(), "select id, itemset_id from item")) {
        EXPECT_EQ(itemSets.count(row[1]), 1u) << "item " << row[0];
    }
    for (const auto& row : rows(db.get(), "select id, instance_id, type from pass")) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(areas.count(row[1]), 1u) << row[1];
        const auto type = kit::json::intValue(row[2]);
        EXPECT_TRUE(type >= 1 && type <= 3) << type;
    }
    // Counts link rows whose item or stage does not exist. A count query gives one row even when
    // nothing matches, so index 0 can be read directly.
    const auto broken = rows(db.get(),
                             "select count(*) from pass_item where item_id not in (select id from "
                             "item) or pass_id not in (select id from pass)");
    EXPECT_EQ(broken[0][0], "0");
    const auto brokenFarming = rows(
        db.get(), "select count(*) from pass_zisha where pass_id not in (select id from pass)");
    EXPECT_EQ(brokenFarming[0][0], "0");
    // The item-set screen's drop query, for an item some stage drops.
    const auto drops = rows(db.get(),
                            "select pass.* from pass_item left join pass on "
                            "pass.id=pass_item.pass_id where pass_item.item_id = ? order by "
                            "pass.getMoney desc",
                            {"1"});
    // The query is run for item 1, so that item must keep at least one stage that drops it.
    EXPECT_FALSE(drops.empty());
}

TEST(ShippedData, NavJsonHasEveryTableAndCondition) {
    const auto navJson = nav();
    constexpr std::string_view tables[] = {"iniSkill",
                                           "iniSkill_desc",
                                           "tags",
                                           "tags_desc",
                                           "upPurple",
                                           "Itemset",
                                           "Itemset_desc",
                                           "Instance",
                                           "Colors"};
    for (const auto key : tables) {
        SCOPED_TRACE(key);
        // A key that is absent or holds something other than an object fails here, before the
        // emptiness check dereferences the optional.
        const auto table = kit::json::object(navJson, key);
        ASSERT_TRUE(table.has_value());
        EXPECT_FALSE(table->empty());
    }
    for (const auto key : kConditionKeys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(kit::json::array(navJson, key).has_value());
    }
    const auto colors = kit::json::object(navJson, "Colors").value_or(kit::Json::object());
    for (const auto& [key, value] : colors.items()) {
        SCOPED_TRACE(key);
        // A color is text with three numbers, such as "255,128,0". Text that is missing becomes
        // "", splits into no fields and fails the size assertion.
        const auto fields = split(kit::json::text(value).value_or(""), ',');
        ASSERT_EQ(fields.size(), 3u);
        for (const auto& field : fields) {
            const auto component = kit::json::intValue(field);
            // "1,,3" still splits into three fields, so the empty one is refused by itself,
            // whatever number it would be read as.
            EXPECT_TRUE(component >= 0 && component <= 255 && !field.empty()) << field;
        }
    }
}

TEST(ShippedData, PurpleUpgradeEntriesOpenExistingCards) {
    auto db = openShippedDatabase();
    const auto family = familyOfCards(db.get());
    // The keys of upPurple are family ids, the same values as CardGroup in the cards table, while
    // the id inside each entry is that of a single card.
    const auto upPurple = kit::json::object(nav(), "upPurple").value_or(kit::Json::object());
    std::set<std::string> families;
    for (const auto& [group, entries] : upPurple.items()) {
        SCOPED_TRACE(group);
        families.insert(group);
        ASSERT_TRUE(entries.is_array());
        EXPECT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            for (const auto key : {"Icon", "Title", "instanceName"}) {
                EXPECT_FALSE(kit::json::string(entry, key).value_or("").empty()) << key;
            }
            const auto id = kit::json::text(entry, "id").value_or("");
            EXPECT_EQ(family.count(id), 1u) << id;
        }
    }
    // The detail page hides the purple-upgrade box exactly for cards whose Comic is 0.
    for (const auto& row : rows(db.get(), "select id, CardGroup, Comic from cards")) {
        SCOPED_TRACE(row[0]);
        // Works both ways: a card with Comic 0 fails if its family has an entry, and any other
        // card fails if its family has none. Every form of a family must therefore agree on
        // whether Comic is 0.
        EXPECT_EQ(row[2] != "0", families.count(row[1]) == 1);
    }
}

TEST(ShippedData, TabBarAndSkinFilesHaveTheirShapes) {
    const auto tabBar = readJson("TabBar.json");
    ASSERT_TRUE(tabBar && tabBar->is_array());
    EXPECT_FALSE(tabBar->empty());
    for (const auto& entry : *tabBar) {
        ASSERT_TRUE(entry.is_object());
        EXPECT_FALSE(kit::json::string(entry, "text").value_or("").empty());
        EXPECT_FALSE(kit::json::string(entry, "controllerName").value_or("").empty());
        // The flag must be present as a boolean, but either value passes, so an entry may be
        // switched off.
        EXPECT_TRUE(kit::json::boolean(entry, "available").has_value());
    }
    const auto skins = readJson("Derma.json");
    ASSERT_TRUE(skins && skins->is_array());
    ASSERT_FALSE(skins->empty());
    for (const auto& skin : *skins) {
        // Only the kind of each entry is checked here, not the text it holds.
        EXPECT_TRUE(skin.is_string());
    }
}

}  // namespace
