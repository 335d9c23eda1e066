#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}

// A row of the skill guide: one initiative skill's name. Main thread only.
class QZSkillTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<QZSkillTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;

    void resetWithString(const std::string& text);

protected:
    QZSkillTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
