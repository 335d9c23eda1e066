/*
 * Answers the stage table directly from the item-set store and keeps no copy of its data.
 * Sections, rows and cells are worked out at each call through the store's areaOfSection, so the
 * table has to be reloaded whenever the drop query changes, or its counts would no longer match
 * the store.
 */
#include "cards/screens/QZSetStageTableSource.h"

#include "cards/QZBossElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/SetStageTableViewCell.h"
#include "kit/views/Label.h"

#include <utility>

namespace {

constexpr const char* kStageCellIdentifier = "SettingTableViewCell";

}  // namespace

std::shared_ptr<QZSetStageTableSource> QZSetStageTableSource::create(
    std::shared_ptr<QZSetDataManager> store) {
    return std::shared_ptr<QZSetStageTableSource>(new QZSetStageTableSource(std::move(store)));
}

int QZSetStageTableSource::numberOfSectionsInTableView(kit::TableView&) {
    // One section more than there are areas: three areas give sections 0 to 3. An empty list still
    // gives 1, a null one gives 0.
    return m_store && m_store->mutArray_now ? int(m_store->mutArray_now->size()) + 1 : 0;
}

int QZSetStageTableSource::numberOfRowsInSection(kit::TableView&, int section) {
    const QZDuplicateSetElement* area = m_store ? m_store->areaOfSection(section) : nullptr;
    return area ? int(area->mutArray.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> QZSetStageTableSource::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    const QZDuplicateSetElement* area =
        m_store ? m_store->areaOfSection(indexPath.section) : nullptr;
    if (!area || indexPath.row < 0 || indexPath.row >= int(area->mutArray.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<SetStageTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kStageCellIdentifier));
    if (!cell) {
        cell = SetStageTableViewCell::create(kStageCellIdentifier);
    }
    const auto& stage = area->mutArray[std::size_t(indexPath.row)];
    // A null stage keeps its row, with an empty text, so rows and array positions stay in step.
    cell->textLabel()->setText(stage ? stage->string_name : std::string());
    // Set on every call because a reused cell may have been the last row of another area: with 4
    // stages, only row 3 hides its separator.
    cell->separatorView()->setHidden(indexPath.row == int(area->mutArray.size()) - 1);
    return cell;
}
