#pragma once

#include "kit/graphics/Color.h"
#include "tests/support/TempDataRoot.h"

#include <string>

namespace test {

// A temporary bundle of solid-colour pictures for one test, set as kit::Paths' bundle; the
// default bundle comes back on destruction.
class PictureBundle {
public:
    PictureBundle();
    ~PictureBundle();
    PictureBundle(const PictureBundle&) = delete;
    PictureBundle& operator=(const PictureBundle&) = delete;

    // `path` inside the bundle ("images/custom/homeBG.png"), opaque, `width` x `height` pixels;
    // false when the file could not be made.
    [[nodiscard]] bool add(const std::string& path,
                           kit::Pixel colour,
                           int width = 4,
                           int height = 4) const;

private:
    TempDataRoot m_root;
};

}  // namespace test
