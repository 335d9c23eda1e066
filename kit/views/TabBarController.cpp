/*
 * Keeps one child screen's view in the area above a bar and swaps it when the selection or the
 * list changes. Both setters note the screen selected before, change the state, then call
 * showSelected, which does nothing until the view is loaded; loadView calls it again to show what
 * was chosen by then. The controller's own appearance callbacks are passed on to the selected
 * screen, while a swap on a visible controller sends them from showSelected.
 */
#include "kit/views/TabBarController.h"

#include "kit/views/View.h"

#include <utility>

namespace kit {

std::shared_ptr<TabBarController> TabBarController::create() {
    return std::shared_ptr<TabBarController>(new TabBarController);
}

void TabBarController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers) {
    // Taken before the list changes, because m_selected is an index into the old list.
    const auto previous = selectedViewController();
    // Old parents are cleared before new ones are set, so a screen in both lists still ends up
    // with this controller as its parent.
    for (const auto& controller : m_controllers) {
        controller->m_parent.reset();
    }
    m_controllers = std::move(controllers);
    for (const auto& controller : m_controllers) {
        controller->m_parent = std::static_pointer_cast<ViewController>(retain(this));
    }
    // Badges belong to the screens they were set for.
    m_badges.assign(m_controllers.size(), std::string());
    m_selected = m_controllers.empty() ? -1 : 0;
    showSelected(previous);
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= int(m_controllers.size()) || index == m_selected) {
        return;
    }
    const auto previous = selectedViewController();
    m_selected = index;
    showSelected(previous);
}

// m_selected is either -1 or a valid index into m_controllers. The setters keep it so, which is
// why there is no upper bound check here.
std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return m_selected >= 0 ? m_controllers[std::size_t(m_selected)] : nullptr;
}

const std::shared_ptr<View>& TabBarController::tabBar() {
    (void)view();
    return m_tabBar;
}

std::string TabBarController::badgeValue(std::size_t index) const {
    return index < m_badges.size() ? m_badges[index] : std::string();
}

void TabBarController::setBadgeValue(std::size_t index, std::string value) {
    if (index < m_badges.size()) {
        m_badges[index] = std::move(value);
    }
}

// The view.

void TabBarController::loadView() {
    ViewController::loadView();
    const Rect b = m_view->bounds();
    m_tabBar = View::create({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    m_tabBar->setBackgroundColor(Color::grey(0.1));
    m_view->addSubview(m_tabBar);
    showSelected(nullptr);
}

// With bounds 568 high the child gets 519. Bounds lower than the bar give a height of zero, not a
// negative one.
Rect TabBarController::childFrame() const {
    const Rect b = isViewLoaded() ? m_view->bounds() : Rect{};
    return {0, 0, b.width(), std::max(0.0, b.height() - kTabBarHeight)};
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& previous) {
    const auto next = selectedViewController();
    // The same screen on both sides keeps its view in place and gets no appearance calls, as when
    // a new list starts with the screen already selected.
    if (!isViewLoaded() || previous == next) {
        return;
    }
    const bool visible = isVisible();
    if (previous && previous->isViewLoaded()) {
        if (visible) {
            previous->beginAppearanceTransition(false, false);
        }
        previous->view()->removeFromSuperview();
        if (visible) {
            previous->endAppearanceTransition();
        }
    }
    if (next) {
        if (visible) {
            next->beginAppearanceTransition(true, false);
        }
        next->view()->setFrame(childFrame());
        // Goes in under the bar, which would otherwise be covered wherever the two overlap.
        m_view->insertSubviewBelow(next->view(), *m_tabBar);
        if (visible) {
            next->endAppearanceTransition();
        }
    }
}

// Opens the child's transition, which viewDidAppear closes; the two disappearance callbacks pair
// up in the same way.
void TabBarController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto selected = selectedViewController()) {
        selected->beginAppearanceTransition(true, animated);
    }
}

void TabBarController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (auto selected = selectedViewController()) {
        selected->endAppearanceTransition();
    }
}

void TabBarController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto selected = selectedViewController()) {
        selected->beginAppearanceTransition(false, animated);
    }
}

void TabBarController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (auto selected = selectedViewController()) {
        selected->endAppearanceTransition();
    }
}

}  // namespace kit
