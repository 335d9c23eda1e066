#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}
class QZBossElement;

// A row of the guide side panel: one entry's name over an orange line. Main thread only.
class QZDuplicateRightTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<QZDuplicateRightTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;

    void resetWithElement(const QZBossElement& element);

protected:
    QZDuplicateRightTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
