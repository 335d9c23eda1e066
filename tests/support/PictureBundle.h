#pragma once

#include "kit/foundation/Paths.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test {

// A temporary bundle of solid-colour pictures for one test, set as kit::Paths' bundle; the
// default bundle comes back on destruction. Header only: test_support does not link graphics.
class PictureBundle {
public:
    PictureBundle() { kit::Paths::setBundle(m_root.path() / "bundle"); }
    ~PictureBundle() { kit::Paths::setBundle({}); }
    PictureBundle(const PictureBundle&) = delete;
    PictureBundle& operator=(const PictureBundle&) = delete;

    // `path` inside the bundle ("images/custom/homeBG.png"), opaque, `width` x `height` pixels.
    void add(const std::string& path, kit::Pixel colour, int width = 4, int height = 4) const {
        const std::uint32_t argb = 0xff000000u | std::uint32_t(colour.r) << 16 |
                                   std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b);
        auto image = kit::Image::fromPixels(
            width, height, std::vector<std::uint32_t>(std::size_t(width * height), argb));
        ASSERT_TRUE(image);
        const auto png = image->pngData();
        ASSERT_TRUE(png);
        const std::filesystem::path file = kit::Paths::bundlePath(path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << *png;
    }

private:
    TempDataRoot m_root;
};

}  // namespace test
