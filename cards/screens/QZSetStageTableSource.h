#pragma once

#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <memory>

class QZSetDataManager;

// Feeds the item-set screen's stage table from the item-set store: section 0 is room for the
// screen's header and has no rows, section s the stages of area s - 1 of the newest drop query.
// Main thread.
class QZSetStageTableSource : public kit::Object,
                              public kit::TableViewDataSource,
                              public kit::TableViewDataSource::NumberOfSectionsInTableView {
public:
    static std::shared_ptr<QZSetStageTableSource> create(std::shared_ptr<QZSetDataManager> store);

    // kit::TableViewDataSource::NumberOfSectionsInTableView: none before the first drop query.
    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    explicit QZSetStageTableSource(std::shared_ptr<QZSetDataManager> store)
        : m_store(std::move(store)) {}

private:
    std::shared_ptr<QZSetDataManager> m_store;
};
