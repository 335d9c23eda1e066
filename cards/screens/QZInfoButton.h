#pragma once

#include "kit/views/Button.h"

#include <memory>

namespace kit {
class Label;
class RemoteImageView;
}  // namespace kit

// A tappable box of the card page: the origin box, the active-skill box, or one purple-upgrade
// entry with its picture. Main thread only.
class QZInfoButton : public kit::Button {
public:
    // (point, W - 12, 32): "卡牌来源:" and the origin.
    static std::shared_ptr<QZInfoButton> createComeFromButton(kit::Point point);
    // (point, 228, 60): the skill's name in orange over its description.
    static std::shared_ptr<QZInfoButton> createSkillButton(kit::Point point);
    // (point, 154, 47): a card's name and where it is obtained, its picture on the right.
    static std::shared_ptr<QZInfoButton> createJumpHero(kit::Point point);

    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Label> label_info;
    // Only in a purple-upgrade entry.
    std::shared_ptr<kit::RemoteImageView> imageview_main;

protected:
    QZInfoButton() = default;
    void addLabelInfo(const kit::Rect& frame);
    void addLabelName(const kit::Rect& frame);
    void addImageMain();
};
