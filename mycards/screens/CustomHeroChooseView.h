#pragma once

#include "mycards/screens/CustomHeroBasicView.h"

#include <cstdint>
#include <memory>

namespace kit {
class ImageView;
}
class QZHeroInfoGroup;

// The my-cards page's tile: one owned card with its evolution family. It can be marked for
// removal and restored, steps through the family's forms with a slide, and asks for the card's
// page when tapped. Its marked state lives in the family, so it survives reuse. Main thread.
class CustomHeroChooseView : public CustomHeroBasicView {
public:
    static constexpr double kTileWidth = 106;
    static constexpr double kStepSeconds = 0.5;
    // Steps pending are counted from here: above towards later forms, below towards earlier.
    static constexpr int kStepBase = 100;

    static std::shared_ptr<CustomHeroChooseView> create(
        kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store);

    std::shared_ptr<QZHeroInfoGroup> heroInfoGroup;
    // 0 when idle; otherwise kStepBase plus the steps still to take.
    int number_index = 0;
    std::shared_ptr<kit::View> view_mask;
    // The grey picture with "恢复" over it, inside the editing overlay.
    std::shared_ptr<kit::ImageView> imageView_grey;
    std::shared_ptr<kit::Button> button_remove;

    // Shows the family (none hides the tile); anything left from the previous family goes.
    void resetWithInfoGroup(std::shared_ptr<QZHeroInfoGroup> group, int tag);
    void addHeroWithButton(kit::Button& sender);
    void reduceHeroWithButton(kit::Button& sender);
    void removeHero(kit::Button& sender);
    // One family step over `duration` seconds, or the end of the steps.
    void moveingAnimation(double duration);
    void endAnimation();
    // With steps pending, the running step is the last.
    void stopAnimation();

    // CustomHeroBasicView:
    void touchDownWithButton(kit::Button& sender) override;
    void changeEditView() override;
    void addRightImageView() override;

protected:
    CustomHeroChooseView() = default;
    void initWithPoint(kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store);

private:
    void applyEditView(bool animated);
    void showGreyCopy();

    // Bumped by every reset: a step or a grey copy begun for an earlier family is dropped.
    std::uint64_t m_generation = 0;
};
