#pragma once

#include "carddb/HomeDataManager.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cardtest {

// One row of `cards`; the unread columns get filler values.
struct Card {
    Card(std::int64_t cardId,
         std::string cardTitle,
         std::string cardPinyin = "",
         int cardStar = 1,
         int cardStarEx = 0,
         std::string cardGroup = "",
         std::string cardSkill = "",
         int cardClass = 0)
        : id(cardId)
        , title(std::move(cardTitle))
        , pinyin(std::move(cardPinyin))
        , star(cardStar)
        , starEx(cardStarEx)
        , group(std::move(cardGroup))
        , skill(std::move(cardSkill))
        , cls(cardClass)
        , image("img" + std::to_string(cardId))
        , imageLittle("small" + std::to_string(cardId)) {}

    std::int64_t id;
    std::string title;
    std::string pinyin;
    int star;
    int starEx;
    std::string group;
    std::string skill;
    int cls;
    // The picture addresses, "img<id>" and "small<id>" unless set.
    std::string image;
    std::string imageLittle;
    // The card's other forms: the ids of the one before and the one after ("" for none).
    std::string lastId;
    std::string nextId;
    // The item ids its evolution needs, as the card page reads them.
    std::string evolutionMaterial;
};

// One row of `item`: an item of an item set, with the address of its picture.
struct Item {
    std::int64_t id;
    std::string setId;
    std::string name;
    std::string image;
};

// One row of `pass`: a dungeon stage of an area, ordered by `money` (descending) where it drops
// something; difficulty 1 normal, 2 elite, 3 hero.
struct Stage {
    std::int64_t id;
    std::string name;
    std::string area;
    std::int64_t money;
    // The `type` column: 1 normal, 2 elite, 3 hero.
    int difficulty = 1;
    std::string url;
};

// One row of `pass_zisha`: a card-farming entry on a stage, with its guide page.
struct FarmingEntry {
    std::int64_t id;
    std::int64_t stageId;
    std::string name;
    std::string url;
};

// The tables as the stores read them: `cards` with 32 columns (pinyin at 3, Star_ex at 8, a
// "Class" column at 11 for filter fragments), `card_group` and `card_group_ex`; and, laid out as
// the shipped database has them, the item sets' `item`, `pass` (the stages), `pass_item` (which
// stage drops which item) and `pass_zisha` (the card-farming entries).
[[nodiscard]] std::string schemaSql();
[[nodiscard]] std::string insertSql(const Card& card);
[[nodiscard]] std::string insertSql(const std::vector<Card>& cards);
[[nodiscard]] std::string insertSql(const Item& item);
[[nodiscard]] std::string insertSql(const Stage& stage);
[[nodiscard]] std::string insertSql(const FarmingEntry& entry);
// A `pass_item` row: `stageId` drops `itemId`.
[[nodiscard]] std::string dropSql(const std::string& itemId, std::int64_t stageId);
// A combination and its bonuses: (bonus id, star, text, colour key).
struct Bonus {
    std::int64_t id;
    int star;
    std::string text;
    std::string color;
};
[[nodiscard]] std::string combinationSql(std::int64_t id,
                                         const std::string& groupids,
                                         const std::vector<Bonus>& bonuses);
// An SQL literal: quotes doubled.
[[nodiscard]] std::string quoted(const std::string& text);

// A database file made from SQL text through SQLite itself; aborts the test on an SQL error.
void writeDatabase(const std::filesystem::path& path, const std::string& sql);
// The first column of the first row, read straight from a file; none when it cannot be read.
[[nodiscard]] std::optional<std::string> queryFile(const std::filesystem::path& path,
                                                   const std::string& sql);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
[[nodiscard]] std::string readFile(const std::filesystem::path& path);

[[nodiscard]] std::vector<std::string> idsOf(const HomeDataManager::CardList& cards);

// A temporary data root and bundle, a manual-clock run loop, and the store made on them. Every
// thread the store starts has finished when it goes.
class CardStoreFixture {
public:
    CardStoreFixture();
    ~CardStoreFixture();
    CardStoreFixture(const CardStoreFixture&) = delete;
    CardStoreFixture& operator=(const CardStoreFixture&) = delete;

    [[nodiscard]] std::filesystem::path bundle() const;
    [[nodiscard]] std::filesystem::path documents() const;
    // The shipped and the working copy of "cards.sqlite".
    [[nodiscard]] std::filesystem::path shippedDatabase() const;
    [[nodiscard]] std::filesystem::path workingDatabase() const;

    // Creates the store and waits for the threads it starts (copy, update, apply).
    std::shared_ptr<HomeDataManager> open(bool checksForUpdates = false);
    // Runs posted work and waits for background threads.
    void settle();

private:
    std::filesystem::path m_previousBundle;
    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    std::vector<std::shared_ptr<HomeDataManager>> m_stores;
};

}  // namespace cardtest
