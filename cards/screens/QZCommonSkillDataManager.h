#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"

#include <memory>
#include <string>
#include <vector>

class QZHeroAppElement;

// The loader of the skill card list: every card carrying one initiative skill, highest star
// first, on a thread of its own. A start while a load runs is dropped. The cards go to
// `array_main`; the base's delegate hears success without a result. Main thread.
class QZCommonSkillDataManager : public QZBasicDataManager {
public:
    static std::shared_ptr<QZCommonSkillDataManager> create(CardStoreProvider cards,
                                                            std::string key);

    std::string string_key;
    bool lock_thread = false;

    // The cards loaded, in list order.
    [[nodiscard]] std::vector<std::shared_ptr<QZHeroAppElement>> cards() const;

    void startLoading();

protected:
    QZCommonSkillDataManager() = default;

private:
    void loadingEnd(std::vector<std::shared_ptr<QZHeroAppElement>> cards);

    CardStoreProvider m_cards;
};
