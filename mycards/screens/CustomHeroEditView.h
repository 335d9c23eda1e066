#pragma once

#include "mycards/screens/CustomHeroBasicView.h"

#include <memory>

// The picker's tile: a tap adds the card to the scratch list or takes one copy away, + and -
// add and remove copies, and the overlay shows how many copies the list holds. Main thread only.
class CustomHeroEditView : public CustomHeroBasicView {
public:
    static constexpr double kTileWidth = 101;

    static std::shared_ptr<CustomHeroEditView> create(
        kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store);

    // Copies of the card in the scratch list.
    int number = 0;
    std::shared_ptr<kit::Label> label_number;

    // Shows the card (none hides the tile) with the count the scratch list holds.
    void resetWithHeroInfo(std::shared_ptr<QZHeroAppElement> card, int tag);
    void resetNumber();
    // The overlay and both buttons follow `editing`.
    void resetEditView();
    void addHeroWithButton(kit::Button& sender);
    void reduceHeroWithButton(kit::Button& sender);

    // CustomHeroBasicView:
    void touchDownWithButton(kit::Button& sender) override;
    void changeEditView() override;
    void addRightImageView() override;

protected:
    CustomHeroEditView() = default;
    void initWithPoint(kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store);
};
