#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "tools/gallery/Gallery.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// gallery [--headless FILE.png] [--window-scale N] [--height 480|568] [--system-version V]
int main(int argc, char** argv) {
    std::string snapshot;
    double windowScale = 1;
    kit::ScreenProfile profile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless" && hasValue) {
            snapshot = argv[++i];
        } else if (arg == "--window-scale" && hasValue) {
            windowScale = std::atof(argv[++i]);
        } else if (arg == "--height" && hasValue) {
            profile.size.height = std::atof(argv[++i]);
        } else if (arg == "--system-version" && hasValue) {
            profile.systemVersion = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: gallery [--headless FILE.png] [--window-scale N] "
                         "[--height 480|568] [--system-version V]\n");
            return 2;
        }
    }
    kit::RunLoop::main();
    kit::Screen::main().setProfile(profile);
    auto window = gallery::makeWindow();

    std::unique_ptr<kit::Host> host;
    if (snapshot.empty()) {
        host = kit::Host::createSdl(window, windowScale, "Gallery");
    }
    if (!host) {
        host = kit::Host::createHeadless(window);
        const std::string file = snapshot.empty() ? "gallery.png" : snapshot;
        if (!host->saveSnapshot(file)) {
            std::fprintf(stderr, "gallery: could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("gallery: wrote %s\n", file.c_str());
        return 0;
    }
    host->run();
    return 0;
}
