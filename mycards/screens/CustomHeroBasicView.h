#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/View.h"

#include <memory>

namespace kit {
class Button;
class Label;
class RemoteImageView;
}  // namespace kit
class QZHeroAppElement;
class QZPersonalHerosDataManager;

// A card tile: the card's picture with its name, a press effect and an editing overlay. The
// picker's and the my-cards page's tiles build on it; tiles tell the screens what happened
// through notices on the default centre, never directly. Main thread only.
class CustomHeroBasicView : public kit::View {
public:
    // Posted when a tile changes how many cards a list keeps; no object.
    static constexpr const char* kNumberChangeNotice = "QZSeletedNumberChangeNotice";
    // Posted when a my-cards tile asks for its card's page; the card is the object.
    static constexpr const char* kJumpInHeroNotice = "QzSeletedJumpInHeroNotice";

    static constexpr double kTileHeight = 140;
    static constexpr double kPictureY = 6;
    static constexpr double kPressedPictureY = 8;

    // The card shown (picker tiles).
    std::shared_ptr<QZHeroAppElement> heroAppElement;
    bool editing = false;
    // Where the tile edits lists; not kept alive by the tile.
    std::weak_ptr<QZPersonalHerosDataManager> dataManager;
    // When the tile was last pressed, on the run loop's clock.
    double date_main = -1;
    std::shared_ptr<kit::Button> button_main;
    // Shown in the editing state; takes no touches.
    std::shared_ptr<kit::View> view_editing;
    std::shared_ptr<kit::RemoteImageView> imageView_main;
    // The picture that slides in during a family step.
    std::shared_ptr<kit::RemoteImageView> imageView_second;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Button> button_add;
    std::shared_ptr<kit::Button> button_reduce;

    // Name and picture of the card; the picture is asked of the image cache each time.
    void resetInfoWithElement(const QZHeroAppElement& card);
    // The press effect: the time is kept and the picture sinks by two points.
    void touchDown(kit::Button& sender);
    // The release: the picture back in place.
    void touchOut();
    // Whether the press effect shows.
    [[nodiscard]] bool isPressed() const;

    // The tile's tap; the base does nothing.
    virtual void touchDownWithButton(kit::Button& sender);
    // Applies the editing state; the base does nothing.
    virtual void changeEditView();
    // Fills the editing overlay.
    virtual void addRightImageView();

protected:
    CustomHeroBasicView() = default;
    void initWithFrame(const kit::Rect& frame, std::weak_ptr<QZPersonalHerosDataManager> store);
    [[nodiscard]] kit::Rect pictureFrame() const;
    // The store, or none when it has gone.
    [[nodiscard]] std::shared_ptr<QZPersonalHerosDataManager> store() const;

private:
    void tapped(kit::Button& sender);

    // The delayed release that lets a quick tap's press be seen.
    kit::Timer m_release;
};
