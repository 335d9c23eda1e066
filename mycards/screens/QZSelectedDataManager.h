#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"
#include "kit/views/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class QZHeroAppElement;
class QZHeroInfoGroup;
class QZPersonalHerosDataManager;

// The my-cards page's families: one evolution family per owned card, that card selected, built
// on a fresh thread per load; and the data source of the page's grid, whose first slot is the
// add button. Only the newest build is kept. Main thread, except the build itself.
class QZSelectedDataManager : public QZBasicDataManager, public kit::TableViewDataSource {
public:
    using CardList = std::vector<std::shared_ptr<QZHeroAppElement>>;

    static std::shared_ptr<QZSelectedDataManager> create(
        CardStoreProvider cards, std::weak_ptr<QZPersonalHerosDataManager> store);

    // Builds the families of the cards in the background; the newest call wins.
    void startLoading(CardList cards);
    // Worker: the families of the cards, in order; a card whose family query finds no card of
    // it is left out.
    [[nodiscard]] static std::vector<std::shared_ptr<QZHeroInfoGroup>> loading(
        HomeDataManager& cards, const CardList& list);
    // A build runs whose result is still to come.
    [[nodiscard]] bool isLoading() const { return m_pending > 0; }
    // The families, in list order.
    [[nodiscard]] std::vector<std::shared_ptr<QZHeroInfoGroup>> families() const;
    // The selected card of every family not marked for removal, in order.
    [[nodiscard]] CardList getChooseHeroInfo() const;
    // Marks every family for removal.
    void clearChooseAll();
    // Drops every family.
    void clearAll();

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    QZSelectedDataManager() = default;

private:
    void loadingEnd(std::uint64_t build, std::vector<std::shared_ptr<QZHeroInfoGroup>> families);

    CardStoreProvider m_cards;
    std::weak_ptr<QZPersonalHerosDataManager> m_store;
    // Counts builds started; a result of an earlier one is dropped.
    std::uint64_t m_build = 0;
    int m_pending = 0;
};
