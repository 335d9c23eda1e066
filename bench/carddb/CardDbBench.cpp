// The card database store's queries on a generated database of 5,000 cards, each next to the
// same statement run through bare SQLite calls on a second connection to the same file. The
// bare runs read the same columns into the same kind of records, so a pair's ratio is what the
// store adds: the connection lock, the authorizer, the tail check, binding and our handle.

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "kit/foundation/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates a card database from a fixed seed, then times four read queries on it: a library page,
// a keyword search, a count and a combination lookup. Each query has one timing function whose
// bare flag sends it either through the store or through raw statements, and small wrappers fix
// that flag for the benchmark library. Both routes share the single Setup object, which holds the
// store, the raw connection and the colour table. On the raw route bareCards prepares, binds and
// steps, while bareCard and text turn each row into a record. Table columns, column numbers and
// repeated SQL depend on each other and must change together.
constexpr int kCards = 5000;
constexpr int kFamilies = 1200;
constexpr int kCombinations = 900;
constexpr int kPage = 18;
// Combination members are drawn from 1 to 40, so this has to stay in that range or the combination
// lookup matches nothing.
constexpr const char* kFamily = "17";

// Adds the quotes and nothing else, so the text passed in must not contain a single quote itself.
std::string literal(const std::string& text) {
    return "'" + text + "'";
}

std::string generatedSql() {
    // The fixed seed gives the same rows on every run of a build, which keeps runs comparable.
    std::mt19937 random(7);
    // One transaction spans all 11,300 inserts (5,000 cards, 900 combinations, 5,400 bonuses);
    // without it SQLite would commit each insert on its own.
    std::string sql =
        "begin;\ncreate table cards (id integer primary key, Profession text, Title text, pinyin "
        "text, Image text, ImageLittle text, Star integer, Suffix text, Star_ex integer, "
        "Leadership text, Col10 text, Class integer, Originate text, OriginateUrl text, Col14 "
        "text, MaxLevel integer, LeastAttack text, Attack text, LeastBlood text, Blood text, "
        "OrdinarySkill text, InitiativeSkill text, PassiveSkill text, Col23 text, CardGroup "
        "text, LastId text, NextId text, Col27 text, EvolutionStarHeros text, EvolutionMaterial "
        "text, Comic integer, Extra text);\n"
        "create table card_group (id integer primary key, groupids text, name text, info text);\n"
        "create table card_group_ex (id integer primary key, groupid integer, star integer, "
        "property text, value text, color text);\n";
    const char* syllables[] = {"ab", "hu", "long", "feng", "xi", "zhan", "ma", "shen"};
    for (int id = 1; id <= kCards; ++id) {
        // Two of eight syllables give 64 spellings. Only "hulong" starts with "hul", so the
        // keyword search can expect about 5000 / 64, or 78, matching cards.
        const std::string pinyin = std::string(syllables[random() % 8]) + syllables[random() % 8];
        const std::string n = std::to_string(id);
        // The insert names no columns, so its 32 values must keep the order of the create table
        // statement above. Class is drawn from 0 to 3, so the Class=1 filter keeps about a quarter
        // of the cards.
        sql += "insert into cards values (" + n + ", '" + std::to_string(random() % 6) + "', " +
               literal("卡牌" + n) + ", " + literal(pinyin) + ", 'http://img/" + n +
               ".png', 'http://img/s" + n + ".png', " + std::to_string(1 + random() % 6) +
               ", '+1', " + std::to_string(random() % 3) + ", '12', '', " +
               std::to_string(random() % 4) +
               ", '副本', 'http://origin', '', 60, '100', '900', '200', '1800', 'o" + n + "', 'i" +
               std::to_string(random() % 300) + "', 'p" + n + "', '', " +
               literal(std::to_string(1 + random() % kFamilies)) + ", '', '', '', '1,2,3', 'm" + n +
               "', 0, '');\n";
    }
    // Runs on across combinations to keep the primary key unique: combination 1 gets bonuses 1 to
    // 6, combination 2 gets 7 to 12.
    int bonus = 1;
    for (int id = 1; id <= kCombinations; ++id) {
        // The list starts and ends with a comma, as in ",5,17,32,", so that a search for ",17,"
        // finds a whole id and never part of 117. The same id may be drawn twice.
        std::string members = ",";
        for (int i = 0; i < 3; ++i) {
            members += std::to_string(1 + random() % 40) + ",";
        }
        sql += "insert into card_group values (" + std::to_string(id) + ", " + literal(members) +
               ", 'combination', 'description');\n";
        for (int star = 4; star <= 6; ++star) {
            for (int i = 0; i < 2; ++i) {
                sql += "insert into card_group_ex values (" + std::to_string(bonus++) + ", " +
                       std::to_string(id) + ", " + std::to_string(star) +
                       ", 'attack +10%', '10', 'red');\n";
            }
        }
    }
    return sql + "commit;\n";
}

// A fresh data root with the generated working copy, and both connections to it.
struct Setup {
    Setup() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cardguide-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // The data root is set before the documents path is asked for, so that the database lands
        // under the new folder.
        kit::Paths::setDataRoot(folder / "data");
        kit::Paths::setBundle(folder / "bundle");
        const auto path = kit::Paths::documents() / "cards.sqlite";
        sqlite3* writer = nullptr;
        sqlite3_open(path.c_str(), &writer);
        sqlite3_exec(writer, generatedSql().c_str(), nullptr, nullptr, nullptr);
        // The file is complete and its writer closed before the store and the bare connection open
        // it.
        sqlite3_close(writer);
        store = HomeDataManager::createForTesting(false);
        // NOMUTEX leaves out SQLite's own lock on this connection, which is fine while a single
        // thread uses it. Without the CREATE flag a missing file is an error and not a new empty
        // database.
        sqlite3_open_v2(path.c_str(), &bare, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // "red" is the one colour the generated bonuses use, so each lookup in the bare
        // combination run finds an entry.
        colors["red"] = kit::Color::red();
    }
    ~Setup() {
        sqlite3_close(bare);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::filesystem::path folder;
    std::shared_ptr<HomeDataManager> store;
    sqlite3* bare = nullptr;
    std::map<std::string, kit::Color> colors;
};

// The local static is built by the first call and reused by later ones, so both halves of a pair
// read the same file.
Setup& setup() {
    static Setup* s = new Setup;
    return *s;
}

// The card library's conditions: no star chosen, the bottom switch on its first option.
HomeDataManager::Conditions libraryConditions() {
    auto star = chooseElement::create();
    star->key = "Star";
    auto choose = chooseElement::create();
    choose->key = "Choose";
    // The bare SQL in libraryPage and count spells out this same condition. Change all three
    // together, or the pairs compare different work.
    choose->curVale = kit::Json{{"value", "主角卡"}, {"where", "Class=1"}};
    return {star, choose};
}

// Reads the text before asking for its length, so that the byte count belongs to the UTF-8 form
// just fetched. A null column becomes an empty string, and an integer column comes back as its
// digits.
std::string text(sqlite3_stmt* stmt, int column) {
    const auto* value = sqlite3_column_text(stmt, column);
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
}

// The numbers are positions in the cards table, since the queries select every column. Inserting a
// column in generatedSql shifts all that follow. Columns 3, 8, 10, 11, 14, 23, 27 and 31 are not
// read.
std::shared_ptr<QZHeroAppElement> bareCard(sqlite3_stmt* stmt) {
    auto card = QZHeroAppElement::create();
    card->string_id = text(stmt, 0);
    card->string_profession = text(stmt, 1);
    card->string_name = text(stmt, 2);
    card->string_imageUrl = text(stmt, 4);
    card->imageLittleUrl = text(stmt, 5);
    card->number_star = static_cast<unsigned>(sqlite3_column_int64(stmt, 6));
    card->string_add = text(stmt, 7);
    card->string_leadership = text(stmt, 9);
    card->string_originate = text(stmt, 12);
    card->string_urlOriginate = text(stmt, 13);
    card->number_maxLevel = static_cast<unsigned>(sqlite3_column_int64(stmt, 15));
    card->string_leastAttack = text(stmt, 16);
    card->string_attack = text(stmt, 17);
    card->string_leastBlood = text(stmt, 18);
    card->string_blood = text(stmt, 19);
    card->string_skillOrdinaryID = text(stmt, 20);
    card->string_skillInitiativeID = text(stmt, 21);
    card->string_skillPassiveID = text(stmt, 22);
    card->string_groupID = text(stmt, 24);
    card->string_lastHeroID = text(stmt, 25);
    card->string_nextHeroID = text(stmt, 26);
    card->string_evolutionStarHeros = text(stmt, 28);
    card->string_evolutionMaterial = text(stmt, 29);
    card->int_comic = sqlite3_column_int64(stmt, 30);
    return card;
}

// Binds the texts first and then the numbers, counting parameters from 1, so the SQL must number
// its placeholders in that order. The keyword search gives "hul%" to ?1, 0 to ?2 and 20 to ?3.
HomeDataManager::CardList bareCards(const std::string& sql,
                                    const std::vector<std::string>& texts,
                                    const std::vector<std::int64_t>& numbers) {
    sqlite3_stmt* stmt = nullptr;
    // Prepared and finalized on every call, so the cost of compiling the statement is part of the
    // bare time.
    sqlite3_prepare_v2(setup().bare, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    int index = 1;
    for (const auto& value : texts) {
        // TRANSIENT makes SQLite take its own copy of the bytes, so the statement does not depend
        // on the caller's string.
        sqlite3_bind_text(
            stmt, index++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    for (const auto value : numbers) {
        sqlite3_bind_int64(stmt, index++, value);
    }
    HomeDataManager::CardList cards;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        cards.push_back(bareCard(stmt));
    }
    sqlite3_finalize(stmt);
    return cards;
}

void libraryPage(benchmark::State& state, bool bare) {
    // The benchmark argument is a page number counted from 0: argument 9 gives offset 9 * 18 =
    // 162.
    const int offset = static_cast<int>(state.range(0)) * kPage;
    const auto conditions = libraryConditions();
    const std::string sql =
        "select * from cards  where Class=1\norder by Star desc,Star_ex desc,id desc limit ?,? ";
    std::size_t rows = 0;
    for (auto _ : state) {
        // In SQLite's "limit a,b" the first number is the offset and the second the row limit.
        // Page 0 binds 0 and 18, page 9 binds 162 and 180, so the later page reads up to 180 rows
        // and not 18.
        const auto cards = bare ? bareCards(sql, {}, {offset, offset + kPage})
                                : setup().store->selectDataWithArray(conditions, offset, kPage);
        rows = cards.size();
        benchmark::DoNotOptimize(cards.data());
    }
    // Both halves of a pair report their row count from the last iteration; different counts mean
    // that they no longer run the same query.
    state.counters["rows"] = static_cast<double>(rows);
}

void keywordSearch(benchmark::State& state, bool bare) {
    const std::string sql =
        "select * from cards where Title like ?1 or pinyin like ?1\norder by Star desc,id desc "
        "limit ?2,?3 ";
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto cards =
            bare ? bareCards(sql, {"hul%"}, {0, 20}) : *setup().store->selectDataWithkeyWord("hul");
        rows = cards.size();
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void count(benchmark::State& state, bool bare) {
    const auto conditions = libraryConditions();
    const std::string sql = "select count(*) from cards  where Class=1";
    for (auto _ : state) {
        std::int64_t total = 0;
        if (bare) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(setup().bare, sql.c_str(), -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                total = sqlite3_column_int64(stmt, 0);
            }
            sqlite3_finalize(stmt);
        } else {
            total = setup().store->getTotalWithArray(conditions);
        }
        benchmark::DoNotOptimize(total);
    }
}

// The same shape the model builds: combinations by id, bonuses by star, in row order.
struct BareBonus {
    std::string id, property, value;
    // Stays empty when the colour name is not in the table.
    std::optional<kit::Color> color;
    std::int64_t star = 0;
};
struct BareGroup {
    std::string id, groupids, name, info;
    // Keyed by the star as text, so the order is that of strings: "10" would come before "4".
    std::map<std::string, std::vector<std::shared_ptr<BareBonus>>> perStar;
};

void combinations(benchmark::State& state, bool bare) {
    // The column numbers below follow this select: card_group fills 0 to 3 and card_group_ex fills
    // 4 to 9, with its id at 4, groupid at 5 and star at 6.
    const std::string sql =
        "select card_group.*,card_group_ex.* from card_group_ex left join card_group on "
        "card_group.id=card_group_ex.groupid where card_group.groupids like ? escape '\\'\norder "
        "by card_group_ex.id asc";
    const std::string pattern = std::string("%,") + kFamily + ",%";
    std::size_t found = 0;
    for (auto _ : state) {
        if (bare) {
            std::map<std::string, std::shared_ptr<BareGroup>> groups;
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(setup().bare, sql.c_str(), -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // Indexing adds a null pointer for an id not seen before, which is how the next
                // line knows to fill in the group. Each combination has six rows, so the other
                // five only append a bonus.
                auto& group = groups[text(stmt, 0)];
                if (!group) {
                    group = std::make_shared<BareGroup>();
                    group->id = text(stmt, 0);
                    group->groupids = text(stmt, 1);
                    group->name = text(stmt, 2);
                    group->info = text(stmt, 3);
                }
                auto bonus = std::make_shared<BareBonus>();
                bonus->id = text(stmt, 4);
                bonus->property = text(stmt, 7);
                bonus->value = text(stmt, 8);
                if (const auto c = setup().colors.find(text(stmt, 9)); c != setup().colors.end()) {
                    bonus->color = c->second;
                }
                // Read once as text, because the map needs it as a key, and then converted for the
                // numeric field.
                const std::string star = text(stmt, 6);
                bonus->star = std::atoll(star.c_str());
                group->perStar[star].push_back(std::move(bonus));
            }
            sqlite3_finalize(stmt);
            // Counts combinations and not joined rows, to match the size taken from the model in
            // the other branch.
            found = groups.size();
        } else {
            const auto model =
                QZCombinationAppElement::createWithGroupId(*setup().store, kFamily, std::nullopt);
            // A null model counts as zero combinations.
            found = model ? model->mutDictionary_combinations.size() : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["combinations"] = static_cast<double>(found);
}

void BM_LibraryPage_Store(benchmark::State& state) {
    libraryPage(state, false);
}
void BM_LibraryPage_Bare(benchmark::State& state) {
    libraryPage(state, true);
}
void BM_KeywordPrefix_Store(benchmark::State& state) {
    keywordSearch(state, false);
}
void BM_KeywordPrefix_Bare(benchmark::State& state) {
    keywordSearch(state, true);
}
void BM_Count_Store(benchmark::State& state) {
    count(state, false);
}
void BM_Count_Bare(benchmark::State& state) {
    count(state, true);
}
void BM_Combinations_Store(benchmark::State& state) {
    combinations(state, false);
}
void BM_Combinations_Bare(benchmark::State& state) {
    combinations(state, true);
}

// Page 0 and page 9 (the tenth, which reads offset + limit rows from row 162).
BENCHMARK(BM_LibraryPage_Store)->Arg(0)->Arg(9);
// Must list the same pages as the store's line, or a page has no counterpart to compare with.
BENCHMARK(BM_LibraryPage_Bare)->Arg(0)->Arg(9);
BENCHMARK(BM_KeywordPrefix_Store);
BENCHMARK(BM_KeywordPrefix_Bare);
BENCHMARK(BM_Count_Store);
BENCHMARK(BM_Count_Bare);
BENCHMARK(BM_Combinations_Store);
BENCHMARK(BM_Combinations_Bare);

}  // namespace

// Expands to main, which must be a global function, so it stays outside the unnamed namespace.
BENCHMARK_MAIN();
