#pragma once

#include "cards/screens/QZDoubleDataManager.h"

#include <memory>
#include <optional>
#include <string>

// The boss-guide list: the stages of one difficulty (`type`) that have a guide page, grouped
// by dungeon area in the order of each area's richest stage.
class QZDuplicateDataManagaer : public QZDoubleDataManager {
public:
    static std::shared_ptr<QZDuplicateDataManagaer> create(CardStoreProvider cards);

protected:
    QZDuplicateDataManagaer() = default;

    // QZDoubleDataManager:
    [[nodiscard]] std::optional<GroupList> doSomeThingInThread(
        const std::string& text) const override;
};
