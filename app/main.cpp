#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> flags(argv + 1, argv + argc);
    // Answered before anything is read, so it works whatever the data root holds.
    if (std::find(flags.begin(), flags.end(), "--version") != flags.end()) {
        std::printf("cardguide %s\n", CARDGUIDE_VERSION);
        return 0;
    }
    // Also points kit::Paths at --home and --bundle before the settings files are read.
    if (!kit::Settings::shared().load(flags)) {
        return 2;
    }
    kit::setDebugLogging(kit::Settings::shared().boolean("verbose"));

    std::printf("cardguide %s\n", CARDGUIDE_VERSION);
    std::printf("data root: %s\n", kit::Paths::dataRoot().c_str());
    return 0;
}
