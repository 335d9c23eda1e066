#include "app/AppDelegate.h"
#include "app/AppFlags.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/TextLayout.h"
#include "kit/host/Host.h"
#include "kit/net/Http.h"
#include "kit/views/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Headless, the snapshot waits until the start-up loads are in and the guide has faded in, but
// never longer than the limit: a slow server must not hold it up.
constexpr double kSettleMinimum = 0.35;
constexpr double kSettleLimit = 1.5;
constexpr double kSettleCheck = 0.05;
constexpr const char* kDefaultSnapshot = "build/snapshots/cardguide.png";

[[nodiscard]] bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Runs the loop on the steady clock until no background work is left at two checks in a row
// (so what the last of it posted has run too), or until the limit.
void settle(kit::Host& host) {
    kit::RunLoop& loop = kit::RunLoop::main();
    const double start = loop.now();
    int idleChecks = 0;
    kit::Timer check = loop.scheduleRepeating(kSettleCheck, [&host, &loop, &idleChecks, start] {
        idleChecks = kit::pendingBackgroundWork() == 0 ? idleChecks + 1 : 0;
        const double elapsed = loop.now() - start;
        if (elapsed >= kSettleLimit || (elapsed >= kSettleMinimum && idleChecks >= 2)) {
            host.quit();
        }
    });
    host.run();
}

// Threads still talking to a server would race the teardown of statics; the process ends
// without it then.
[[nodiscard]] int finish(int status) {
    if (kit::pendingBackgroundWork() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> flags(argv + 1, argv + argc);
    // Answered before anything is read, so it works whatever the data root holds.
    if (std::find(flags.begin(), flags.end(), "--version") != flags.end()) {
        std::printf("%s %s\n", kAppName, CARDGUIDE_VERSION);
        return 0;
    }
    kit::Paths::setAppName(kAppName);
    // Also points kit::Paths at --home and --bundle before the settings files are read.
    if (!kit::Settings::shared().load(flags, appFlags())) {
        return 2;
    }
    const kit::Settings& settings = kit::Settings::shared();
    kit::setDebugLogging(settings.boolean("verbose"));
    kit::Http::setOffline(settings.boolean("offline"));
    kit::RunLoop::main();
    // Start-up thread: the font scan overlaps the first screen's set-up instead of holding up
    // its first text measure.
    kit::detach([] { kit::prepareFonts(); });
    kit::Screen::main().setProfile(kit::ScreenProfile::fromSettings(settings));
    kit::logDebug("app", "data root " + kit::Paths::dataRoot().string());

    auto app = AppDelegate::create();
    static_cast<void>(app->didFinishLaunchingWithOptions());

    if (!settings.boolean("headless") && hasDisplay()) {
        // No window.scale: the desktop's own factor.
        const double windowScale = settings.number("window.scale", 0);
        if (auto host = kit::Host::createSdl(app->window, windowScale, kAppName)) {
            app->applicationDidBecomeActive();
            host->run();
            app->applicationWillTerminate();
            return finish(0);
        }
        kit::logWarning("app", "no window could be opened; rendering headless");
    }

    auto host = kit::Host::createHeadless(app->window);
    if (settings.boolean("exit-after-first-frame")) {
        // For the start-up benchmark: the first frame that can show what the start-up loads
        // read (the event list, the player's cards, the card database's check, the settings
        // updates), drawn once they have all handed their results to main; then out at once.
        kit::RunLoop::main().runUntilIdle();
        host->renderIfNeeded();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    settle(*host);
    const std::filesystem::path file = settings.string("snapshot", kDefaultSnapshot);
    if (!host->saveSnapshot(file)) {
        std::fprintf(stderr, "%s: could not write the snapshot %s\n", kAppName, file.c_str());
        return finish(1);
    }
    std::error_code error;
    const auto shown = std::filesystem::absolute(file, error);
    std::printf("%s: wrote a snapshot of the first screen to %s\n",
                kAppName,
                (error ? file : shown).c_str());
    return finish(0);
}
