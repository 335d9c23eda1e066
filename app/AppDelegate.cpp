#include "app/AppDelegate.h"

#include "app/AppScreens.h"
#include "app/CusetomGuiButton.h"
#include "app/QZMainNavigationController.h"
#include "app/UpdateUtil.h"
#include "common/MyUtil.h"
#include "kit/base/Log.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/Window.h"
#include "ui/BundleImage.h"
#include "ui/VokPlaceHolder.h"

#include <string>
#include <vector>

std::shared_ptr<AppDelegate> AppDelegate::create() {
    return std::shared_ptr<AppDelegate>(new AppDelegate);
}

bool AppDelegate::didFinishLaunchingWithOptions() {
    // Before anything writes: a kill during an earlier run's atomic write left its temporary.
    kit::Paths::removeStaleTemporaries();
    // The one place an identifier reaches the log: the app's own, once per start.
    kit::logInfo("app", MyUtil::openUDID());

    const kit::Screen& screen = kit::Screen::main();
    window = kit::Window::create(screen.bounds());
    kit::StatusBar::shared().setStyle(kit::StatusBarStyle::BlackOpaque);
    VokPlaceHolder::install();

    if (!screens) {
        screens = AppScreens::createShared();
    }
    window->setRootViewController(QZMainNavigationController::create(screens->homePage()));
    window->makeKeyAndVisible();

    kit::Preferences& preferences = kit::Preferences::standard();
    if (!preferences.value(kGuideKey)) {
        const kit::Rect app = screen.applicationFrame();
        // From system version 7 the guide covers the status bar too.
        const double statusBar = screen.extendsUnderStatusBar() ? 20 : 0;
        std::vector<std::shared_ptr<kit::Image>> pictures;
        for (const char* name : {"l1", "l2", "l3", "l4"}) {
            pictures.push_back(bundleImage(std::string("images/custom/") + name + ".png"));
        }
        auto guide = CusetomGuiButton::create({0, 0, app.width(), app.height() + statusBar},
                                              std::move(pictures));
        guide->setAlpha(1);
        guide->setUserInteractionEnabled(true);
        guide->setBackgroundColor(kit::Color::clear());
        window->addSubview(guide);
        guide->showButton();
        // Stored before the tour is seen through, so a launch cut short never shows it again.
        preferences.setString(kGuideKey, kGuideShown);
    }

    kit::detach([self = kit::retain(this)] {
        // Start-up thread.
        self->writeFile();
    });
    return true;
}

void AppDelegate::writeFile() {
    UpdateUtil& update = UpdateUtil::getInstance();
    update.updateTabbarAndNavbar();
    update.updateVersion();
}
