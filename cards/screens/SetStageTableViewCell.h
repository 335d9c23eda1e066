#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class View;
}

// A stage row of the item-set screen's stage table: the stage name in light grey on a clear
// row, with a separator that its data source hides on a section's last row.
class SetStageTableViewCell : public kit::TableViewCell {
public:
    // The separator's tag.
    static constexpr int kSeparatorTag = 1234;

    static std::shared_ptr<SetStageTableViewCell> create(std::string reuseIdentifier);

    // (13, 44, W - 26, 1), W the application frame's width.
    [[nodiscard]] const std::shared_ptr<kit::View>& separatorView() const { return m_separator; }

protected:
    SetStageTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    // kit::View:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> m_separator;
};
