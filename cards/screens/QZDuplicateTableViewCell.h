#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}
class QZDuplicateSetElement;

// A row of a guide list: one group's name over a separator. Main thread only.
class QZDuplicateTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<QZDuplicateTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;
    // Never given a text.
    std::shared_ptr<kit::Label> label_type;
    std::shared_ptr<kit::Label> label_info;

    void resetWithElement(const QZDuplicateSetElement& element);
    void resetWithString(const std::string& text);

protected:
    QZDuplicateTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
