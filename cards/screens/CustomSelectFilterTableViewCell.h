#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class ImageView;
class Label;
}  // namespace kit

// A row of the sort list: a name and an arrow shown while the row is selected. Main thread.
class CustomSelectFilterTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<CustomSelectFilterTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::ImageView> imageView_arrow;

    // kit::TableViewCell:
    void setSelected(bool selected, bool animated) override;

protected:
    CustomSelectFilterTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
