#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
class RemoteImageView;
}  // namespace kit
class QZHeroAppElement;

// A row of the skill card list: the card's small picture, its name and where it is obtained,
// in colours that read on the dark list. Main thread only.
class QZSearchTableVIewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<QZSearchTableVIewCell> create(std::string reuseIdentifier);

    std::shared_ptr<kit::RemoteImageView> imageview_main;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Label> label_comefrom;

    void resetWithAppelement(const QZHeroAppElement& card);

protected:
    QZSearchTableVIewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
};
