/*
 * Lays a row of picture buttons over a tab frame's own bar and keeps it in step with the selected
 * tab. The view controllers and picture lists have to be set before customTabBar builds the row.
 * Each button's tag is its position, which links a tap to its pictures, its tab and its badges.
 * Taps run through selectedTab; badge notifications arrive through the observers made in
 * viewDidLoad and change nothing until the row exists.
 */
#include "ui/CustomTabBarController.h"

#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/UIBadgeView.h"

#include <cmath>
#include <string>

namespace {

constexpr std::size_t kMaxTabs = 5;
// Added to a button's tag to mark its badge: tabs 0 to 4 give 10 to 14 for text and 20 to 24 for
// pictures. The ranges must not meet each other or the button tags, since a badge is found again
// by tag alone.
constexpr int kTextBadgeTagBase = 10;
constexpr int kImageBadgeTagBase = 20;

std::shared_ptr<kit::Image> imageAt(const std::vector<std::shared_ptr<kit::Image>>& images,
                                    std::size_t index) {
    return index < images.size() ? images[index] : nullptr;
}

}  // namespace

std::shared_ptr<CustomTabBarController> CustomTabBarController::create() {
    return std::shared_ptr<CustomTabBarController>(new CustomTabBarController);
}

void CustomTabBarController::viewDidLoad() {
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // The handler holds the controller weakly, so it does not keep the controller alive, and locks
    // it for the length of one call.
    m_badgeValueObservation =
        center.addObserver(kUpdateBadgeValueNotification,
                           nullptr,
                           [weak = kit::weak(this)](const kit::Notification& n) {
                               if (auto self = weak.lock()) {
                                   self->checkAndAddBadge(n);
                               }
                           });
    m_badgeImageObservation =
        center.addObserver(kUpdateBadgeImageNotification,
                           nullptr,
                           [weak = kit::weak(this)](const kit::Notification& n) {
                               if (auto self = weak.lock()) {
                                   self->addImageOnTabBar(n);
                               }
                           });
    kit::TabBarController::viewDidLoad();
}

void CustomTabBarController::hideRealTabBar() {
    tabBar()->setHidden(true);
}

void CustomTabBarController::customTabBar() {
    const kit::Rect barFrame = tabBar()->frame();
    auto background = kit::ImageView::create(barFrame);
    background->setUserInteractionEnabled(true);
    background->setBackgroundColor(kit::Color::clear());
    tabBarBackGroundView = background;

    const std::size_t count = std::min(viewControllers().size(), kMaxTabs);
    buttons.clear();
    // Whole points only: three tabs get 106 each, so the row ends at 318. The test keeps an empty
    // controller list from dividing by zero.
    const int width = count > 0 ? 320 / int(count) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto button =
            kit::Button::create({double(int(i) * width), 0, double(width), barFrame.height()});
        button->setTag(int(i));
        button->addTarget(
            kit::weak(this), &CustomTabBarController::selectedTab, kit::ControlEvent::TouchDown);
        button->setBackgroundImage(imageAt(buttonNormalImages, i), kit::ControlState::Normal);
        button->setBackgroundImage(imageAt(buttonSelectedImages, i), kit::ControlState::Selected);
        button->setBackgroundImage(imageAt(buttonSelectedImages, i),
                                   kit::ControlState::Highlighted);
        buttons.push_back(button);
        background->addSubview(button);
        const std::string badge = badgeValue(i);
        if (!badge.empty()) {
            // Ends 2 points inside the button's right edge: with four tabs of 80 points, tab 1
            // gives 80 + 80 - 22 = 138, ending at 158.
            auto badgeView = UIBadgeView::create({double(width + int(i) * width - 22), 1, 20, 20});
            badgeView->setBadgeString(badge);
            badgeView->badgeColor = kit::Color::red();
            background->addSubview(badgeView);
        }
    }
    view()->addSubview(background);
    if (!buttons.empty()) {
        // currentSelectedIndex starts at 0, so unless it was changed this takes the same-tab path:
        // the button gets its selected look without a call to setSelectedIndex.
        selectedTab(*buttons.front());
    }
}

void CustomTabBarController::selectedTab(kit::Button& sender) {
    const int tab = sender.tag();
    if (tab < 0 || tab >= int(buttons.size())) {
        return;
    }
    // The chosen button looks selected through its normal-state picture, so the one left behind
    // must get its own normal picture back. Going from tab 0 to 2 puts selected picture 2 on
    // button 2 and normal picture 0 on button 0.
    sender.setBackgroundImage(imageAt(buttonSelectedImages, std::size_t(tab)),
                              kit::ControlState::Normal);
    if (tab != currentSelectedIndex) {
        if (currentSelectedIndex >= 0 && currentSelectedIndex < int(buttons.size())) {
            const auto& previous = buttons[std::size_t(currentSelectedIndex)];
            previous->setBackgroundImage(
                imageAt(buttonNormalImages, std::size_t(currentSelectedIndex)),
                kit::ControlState::Normal);
            previous->setSelected(false);
        }
        currentSelectedIndex = tab;
        setSelectedIndex(tab);
        return;
    }
    // The current tab again: a navigation stack goes back to its root; any other screen stays.
    if (auto navigation =
            std::dynamic_pointer_cast<kit::NavigationController>(selectedViewController())) {
        (void)navigation->popToRootViewControllerAnimated(true);
    }
    sender.setSelected(true);
}

std::shared_ptr<kit::Button> CustomTabBarController::buttonOf(
    const kit::Notification& notification) const {
    const kit::Json* index = kit::json::member(notification.userInfo, "barIndex");
    if (index == nullptr || !index->is_number()) {
        return nullptr;
    }
    const std::int64_t tab = kit::json::intValue(*index);
    // Checked in 64 bits before the cast, so a negative or huge index is refused instead of
    // wrapping onto some button.
    if (tab < 0 || tab >= std::int64_t(buttons.size())) {
        return nullptr;
    }
    return buttons[std::size_t(tab)];
}

void CustomTabBarController::checkAndAddBadge(const kit::Notification& notification) {
    const auto value = kit::json::string(notification.userInfo, "badgeValue");
    const auto button = buttonOf(notification);
    if (!value || !button) {
        return;
    }
    const int tag = button->tag() + kTextBadgeTagBase;
    // The old badge goes before the value is examined, so an empty text or "0" clears it. A
    // notification without a value or a valid tab has already returned and leaves the badge as it
    // was.
    if (auto old = button->viewWithTag(tag)) {
        old->removeFromSuperview();
    }
    if (value->empty() || *value == "0") {
        return;
    }
    kit::TextStyle style;
    style.font = kit::Font::boldSystemFont(14);
    // Rounded up to whole points: a text 17.2 wide counts as 18 and gives a 32-point badge, at x
    // 32 on a 64-point button, flush with its right edge.
    const double textWidth = std::ceil(kit::measureText(*value, style, {0, 0}).width);
    auto badge =
        UIBadgeView::create({button->bounds().width() - textWidth - 14, 0, textWidth + 14, 21});
    badge->setBadgeString(*value);
    badge->badgeColor = kit::Color::red();
    badge->setTag(tag);
    button->addSubview(badge);
}

void CustomTabBarController::addImageOnTabBar(const kit::Notification& notification) {
    const auto path = kit::json::string(notification.userInfo, "badgeValue");
    const auto button = buttonOf(notification);
    if (!path || !button) {
        return;
    }
    const int tag = button->tag() + kImageBadgeTagBase;
    if (auto old = button->viewWithTag(tag)) {
        old->removeFromSuperview();
    }
    if (path->empty() || *path == "0") {
        return;
    }
    auto picture = kit::ImageView::create(kit::Image::fromFile(*path, kit::Screen::main().scale()));
    // The centre is in the button's coordinates; a missing coordinate counts as 0.
    picture->setCenter({kit::json::number(notification.userInfo, "centerPosX").value_or(0),
                        kit::json::number(notification.userInfo, "centerPosY").value_or(0)});
    picture->setTag(tag);
    button->addSubview(picture);
}
