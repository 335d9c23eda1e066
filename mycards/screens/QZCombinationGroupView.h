#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/views/View.h"

#include <memory>
#include <vector>

namespace kit {
class Button;
class ImageView;
class RemoteImageView;
}  // namespace kit
class QZCombinationGroupView;
class QZHeroAppElement;

// What a team panel tells the simulator.
class QZCombinationGroupViewDelegate {
public:
    virtual ~QZCombinationGroupViewDelegate() = default;

    // A slot was tapped: the button's tag is the slot (0 to 4), the panel's its team (1 or 2).
    virtual void touchHerosWithButton(kit::Button& /*sender*/,
                                      QZCombinationGroupView& /*basicView*/) {}
};

// One team panel of the simulator: the team's name and five slot buttons, each showing the small
// picture of the team's card in that slot. Main thread.
class QZCombinationGroupView : public kit::View {
public:
    static constexpr int kSlotCount = 5;
    static constexpr double kHeight = 86;

    // Team 1's panel (red, tag 1), its top left corner at the point.
    static std::shared_ptr<QZCombinationGroupView> initWithFirstPoint(kit::Point point);
    // Team 2's panel (blue, tag 2).
    static std::shared_ptr<QZCombinationGroupView> initWithSecondPoint(kit::Point point);

    std::weak_ptr<QZCombinationGroupViewDelegate> delegate;
    // The slots' picture views, in slot order.
    std::vector<std::shared_ptr<kit::RemoteImageView>> mutArray_images;
    std::vector<std::shared_ptr<kit::Button>> mutArray_buttons;

    // Slot i shows card i of the team; the slots past its end are empty.
    void resetWithArray(const std::vector<std::shared_ptr<QZHeroAppElement>>& team);

protected:
    QZCombinationGroupView() = default;
    void initWithPoint(kit::Point point, int team);

private:
    void touchHeros(kit::Button& sender);
};
