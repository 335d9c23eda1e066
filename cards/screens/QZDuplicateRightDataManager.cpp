/*
 * Serves a table a fixed number of rows that all show the same placeholder, whatever section or
 * index is asked for.
 */
#include "cards/screens/QZDuplicateRightDataManager.h"

#include "cards/screens/QZDuplicateRightTableViewCell.h"
#include "kit/views/Label.h"

namespace {

constexpr const char* kRowIdentifier = "QZDuplicateRightTableViewCell";

}  // namespace

std::shared_ptr<QZDuplicateRightDataManager> QZDuplicateRightDataManager::create() {
    std::shared_ptr<QZDuplicateRightDataManager> self(new QZDuplicateRightDataManager);
    self->initWithUrl(std::nullopt);
    return self;
}

int QZDuplicateRightDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return kRows;
}

std::shared_ptr<kit::TableViewCell> QZDuplicateRightDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath&) {
    auto cell = std::dynamic_pointer_cast<QZDuplicateRightTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    // The cast gives null for an empty reuse queue and for a cell of another class, and either
    // leads to a new cell.
    if (!cell) {
        cell = QZDuplicateRightTableViewCell::create(kRowIdentifier);
    }
    // Written straight to the label, since there is no element to hand to resetWithElement.
    cell->label_name->setText(kPlaceholder);
    return cell;
}
