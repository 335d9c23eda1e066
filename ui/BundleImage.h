#pragma once

#include <memory>
#include <string_view>

namespace kit {
class Image;
}

// A picture shipped in the bundle, by its path there ("images/custom/backUp.png"), at the
// screen's scale (the "@2x" file when there is one). None when the file is missing or does
// not decode; a view given none draws nothing. Main thread (reads the screen's scale).
[[nodiscard]] std::shared_ptr<kit::Image> bundleImage(std::string_view path);
