#pragma once

#include "common/QZBasicDataManager.h"
#include "kit/views/TableView.h"

#include <memory>

// A stand-in data source for the guide side panel: ten rows of placeholder text, loading
// nothing. Nothing creates it. Main thread.
class QZDuplicateRightDataManager : public QZBasicDataManager, public kit::TableViewDataSource {
public:
    static constexpr int kRows = 10;
    static constexpr const char* kPlaceholder = "暂无攻略";

    static std::shared_ptr<QZDuplicateRightDataManager> create();

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    QZDuplicateRightDataManager() = default;
};
