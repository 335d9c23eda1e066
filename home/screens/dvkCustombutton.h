#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
}  // namespace kit

// Factories of the home page's feature tiles and of a selection button. Main thread only.
namespace dvkCustombutton {

// A 159 x 101 tile at (p.x + 1, p.y + 0.5): the picture above a coloured title, a darker
// background while pressed, and the separators on its bottom and right edges.
[[nodiscard]] std::shared_ptr<kit::Button> CreatButtonWithImageView(
    std::shared_ptr<kit::Image> image,
    kit::Point point,
    const std::string& title,
    const kit::Color& rgbColor);
// A button with a white title and a stretched pressed background.
[[nodiscard]] std::shared_ptr<kit::Button> CreateSelectedButtonsWithRect(const kit::Rect& rect,
                                                                         const std::string& title);

}  // namespace dvkCustombutton
