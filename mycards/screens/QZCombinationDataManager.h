#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"
#include "kit/views/TableView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeDataManager;
class QZCombinationAppElement;
class QZCombinationDictionary;
class QZHeroAppElement;
class QZPersonalHerosDataManager;

// Works out which combinations each of the simulator's two teams activates: a combination
// counts when cards of all its families stand in the team at the anchor card's star. Only the
// base's delegate is used; the result goes to it as a success without a result object. It is
// also the data source of the simulator's two lists: the table tagged 1 shows team 1, any
// other team 2, one row per activated combination.
class QZCombinationDataManager : public QZBasicDataManager, public kit::TableViewDataSource {
public:
    using Team = std::vector<std::shared_ptr<QZHeroAppElement>>;
    // Family id to the combinations that have the family as a member, at its card's star.
    using FamilyCombinations = std::map<std::string, std::shared_ptr<QZCombinationAppElement>>;
    // One combination at one star per entry, its member cards filed.
    using CombinationList = std::vector<std::shared_ptr<QZCombinationDictionary>>;

    // On the teams of the given store and the given card database. Main thread.
    static std::shared_ptr<QZCombinationDataManager> create(
        std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards);

    // Team 1's activated combinations; none until a result arrives, or when the team had none.
    [[nodiscard]] const std::optional<CombinationList>& mutArray_combination1() const {
        return m_mutArray_combination1;
    }
    [[nodiscard]] const std::optional<CombinationList>& mutArray_combination2() const {
        return m_mutArray_combination2;
    }

    // QZBasicDataManager:
    // Starts a computation for the teams as they are now; the fields are ignored. Only the
    // newest computation's result is taken. A team holding the same cards in the same order as
    // when its list on show was computed keeps that list and is not queried again.
    void startLoadWithDictionary(std::optional<MyUtil::FormParams> dictionary) override;

    // kit::TableViewDataSource: main thread; no rows for a team without a list.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Worker. None for an empty team, or when a query does not prepare.
    [[nodiscard]] static std::optional<FamilyCombinations> doSomeThingInThread(
        HomeDataManager& cards, const Team& team);
    // Worker. The activated combinations, ordered by their anchor card's position.
    [[nodiscard]] static CombinationList arrayWithMutArray(const Team& team,
                                                           const FamilyCombinations& dict);

protected:
    QZCombinationDataManager(std::shared_ptr<QZPersonalHerosDataManager> personal,
                             CardStoreProvider cards);

private:
    struct Result {
        std::optional<CombinationList> combination1;
        std::optional<CombinationList> combination2;
    };
    // One team of a computation: its snapshot, and whether its list on show already fits it.
    struct TeamWork {
        Team team;
        bool reused = false;
    };

    // Worker. A reused team is left out of the result.
    [[nodiscard]] static Result loadingData(HomeDataManager& cards,
                                            const TeamWork& team1,
                                            const TeamWork& team2);
    [[nodiscard]] TeamWork teamWork(const std::optional<Team>& team, int index) const;
    void endLodingCombinations(Result result,
                               std::uint64_t request,
                               TeamWork team1,
                               TeamWork team2);
    // The list a table shows, by its tag.
    [[nodiscard]] const std::optional<CombinationList>& listOfTable(
        const kit::TableView& tableView) const;

    std::shared_ptr<QZPersonalHerosDataManager> m_personal;
    CardStoreProvider m_cards;
    std::optional<CombinationList> m_mutArray_combination1;
    std::optional<CombinationList> m_mutArray_combination2;
    // The teams the lists on show were computed for; none before the first result.
    std::optional<Team> m_shownTeams[2];
    // The newest computation started.
    std::uint64_t m_request = 0;
};
