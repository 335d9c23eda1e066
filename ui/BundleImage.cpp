#include "ui/BundleImage.h"

#include "kit/base/Log.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Screen.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A decode queued on a worker. Whoever moves it out of Queued first does it: the worker, or
// main when it needs the picture before a worker got to it (on a busy machine a worker can
// start late, and main would otherwise wait for that as well).
struct Prefetch {
    enum State { Queued, Decoding, TakenByMain };

    double scale = 1;
    std::atomic<State> state{Queued};
    std::promise<std::shared_ptr<kit::Image>> promise;
    std::shared_future<std::shared_ptr<kit::Image>> image = promise.get_future().share();
};

// By the file's full path, so a test that moves the bundle never gets another bundle's
// picture. Main thread only.
std::map<std::filesystem::path, std::shared_ptr<Prefetch>>& prefetched() {
    static auto* const s_prefetched =
        new std::map<std::filesystem::path, std::shared_ptr<Prefetch>>;
    return *s_prefetched;
}

}  // namespace

std::shared_ptr<kit::Image> bundleImage(std::string_view path) {
    const std::filesystem::path file = kit::Paths::bundlePath(path);
    const double scale = kit::Screen::main().scale();
    std::shared_ptr<kit::Image> image;
    auto& pending = prefetched();
    if (const auto found = pending.find(file); found != pending.end()) {
        Prefetch& prefetch = *found->second;
        auto queued = Prefetch::Queued;
        if (!prefetch.state.compare_exchange_strong(queued, Prefetch::TakenByMain) &&
            prefetch.scale == scale) {
            image = prefetch.image.get();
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

std::shared_ptr<kit::Button> bundleImageButton(const kit::Rect& frame,
                                               std::string_view folder,
                                               std::string_view up,
                                               std::string_view down) {
    const auto picture = [folder](std::string_view name) {
        return bundleImage(std::string(folder) + "/" + std::string(name) + ".png");
    };
    auto button = kit::Button::create(frame);
    button->setImage(picture(up));
    button->setImage(picture(down), kit::ControlState::Highlighted);
    return button;
}

void prefetchBundleImages(const std::vector<std::string>& paths) {
    const double scale = kit::Screen::main().scale();
    for (const auto& path : paths) {
        std::filesystem::path file = kit::Paths::bundlePath(path);
        if (prefetched().contains(file)) {
            continue;
        }
        auto prefetch = std::make_shared<Prefetch>();
        prefetch->scale = scale;
        prefetched().emplace(file, prefetch);
        kit::GlobalQueue::get(kit::QueuePriority::High)
            .async([prefetch = std::move(prefetch), file = std::move(file), scale] {
                // Worker: decoding only; the picture is immutable once made.
                auto queued = Prefetch::Queued;
                if (prefetch->state.compare_exchange_strong(queued, Prefetch::Decoding)) {
                    prefetch->promise.set_value(kit::Image::named(file, scale));
                }
            });
    }
}
