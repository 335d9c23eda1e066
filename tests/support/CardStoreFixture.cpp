/*
 * Builds small SQLite card databases for tests and runs HomeDataManager stores on them. The SQL
 * builders just return text: a test puts schemaSql() first, appends the rows it wants, and
 * writeDatabase() runs the whole as one script. queryFile() reads a value back through its own
 * connection, without going through a store. The fixture points the global bundle path at a
 * temporary folder, keeps a reference to each store it opens, and pumps the main run loop so that
 * background work has ended before a test looks at the result.
 */
#include "tests/support/CardStoreFixture.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace cardtest {

// "it's" becomes "'it''s'", and empty text becomes "''". The text must hold no NUL byte, since
// writeDatabase() passes the script to SQLite as a C string, which would end there.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

// Column order matters: the inserts for cards, card_group, card_group_ex and pass_zisha give
// values by position, so a column added here needs a value there too.
std::string schemaSql() {
    return "create table cards (id integer primary key, Profession text, Title text, pinyin "
           "text, Image text, ImageLittle text, Star integer, Suffix text, Star_ex integer, "
           "Leadership text, Col10 text, Class integer, Originate text, OriginateUrl text, Col14 "
           "text, MaxLevel integer, LeastAttack text, Attack text, LeastBlood text, Blood text, "
           "OrdinarySkill text, InitiativeSkill text, PassiveSkill text, Col23 text, CardGroup "
           "text, LastId text, NextId text, Col27 text, EvolutionStarHeros text, "
           "EvolutionMaterial text, Comic integer, Extra text);\n"
           "create table card_group (id integer primary key, groupids text, name text, info "
           "text);\n"
           "create table card_group_ex (id integer primary key, groupid integer, star integer, "
           "property text, value text, color text);\n"
           "create table item (id integer primary key, item_code text, name text, image "
           "text, itemset_id text);\n"
           "create table pass (id integer primary key, name text, instance_id text, getMoney "
           "integer, getExp integer, power integer, type integer, url text);\n"
           "create table pass_item (id integer primary key, item_id integer, pass_id integer);\n"
           "create table pass_zisha (id integer primary key, pass_id integer, name text, url "
           "text);\n";
}

// Gives 32 values in the order of the table's columns. The skill goes into InitiativeSkill,
// between the fillers 'o1' and 'p1' for the ordinary and passive ones.
std::string insertSql(const Card& card) {
    const std::string id = std::to_string(card.id);
    return "insert into cards values (" + id + ", 'p', " + quoted(card.title) + ", " +
           quoted(card.pinyin) + ", " + quoted(card.image) + ", " + quoted(card.imageLittle) +
           ", " + std::to_string(card.star) + ", '', " + std::to_string(card.starEx) +
           ", '10', '', " + std::to_string(card.cls) +
           ", 'origin', 'http://o', '', 50, '1', '2', '3', '4', 'o1', " + quoted(card.skill) +
           ", 'p1', '', " + quoted(card.group) + ", " + quoted(card.lastId) + ", " +
           quoted(card.nextId) + ", '', '', " + quoted(card.evolutionMaterial) + ", 0, '');\n";
}

std::string insertSql(const std::vector<Card>& cards) {
    std::string sql;
    for (const auto& card : cards) {
        sql += insertSql(card);
    }
    return sql;
}

// The item code is derived from the id: item 7 gets 'M7'.
std::string insertSql(const Item& item) {
    const std::string id = std::to_string(item.id);
    return "insert into item (id, item_code, name, image, itemset_id) values (" + id + ", 'M" + id +
           "', " + quoted(item.name) + ", " + quoted(item.image) + ", " + quoted(item.setId) +
           ");\n";
}

std::string insertSql(const Stage& stage) {
    return "insert into pass (id, name, instance_id, getMoney, getExp, power, type, url) "
           "values (" +
           std::to_string(stage.id) + ", " + quoted(stage.name) + ", " + quoted(stage.area) + ", " +
           std::to_string(stage.money) + ", 0, 0, " + std::to_string(stage.difficulty) + ", " +
           quoted(stage.url) + ");\n";
}

std::string insertSql(const FarmingEntry& entry) {
    return "insert into pass_zisha values (" + std::to_string(entry.id) + ", " +
           std::to_string(entry.stageId) + ", " + quoted(entry.name) + ", " + quoted(entry.url) +
           ");\n";
}

// The item id is written as text, but the column's integer affinity makes SQLite store '12' as the
// number 12. The row's own id is left for SQLite to assign.
std::string dropSql(const std::string& itemId, std::int64_t stageId) {
    return "insert into pass_item (item_id, pass_id) values (" + quoted(itemId) + ", " +
           std::to_string(stageId) + ");\n";
}

// Combination 3 is named 'name3' with the text 'info3', and its bonus rows carry 3 as their
// groupid. Bonus ids are primary keys, so they must differ across combinations too.
std::string combinationSql(std::int64_t id,
                           const std::string& groupids,
                           const std::vector<Bonus>& bonuses) {
    std::string sql = "insert into card_group values (" + std::to_string(id) + ", " +
                      quoted(groupids) + ", 'name" + std::to_string(id) + "', 'info" +
                      std::to_string(id) + "');\n";
    for (const auto& bonus : bonuses) {
        sql += "insert into card_group_ex values (" + std::to_string(bonus.id) + ", " +
               std::to_string(id) + ", " + std::to_string(bonus.star) + ", " + quoted(bonus.text) +
               ", 'v', " + quoted(bonus.color) + ");\n";
    }
    return sql;
}

void writeDatabase(const std::filesystem::path& path, const std::string& sql) {
    std::filesystem::create_directories(path.parent_path());
    // An older file would still hold its tables, and "create table" would fail on them.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // Test files need no durability.
    const std::string script = "pragma synchronous=off;\nbegin;\n" + sql + "\ncommit;";
    // Execution stops at the first failing statement. The commit is then not reached, and closing
    // the connection rolls back the whole script, not just the bad row.
    const int result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// No value means that the file did not open, the SQL was wrong or no row matched; an SQL NULL
// comes back as "". Opening read-only keeps SQLite from creating a missing file.
std::optional<std::string> queryFile(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement, so it is copied before the statement is
            // finalized.
            value = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return value;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as "", just like an empty one.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> idsOf(const HomeDataManager::CardList& cards) {
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        ids.push_back(card->string_id);
    }
    return ids;
}

// The old bundle path is saved by the first member, before the temporary root exists, so the
// destructor can put it back.
CardStoreFixture::CardStoreFixture()
    : m_previousBundle(kit::Paths::bundle()) {
    std::filesystem::create_directories(bundle());
    kit::Paths::setBundle(bundle());
}

// Work still pending runs while the stores are alive; then the fixture drops its references, and
// the bundle path is restored last. The temporary root and the clock are members, so they outlast
// this body.
CardStoreFixture::~CardStoreFixture() {
    settle();
    m_stores.clear();
    kit::Paths::setBundle(m_previousBundle);
}

// A sibling of the data root: for a root at /t/a this is /t/bundle.
std::filesystem::path CardStoreFixture::bundle() const {
    return m_root.path().parent_path() / "bundle";
}

std::filesystem::path CardStoreFixture::documents() const {
    return kit::Paths::documents();
}

std::filesystem::path CardStoreFixture::shippedDatabase() const {
    return bundle() / "cards.sqlite";
}

std::filesystem::path CardStoreFixture::workingDatabase() const {
    return documents() / "cards.sqlite";
}

// Files that the store's start-up work should find must be written before this call, because that
// work has run by the time it returns.
std::shared_ptr<HomeDataManager> CardStoreFixture::open(bool checksForUpdates) {
    auto store = HomeDataManager::createForTesting(checksForUpdates);
    m_stores.push_back(store);
    settle();
    return store;
}

void CardStoreFixture::settle() {
    kit::RunLoop::main().runUntilIdle();
}

}  // namespace cardtest
