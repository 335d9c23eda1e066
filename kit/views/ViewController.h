#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit {

class NavigationController;
class View;

// One screen: makes its view on first use and hears when it appears and disappears. Main thread
// only.
class ViewController : public Object {
public:
    static std::shared_ptr<ViewController> create();
    ~ViewController() override;

    // Loads the view on first use (loadView, then viewDidLoad).
    const std::shared_ptr<View>& view();
    [[nodiscard]] bool isViewLoaded() const { return m_view != nullptr; }
    // A view set from outside counts as loaded; viewDidLoad is not called for it.
    void setView(std::shared_ptr<View> view);

    [[nodiscard]] const std::string& title() const { return m_title; }
    void setTitle(std::string title);

    // The navigation controller whose stack holds this screen, or null.
    [[nodiscard]] std::shared_ptr<NavigationController> navigationController() const;
    [[nodiscard]] std::shared_ptr<ViewController> parentViewController() const {
        return m_parent.lock();
    }

    // Containers and the window report appearance through these; each hook runs once per
    // change (will, then did).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    [[nodiscard]] bool isVisible() const { return m_appearance == Appearance::Appeared; }

    // The host's low-memory warning, passed down the containers.
    void receiveMemoryWarning();

protected:
    ViewController() = default;

    // Makes the view: by default a plain one of the default frame.
    virtual void loadView();
    // The size of the screen (from system version 7 on) or of the application frame (before).
    [[nodiscard]] static Rect defaultViewFrame();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void didReceiveMemoryWarning();
    // Containers: the title changed (the navigation bar shows it).
    virtual void titleDidChange();

private:
    friend class NavigationController;
    friend class TabBarController;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::weak_ptr<ViewController> m_parent;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_animatedTransition = false;
};

}  // namespace kit
