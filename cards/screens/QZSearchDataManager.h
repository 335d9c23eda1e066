#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <memory>
#include <optional>
#include <string>

class QZSearchDataManagerDelegate {
public:
    virtual ~QZSearchDataManagerDelegate() = default;

    // Main thread, after the search for the newest keyword.
    virtual void searchLoadingSuccess(bool success) = 0;
};

// The keyword search of the card library and the card picker, and the data source of their
// tables while they search. One search runs at a time, on a fresh thread; a keyword that comes
// meanwhile is searched when it ends, so the results always end on the newest keyword.
class QZSearchDataManager : public kit::Object, public kit::TableViewDataSource {
public:
    static std::shared_ptr<QZSearchDataManager> create(CardStoreProvider cards);

    std::weak_ptr<QZSearchDataManagerDelegate> delegate;
    // The cards found for the last keyword searched.
    HomeDataManager::CardList mutArray_main;

    // A search is running.
    [[nodiscard]] bool lock_thread() const { return m_lock_thread; }
    void startLoadingWithKey(std::string key);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    explicit QZSearchDataManager(CardStoreProvider cards)
        : m_cards(std::move(cards)) {}

private:
    void search(std::string key);
    void endSearch(HomeDataManager::CardList cards);

    CardStoreProvider m_cards;
    bool m_lock_thread = false;
    // Typed while a search ran; searched when it ends.
    std::optional<std::string> m_pendingKey;
};
