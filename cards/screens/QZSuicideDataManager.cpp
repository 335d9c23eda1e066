/*
 * Reads the farming table joined to its stages and turns the rows into groups, one per stage id,
 * each holding its entries. doSomeThingInThread() builds the groups from one ordered query, and
 * rowText() later makes a group's label from the name and difficulty stored in it.
 */
#include "cards/screens/QZSuicideDataManager.h"

#include "carddb/CardStatement.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZBossElement.h"
#include "cards/QZDuplicateSetElement.h"

#include <algorithm>
#include <utility>

std::shared_ptr<QZSuicideDataManager> QZSuicideDataManager::create(CardStoreProvider cards) {
    std::shared_ptr<QZSuicideDataManager> self(new QZSuicideDataManager);
    self->init(std::move(cards));
    return self;
}

// Null means the query could not be started; a query without rows gives an empty list instead. The
// left join keeps a farming entry even when no stage matches its pass_id.
std::optional<QZDoubleDataManager::GroupList> QZSuicideDataManager::doSomeThingInThread(
    const std::string&) const {
    auto stmt = cardStore().selectInfo("pass_zisha.*,pass.*",
                                       "",
                                       {},
                                       "pass_zisha left join pass on pass.id=pass_zisha.pass_id",
                                       "pass_zisha.id asc");
    if (!stmt) {
        return std::nullopt;
    }
    GroupList groups;
    while (stmt->step()) {
        auto entry = QZBossElement::createWithSuicideStmt(*stmt);
        // Searches the groups made so far, so entries of one stage need not be adjacent. Stages A,
        // B, A give two groups: A with two entries, then B with one.
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&entry](const auto& candidate) {
                return candidate->string_id == entry->string_instanceid;
            });
        if (group != groups.end()) {
            (*group)->mutArray.push_back(std::move(entry));
            continue;
        }
        auto newGroup = QZDuplicateSetElement::create();
        // The group takes its id, name and difficulty from its first entry. They are copied before
        // the entry is moved into the array, as the pointer is empty after that.
        newGroup->string_id = entry->string_instanceid;
        newGroup->string_name = entry->string_instanceName;
        newGroup->type_duplicate = entry->type_duplicate;
        newGroup->mutArray.push_back(std::move(entry));
        groups.push_back(std::move(newGroup));
    }
    stmt->finalize();
    return groups;
}

std::string QZSuicideDataManager::rowText(const QZDuplicateSetElement& group) const {
    // Values other than kNormal and kElite read as "英雄".
    const char* difficulty = group.type_duplicate == QZBossElement::kNormal  ? "普通"
                             : group.type_duplicate == QZBossElement::kElite ? "精英"
                                                                             : "英雄";
    return group.string_name + "(" + difficulty + ")";
}
