/*
 * Builds a picker row once, with three tiles and the lines between them, and refills those tiles
 * with other cards on each reuse.
 */
#include "mycards/screens/QZSelectingTableViewCell.h"

#include "carddb/QZHeroAppElement.h"
#include "mycards/screens/CustomHeroEditView.h"
#include "ui/dvkCustomView.h"

#include <utility>

std::shared_ptr<QZSelectingTableViewCell> QZSelectingTableViewCell::create(
    std::string reuseIdentifier, std::weak_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<QZSelectingTableViewCell> self(new QZSelectingTableViewCell);
    // Fills tiles before the cell is handed out; updateWithFrist uses them without a null test.
    self->initWithStore(std::move(reuseIdentifier), std::move(store));
    return self;
}

void QZSelectingTableViewCell::initWithStore(std::string reuseIdentifier,
                                             std::weak_ptr<QZPersonalHerosDataManager> store) {
    initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Columns 102 apart, each starting 1 to the right of a multiple of 102, which leaves room for
    // the upright lines at 102 and 204.
    const double xs[] = {1, 103, 205};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i] = CustomHeroEditView::create({xs[i], 0}, store);
        contentView()->addSubview(tiles[i]);
    }
    contentView()->addSubview(dvkCustomView::CreatVerticalEditShadowViewFrame({102, 0, 1, 140}));
    contentView()->addSubview(dvkCustomView::CreatVerticalEditShadowViewFrame({204, 0, 1, 140}));
    // Lies at the foot of the row, whose height is 141, and spans all three columns: 205 + 102 =
    // 307.
    contentView()->addSubview(
        dvkCustomView::CreatHorizontalEditShadowViewFrame({0, 140.5, 307, 1}));
}

void QZSelectingTableViewCell::updateWithFrist(std::shared_ptr<QZHeroAppElement> first,
                                               std::shared_ptr<QZHeroAppElement> second,
                                               std::shared_ptr<QZHeroAppElement> third,
                                               int tag) {
    // Tags run on from the first tile's, so a tag of 6 gives 6, 7 and 8. Each tile is reset even
    // when its card is null, or a reused row would keep showing an old card.
    tiles[0]->resetWithHeroInfo(std::move(first), tag);
    tiles[1]->resetWithHeroInfo(std::move(second), tag + 1);
    tiles[2]->resetWithHeroInfo(std::move(third), tag + 2);
}
