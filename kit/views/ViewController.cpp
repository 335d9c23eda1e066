/*
 * Builds a screen's view the first time it is asked for and turns appearance reports into hook
 * calls. view() runs loadView and then viewDidLoad when no view is held, and
 * beginAppearanceTransition calls it before viewWillAppear, so that hook finds a view in place. A
 * begin records the state and the animated flag, and the matching end reads both to choose the did
 * hook. Parent links are weak and are walked upwards to find the navigation controller.
 */
#include "kit/views/ViewController.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"

namespace kit {

std::shared_ptr<ViewController> ViewController::create() {
    return std::shared_ptr<ViewController>(new ViewController);
}

ViewController::~ViewController() = default;

const std::shared_ptr<View>& ViewController::view() {
    KIT_DCHECK(RunLoop::isMainThread());
    if (!m_view) {
        // An override must store its view through setView. Calling view() before that would find
        // m_view still empty and start loading again.
        loadView();
        if (!m_view) {
            // A loadView that made nothing still leaves the screen a view to show.
            ViewController::loadView();
        }
        // m_view is set by now, so viewDidLoad may call view() without a second load.
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    m_view = std::move(view);
}

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    if (auto parent = m_parent.lock()) {
        parent->titleDidChange();
    }
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) {
            return navigation;
        }
    }
    return nullptr;
}

// A call towards the state already reached or under way runs no hook, but it still replaces the
// animated flag. An opposite call midway turns the change round: from Appearing it goes to
// Disappearing, and the next end runs viewDidDisappear, not viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    m_animatedTransition = animated;
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing) {
            return;
        }
        m_appearance = Appearance::Appearing;
        view();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing) {
            return;
        }
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
}

// The state moves on before the hook runs, so isVisible() is already true inside viewDidAppear. A
// second end in a row matches neither branch and runs nothing.
void ViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_animatedTransition);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_animatedTransition);
    }
}

void ViewController::receiveMemoryWarning() {
    didReceiveMemoryWarning();
}

void ViewController::loadView() {
    setView(View::create(defaultViewFrame()));
}

Rect ViewController::defaultViewFrame() {
    const Screen& screen = Screen::main();
    return screen.extendsUnderStatusBar() ? screen.bounds() : screen.applicationFrame();
}

void ViewController::viewDidLoad() {
}
void ViewController::viewWillAppear(bool) {
}
void ViewController::viewDidAppear(bool) {
}
void ViewController::viewWillDisappear(bool) {
}
void ViewController::viewDidDisappear(bool) {
}
void ViewController::didReceiveMemoryWarning() {
}
void ViewController::titleDidChange() {
}

}  // namespace kit
