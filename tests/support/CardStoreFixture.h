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
        , cls(cardClass) {}

    std::int64_t id;
    std::string title;
    std::string pinyin;
    int star;
    int starEx;
    std::string group;
    std::string skill;
    int cls;
};

// The tables as the store reads them: `cards` with 32 columns (pinyin at 3, Star_ex at 8, a
// "Class" column at 11 for filter fragments), `card_group` and `card_group_ex`.
[[nodiscard]] std::string schemaSql();
[[nodiscard]] std::string insertSql(const Card& card);
[[nodiscard]] std::string insertSql(const std::vector<Card>& cards);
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
