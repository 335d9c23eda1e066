#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/views/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class Label;
class NavigationController;
class View;

// What a navigation controller tells the object that follows it; each method is optional.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;

    struct WillShowViewController {
        virtual ~WillShowViewController() = default;
        virtual void willShowViewController(NavigationController& navigationController,
                                            ViewController& viewController,
                                            bool animated) = 0;
    };
    struct DidShowViewController {
        virtual ~DidShowViewController() = default;
        // After a push or pop has finished (its slide included).
        virtual void didShowViewController(NavigationController& navigationController,
                                           ViewController& viewController,
                                           bool animated) = 0;
    };
};

// A stack of screens, the top one shown: pushes slide the new screen in from the right, pops
// slide it out again. A subclass may override push and pop and call these. A push or pop while
// a slide runs finishes that slide at once. Main thread only.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.3;
    static constexpr double kBarHeight = 44;

    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    [[nodiscard]] const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return m_stack;
    }
    [[nodiscard]] std::shared_ptr<ViewController> topViewController() const;

    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped screen; none when only the root is left.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The popped screens, lowest first.
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(
        bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
        const ViewController& controller, bool animated);

    // A plain bar with the top screen's title; hidden screens use the whole view.
    [[nodiscard]] bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    [[nodiscard]] bool isTransitioning() const { return m_transition != nullptr; }
    // Switches a drag from the left edge that pops the top screen on or off, for controllers
    // that offer one; this one offers none.
    virtual void setDragBackEnabled(bool) {}

protected:
    // Out of line: the transition it owns is complete only in the source.
    NavigationController();
    void initWithRootViewController(std::shared_ptr<ViewController> root);

    // kit::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void titleDidChange() override;

private:
    struct Transition;

    [[nodiscard]] Rect childFrame() const;
    void layoutBar();
    void adopt(ViewController& controller);
    void transition(std::shared_ptr<ViewController> from,
                    std::shared_ptr<ViewController> to,
                    bool push,
                    bool animated,
                    std::vector<std::shared_ptr<ViewController>> removed);
    void finishTransition();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
    bool m_barHidden = false;
    std::shared_ptr<View> m_bar;
    std::shared_ptr<Label> m_barTitle;
    std::unique_ptr<Transition> m_transition;
    std::uint64_t m_transitionCount = 0;
};

}  // namespace kit
