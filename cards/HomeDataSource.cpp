/*
 * Loads pages of cards on a worker thread and merges them into the list on the main thread. The
 * four public starts all go through load, which sets the lock, queries the page and the total, and
 * posts both to loadEnded. There the lock is released and the delegate decides whether the result
 * still counts.
 */
#include "cards/HomeDataSource.h"

#include "carddb/chooseElement.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

std::shared_ptr<HomeDataSource> HomeDataSource::create(CardStoreProvider cards) {
    std::shared_ptr<HomeDataSource> self(new HomeDataSource);
    self->m_cards = std::move(cards);
    return self;
}

void HomeDataSource::updateDataWithChoose(const HomeDataManager::Conditions& conditions) {
    // The snapshot is taken here, before the worker starts, so it never reads the live conditions.
    load(chooseElement::snapshotOf(conditions), false);
}

void HomeDataSource::updateDataWithKeyword(const std::string& keyword) {
    load(keyword, false);
}

void HomeDataSource::addDataWithChoose(const HomeDataManager::Conditions& conditions) {
    load(chooseElement::snapshotOf(conditions), true);
}

void HomeDataSource::addDataWithKeyword(const std::string& keyword) {
    load(keyword, true);
}

void HomeDataSource::load(Query query, bool append) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // A plain flag is enough, since it is tested, set and cleared on the main thread only.
    if (m_lock) {
        return;
    }
    m_lock = true;
    // The offset is the number of cards held, so a list of 20 continues at row 20. It is read here
    // because the worker must not touch theDataArray.
    const int offset = append ? int(theDataArray.size()) : 0;
    kit::detach([self = kit::retain(this),
                 cards = m_cards,
                 query = std::move(query),
                 append,
                 offset]() mutable {
        // Worker: the page and the count.
        HomeDataManager& store = cards();
        HomeDataManager::CardList page;
        std::int64_t count = 0;
        if (const auto* conditions = std::get_if<HomeDataManager::Conditions>(&query)) {
            page = store.selectDataWithArray(*conditions, offset, kPage);
            count = store.getTotalWithArray(*conditions);
        } else {
            const auto& keyword = std::get<std::string>(query);
            auto found = append ? store.selectDataWithkeyWord(keyword, offset, kKeywordMorePage)
                                : store.selectDataWithkeyWord(keyword);
            // A search without a result list counts as an empty page, so loadEnded still runs and
            // frees the lock.
            page = found ? std::move(*found) : HomeDataManager::CardList{};
            count = store.getTotalWithKey(keyword);
        }
        kit::RunLoop::main().post([self = std::move(self),
                                   page = std::move(page),
                                   count,
                                   query = std::move(query),
                                   append]() mutable {
            // Main: the list, if the owner still wants it.
            self->loadEnded(std::move(page), count, std::move(query), append);
        });
    });
}

void HomeDataSource::loadEnded(HomeDataManager::CardList cards,
                               std::int64_t count,
                               Query query,
                               bool append) {
    // Released before the early returns, so a dropped result cannot block later loads, and before
    // updateTableView, so the delegate may start the next page from there.
    m_lock = false;
    auto d = delegate.lock();
    if (!d) {
        return;
    }
    const bool wanted = std::visit([&d](const auto& q) { return d->isCurConditions(q); }, query);
    if (!wanted) {
        return;
    }
    // The old cards stay in place until a new first page has been accepted.
    if (!append) {
        theDataArray.clear();
    }
    for (auto& card : cards) {
        theDataArray.push_back(std::move(card));
    }
    total = count;
    d->updateTableView();
}
