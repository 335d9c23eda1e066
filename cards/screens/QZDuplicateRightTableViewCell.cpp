/*
 * Builds a transparent row with a white name label and a thin line under it. The views are made
 * once, when the cell is created, and resetWithElement changes only the text, so a reused cell
 * keeps its layout.
 */
#include "cards/screens/QZDuplicateRightTableViewCell.h"

#include "cards/QZBossElement.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"

#include <utility>

std::shared_ptr<QZDuplicateRightTableViewCell> QZDuplicateRightTableViewCell::create(
    std::string reuseIdentifier) {
    std::shared_ptr<QZDuplicateRightTableViewCell> self(new QZDuplicateRightTableViewCell);
    // This step creates `label_name`, which resetWithElement uses without a check, so a cell must
    // not be handed out before it.
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZDuplicateRightTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                  std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    const double width = kit::Screen::main().applicationFrame().width();
    label_name = kit::Label::create({14, 0, 233, 44});
    label_name->setFont(kit::Font::systemFont(18));
    label_name->setTextColor(kit::Color::white());
    label_name->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_name);
    // Lies right under the 44-point label, so a row has to be 45 points high to show it.
    auto line = kit::View::create({0, 44, width, 1});
    line->setBackgroundColor(kit::Color::fromRGB255(233, 172, 75));
    contentView()->addSubview(std::move(line));
}

void QZDuplicateRightTableViewCell::resetWithElement(const QZBossElement& element) {
    label_name->setText(element.string_name);
}
