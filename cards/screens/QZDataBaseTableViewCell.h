#pragma once

#include "carddb/CardStoreProvider.h"
#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Label;
class RemoteImageView;
class View;
}  // namespace kit
class HomeDataManager;
class QZHeroAppElement;

// A card row of the card lists, 100 points high: the card's picture, its name, and its
// initiative skill's name and text. Main thread only.
class QZDataBaseTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SettingTableViewCell";
    static constexpr double kRowHeight = 100;

    static std::shared_ptr<QZDataBaseTableViewCell> create(kit::TableViewCellStyle style,
                                                           std::string reuseIdentifier);

    std::shared_ptr<kit::RemoteImageView> imageview_main;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Label> label_skillName;
    std::shared_ptr<kit::Label> label_skillInfo;
    // Black at alpha 0.2 over the row while it is highlighted.
    std::shared_ptr<kit::View> view_highlight;

    // The row of a card list: a cell the table hands back for reuse, or a new one, with the
    // selection style, showing `cards[row]` when there is one.
    [[nodiscard]] static std::shared_ptr<QZDataBaseTableViewCell> cellForCard(
        kit::TableView& tableView,
        const std::vector<std::shared_ptr<QZHeroAppElement>>& cards,
        int row,
        kit::TableViewCellSelectionStyle selectionStyle,
        const CardStoreProvider& store);

    // Shows the card, with its skill's name and text from the store's tables.
    void resetWithAppelement(const QZHeroAppElement& card, const HomeDataManager& store);

    // kit::TableViewCell:
    void setHighlighted(bool highlighted, bool animated) override;
    // Nothing of the last card stays: its picture, name and skill go before the next card's.
    void prepareForReuse() override;

protected:
    QZDataBaseTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
