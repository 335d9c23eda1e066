/*
 * Builds a list row once and refills it for each card. initWithStyle creates the picture, the
 * labels and a thin line below them, all at fixed places; resetWithAppelement then replaces the
 * picture's address and both texts, so a reused row takes on the new card completely. A row from
 * create has no content yet and must be filled before it is shown.
 */
#include "cards/screens/QZSearchTableVIewCell.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Url.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"

#include <utility>

std::shared_ptr<QZSearchTableVIewCell> QZSearchTableVIewCell::create(std::string reuseIdentifier) {
    std::shared_ptr<QZSearchTableVIewCell> self(new QZSearchTableVIewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZSearchTableVIewCell::initWithStyle(kit::TableViewCellStyle style,
                                          std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    const double width = kit::Screen::main().applicationFrame().width();

    imageview_main = kit::RemoteImageView::create({9, 6, 60, 60});
    contentView()->addSubview(imageview_main);

    // Light texts: the list lies on the dark tiled background.
    label_name = kit::Label::create({73, 18, 240, 20});
    label_name->setFont(kit::Font::boldSystemFont(16));
    label_name->setTextColor(kit::Color::white());
    label_name->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_name);

    label_comefrom = kit::Label::create({73, 40, 210, 14});
    label_comefrom->setFont(kit::Font::boldSystemFont(13));
    label_comefrom->setTextColor(kit::Color::grey(0.7));
    label_comefrom->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_comefrom);

    // The line covers y 71.5 to 72, the bottom edge of a row 72 points high. The cell does not set
    // its own height, so a table with another row height needs the line moved too.
    auto line = kit::View::create({9, 71.5, width - 9, 0.5});
    line->setBackgroundColor(kit::Color::grey(0.8));
    contentView()->addSubview(std::move(line));
}

void QZSearchTableVIewCell::resetWithAppelement(const QZHeroAppElement& card) {
    imageview_main->setImageUrl(kit::url::escapeAddress(card.imageLittleUrl));
    label_name->setText(card.string_name);
    // The title is always put in front, so a card with an empty origin still shows "卡片来源:" alone.
    label_comefrom->setText("卡片来源:" + card.string_originate);
}
