#pragma once

#include "cards/screens/QZDoubleDataManager.h"

#include <memory>
#include <optional>
#include <string>

// The card-farming list: every entry of the farming table, grouped by its stage in entry
// order; a row reads the stage's name and its difficulty.
class QZSuicideDataManager : public QZDoubleDataManager {
public:
    static std::shared_ptr<QZSuicideDataManager> create(CardStoreProvider cards);

protected:
    QZSuicideDataManager() = default;

    // QZDoubleDataManager: the text is not used.
    [[nodiscard]] std::optional<GroupList> doSomeThingInThread(
        const std::string& text) const override;
    [[nodiscard]] std::string rowText(const QZDuplicateSetElement& group) const override;
};
