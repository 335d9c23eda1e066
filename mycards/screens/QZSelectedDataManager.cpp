/*
 * Turns a list of owned cards into card families away from the main thread and serves them to a
 * grid of three columns. startLoading numbers a build and starts its thread, loading queries the
 * families there, and loadingEnd takes the result back on the main thread, stores it if its build
 * is still the newest and tells the delegate. The table methods and getChooseHeroInfo read the
 * stored list, so they go on giving the previous families until a build lands.
 */
#include "mycards/screens/QZSelectedDataManager.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "mycards/screens/QZSelectedTableViewCell.h"

#include <utility>

std::shared_ptr<QZSelectedDataManager> QZSelectedDataManager::create(
    CardStoreProvider cards, std::weak_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<QZSelectedDataManager> self(new QZSelectedDataManager);
    self->initWithUrl(std::nullopt);
    self->m_cards = std::move(cards);
    self->m_store = std::move(store);
    return self;
}

void QZSelectedDataManager::startLoading(CardList cards) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    const std::uint64_t build = ++m_build;
    ++m_pending;
    // The retained self keeps the manager alive until its result is back on the main thread. The
    // provider and the cards are captured as the thread's own, so the build reads no member that
    // the main thread may change.
    kit::detach([self = kit::retain(this), provider = m_cards, cards = std::move(cards), build] {
        // With no provider the result is an empty list, but it is still posted: loadingEnd has to
        // run once per start to bring m_pending down again.
        auto families =
            provider ? loading(provider(), cards) : std::vector<std::shared_ptr<QZHeroInfoGroup>>();
        kit::RunLoop::main().post(
            [self = std::move(self), build, families = std::move(families)]() mutable {
                self->loadingEnd(build, std::move(families));
            });
    });
}

std::vector<std::shared_ptr<QZHeroInfoGroup>> QZSelectedDataManager::loading(HomeDataManager& cards,
                                                                             const CardList& list) {
    std::vector<std::shared_ptr<QZHeroInfoGroup>> families;
    families.reserve(list.size());
    for (const auto& card : list) {
        if (!card) {
            continue;
        }
        auto group = QZHeroInfoGroup::create();
        group->resetWithArray(cards.selectWhereInfo("where CardGroup=?", {card->string_groupID}),
                              card->string_id);
        // No card to select: nothing to show, count or save.
        if (group->element_now) {
            families.push_back(std::move(group));
        }
    }
    return families;
}

void QZSelectedDataManager::loadingEnd(std::uint64_t build,
                                       std::vector<std::shared_ptr<QZHeroInfoGroup>> families) {
    // Counted down before the test for a stale build, since a dropped build has ended too. After
    // two quick starts m_build and m_pending are both 2; if build 1 lands first it leaves 1
    // pending and is dropped, then build 2 leaves 0 and is stored.
    --m_pending;
    if (build != m_build) {
        return;
    }
    array_main.assign(families.begin(), families.end());
    lock_request = false;
    if (auto answer = std::dynamic_pointer_cast<QZBasicDataManagerDelegate::LoadingSuccess>(
            delegate.lock())) {
        answer->loadingSuccess(true, QZLoadResult(), std::nullopt);
    }
}

std::vector<std::shared_ptr<QZHeroInfoGroup>> QZSelectedDataManager::families() const {
    std::vector<std::shared_ptr<QZHeroInfoGroup>> groups;
    for (const auto& object : array_main) {
        if (auto group = std::dynamic_pointer_cast<QZHeroInfoGroup>(object)) {
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

QZSelectedDataManager::CardList QZSelectedDataManager::getChooseHeroInfo() const {
    CardList kept;
    for (const auto& group : families()) {
        if (!group->bool_delete && group->element_now) {
            kept.push_back(group->element_now);
        }
    }
    return kept;
}

void QZSelectedDataManager::clearChooseAll() {
    for (const auto& group : families()) {
        // families() copies pointers, not groups, so the mark reaches the stored families.
        group->bool_delete = true;
    }
}

void QZSelectedDataManager::clearAll() {
    array_main.clear();
}

int QZSelectedDataManager::numberOfRowsInSection(kit::TableView&, int) {
    // One slot more than there are families, rounded up to whole rows: 0 or 2 families give 1 row,
    // 3 give 2 and 6 give 3.
    return int((array_main.size() + 3) / 3);
}

std::shared_ptr<kit::TableViewCell> QZSelectedDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QZSelectedTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(QZSelectedTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = QZSelectedTableViewCell::create(QZSelectedTableViewCell::kReuseIdentifier, m_store);
    }
    const auto groups = families();
    // The add button takes the first slot of the first row.
    const auto at = [&groups](long i) {
        return i >= 0 && i < long(groups.size()) ? groups[std::size_t(i)]
                                                 : std::shared_ptr<QZHeroInfoGroup>();
    };
    // Row 0 covers -1, 0 and 1, and row 1 covers 2, 3 and 4. An index outside the list gives a
    // null family: with 3 families, row 1 shows family 2 and two empty slots.
    const long first = long(indexPath.row) * 3 - 1;
    cell->updateWithFrist(at(first), at(first + 1), at(first + 2), int(first));
    return cell;
}
