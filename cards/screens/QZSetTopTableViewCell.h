#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}  // namespace kit
class QZSetElement;

// A row of the item-set screen's drop-down list: the set's name, its description after it in
// a darker grey, and the pictures of its first five items. Main thread.
class QZSetTopTableViewCell : public kit::TableViewCell {
public:
    // The item pictures are tagged kFirstIconTag to kFirstIconTag + kIcons - 1.
    static constexpr int kIcons = 5;
    static constexpr int kFirstIconTag = 100;
    // The name and the description share this width.
    static constexpr double kTextWidth = 170;

    static std::shared_ptr<QZSetTopTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Label> label_info;
    // The darker band shown while the row is pressed.
    std::shared_ptr<kit::View> view_bgDown;

    // Shows the set; pictures of items it does not have are cleared.
    void resetWithElement(const QZSetElement& element);

    // kit::TableViewCell:
    void setHighlighted(bool highlighted, bool animated) override;

protected:
    QZSetTopTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
