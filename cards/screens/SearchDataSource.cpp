/*
 * Runs a keyword search off the main thread and serves the cards held to a table.
 * updateDataWithKey() starts a new search and addDataWithKeyword() asks for a further page; both
 * go through load(), whose worker posts to loadEnded() on main. The result goes to the delegate
 * and is not stored here: theDataArray must be updated by its owner, as the row callbacks and the
 * next page's offset both read it.
 */
#include "cards/screens/SearchDataSource.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZSearchTableVIewCell.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

namespace {

constexpr const char* kRowIdentifier = "tableviewCells";

}  // namespace

std::shared_ptr<SearchDataSource> SearchDataSource::create(CardStoreProvider cards) {
    std::shared_ptr<SearchDataSource> self(new SearchDataSource);
    self->m_cards = std::move(cards);
    return self;
}

// While a load runs, only the newest keyword is kept: with "a" loading, "ab" and then "abc" leave
// just "abc" to search next.
void SearchDataSource::updateDataWithKey(const std::string& key) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (m_lock_thread) {
        m_pendingKey = key;
        return;
    }
    load(key, false, 0);
}

void SearchDataSource::addDataWithKeyword(const std::string& key) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (m_lock_thread) {
        return;
    }
    // The number of cards held is the offset: with 20 held, the next page starts at 20 and asks
    // for kMorePage, 18.
    load(key, true, int(theDataArray.size()));
}

void SearchDataSource::load(std::string key, bool more, int offset) {
    m_lock_thread = true;
    // Holds a strong reference, so the data source lives until its result is delivered. The store
    // provider is copied, so the worker does not read m_cards.
    kit::detach(
        [self = kit::retain(this), cards = m_cards, key = std::move(key), more, offset]() mutable {
            // Worker: the count and the page.
            HomeDataManager& store = cards();
            const std::int64_t count = store.getTotalWithKey(key);
            auto page = more ? store.selectDataWithkeyWord(key, offset, kMorePage)
                             : store.selectDataWithkeyWord(key);
            // A query that failed arrives as an empty page, which the delegate cannot tell from
            // one without matches, except by the count.
            kit::RunLoop::main().post([self = std::move(self),
                                       data = page ? std::move(*page) : HomeDataManager::CardList{},
                                       key = std::move(key),
                                       count,
                                       more]() mutable {
                // Main: the panel takes the page.
                self->loadEnded(std::move(data), std::move(key), count, more);
            });
        });
}

void SearchDataSource::loadEnded(HomeDataManager::CardList data,
                                 std::string key,
                                 std::int64_t count,
                                 bool more) {
    m_lock_thread = false;
    if (auto d = delegate.lock()) {
        if (more) {
            d->endloadMoreData(std::move(data), key, count);
        } else {
            d->endloadData(std::move(data), key, count);
        }
    }
    // The finished search was still delivered above, under its own key, which lets the delegate
    // tell the two apart.
    if (m_pendingKey) {
        std::string pending = std::move(*m_pendingKey);
        // Cleared before the load starts; left set, it would be searched again each time a load
        // ends.
        m_pendingKey.reset();
        load(std::move(pending), false, 0);
    }
}

int SearchDataSource::numberOfRowsInSection(kit::TableView&, int) {
    return int(theDataArray.size());
}

std::shared_ptr<kit::TableViewCell> SearchDataSource::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(theDataArray.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZSearchTableVIewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZSearchTableVIewCell::create(kRowIdentifier);
    }
    cell->resetWithAppelement(*theDataArray[std::size_t(indexPath.row)]);
    return cell;
}
