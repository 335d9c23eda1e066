#include "account/screens/AccountImage.h"

#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"

#include <string>

std::shared_ptr<kit::Image> accountImage(std::string_view name) {
    const std::string path = "Images.bundle/" + std::string(name);
    auto image = kit::Image::named(kit::Paths::bundlePath(path), kit::Screen::main().scale());
    if (!image) {
        kit::logDebug("account", "no picture " + path);
    }
    return image;
}
