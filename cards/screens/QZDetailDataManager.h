#pragma once

#include "carddb/CardStoreProvider.h"
#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZCombinationAppElement;
class QZCombinationGroupAppElement;
class QZHeroAppElement;
class QZHeroInfoGroup;

class QZDetailDataManagerDelegate {
public:
    virtual ~QZDetailDataManagerDelegate() = default;

    struct LoadingSuccess {
        virtual ~LoadingSuccess() = default;
        // Main thread: the load ended.
        virtual void loadingSuccess(bool success, const std::optional<std::string>& error) = 0;
    };
};

// The card page's loader and the data source of its combination table: on a thread of its own
// it reads the card's evolution family, the combinations the family belongs to and every family
// they name. The combinations keep the order in which the query first met them. Main thread,
// but for the load itself.
class QZDetailDataManager : public kit::Object, public kit::TableViewDataSource {
public:
    using Families = std::map<std::string, std::shared_ptr<QZHeroInfoGroup>>;
    using Combinations = std::vector<std::shared_ptr<QZCombinationGroupAppElement>>;

    // The card shown first; the load starts at once.
    static std::shared_ptr<QZDetailDataManager> create(CardStoreProvider cards,
                                                       std::shared_ptr<QZHeroAppElement> card);

    std::shared_ptr<QZHeroAppElement> element_now;
    std::shared_ptr<QZHeroInfoGroup> groupElement_now;
    std::shared_ptr<QZCombinationAppElement> comElement_now;
    Families mutDictionary_combination;
    std::weak_ptr<QZDetailDataManagerDelegate> delegate;

    // In the order the rows show them.
    [[nodiscard]] const Combinations& combinations() const { return m_combinations; }

    void startLoading();

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // What a load hands to main.
    struct Result {
        std::shared_ptr<QZHeroInfoGroup> group;
        std::shared_ptr<QZCombinationAppElement> combination;
        Families comGroup;
    };
    // Worker: the load for a card.
    [[nodiscard]] static Result loading(HomeDataManager& cards, const QZHeroAppElement& card);

protected:
    QZDetailDataManager() = default;

private:
    // Main.
    void loadingEnd(Result result);

    CardStoreProvider m_cards;
    Combinations m_combinations;
};
