#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeDataManager;
class QZDuplicateSetElement;
class QZSetElement;

class QZSetDataManagerDelegate {
public:
    virtual ~QZSetDataManagerDelegate() = default;
    // Main thread: a set load ended; `mutArray_main` holds its sets.
    virtual void loadingSuccess(bool, const std::optional<std::string>&) {}
    // Main thread: the newest drop query ended; `mutArray_now` holds its areas.
    virtual void loadingDuplicateSuccess(bool, const std::optional<std::string>&) {}
};

// The item-set store: every item set of "nav.json" with its items, read once per run on a
// thread of its own, and on request the dungeon stages that drop one item, grouped by area.
// The item-set screen's stage table reads it through QZSetStageTableSource.
class QZSetDataManager : public kit::Object {
public:
    using SetList = std::vector<std::shared_ptr<QZSetElement>>;
    using AreaList = std::vector<std::shared_ptr<QZDuplicateSetElement>>;

    // The shared store on the shared card database; the first call creates it and starts the
    // set load. Never destroyed. Main thread.
    static QZSetDataManager& getDataManager();
    // A store on the given card database (null: the shared one), with nothing loaded yet.
    static std::shared_ptr<QZSetDataManager> create(std::shared_ptr<HomeDataManager> store);

    // Main thread, like everything below. Empty until the first set load ends.
    SetList mutArray_main;
    // The areas of the newest drop query that ended; none before the first.
    std::optional<AreaList> mutArray_now;
    std::weak_ptr<QZSetDataManagerDelegate> delegate;

    // Starts a set load on a thread of its own; the argument is not used. Loads are not
    // guarded against each other: each one that ends replaces the sets and tells the delegate.
    void startLoadWithDictionary(const std::optional<kit::Json>& dictionary = std::nullopt);
    // Starts the drop query for an item id on a thread of its own. Only the newest query's
    // result is taken; one that cannot be prepared is never reported.
    void startWithDuplicateWithSetId(const std::string& setId);
    // Forgets the areas shown and makes any drop query still running stale, so its answer is
    // never taken; the delegate is not told. For a set without items, which has nothing to ask.
    void clearDropQuery();

    // Main: the area of a shown section (section 0 is room for the screen's header), or none
    // for section 0 and past the last area.
    [[nodiscard]] const QZDuplicateSetElement* areaOfSection(int section) const;

protected:
    QZSetDataManager() = default;
    void init(std::shared_ptr<HomeDataManager> store);

    // Worker: the sets in the text order of their ids, each with its items; a set whose items
    // cannot be queried is left out.
    [[nodiscard]] SetList loadingWithDictionary() const;
    // Main.
    void loadingEnd(SetList sets);
    // Worker: the areas whose stages drop the item; none when the query cannot be prepared.
    [[nodiscard]] std::optional<AreaList> loadingWithDuplicateWithSetId(
        const std::string& setId) const;
    // Main: takes the areas only when they answer the newest query.
    void endLoadWithDuplicate(AreaList areas, std::uint64_t request);

private:
    // Any thread: the card database this store reads.
    [[nodiscard]] HomeDataManager& cardStore() const;
    // Set at creation and never changed, so workers may read it.
    std::shared_ptr<HomeDataManager> m_store;
    // Main: the number of the newest drop query.
    std::uint64_t m_duplicateRequest = 0;
};
