#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

// A table row whose background turns tan while it is highlighted and stays light otherwise. No
// screen makes one.
class ConditionsTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<ConditionsTableViewCell> create(kit::TableViewCellStyle style,
                                                           std::string reuseIdentifier);

    // kit::TableViewCell:
    void setHighlighted(bool highlighted, bool animated) override;

protected:
    ConditionsTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
