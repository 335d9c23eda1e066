#pragma once

#include "kit/views/TableViewCell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Label;
class RemoteImageView;
}  // namespace kit
class QZCombinationGroupAppElement;
class QZHeroInfoGroup;

// One combination row of the card page: its name, the pictures of up to five member families at
// the shown star and one right-aligned line of its bonuses at that star, each bracketed part in
// its own colour. A combination without bonuses at the star hides the row. Main thread only.
class QZDetailCombinationTableViewCell : public kit::TableViewCell {
public:
    using Families = std::map<std::string, std::shared_ptr<QZHeroInfoGroup>>;

    static std::shared_ptr<QZDetailCombinationTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::Label> label_name;
    std::vector<std::shared_ptr<kit::RemoteImageView>> mutArray_imageviews;
    // Made as a row first needs them; later rows hide what they do not use.
    std::vector<std::shared_ptr<kit::Label>> mutArray_labelInfo;

    void resetWithElement(const QZCombinationGroupAppElement& element,
                          const Families& dict,
                          std::int64_t star);

protected:
    QZDetailCombinationTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
