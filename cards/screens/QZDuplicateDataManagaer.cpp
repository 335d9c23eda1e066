/*
 * Reads the stages of one `type` from the card store and folds them into area groups, on the
 * worker thread of the base loader. Rows arrive by falling `getMoney` and an area is appended when
 * its first kept stage turns up, so one pass settles the order of the areas and of the stages
 * inside each.
 */
#include "cards/screens/QZDuplicateDataManagaer.h"

#include "carddb/CardStatement.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZBossElement.h"
#include "cards/QZDuplicateSetElement.h"

#include <algorithm>
#include <utility>

std::shared_ptr<QZDuplicateDataManagaer> QZDuplicateDataManagaer::create(CardStoreProvider cards) {
    std::shared_ptr<QZDuplicateDataManagaer> self(new QZDuplicateDataManagaer);
    self->init(std::move(cards));
    return self;
}

std::optional<QZDoubleDataManager::GroupList> QZDuplicateDataManagaer::doSomeThingInThread(
    const std::string& text) const {
    HomeDataManager& store = cardStore();
    auto stmt = store.selectInfo("*", " where type = ?", {text}, "pass", "getMoney desc");
    if (!stmt) {
        return std::nullopt;
    }
    const kit::Json& areaNames = store.mutDict_Instance();
    GroupList areas;
    while (stmt->step()) {
        auto stage = QZBossElement::createWithStmt(*stmt);
        // Skipped before the grouping, so an area whose stages all lack an address gets no group.
        if (stage->string_url.empty()) {
            continue;
        }
        // Rows of areas 5, 3, 5 give two groups: 5 with two stages, then 3 with one.
        const auto area = std::find_if(areas.begin(), areas.end(), [&stage](const auto& candidate) {
            return candidate->string_id == stage->string_instanceid;
        });
        if (area != areas.end()) {
            (*area)->mutArray.push_back(std::move(stage));
            continue;
        }
        auto newArea = QZDuplicateSetElement::create();
        newArea->string_id = stage->string_instanceid;
        // An area without an entry in the name table keeps its group, with an empty name.
        newArea->string_name = kit::json::text(areaNames, stage->string_instanceid).value_or("");
        newArea->type_duplicate = stage->type_duplicate;
        // `stage` is moved from here, so its fields have to be read above.
        newArea->mutArray.push_back(std::move(stage));
        areas.push_back(std::move(newArea));
    }
    stmt->finalize();
    return areas;
}
