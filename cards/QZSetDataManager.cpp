/*
 * Loads the item sets and, for a chosen item, the dungeon areas that drop it. Both loads follow
 * one path: a start method detaches a worker, a const method runs the queries and builds the
 * records, and an end method on the main thread stores the list and tells the delegate. Drop
 * queries also carry a request number, so only the latest one may fill mutArray_now.
 */
#include "cards/QZSetDataManager.h"

#include "carddb/CardStatement.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZBossElement.h"
#include "cards/QZDetailSetElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/QZSetElement.h"
#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <algorithm>
#include <utility>

namespace {

// A lookup table's entry as text; "" for an id without one.
std::string entryText(const kit::Json& table, const std::string& key) {
    return kit::json::text(table, key).value_or("");
}

}  // namespace

QZSetDataManager& QZSetDataManager::getDataManager() {
    // Never destroyed: loads in flight and late readers at exit still use it. The keeper stays
    // reachable, so leak checkers do not count it.
    static std::shared_ptr<QZSetDataManager>* const s_keeper = [] {
        // The static initialiser runs once even when several threads arrive together, so the first
        // access alone starts the load of the item sets.
        auto* keeper = new std::shared_ptr<QZSetDataManager>(create(nullptr));
        (*keeper)->startLoadWithDictionary();
        return keeper;
    }();
    return **s_keeper;
}

std::shared_ptr<QZSetDataManager> QZSetDataManager::create(std::shared_ptr<HomeDataManager> store) {
    std::shared_ptr<QZSetDataManager> self(new QZSetDataManager);
    self->init(std::move(store));
    return self;
}

void QZSetDataManager::init(std::shared_ptr<HomeDataManager> store) {
    m_store = std::move(store);
}

HomeDataManager& QZSetDataManager::cardStore() const {
    // Without a store of its own the manager uses the shared one, looked up at each call rather
    // than at creation.
    return m_store ? *m_store : HomeDataManager::getInstance();
}

void QZSetDataManager::startLoadWithDictionary(const std::optional<kit::Json>&) {
    // The retained pointer keeps the manager alive until the worker is done, and is then moved on
    // to the main-thread step.
    kit::detach([self = kit::retain(this)]() mutable {
        // Worker: the queries and the records.
        auto sets = self->loadingWithDictionary();
        kit::RunLoop::main().post([self = std::move(self), sets = std::move(sets)]() mutable {
            // Main: the list and the delegate.
            self->loadingEnd(std::move(sets));
        });
    });
}

QZSetDataManager::SetList QZSetDataManager::loadingWithDictionary() const {
    HomeDataManager& store = cardStore();
    const kit::Json& names = store.mutDict_Itemset();
    const kit::Json& descriptions = store.mutDict_Itemset_des();
    std::vector<std::string> keys;
    for (const auto& [key, value] : names.items()) {
        keys.push_back(key);
    }
    // As texts, character by character: "10" comes before "2".
    std::sort(keys.begin(), keys.end());

    SetList sets;
    for (const auto& key : keys) {
        // One query per set, with the key bound as a value. A set whose statement does not prepare
        // is left out, while one without matching rows is still listed, with no items.
        auto stmt = store.selectWhereinfo(" where itemset_id = ?", {key}, "item", "id asc");
        if (!stmt) {
            continue;
        }
        auto set = QZSetElement::create();
        set->string_id = key;
        set->string_name = entryText(names, key);
        set->string_info = entryText(descriptions, key);
        while (stmt->step()) {
            set->mutArray_detailSetElements.push_back(QZDetailSetElement::createWithStmt(*stmt));
        }
        stmt->finalize();
        sets.push_back(std::move(set));
    }
    return sets;
}

void QZSetDataManager::loadingEnd(SetList sets) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    kit::logInfo("cards", "item sets loaded: " + std::to_string(sets.size()));
    // The list is stored before the delegate is told, so the delegate can read it at once; with no
    // delegate left, the list is kept all the same.
    mutArray_main = std::move(sets);
    if (auto d = delegate.lock()) {
        d->loadingSuccess(true, std::nullopt);
    }
}

void QZSetDataManager::startWithDuplicateWithSetId(const std::string& setId) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // Each start takes a new number. If request 5 starts while 4 still runs, the result of 4 no
    // longer matches the counter and is dropped in endLoadWithDuplicate.
    const std::uint64_t request = ++m_duplicateRequest;
    kit::detach([self = kit::retain(this), setId, request]() mutable {
        // Worker: the query and the grouping.
        auto areas = self->loadingWithDuplicateWithSetId(setId);
        // When the query does not prepare nothing is posted: mutArray_now stays as it was and the
        // delegate is not called.
        if (!areas) {
            return;
        }
        kit::RunLoop::main().post(
            [self = std::move(self), areas = std::move(*areas), request]() mutable {
                // Main: the list and the delegate.
                self->endLoadWithDuplicate(std::move(areas), request);
            });
    });
}

void QZSetDataManager::clearDropQuery() {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // Raising the number makes a query still running out of date, so it cannot refill the list
    // cleared on the next line.
    ++m_duplicateRequest;
    mutArray_now.reset();
}

std::optional<QZSetDataManager::AreaList> QZSetDataManager::loadingWithDuplicateWithSetId(
    const std::string& setId) const {
    HomeDataManager& store = cardStore();
    auto stmt = store.selectInfo("pass.*",
                                 " where pass_item.item_id = ?",
                                 {setId},
                                 "pass_item left join pass on pass.id=pass_item.pass_id",
                                 "pass.getMoney desc");
    if (!stmt) {
        return std::nullopt;
    }
    const kit::Json& areaNames = store.mutDict_Instance();
    // A vector searched from the front keeps the areas in the order the rows first name them. As
    // the rows come by getMoney descending, the area holding the top row comes first.
    AreaList areas;
    while (stmt->step()) {
        auto stage = QZBossElement::createWithStmt(*stmt);
        // A drop whose stage is missing from `pass` has nothing to show.
        if (stage->string_id.empty()) {
            continue;
        }
        const auto area = std::find_if(areas.begin(), areas.end(), [&stage](const auto& candidate) {
            return candidate->string_id == stage->string_instanceid;
        });
        if (area == areas.end()) {
            auto newArea = QZDuplicateSetElement::create();
            newArea->string_id = stage->string_instanceid;
            newArea->string_name = entryText(areaNames, stage->string_instanceid);
            // Say one area gets the rows "x" at 1, "y" at 2 and "x" at 3. The first row creates
            // the area with difficulty 1, the second only adds a stage, and the third adds none
            // but sets both "x" and the area to kSeveral.
            newArea->type_duplicate = stage->type_duplicate;
            // The move comes last because the lines above still read the stage.
            newArea->mutArray.push_back(std::move(stage));
            areas.push_back(std::move(newArea));
            continue;
        }
        auto& stages = (*area)->mutArray;
        const auto sameName =
            std::find_if(stages.begin(), stages.end(), [&stage](const auto& candidate) {
                // Names are compared within one area only, so equal names in two areas stay
                // separate stages.
                return candidate->string_name == stage->string_name;
            });
        if (sameName == stages.end()) {
            stages.push_back(std::move(stage));
        } else {
            // The same stage at another difficulty: shown once, marked as several.
            (*sameName)->type_duplicate = QZBossElement::kSeveral;
            (*area)->type_duplicate = QZBossElement::kSeveral;
        }
    }
    stmt->finalize();
    return areas;
}

void QZSetDataManager::endLoadWithDuplicate(AreaList areas, std::uint64_t request) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (request != m_duplicateRequest) {
        // A newer query is on its way; this one would show the stages of another item.
        return;
    }
    // An item without drops leaves an empty list here, which is distinct from the unset list after
    // clearDropQuery.
    mutArray_now = std::move(areas);
    if (auto d = delegate.lock()) {
        d->loadingDuplicateSuccess(true, std::nullopt);
    }
}

const QZDuplicateSetElement* QZSetDataManager::areaOfSection(int section) const {
    // Sections count from 1: with three areas, section 1 gives the first and section 3 the last,
    // while 0 and 4 give null.
    if (!mutArray_now || section < 1 || section > int(mutArray_now->size())) {
        return nullptr;
    }
    // The manager keeps ownership, so the pointer must not be held beyond the next change of
    // mutArray_now.
    return (*mutArray_now)[std::size_t(section - 1)].get();
}
