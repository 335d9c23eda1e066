#pragma once

#include "kit/views/GestureRecognizer.h"
#include "kit/views/ViewController.h"
#include "ui/CustomTopView.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class View;
}  // namespace kit
class CustomMessageView;

// The base of every full screen: a content view below the status bar, a centred message
// panel, the screen's title bar and the tiled backgrounds; the title bar's back button and
// the gesture hooks do nothing until a screen overrides them. Main thread only.
class QZBasicViewController
    : public kit::ViewController,
      public CustomTopViewDelegate,
      public CustomTopViewDelegate::LeftTouchDown,
      public kit::GestureRecognizerDelegate,
      public kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer {
public:
    static std::shared_ptr<QZBasicViewController> create();

    // Every screen puts its views in here: the application frame's size, at y 20 from system
    // version 7 on, where the screen's view reaches under the status bar.
    std::shared_ptr<kit::View> view_basic;
    // Kept by the view tree; made by viewDidLoad.
    std::weak_ptr<CustomMessageView> messageView_main;
    // Made and stored by each screen.
    std::weak_ptr<CustomTopView> topView_main;

    // The view's background becomes the tiled "homeBG" or "contentBG" picture.
    void addHomeBG();
    void addDetailBG();
    virtual void addPan();
    // Shows the text with the error icon for 3 seconds.
    void showErrorWithString(const std::string& text);

    // CustomTopViewDelegate::LeftTouchDown: screens with a back button pop themselves here.
    void leftTouchDown(kit::Button& sender) override;
    // kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer:
    // recognisers steered by a screen work together with any other.
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                            kit::GestureRecognizer& other) override;

protected:
    QZBasicViewController() = default;

    // kit::ViewController:
    void loadView() override;
    // Screens call this first.
    void viewDidLoad() override;
};
