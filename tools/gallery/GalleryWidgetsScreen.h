#pragma once

#include "kit/views/ViewController.h"
#include "ui/CustomSwitchBarView.h"

#include <memory>

namespace kit {
class Button;
class Label;
}  // namespace kit

class CustomTabBarController;
class selectedAnimationView;

namespace gallery {

// The app's widgets that none of its screens opens: a switch bar, badges, a keyword label,
// description boxes and the flying pictures, and a button to the tab bar frame.
class GalleryWidgetsScreen : public kit::ViewController,
                             public CustomSwitchBarDelegate,
                             public CustomSwitchBarDelegate::OnSwitchBarDidSelectedChange {
public:
    static constexpr int kSwitchStatusTag = 300;

    static std::shared_ptr<GalleryWidgetsScreen> create();

    void tabsTouchDown(kit::Button& sender);
    void backTouchDown(kit::Button& sender);

    // CustomSwitchBarDelegate::OnSwitchBarDidSelectedChange:
    void SwitchBarDidSelectedChange(CustomSwitchBarView& bar) override;

protected:
    GalleryWidgetsScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<kit::Label> m_switchStatus;
    std::shared_ptr<selectedAnimationView> m_flights;
};

// A tab frame over the shipped tab entries and one more placeholder screen (six in all, so the
// bar shows its five-button limit); each tab is a navigation stack of placeholder pages, the
// button pictures are drawn here, and two tabs carry badges.
[[nodiscard]] std::shared_ptr<CustomTabBarController> makeTabFrame();

}  // namespace gallery
