#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TabBarController.h"

#include <memory>
#include <vector>

namespace kit {
class Button;
class Image;
class ImageView;
}  // namespace kit

// A tab frame whose bar is a row of image buttons (at most five) with badges: a text badge or a
// picture, set through two notifications. Main thread only.
class CustomTabBarController : public kit::TabBarController {
public:
    // Text badge: "badgeValue" (text) on the tab "barIndex".
    static constexpr const char* kUpdateBadgeValueNotification = "NotificationUpdateBadgeValue";
    // Picture badge: "badgeValue" (an image file's path) centred at ("centerPosX", "centerPosY")
    // on the tab "barIndex".
    static constexpr const char* kUpdateBadgeImageNotification = "NotificationUpdateBadgeImage";

    static std::shared_ptr<CustomTabBarController> create();

    int currentSelectedIndex = 0;
    std::vector<std::shared_ptr<kit::Button>> buttons;
    // One per tab, set by the creator; a tab without one shows no picture.
    std::vector<std::shared_ptr<kit::Image>> buttonNormalImages;
    std::vector<std::shared_ptr<kit::Image>> buttonSelectedImages;
    std::weak_ptr<kit::ImageView> tabBarBackGroundView;

    // Hides the plain bar the frame comes with.
    void hideRealTabBar();
    // Builds the button row over the bar and selects the first tab.
    void customTabBar();
    void resetTarbarBgView(kit::Button&) {}
    void selectedTab(kit::Button& sender);
    void addImageOnTabBar(const kit::Notification& notification);
    void checkAndAddBadge(const kit::Notification& notification);

protected:
    CustomTabBarController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    // The button of a notification's "barIndex"; none when it names no button.
    [[nodiscard]] std::shared_ptr<kit::Button> buttonOf(
        const kit::Notification& notification) const;

    kit::Observation m_badgeValueObservation;
    kit::Observation m_badgeImageObservation;
};
