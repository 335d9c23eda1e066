#pragma once

#include "kit/views/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

class CustomHeroChooseView;
class QZHeroInfoGroup;
class QZPersonalHerosDataManager;

// A row of the my-cards page's grid: three my-cards tiles. Main thread only.
class QZSelectedTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SettingTableViewCell";
    static constexpr double kRowHeight = 141;

    static std::shared_ptr<QZSelectedTableViewCell> create(
        std::string reuseIdentifier, std::weak_ptr<QZPersonalHerosDataManager> store);

    std::array<std::shared_ptr<CustomHeroChooseView>, 3> tiles;

    // The tiles show the families (none hides a tile), tagged tag, tag + 1 and tag + 2.
    void updateWithFrist(std::shared_ptr<QZHeroInfoGroup> first,
                         std::shared_ptr<QZHeroInfoGroup> second,
                         std::shared_ptr<QZHeroInfoGroup> third,
                         int tag);

protected:
    QZSelectedTableViewCell() = default;
    void initWithStore(std::string reuseIdentifier,
                       std::weak_ptr<QZPersonalHerosDataManager> store);
};
