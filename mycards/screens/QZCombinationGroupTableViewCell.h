#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Label;
class RemoteImageView;
class View;
}  // namespace kit
class QZCombinationDictionary;

// A row of the simulator's activation lists: one combination at one star, as the small pictures
// of the team's member cards and one line per bonus in the bonus's colour. Pictures and labels
// are kept across reuse; those a row does not need are hidden.
class QZCombinationGroupTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<QZCombinationGroupTableViewCell> create(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);

    // Shows the combination; none hides every picture and bonus line. A bonus without a colour
    // is white.
    void resetWithElement(const std::shared_ptr<QZCombinationDictionary>& element);

protected:
    QZCombinationGroupTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

private:
    std::shared_ptr<kit::View> m_line;
    // Grown as rows need them, never shrunk.
    std::vector<std::shared_ptr<kit::RemoteImageView>> m_heroImageViews;
    std::vector<std::shared_ptr<kit::Label>> m_bonusLabels;
};
