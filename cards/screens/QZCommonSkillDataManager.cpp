/*
 * Reads the cards of one skill on a detached thread and posts them to the main thread, where they
 * replace array_main before the delegate hears of them. lock_thread is set and cleared on the main
 * thread, so one load runs at a time without a mutex.
 */
#include "cards/screens/QZCommonSkillDataManager.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

std::shared_ptr<QZCommonSkillDataManager> QZCommonSkillDataManager::create(CardStoreProvider cards,
                                                                           std::string key) {
    std::shared_ptr<QZCommonSkillDataManager> self(new QZCommonSkillDataManager);
    self->initWithUrl(std::nullopt);
    self->m_cards = std::move(cards);
    self->string_key = std::move(key);
    return self;
}

std::vector<std::shared_ptr<QZHeroAppElement>> QZCommonSkillDataManager::cards() const {
    std::vector<std::shared_ptr<QZHeroAppElement>> list;
    for (const auto& object : array_main) {
        // An object of another type is skipped, so this list can be shorter than array_main and
        // its indexes need not match the table's rows.
        if (auto card = std::dynamic_pointer_cast<QZHeroAppElement>(object)) {
            list.push_back(std::move(card));
        }
    }
    return list;
}

void QZCommonSkillDataManager::startLoading() {
    if (lock_thread) {
        return;
    }
    lock_thread = true;
    // The task keeps the manager alive until the load ends, and reads copies of the provider and
    // key.
    kit::detach([self = kit::retain(this), cards = m_cards, key = string_key] {
        // Worker: the cards of the skill.
        auto found = cards().selectWhereInfo("where InitiativeSkill=?", {key});
        kit::RunLoop::main().post(
            [self, found = std::move(found)]() mutable { self->loadingEnd(std::move(found)); });
    });
}

void QZCommonSkillDataManager::loadingEnd(std::vector<std::shared_ptr<QZHeroAppElement>> cards) {
    // Cleared before the delegate is called, so the callback may start the next load.
    lock_thread = false;
    array_main.assign(cards.begin(), cards.end());
    if (auto d = kit::answering<QZBasicDataManagerDelegate::LoadingSuccess>(delegate)) {
        d->loadingSuccess(true, QZLoadResult{}, std::nullopt);
    }
}
