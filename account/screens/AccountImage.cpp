/*
 * Finds a named picture in the bundle for the main screen's scale and keeps the result for the
 * life of the process, so repeated calls return the same object.
 */
#include "account/screens/AccountImage.h"

#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"

#include <map>
#include <string>
#include <utility>

std::shared_ptr<kit::Image> accountImage(std::string_view name) {
    // Each screen, row and toast shows the same few pictures: decode each once per scale.
    static auto* s_cache =
        new std::map<std::pair<std::string, double>, std::shared_ptr<kit::Image>>;
    const double scale = kit::Screen::main().scale();
    const std::string path = "Images.bundle/" + std::string(name);
    const auto file = kit::Paths::bundlePath(path);
    auto key = std::make_pair(file.string(), scale);
    if (const auto it = s_cache->find(key); it != s_cache->end()) {
        return it->second;
    }
    auto image = kit::Image::named(file, scale);
    if (!image) {
        kit::logDebug("account", "no picture " + path);
    }
    // A missing picture is stored as null too, so later calls for it skip both the decoding
    // attempt and the log line.
    s_cache->emplace(std::move(key), image);
    return image;
}
