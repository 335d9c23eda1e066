#include "cards/screens/DetailImage.h"

#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <map>
#include <string>
#include <tuple>

std::shared_ptr<kit::Image> detailImage(std::string_view path, int leftCapWidth, int topCapHeight) {
    // Keyed by the bundle and scale too, so a test's own bundle or profile never sees another's.
    using Key = std::tuple<std::string, double, int, int>;
    static std::map<Key, std::shared_ptr<kit::Image>> s_images;
    const Key key{kit::Paths::bundlePath(path).string(),
                  kit::Screen::main().scale(),
                  leftCapWidth,
                  topCapHeight};
    if (const auto found = s_images.find(key); found != s_images.end()) {
        return found->second;
    }
    auto image = bundleImage(path);
    if (image && (leftCapWidth >= 0 || topCapHeight >= 0)) {
        image = image->stretchable(leftCapWidth, topCapHeight);
    }
    // A missing picture is not remembered: it may be added later.
    if (image) {
        s_images.emplace(key, image);
    }
    return image;
}
