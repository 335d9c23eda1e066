/*
 * Builds a grid row once with three fixed tiles and refills those same tiles each time the row is
 * shown for other families.
 */
#include "mycards/screens/QZSelectedTableViewCell.h"

#include "carddb/QZHeroInfoGroup.h"
#include "mycards/screens/CustomHeroChooseView.h"

#include <utility>

std::shared_ptr<QZSelectedTableViewCell> QZSelectedTableViewCell::create(
    std::string reuseIdentifier, std::weak_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<QZSelectedTableViewCell> self(new QZSelectedTableViewCell);
    // The tiles are null until this has run, and updateWithFrist uses them unchecked, so a cell
    // has to be made through here.
    self->initWithStore(std::move(reuseIdentifier), std::move(store));
    return self;
}

void QZSelectedTableViewCell::initWithStore(std::string reuseIdentifier,
                                            std::weak_ptr<QZPersonalHerosDataManager> store) {
    initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Left edges of the three columns, one per entry of tiles.
    const double xs[] = {1, 107, 214};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i] = CustomHeroChooseView::create({xs[i], 0}, store);
        contentView()->addSubview(tiles[i]);
    }
}

void QZSelectedTableViewCell::updateWithFrist(std::shared_ptr<QZHeroInfoGroup> first,
                                              std::shared_ptr<QZHeroInfoGroup> second,
                                              std::shared_ptr<QZHeroInfoGroup> third,
                                              int tag) {
    // The tag follows the slot, not the family: the grid's first row passes -1, so its tiles get
    // -1, 0 and 1, which match the family indexes from the second tile on.
    tiles[0]->resetWithInfoGroup(std::move(first), tag);
    tiles[1]->resetWithInfoGroup(std::move(second), tag + 1);
    tiles[2]->resetWithInfoGroup(std::move(third), tag + 2);
}
