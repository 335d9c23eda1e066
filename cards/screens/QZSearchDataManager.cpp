/*
 * Runs keyword searches off the main thread and serves the results as table rows. A key goes
 * through search to a detached thread, and the result is posted back to the main run loop, where
 * endSearch either starts again with a waiting key or publishes the list and tells the delegate.
 * The flag, the waiting key and the list are used on the main thread, not on the search thread, so
 * they have no lock.
 */
#include "cards/screens/QZSearchDataManager.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZDataBaseTableViewCell.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

std::shared_ptr<QZSearchDataManager> QZSearchDataManager::create(CardStoreProvider cards) {
    return std::shared_ptr<QZSearchDataManager>(new QZSearchDataManager(std::move(cards)));
}

void QZSearchDataManager::startLoadingWithKey(std::string key) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (m_lock_thread) {
        // One slot, overwritten each time: if "ab" and then "abc" arrive while "a" is searched,
        // only "abc" is searched next.
        m_pendingKey = std::move(key);
        return;
    }
    search(std::move(key));
}

void QZSearchDataManager::search(std::string key) {
    m_lock_thread = true;
    // The thread works on its own copies of the provider and the key, and the retained self keeps
    // this object alive until endSearch has run.
    kit::detach([self = kit::retain(this), cards = m_cards, key = std::move(key)] {
        auto found = cards ? cards().selectDataWithkeyWord(key) : std::nullopt;
        kit::RunLoop::main().post(
            [self, found = found.value_or(HomeDataManager::CardList())]() mutable {
                self->endSearch(std::move(found));
            });
    });
}

void QZSearchDataManager::endSearch(HomeDataManager::CardList cards) {
    if (m_pendingKey) {
        // The field has moved on: these results would not match it.
        auto key = std::move(*m_pendingKey);
        m_pendingKey.reset();
        // The flag stays true across this restart, so a key that arrives during the follow-up
        // search waits as well.
        search(std::move(key));
        return;
    }
    m_lock_thread = false;
    mutArray_main = std::move(cards);
    if (const auto receiver = delegate.lock()) {
        receiver->searchLoadingSuccess(true);
    }
}

int QZSearchDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return int(mutArray_main.size());
}

std::shared_ptr<kit::TableViewCell> QZSearchDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    return QZDataBaseTableViewCell::cellForCard(tableView,
                                                mutArray_main,
                                                indexPath.row,
                                                kit::TableViewCellSelectionStyle::Default,
                                                m_cards);
}
