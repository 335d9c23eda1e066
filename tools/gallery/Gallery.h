#pragma once

#include <memory>

namespace kit {
class Image;
class Window;
}  // namespace kit

namespace gallery {

// The gallery's window: a navigation stack around the gallery screen, made key and visible.
[[nodiscard]] std::shared_ptr<kit::Window> makeWindow();

// A rounded button picture drawn in code, stretchable with 12-point caps.
[[nodiscard]] std::shared_ptr<kit::Image> buttonImage(bool pressed);

}  // namespace gallery
