#include "ui/BundleImage.h"

#include "kit/base/Log.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Prefetch {
    double scale = 1;
    std::shared_future<std::shared_ptr<kit::Image>> image;
};

// By the file's full path, so a test that moves the bundle never gets another bundle's
// picture. Main thread only.
std::map<std::filesystem::path, Prefetch>& prefetched() {
    static auto* const s_prefetched = new std::map<std::filesystem::path, Prefetch>;
    return *s_prefetched;
}

}  // namespace

std::shared_ptr<kit::Image> bundleImage(std::string_view path) {
    const std::filesystem::path file = kit::Paths::bundlePath(path);
    const double scale = kit::Screen::main().scale();
    std::shared_ptr<kit::Image> image;
    auto& pending = prefetched();
    if (const auto found = pending.find(file); found != pending.end()) {
        if (found->second.scale == scale) {
            image = found->second.image.get();
        }
        pending.erase(found);
    }
    if (!image) {
        image = kit::Image::named(file, scale);
    }
    if (!image) {
        kit::logDebug("ui", "no picture " + std::string(path));
    }
    return image;
}

void prefetchBundleImages(const std::vector<std::string>& paths) {
    const double scale = kit::Screen::main().scale();
    for (const auto& path : paths) {
        std::filesystem::path file = kit::Paths::bundlePath(path);
        if (prefetched().contains(file)) {
            continue;
        }
        auto promise = std::make_shared<std::promise<std::shared_ptr<kit::Image>>>();
        prefetched().emplace(file, Prefetch{scale, promise->get_future().share()});
        kit::GlobalQueue::get(kit::QueuePriority::High)
            .async([promise, file = std::move(file), scale] {
                // Worker: decoding only; the picture is immutable once made.
                promise->set_value(kit::Image::named(file, scale));
            });
    }
}
