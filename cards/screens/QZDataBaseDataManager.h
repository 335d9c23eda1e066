#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZHeroAppElement;
class chooseElement;

class QZDataBaseDataManagerDelegate {
public:
    virtual ~QZDataBaseDataManagerDelegate() = default;

    struct LoadingSuccess {
        virtual ~LoadingSuccess() = default;
        // Main thread, after every page that is kept; `result` when no more rows are to come.
        virtual void loadingSuccess(bool success,
                                    bool result,
                                    const std::optional<std::string>& error) = 0;
    };
};

// The paged card list of the card library and the card picker, and the data source of their
// tables. Each page is read on a fresh thread from a snapshot of the conditions; the list and
// the flags belong to the main thread.
class QZDataBaseDataManager : public kit::Object, public kit::TableViewDataSource {
public:
    // Rows a page asks for beyond those held.
    static constexpr int kPageSize = 18;
    // A page with fewer cards than this ends the list.
    static constexpr int kFullPage = 11;

    static std::shared_ptr<QZDataBaseDataManager> create(CardStoreProvider cards);

    std::weak_ptr<QZDataBaseDataManagerDelegate> delegate;
    // The cards loaded so far, in query order.
    HomeDataManager::CardList mutArray_main;
    // The owner's conditions followed by chooseelement_main.
    HomeDataManager::Conditions array_sqlInfo;
    // Added to every load; none adds nothing.
    std::shared_ptr<chooseElement> chooseelement_main;

    // The offset of the next page: the number of cards held.
    [[nodiscard]] int number_index() const { return m_number_index; }
    void setNumber_index(int index) { m_number_index = index; }
    // A page is loading.
    [[nodiscard]] bool lock() const { return m_lock; }
    // The last page has come; no more load starts until the list restarts.
    [[nodiscard]] bool isComplete() const { return m_complete; }

    // Restarts the list at offset 0 with the conditions (plus chooseelement_main). During a
    // load, that load's rows are dropped when it ends and the restart follows at once.
    void startLoadingWith(HomeDataManager::Conditions conditions);
    // The page at number_index with the stored conditions; false (nothing started) while a page
    // loads or after the last one.
    bool startLoading();

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    explicit QZDataBaseDataManager(CardStoreProvider cards)
        : m_cards(std::move(cards)) {}

private:
    void load();
    // Main: a page read for `generation` at `offset`.
    void endLoading(std::uint64_t generation, int offset, HomeDataManager::CardList cards);

    CardStoreProvider m_cards;
    int m_number_index = 0;
    bool m_lock = false;
    bool m_complete = false;
    // Bumped by every restart; a page read for an older one is dropped.
    std::uint64_t m_generation = 0;
};
