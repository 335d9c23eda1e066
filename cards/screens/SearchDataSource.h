#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the keyword search hands the panel that shows it.
class SearchDataSourceDelegate {
public:
    virtual ~SearchDataSourceDelegate() = default;
    // Main thread: the first page for `key`, of `total` matches.
    virtual void endloadData(HomeDataManager::CardList data,
                             const std::string& key,
                             std::int64_t total) = 0;
    // Main thread: the next page for `key`.
    virtual void endloadMoreData(HomeDataManager::CardList data,
                                 const std::string& key,
                                 std::int64_t total) = 0;
};

// The paged keyword search of the chooser's search panel and its table's data source. One load
// runs at a time, on a thread of its own; a keyword given meanwhile is searched when it ends,
// so the last keyword typed is always searched. Main thread.
class SearchDataSource : public kit::Object, public kit::TableViewDataSource {
public:
    static constexpr int kFirstPage = 20;
    static constexpr int kMorePage = 18;

    static std::shared_ptr<SearchDataSource> create(CardStoreProvider cards);

    // The cards shown; the panel replaces or extends it with each page.
    HomeDataManager::CardList theDataArray;
    std::int64_t total = 0;
    std::weak_ptr<SearchDataSourceDelegate> delegate;

    // A load runs.
    [[nodiscard]] bool lock_thread() const { return m_lock_thread; }
    void updateDataWithKey(const std::string& key);
    // The page after the cards held; dropped while a load runs.
    void addDataWithKeyword(const std::string& key);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    SearchDataSource() = default;

private:
    void load(std::string key, bool more, int offset);
    void loadEnded(HomeDataManager::CardList data, std::string key, std::int64_t count, bool more);

    CardStoreProvider m_cards;
    bool m_lock_thread = false;
    // Given while a load ran; searched when it ends.
    std::optional<std::string> m_pendingKey;
};
