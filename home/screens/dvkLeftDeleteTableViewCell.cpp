/*
 * Makes a table row in two steps, construction and then initWithStyle, which runs the base set-up
 * before it clears the background colour.
 */
#include "home/screens/dvkLeftDeleteTableViewCell.h"

#include <utility>

std::shared_ptr<dvkLeftDeleteTableViewCell> dvkLeftDeleteTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    // The constructor is protected, so std::make_shared cannot reach it, while new inside this
    // member can.
    std::shared_ptr<dvkLeftDeleteTableViewCell> self(new dvkLeftDeleteTableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

void dvkLeftDeleteTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                               std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
}
