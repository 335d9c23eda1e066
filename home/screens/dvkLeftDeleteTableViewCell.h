#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

// A row that the swipe table lets the player swipe open to reveal its action button.
class dvkLeftDeleteTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<dvkLeftDeleteTableViewCell> create(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier);

    // The row offers "删除" instead of "完成".
    bool bool_canDelete = false;

protected:
    dvkLeftDeleteTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
