#include "ui/BundleImage.h"

#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"

#include <string>

std::shared_ptr<kit::Image> bundleImage(std::string_view path) {
    auto image = kit::Image::named(kit::Paths::bundlePath(path), kit::Screen::main().scale());
    if (!image) {
        kit::logDebug("ui", "no picture " + std::string(path));
    }
    return image;
}
