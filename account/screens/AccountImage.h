#pragma once

#include <memory>
#include <string_view>

namespace kit {
class Image;
}

// A picture of the account module: "Images.bundle/<name>" in the bundle, at the screen's scale.
// Decoded once per scale and shared. None when it is missing; a view given none draws nothing.
// Main thread.
[[nodiscard]] std::shared_ptr<kit::Image> accountImage(std::string_view name);
