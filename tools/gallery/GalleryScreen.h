#pragma once

#include "kit/views/AlertView.h"
#include "kit/views/ViewController.h"

#include <memory>

namespace kit {
class Button;
class Label;
class View;
}  // namespace kit

namespace gallery {

// The first screen: Chinese labels, stretchable buttons, a turning square.
class GalleryScreen : public kit::ViewController,
                      public kit::AlertViewDelegate,
                      public kit::AlertViewDelegate::ClickedButtonAtIndex {
public:
    static constexpr int kSpinnerTag = 100;
    static constexpr int kStatusTag = 101;

    static std::shared_ptr<GalleryScreen> create();

    void pushTouchDown(kit::Button& sender);
    void alertTouchDown(kit::Button& sender);
    void spinTouchDown(kit::Button& sender);

    // kit::AlertViewDelegate::ClickedButtonAtIndex:
    void clickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;

protected:
    GalleryScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Button> addButton(const std::string& title, double y);

    std::shared_ptr<kit::View> m_square;
    std::shared_ptr<kit::Label> m_status;
    int m_turns = 0;
};

}  // namespace gallery
