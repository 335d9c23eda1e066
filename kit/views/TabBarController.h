#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/views/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

// Shows one of several screens above a bar along the bottom. The bar here is a plain view: a
// subclass may hide it and lay its own in its place. Main thread only.
class TabBarController : public ViewController {
public:
    static constexpr double kTabBarHeight = 49;

    static std::shared_ptr<TabBarController> create();

    [[nodiscard]] const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return m_controllers;
    }
    // Selects the first screen, or none for an empty list; the badges start empty.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

    // -1 while there are no screens.
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    // An index outside the list changes nothing.
    void setSelectedIndex(int index);
    [[nodiscard]] std::shared_ptr<ViewController> selectedViewController() const;

    // The bar, made with the view.
    [[nodiscard]] const std::shared_ptr<View>& tabBar();

    // The badge text of a screen's tab; "" for none and past the end.
    [[nodiscard]] std::string badgeValue(std::size_t index) const;
    void setBadgeValue(std::size_t index, std::string value);

protected:
    TabBarController() = default;

    // kit::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    [[nodiscard]] Rect childFrame() const;
    // Puts the selected screen's view in place of the one shown before.
    void showSelected(const std::shared_ptr<ViewController>& previous);

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    std::vector<std::string> m_badges;
    std::shared_ptr<View> m_tabBar;
    int m_selected = -1;
};

}  // namespace kit
