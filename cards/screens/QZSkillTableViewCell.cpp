/*
 * Builds and fills one row of a skill list. create() constructs the cell and runs initWithStyle(),
 * which lays out a name label and a thin line under it; resetWithString() writes into that label,
 * so it needs a cell that came through create().
 */
#include "cards/screens/QZSkillTableViewCell.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"

#include <utility>

std::shared_ptr<QZSkillTableViewCell> QZSkillTableViewCell::create(std::string reuseIdentifier) {
    std::shared_ptr<QZSkillTableViewCell> self(new QZSkillTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZSkillTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                         std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::Default);
    const double width = kit::Screen::main().applicationFrame().width();
    // Spans y 27 to 47, so its middle, 37, is also the middle of a 74-high row.
    label_name = kit::Label::create({15, 27, 210, 20});
    label_name->setFont(kit::Font::boldSystemFont(17));
    // Light grey, so the names read on the dark tiled background.
    label_name->setTextColor(kit::Color::fromRGB255(200, 200, 200));
    label_name->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_name);
    // Ends at 73.5 + 0.5 = 74, the row height the guide's table sets; change the two together.
    auto line = kit::View::create({15, 73.5, width - 9, 0.5});
    line->setBackgroundColor(kit::Color::grey(0.8));
    contentView()->addSubview(std::move(line));
}

void QZSkillTableViewCell::resetWithString(const std::string& text) {
    label_name->setText(text);
}
