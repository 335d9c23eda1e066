/*
 * Works out which card combinations two teams complete and serves them as rows to two tables.
 * startLoadWithDictionary copies the teams and a request number and starts a worker. There
 * loadingData queries and counts for each team that changed; endLodingCombinations then stores the
 * lists on the main loop and tells the delegate, and the table methods read what was stored. The
 * worker computes from its own snapshots and leaves the stored lists alone, so they need no lock.
 */
#include "mycards/screens/QZCombinationDataManager.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationAppElement.h"
#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZCombinationGroupTableViewCell.h"

#include <cstddef>
#include <set>
#include <utility>

namespace {

constexpr const char* kRowIdentifier = "SettingTableViewCell";

}  // namespace

QZCombinationDataManager::QZCombinationDataManager(
    std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards)
    : m_personal(std::move(personal))
    , m_cards(std::move(cards)) {
}

std::shared_ptr<QZCombinationDataManager> QZCombinationDataManager::create(
    std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards) {
    // Loads use m_personal without testing it, so a null one is stopped here.
    KIT_CHECK(personal != nullptr);
    std::shared_ptr<QZCombinationDataManager> self(
        new QZCombinationDataManager(std::move(personal), std::move(cards)));
    self->initWithUrl(std::nullopt);
    return self;
}

void QZCombinationDataManager::startLoadWithDictionary(
    std::optional<MyUtil::FormParams> /*dictionary*/) {
    // Each load takes a higher number, and a result is accepted only while its number is the
    // latest. With loads 4 and 5 under way, 4 is dropped whichever ends first.
    const std::uint64_t request = ++m_request;
    // The captures are evaluated here, before the worker starts, so both teams and the reuse test
    // are fixed at one moment. self keeps the manager alive until the result lands.
    kit::detach([self = kit::retain(this),
                 cards = m_cards,
                 team1 = teamWork(m_personal->mutArray_combination1, 0),
                 team2 = teamWork(m_personal->mutArray_combination2, 1),
                 request]() mutable {
        // Worker: the queries and the counting, on this computation's own snapshots.
        auto result = loadingData(cards(), team1, team2);
        kit::RunLoop::main().post([self = std::move(self),
                                   result = std::move(result),
                                   request,
                                   team1 = std::move(team1),
                                   team2 = std::move(team2)]() mutable {
            // Main: the lists and the delegate.
            self->endLodingCombinations(
                std::move(result), request, std::move(team1), std::move(team2));
        });
    });
}

QZCombinationDataManager::TeamWork QZCombinationDataManager::teamWork(
    const std::optional<Team>& team, int index) const {
    TeamWork work{team.value_or(Team{})};
    // Cards compare by identity: the same records in the same order give the same list.
    work.reused = m_shownTeams[index] && *m_shownTeams[index] == work.team;
    return work;
}

QZCombinationDataManager::Result QZCombinationDataManager::loadingData(HomeDataManager& cards,
                                                                       const TeamWork& team1,
                                                                       const TeamWork& team2) {
    Result result;
    // A reused team leaves its part of the result unset; endLodingCombinations then keeps the list
    // it has, so the gap doesn't clear it.
    if (!team1.reused) {
        if (auto dict = doSomeThingInThread(cards, team1.team)) {
            result.combination1 = arrayWithMutArray(team1.team, *dict);
        }
    }
    if (!team2.reused) {
        if (auto dict = doSomeThingInThread(cards, team2.team)) {
            result.combination2 = arrayWithMutArray(team2.team, *dict);
        }
    }
    return result;
}

std::optional<QZCombinationDataManager::FamilyCombinations>
QZCombinationDataManager::doSomeThingInThread(HomeDataManager& cards, const Team& team) {
    if (team.empty()) {
        return std::nullopt;
    }
    FamilyCombinations dict;
    for (const auto& card : team) {
        // A family takes part with its first card, at that card's star.
        if (dict.count(card->string_groupID) != 0) {
            continue;
        }
        auto element = QZCombinationAppElement::createWithGroupId(
            cards, card->string_groupID, static_cast<std::int64_t>(card->number_star));
        // One family that can't be built gives up the whole team's list, not just that family's
        // part.
        if (element == nullptr) {
            return std::nullopt;
        }
        dict.emplace(card->string_groupID, std::move(element));
    }
    return dict;
}

QZCombinationDataManager::CombinationList QZCombinationDataManager::arrayWithMutArray(
    const Team& team, const FamilyCombinations& dict) {
    CombinationList list;
    std::set<std::string> familiesMet;
    for (std::size_t i = 0; i < team.size(); ++i) {
        const auto& anchor = team[i];
        // Only the first card of a family serves as anchor, matching the star its element was
        // created with. A later card can still be a member for another family's anchor.
        if (!familiesMet.insert(anchor->string_groupID).second) {
            continue;
        }
        const auto element = dict.find(anchor->string_groupID);
        if (element == dict.end()) {
            continue;
        }
        const std::string star = std::to_string(anchor->number_star);
        for (const auto& [combinationId, group] : element->second->mutDictionary_combinations) {
            const auto entry = group->mutDictionary_info.find(star);
            if (entry == group->mutDictionary_info.end()) {
                continue;
            }
            auto& members = entry->second->mutDictionary_heroAppElement;
            // The record's members are replaced by the team's own cards, starting from the anchor.
            // The list keeps this same record, so the cards found here travel with the row.
            members.clear();
            members[anchor->string_groupID] = anchor;
            // Only cards at or after the anchor, and only at its star, count; a later card of a
            // family replaces an earlier one.
            for (std::size_t j = i; j < team.size(); ++j) {
                const auto& card = team[j];
                // The commas on both sides make this a match on a whole id: 2 isn't found in
                // ",12,34," but 12 is. For that, string_groupids needs a comma at both ends too. A
                // group with no ids here takes any family.
                const bool isMember = group->string_groupids.empty() ||
                                      group->string_groupids.find("," + card->string_groupID +
                                                                  ",") != std::string::npos;
                if (card->number_star == anchor->number_star && isMember) {
                    members[card->string_groupID] = card;
                }
            }
            const std::size_t needed = group->array_groupids ? group->array_groupids->size() : 0;
            // The count must match exactly. Say a combination needs A and B, and the team is A, B
            // at one star: anchor A finds 2 and is listed, while anchor B, looking only from
            // itself on, finds 1 and isn't. If array_groupids is missing, needed is 0 and can't
            // match, as the anchor alone makes 1.
            if (members.size() == needed) {
                list.push_back(entry->second);
            }
        }
    }
    return list;
}

void QZCombinationDataManager::endLodingCombinations(Result result,
                                                     std::uint64_t request,
                                                     TeamWork team1,
                                                     TeamWork team2) {
    if (request != m_request) {
        // A newer computation is under way for teams that have changed since.
        return;
    }
    lock_request = false;
    // Only newer computations land after the one a reused list came from, so it still stands.
    if (!team1.reused) {
        m_mutArray_combination1 = std::move(result.combination1);
        // The team is stored with its list, so the next teamWork compares against the very cards
        // this list was made from.
        m_shownTeams[0] = std::move(team1.team);
    }
    if (!team2.reused) {
        m_mutArray_combination2 = std::move(result.combination2);
        m_shownTeams[1] = std::move(team2.team);
    }
    if (auto d = kit::answering<QZBasicDataManagerDelegate::LoadingSuccess>(delegate)) {
        // Success is reported even when neither team yields a list; the tables then have no rows.
        d->loadingSuccess(true, QZLoadResult{}, std::nullopt);
    }
}

// kit::TableViewDataSource.

const std::optional<QZCombinationDataManager::CombinationList>&
QZCombinationDataManager::listOfTable(const kit::TableView& tableView) const {
    return tableView.tag() == 1 ? m_mutArray_combination1 : m_mutArray_combination2;
}

int QZCombinationDataManager::numberOfRowsInSection(kit::TableView& tableView, int /*section*/) {
    const auto& list = listOfTable(tableView);
    return list ? int(list->size()) : 0;
}

std::shared_ptr<kit::TableViewCell> QZCombinationDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    const auto& list = listOfTable(tableView);
    // A row outside the list, or asked for before the list exists, gets no cell.
    if (!list || indexPath.row < 0 || indexPath.row >= int(list->size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZCombinationGroupTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZCombinationGroupTableViewCell::create(kit::TableViewCellStyle::Default,
                                                       kRowIdentifier);
    }
    cell->resetWithElement((*list)[std::size_t(indexPath.row)]);
    return cell;
}
