/*
 * Loads a card list page by page, one detached read at a time, and serves the rows held to a
 * table. Each read carries the generation and offset it started with, and endLoading on the main
 * thread uses them to drop, replace or append. m_lock stays set from the start of a read until a
 * page of the current generation arrives, so a restart during a read waits for that read to end.
 */
#include "cards/screens/QZDataBaseDataManager.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "cards/screens/QZDataBaseTableViewCell.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

std::shared_ptr<QZDataBaseDataManager> QZDataBaseDataManager::create(CardStoreProvider cards) {
    return std::shared_ptr<QZDataBaseDataManager>(new QZDataBaseDataManager(std::move(cards)));
}

void QZDataBaseDataManager::startLoadingWith(HomeDataManager::Conditions conditions) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    array_sqlInfo = std::move(conditions);
    // The assignment above has replaced the old list, so the extra condition is added once per
    // restart and does not pile up.
    if (chooseelement_main) {
        array_sqlInfo.push_back(chooseelement_main);
    }
    ++m_generation;
    m_number_index = 0;
    m_complete = false;
    // With a read under way the new generation is enough: endLoading sees the mismatch and loads
    // again.
    if (!m_lock) {
        load();
    }
}

bool QZDataBaseDataManager::startLoading() {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (m_lock || m_complete) {
        return false;
    }
    load();
    return true;
}

void QZDataBaseDataManager::load() {
    m_lock = true;
    kit::detach([self = kit::retain(this),
                 cards = m_cards,
                 conditions = chooseElement::snapshotOf(array_sqlInfo),
                 generation = m_generation,
                 offset = m_number_index]() mutable {
        // Without a provider the page is empty, which ends the list.
        auto page = cards ? cards().selectDataWithArray(conditions, offset, kPageSize)
                          : HomeDataManager::CardList();
        kit::RunLoop::main().post(
            [self = std::move(self), generation, offset, page = std::move(page)]() mutable {
                self->endLoading(generation, offset, std::move(page));
            });
    });
}

void QZDataBaseDataManager::endLoading(std::uint64_t generation,
                                       int offset,
                                       HomeDataManager::CardList cards) {
    if (generation != m_generation) {
        // The conditions changed while this page was read: its rows belong to the old ones.
        load();
        return;
    }
    m_lock = false;
    // With 18 cards the list goes on and the next offset is 18; if 7 follow, 7 is below 11, so the
    // list ends with 25 held.
    const bool complete = cards.size() < std::size_t(kFullPage);
    if (offset == 0) {
        // The old rows stay until the first page of a restart is here, so the table is not emptied
        // while it loads.
        mutArray_main = std::move(cards);
    } else {
        mutArray_main.insert(mutArray_main.end(), cards.begin(), cards.end());
    }
    m_number_index = int(mutArray_main.size());
    m_complete = complete;
    if (const auto answer =
            kit::answering<QZDataBaseDataManagerDelegate::LoadingSuccess>(delegate)) {
        answer->loadingSuccess(true, complete, std::nullopt);
    }
}

int QZDataBaseDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return int(mutArray_main.size());
}

std::shared_ptr<kit::TableViewCell> QZDataBaseDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // The search's rows share the identifier and show the grey highlight.
    return QZDataBaseTableViewCell::cellForCard(
        tableView, mutArray_main, indexPath.row, kit::TableViewCellSelectionStyle::None, m_cards);
}
