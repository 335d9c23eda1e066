/*
 * Builds a list row from a name label, an arrow and a hairline, and ties the arrow's visibility to
 * the row's selection.
 */
#include "cards/screens/CustomSelectFilterTableViewCell.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"

#include <utility>

std::shared_ptr<CustomSelectFilterTableViewCell> CustomSelectFilterTableViewCell::create(
    std::string reuseIdentifier) {
    std::shared_ptr<CustomSelectFilterTableViewCell> self(new CustomSelectFilterTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void CustomSelectFilterTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                    std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    // Ends at 14 + 185 = 199, where the arrow begins, so a long name doesn't run under it.
    label_name = kit::Label::create({14, 13, 185, 18});
    label_name->setFont(kit::Font::boldSystemFont(17));
    label_name->setTextColor(kit::Color::grey(0.2));
    label_name->setBackgroundColor(kit::Color::clear());
    contentView()->addSubview(label_name);
    imageView_arrow = kit::ImageView::create(kit::Rect{199, 15, 24, 24});
    imageView_arrow->setImage(bundleImage("images/custom/right.png"));
    imageView_arrow->setHidden(true);
    contentView()->addSubview(imageView_arrow);
    // Sits at the bottom edge of the row: 44.5 + 0.5 = 45, the row height that
    // CustomSelectFilterView sets. Another row height needs this line moved too.
    auto line = kit::View::create({14, 44.5, 216, 0.5});
    line->setBackgroundColor(kit::Color::grey(0.8));
    contentView()->addSubview(std::move(line));
}

void CustomSelectFilterTableViewCell::setSelected(bool selected, bool animated) {
    kit::TableViewCell::setSelected(selected, animated);
    // Set in both directions, so a row that loses its selection also loses its arrow.
    imageView_arrow->setHidden(!selected);
}
