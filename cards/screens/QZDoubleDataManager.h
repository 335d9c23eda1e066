#pragma once

#include "carddb/CardStoreProvider.h"
#include "kit/base/Json.h"
#include "kit/base/Object.h"
#include "kit/views/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDuplicateSetElement;

class QZDuplicateDataManagaerDelegate {
public:
    virtual ~QZDuplicateDataManagaerDelegate() = default;
    // Main thread: the newest load ended; `mutArray_main` holds its groups.
    virtual void loadingSuccess(bool success, const std::optional<std::string>& error) = 0;
};

// The loader and data source of a guide list: groups of dungeon stages read on a thread of
// their own, one row per group. Subclasses say what a load reads. Main thread, but for the
// loading hook.
class QZDoubleDataManager : public kit::Object, public kit::TableViewDataSource {
public:
    using GroupList = std::vector<std::shared_ptr<QZDuplicateSetElement>>;

    // What the next load asks for (the boss guides read it as a difficulty).
    int type = 1;
    GroupList mutArray_main;
    std::weak_ptr<QZDuplicateDataManagaerDelegate> delegate;

    // Starts a load of `type` on a thread of its own; the argument is not used. Loads may
    // overlap, and only the newest one started is taken, so the list always answers the last
    // `type` asked for.
    void startLoadWithDictionary(const std::optional<kit::Json>& dictionary = std::nullopt);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    QZDoubleDataManager() = default;
    void init(CardStoreProvider cards);

    // Worker: the groups for the text of `type`; none when the query cannot be prepared.
    [[nodiscard]] virtual std::optional<GroupList> doSomeThingInThread(
        const std::string& text) const;
    // The text a group's row shows.
    [[nodiscard]] virtual std::string rowText(const QZDuplicateSetElement& group) const;
    // Any thread: the card database the loads read.
    [[nodiscard]] HomeDataManager& cardStore() const { return m_cards(); }

private:
    // Main: a load that failed leaves an empty list.
    void loadingEnd(std::optional<GroupList> groups, std::uint64_t request);

    // Set at creation and never changed, so workers may call it.
    CardStoreProvider m_cards;
    // Main: the number of the newest load.
    std::uint64_t m_request = 0;
};
