#pragma once

#include "kit/views/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

class CustomHeroEditView;
class QZHeroAppElement;
class QZPersonalHerosDataManager;

// A row of the card picker's grid: three picker tiles between thin separators. Main thread.
class QZSelectingTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SettingTableViewCell";
    static constexpr double kRowHeight = 141;

    static std::shared_ptr<QZSelectingTableViewCell> create(
        std::string reuseIdentifier, std::weak_ptr<QZPersonalHerosDataManager> store);

    std::array<std::shared_ptr<CustomHeroEditView>, 3> tiles;

    // The tiles show the cards (none hides a tile), tagged tag, tag + 1 and tag + 2.
    void updateWithFrist(std::shared_ptr<QZHeroAppElement> first,
                         std::shared_ptr<QZHeroAppElement> second,
                         std::shared_ptr<QZHeroAppElement> third,
                         int tag);

protected:
    QZSelectingTableViewCell() = default;
    void initWithStore(std::string reuseIdentifier,
                       std::weak_ptr<QZPersonalHerosDataManager> store);
};
