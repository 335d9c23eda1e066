/*
 * Loads the families and combinations of one card on a worker thread, then serves the combination
 * rows from them. startLoading copies what the worker needs, loading runs the queries without
 * touching the object, and loadingEnd stores the outcome on the main thread before it tells the
 * delegate. The worker fills a Result of its own, so the table never sees a half-filled load.
 */
#include "cards/screens/QZDetailDataManager.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationAppElement.h"
#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/screens/QZDetailCombinationTableViewCell.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

namespace {

constexpr const char* kRowIdentifier = "SettingTableViewCell";

HomeDataManager::CardList familyOf(HomeDataManager& cards, const std::string& groupId) {
    return cards.selectWhereInfo("where CardGroup=?", {groupId});
}

}  // namespace

std::shared_ptr<QZDetailDataManager> QZDetailDataManager::create(
    CardStoreProvider cards, std::shared_ptr<QZHeroAppElement> card) {
    std::shared_ptr<QZDetailDataManager> self(new QZDetailDataManager);
    self->m_cards = std::move(cards);
    self->element_now = std::move(card);
    // Last, since startLoading reads the provider and the card set above. The outcome comes
    // through the main run loop, so a delegate set on the main thread right after create still
    // hears of it.
    self->startLoading();
    return self;
}

void QZDetailDataManager::startLoading() {
    if (!element_now) {
        return;
    }
    // The captured self keeps the loader alive until the load has ended, and moves on to the main
    // thread with the result.
    kit::detach([self = kit::retain(this), cards = m_cards, card = element_now]() mutable {
        // Worker: every query of the page.
        auto result = loading(cards(), *card);
        kit::RunLoop::main().post([self = std::move(self), result = std::move(result)]() mutable {
            // Main: the page fills.
            self->loadingEnd(std::move(result));
        });
    });
}

QZDetailDataManager::Result QZDetailDataManager::loading(HomeDataManager& cards,
                                                         const QZHeroAppElement& card) {
    Result result;
    result.group = QZHeroInfoGroup::create();
    result.group->resetWithArray(familyOf(cards, card.string_groupID), card.string_id);
    result.combination = QZCombinationAppElement::createWithGroupId(cards, card.string_groupID, {});
    // Entered before the loop, so that the card's own family is not queried again.
    result.comGroup[card.string_groupID] = result.group;
    if (!result.combination) {
        return result;
    }
    for (const auto& id : result.combination->idsInQueryOrder) {
        const auto& combination = result.combination->mutDictionary_combinations[id];
        if (!combination || !combination->array_groupids) {
            continue;
        }
        for (const auto& groupId : *combination->array_groupids) {
            // A family named by several combinations is read once: with own family A and
            // combinations {A, B} and {B, C}, only B and C are queried here.
            if (result.comGroup.count(groupId) != 0) {
                continue;
            }
            auto family = QZHeroInfoGroup::create();
            family->resetWithArray(familyOf(cards, groupId), "");
            result.comGroup.emplace(groupId, std::move(family));
        }
    }
    return result;
}

void QZDetailDataManager::loadingEnd(Result result) {
    groupElement_now = std::move(result.group);
    mutDictionary_combination = std::move(result.comGroup);
    comElement_now = std::move(result.combination);
    m_combinations.clear();
    if (comElement_now) {
        // Null entries are dropped here, which lets cellForRowAtIndexPath dereference a row
        // without a check of its own.
        for (const auto& id : comElement_now->idsInQueryOrder) {
            const auto found = comElement_now->mutDictionary_combinations.find(id);
            if (found != comElement_now->mutDictionary_combinations.end() && found->second) {
                m_combinations.push_back(found->second);
            }
        }
    }
    if (auto d = kit::answering<QZDetailDataManagerDelegate::LoadingSuccess>(delegate)) {
        d->loadingSuccess(true, std::nullopt);
    }
}

// kit::TableViewDataSource.

int QZDetailDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return int(m_combinations.size());
}

std::shared_ptr<kit::TableViewCell> QZDetailDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(m_combinations.size())) {
        return nullptr;
    }
    // No spare cell and a cell of another type both give null, and a new one is made.
    auto cell = std::dynamic_pointer_cast<QZDetailCombinationTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZDetailCombinationTableViewCell::create(kRowIdentifier);
    }
    const std::int64_t star = element_now ? std::int64_t(element_now->number_star) : 0;
    cell->resetWithElement(
        *m_combinations[std::size_t(indexPath.row)], mutDictionary_combination, star);
    return cell;
}
