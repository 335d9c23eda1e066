#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// What the paged card source asks and tells its owner. Main thread.
class HomeDataSourceDelegate {
public:
    virtual ~HomeDataSourceDelegate() = default;
    // Whether a load for these conditions (copies with their chosen options) is still wanted.
    [[nodiscard]] virtual bool isCurConditions(const HomeDataManager::Conditions& conditions) = 0;
    // Whether a load for this keyword is still wanted.
    [[nodiscard]] virtual bool isCurConditions(const std::string& keyword) = 0;
    // The list changed.
    virtual void updateTableView() {}
};

// A paged card list by filter conditions or by keyword: the first page replaces the list, the
// next ones append. One load runs at a time on a thread of its own; a start while one runs is
// dropped. A page is taken only when the owner still wants its conditions or keyword. Main
// thread.
class HomeDataSource : public kit::Object {
public:
    static constexpr int kPage = 20;
    static constexpr int kKeywordMorePage = 18;

    static std::shared_ptr<HomeDataSource> create(CardStoreProvider cards);

    HomeDataManager::CardList theDataArray;
    std::int64_t total = 0;
    std::weak_ptr<HomeDataSourceDelegate> delegate;

    // A load runs.
    [[nodiscard]] bool lock() const { return m_lock; }
    void updateDataWithChoose(const HomeDataManager::Conditions& conditions);
    void updateDataWithKeyword(const std::string& keyword);
    void addDataWithChoose(const HomeDataManager::Conditions& conditions);
    void addDataWithKeyword(const std::string& keyword);

protected:
    HomeDataSource() = default;

private:
    using Query = std::variant<HomeDataManager::Conditions, std::string>;
    void load(Query query, bool append);
    void loadEnded(HomeDataManager::CardList cards, std::int64_t count, Query query, bool append);

    // Called on workers; set at creation.
    CardStoreProvider m_cards;
    bool m_lock = false;
};
