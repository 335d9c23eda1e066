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

#include <iterator>
#include <string>
#include <vector>

namespace {

// The home page's backdrop, which its panel shows in full.
constexpr const char* kHomeBackdrop = "images/home/bgsy.jpg";
constexpr const char* kGuidePages[] = {
    "images/custom/l1.jpg", "images/custom/l2.jpg", "images/custom/l3.jpg", "images/custom/l4.jpg"};

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() {
    return std::shared_ptr<AppDelegate>(new AppDelegate);
}

bool AppDelegate::didFinishLaunchingWithOptions() {
    // Before anything writes: a kill during an earlier run's atomic write left its temporary.
    kit::Paths::removeStaleTemporaries();

    kit::Preferences& preferences = kit::Preferences::standard();
    const bool showGuide = !preferences.value(kGuideKey);
    // The full-screen pictures of the first frame decode on workers while the screens are made.
    std::vector<std::string> pictures{kHomeBackdrop};
    if (showGuide) {
        pictures.insert(pictures.end(), std::begin(kGuidePages), std::end(kGuidePages));
    }
    prefetchBundleImages(pictures);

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

    if (showGuide) {
        const kit::Rect app = screen.applicationFrame();
        // From system version 7 the guide covers the status bar too.
        const double statusBar = screen.extendsUnderStatusBar() ? 20 : 0;
        std::vector<std::shared_ptr<kit::Image>> pages;
        for (const char* page : kGuidePages) {
            pages.push_back(bundleImage(page));
        }
        auto guide = CusetomGuiButton::create({0, 0, app.width(), app.height() + statusBar},
                                              std::move(pages));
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
