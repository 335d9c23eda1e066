#pragma once

#include "kit/views/View.h"
#include "ui/BackdropRenderer.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace kit

// What the title bar's buttons tell its delegate; each method is optional and is wired only
// when the delegate answers it at the moment the button is added.
class CustomTopViewDelegate {
public:
    virtual ~CustomTopViewDelegate() = default;

    struct RightTouchDown {
        virtual ~RightTouchDown() = default;
        virtual void rightTouchDown(kit::Button& sender) = 0;
    };
    struct LeftTouchDown {
        virtual ~LeftTouchDown() = default;
        virtual void leftTouchDown(kit::Button& sender) = 0;
    };
    struct MiddleTouchDown {
        virtual ~MiddleTouchDown() = default;
        virtual void middleTouchDown(kit::Button& sender) = 0;
    };
};

// The 45-point title bar at the top of every full screen: a dark translucent backdrop that can
// show a blurred picture of the content beneath, a shadow strip, a centred title and side
// buttons. Main thread only.
class CustomTopView : public kit::View {
public:
    // The standard bar, below the status bar from system version 7 on, its backdrop reaching
    // up under the status bar.
    static std::shared_ptr<CustomTopView> create(const std::string& title);
    // The card library's bar: a 90-point backdrop that clips, and no title whatever the text.
    static std::shared_ptr<CustomTopView> createWithDataBaseTitle(const std::string& title);
    // A plain tiled bar with a title and no backdrop or shadow.
    static std::shared_ptr<CustomTopView> createWithoutShadowTitle(const std::string& title);
    static std::shared_ptr<CustomTopView> create(std::shared_ptr<kit::Image> image,
                                                 const kit::Rect& imageFrame);

    // Set before adding buttons: a button is wired to the delegate it finds when added.
    std::weak_ptr<CustomTopViewDelegate> delegate;
    // The last left and right button added.
    std::weak_ptr<kit::Button> button_left;
    std::weak_ptr<kit::Button> button_right;
    // The backdrop container, its dark layer, the shadow strip and the blurred picture (made by
    // the first render). The card library moves them itself. None in the variants without.
    std::weak_ptr<kit::View> view_bg;
    std::weak_ptr<kit::View> view_bg2;
    std::weak_ptr<kit::View> view_shadow;
    std::weak_ptr<kit::ImageView> imageView_main;

    void setTitle(const std::string& title);
    void addlabel(const std::string& title);

    void addleftBackButton();
    void addLeftButtonWithName(const std::string& name);
    void addRightButtonWithName(const std::string& name);
    // Picture names in "images/custom/".
    void addLeftButtonWithUName(const std::string& uName, const std::string& dNown);
    void addRightButtonWithUImage(std::shared_ptr<kit::Image> uImage,
                                  std::shared_ptr<kit::Image> dImage);
    void addMiddenSearchButton();

    // Captures the top of `view` (the backdrop's size) now and blurs it on a background worker;
    // the picture replaces the backdrop's when it comes back, unless `view` has gone by then. A
    // request while a render is in flight is dropped, not queued.
    void renderLayerWithView(kit::View& view);

protected:
    CustomTopView() = default;
    void initWithTitle(const std::string& title);
    void initWithDataBaseTitle(const std::string& title);
    void initWithoutShadowTitle(const std::string& title);
    void initWithImage(std::shared_ptr<kit::Image> image, const kit::Rect& imageFrame);

private:
    void addShadow(const kit::Rect& frame);
    void addBackdrop(const kit::Rect& frame);
    [[nodiscard]] std::shared_ptr<kit::Button> makeTextButton(const kit::Rect& frame,
                                                              const std::string& name);
    template <typename Answer>
    void connect(kit::Button& button, void (Answer::*action)(kit::Button&));

    std::shared_ptr<kit::Label> m_titleLabel;
    std::shared_ptr<BackdropRenderer> m_backdrop = BackdropRenderer::create();
};
