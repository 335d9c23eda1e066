#pragma once

#include "kit/base/Object.h"

#include <memory>

class AppScreens;

namespace kit {
class Window;
}

// The app's start: the one window with the root navigation controller around the home screen,
// the first-launch guide over it on the very first launch, and the update service's start-up
// thread. Everything else starts from the home screen. Main thread unless said otherwise.
class AppDelegate : public kit::Object {
public:
    // Absent until a launch has shown the guide; then kGuideShown.
    static constexpr const char* kGuideKey = "defaultkey";
    static constexpr const char* kGuideShown = "tremolanth";

    static std::shared_ptr<AppDelegate> create();

    // What makes the screens; the launch makes one on the shared stores when none is set.
    std::shared_ptr<AppScreens> screens;
    // The app's only window; none before the launch.
    std::shared_ptr<kit::Window> window;

    // Sets the status bar's style and the text fields' placeholder drawing, builds and shows
    // the window, lays the guide over it on the first launch, and starts the update service
    // without waiting for it. Answers true.
    bool didFinishLaunchingWithOptions();
    // Start-up thread: the configuration copies and refresh, then the version check.
    void writeFile();

    // Nothing is saved, paused or refreshed on these transitions.
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}

protected:
    AppDelegate() = default;
};
