/*
 * Points the bundle path at a folder under a temporary root and fills it with generated one-colour
 * PNG files.
 */
#include "tests/support/PictureBundle.h"

#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace test {

PictureBundle::PictureBundle() {
    kit::Paths::setBundle(m_root.path() / "bundle");
}

PictureBundle::~PictureBundle() {
    kit::Paths::setBundle({});
}

bool PictureBundle::add(const std::string& path, kit::Pixel colour, int width, int height) const {
    // Alpha is fixed at 0xff, whatever `colour` carries: r 255, g 128, b 0 packs to 0xffff8000.
    const std::uint32_t argb = 0xff000000u | std::uint32_t(colour.r) << 16 |
                               std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b);
    auto image = kit::Image::fromPixels(
        width, height, std::vector<std::uint32_t>(std::size_t(width * height), argb));
    if (!image) {
        return false;
    }
    const auto png = image->pngData();
    if (!png) {
        return false;
    }
    const std::filesystem::path file = kit::Paths::bundlePath(path);
    std::error_code error;
    // The error code isn't checked here: without the folder the stream fails to open, and the last
    // line returns false.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << *png;
    return bool(out.flush());
}

}  // namespace test
