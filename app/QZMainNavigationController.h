#pragma once

#include "kit/views/GestureRecognizer.h"
#include "kit/views/NavigationController.h"

#include <memory>
#include <vector>

namespace kit {
class Image;
class ImageView;
class PanGestureRecognizer;
class View;
}  // namespace kit

// The window's one navigation controller. Its bar stays hidden (every screen draws its own
// title bar), and a pan from the left edge drags the top screen away over a picture of the
// screen beneath, popping it when let go far enough; so every push first takes a picture of
// the screen it covers. Main thread only.
class QZMainNavigationController
    : public kit::NavigationController,
      public kit::GestureRecognizerDelegate,
      public kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin,
      public kit::NavigationControllerDelegate,
      public kit::NavigationControllerDelegate::DidShowViewController {
public:
    // How far from the left edge a drag may begin, and how far it must go to pop.
    static constexpr double kEdgeWidth = 50;
    static constexpr double kPopDistance = 50;

    static std::shared_ptr<QZMainNavigationController> create(
        std::shared_ptr<kit::ViewController> root);
    // The shared instance, made once by the first call with a root; none before.
    [[nodiscard]] static std::shared_ptr<QZMainNavigationController> getInstance();
    static std::shared_ptr<QZMainNavigationController> getInstanceWithRootViewController(
        std::shared_ptr<kit::ViewController> root);

    // One picture per screen below the top one, oldest first: the last is what a pop reveals.
    std::vector<std::shared_ptr<kit::Image>> screenShotsList;
    // Switched off while the card picker lies over a screen.
    bool canDragBack = false;
    bool isMoving = false;
    // Below this controller's view in the window, made by the first drag.
    std::shared_ptr<kit::View> backgroundView;

    // kit::NavigationController:
    void setDragBackEnabled(bool enabled) override { canDragBack = enabled; }
    void pushViewController(std::shared_ptr<kit::ViewController> controller,
                            bool animated) override;
    std::shared_ptr<kit::ViewController> popViewControllerAnimated(bool animated) override;
    std::vector<std::shared_ptr<kit::ViewController>> popToRootViewControllerAnimated(
        bool animated) override;
    std::vector<std::shared_ptr<kit::ViewController>> popToViewController(
        const kit::ViewController& controller, bool animated) override;

    // The whole view at the screen's scale; none when the view has no area.
    [[nodiscard]] std::shared_ptr<kit::Image> capture();
    // One step of a drag: the top screen at `x` (kept within the screen), the picture beneath
    // sliding in from -200 and the shade over it lightening.
    void moveViewWithX(double x);
    void paningGestureReceive(kit::PanGestureRecognizer& recoginzer);

    // kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin:
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& gestureRecognizer) override;
    // kit::NavigationControllerDelegate::DidShowViewController:
    void didShowViewController(kit::NavigationController& navigationController,
                               kit::ViewController& viewController,
                               bool animated) override;

    // The shade and the picture of the revealed screen, for tests; none before the first drag.
    [[nodiscard]] const std::shared_ptr<kit::View>& blackMaskForTesting() const {
        return m_blackMask;
    }
    [[nodiscard]] const std::shared_ptr<kit::ImageView>& lastScreenShotViewForTesting() const {
        return m_lastScreenShotView;
    }

protected:
    QZMainNavigationController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    // Drops the pictures of screens no longer on the stack.
    void trimScreenShots();

    std::shared_ptr<kit::View> m_blackMask;
    std::shared_ptr<kit::ImageView> m_lastScreenShotView;
    // Window coordinates.
    kit::Point m_startTouch;
};
