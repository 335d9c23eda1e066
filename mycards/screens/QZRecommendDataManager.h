#pragma once

#include "common/QZBasicDataManager.h"
#include "kit/views/TableView.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZHeroAppElement;
class QZPersonalHerosDataManager;
class QZRecommendAppElement;

// Asks the content server for the line-ups that suit the player's cards and serves them as the
// rows of the line-up table. Each load works on the card list as it was when the load started,
// and only the newest load's result is taken. Main thread unless a member says otherwise.
class QZRecommendDataManager : public QZBasicDataManager, public kit::TableViewDataSource {
public:
    using CardList = std::vector<std::shared_ptr<QZHeroAppElement>>;
    using RecommendList = std::vector<std::shared_ptr<QZRecommendAppElement>>;

    static constexpr const char* kReuseIdentifier = "SettingTableViewCell";

    // Posts to `url`; the card list comes from `personal`, which is also asked to reload the
    // home page's recommendations with every load for a player who owns cards.
    static std::shared_ptr<QZRecommendDataManager> create(
        std::optional<std::string> url, std::shared_ptr<QZPersonalHerosDataManager> personal);
    ~QZRecommendDataManager() override;

    // Set when the screen goes away: a reply still on its way is then not built into line-ups.
    // Any thread.
    [[nodiscard]] bool threadLock() const { return m_threadLock.load(); }
    void setThreadLock(bool threadLock) { m_threadLock.store(threadLock); }

    // QZBasicDataManager:
    // Snapshots the card list for this load, then loads; the fields are sent as given plus
    // "ids", the snapshot's card ids joined by "," (none for a player without cards).
    void startLoadWithDictionary(std::optional<MyUtil::FormParams> dictionary) override;

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // The "ids" field of a card list; none when it is empty. Any thread.
    [[nodiscard]] static std::optional<std::string> idsWithCards(const CardList& cards);
    // The line-ups of a reply that is a list, one per entry that is an object, in order.
    // Any thread.
    [[nodiscard]] static RecommendList recommendsWithArray(const kit::Json& array,
                                                           const CardList& cards);

protected:
    QZRecommendDataManager() = default;

    // QZBasicDataManager:
    // Keeps a list of line-ups; anything else (a reply passed on unbuilt) leaves the rows.
    [[nodiscard]] bool checkWithArray(const QZLoadResult& array) override;

private:
    // Worker: the request with this load's own fields, and the line-ups built on this load's
    // own card list unless the screen has gone.
    [[nodiscard]] QZLoadResult loadingWithCards(std::string url,
                                                MyUtil::FormParams info,
                                                const CardList& cards);

    std::shared_ptr<QZPersonalHerosDataManager> m_personal;
    // Read by the workers.
    std::atomic<bool> m_threadLock{false};
    // The newest load started.
    std::uint64_t m_request = 0;
};
