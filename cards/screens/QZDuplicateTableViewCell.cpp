/*
 * Builds the row of a guide list: a name at the left, two smaller labels toward the right and a
 * separator below. The views are made once with the cell, and both reset methods change nothing
 * but the name, so a reused cell keeps its layout. One takes the name from a group, the other a
 * text the caller has already made.
 */
#include "cards/screens/QZDuplicateTableViewCell.h"

#include "cards/QZDuplicateSetElement.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/dvkCustomView.h"

#include <utility>

std::shared_ptr<QZDuplicateTableViewCell> QZDuplicateTableViewCell::create(
    std::string reuseIdentifier) {
    std::shared_ptr<QZDuplicateTableViewCell> self(new QZDuplicateTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZDuplicateTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                             std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    // A tapped row shows no highlight, so the table's delegate has nothing to deselect.
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    const double width = kit::Screen::main().applicationFrame().width();
    label_name = kit::Label::create({14, 0, 233, 42});
    label_name->setFont(kit::Font::systemFont(18));
    label_name->setTextColor(kit::Color::white());
    label_name->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_name);
    // Starts at x 247, where the name label ends (14 + 233).
    label_type = kit::Label::create({247, 6, 60, 13});
    label_type->setFont(kit::Font::systemFont(12));
    label_type->setTextAlignment(kit::TextAlignment::Center);
    label_type->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_type);
    // Placed from the right, so its end stays 15 points inside the frame: at width 320 it runs
    // from 125 to 305.
    label_info = kit::Label::create({width - 195, 22, 180, 17});
    label_info->setFont(kit::Font::systemFont(15));
    label_info->setTextAlignment(kit::TextAlignment::Right);
    label_info->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_info);
    // Starts at y 42, directly under the name label.
    contentView()->addSubview(dvkCustomView::CreatLineViewWithPoint({14, 42}));
}

void QZDuplicateTableViewCell::resetWithElement(const QZDuplicateSetElement& element) {
    label_name->setText(element.string_name);
}

// The base list loader fills its rows through this one, so a subclass can word them by overriding
// rowText.
void QZDuplicateTableViewCell::resetWithString(const std::string& text) {
    label_name->setText(text);
}
