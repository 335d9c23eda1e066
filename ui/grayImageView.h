#pragma once

#include <memory>

namespace kit {
class Image;
class ImageView;
}  // namespace kit

// Grey-scale pictures for image views (the picker shows cards the player cannot choose grey).
namespace grayImageView {

// Main thread. Computes the grey copy on the background queue and sets it on the image view
// on main; the view keeps its previous image until then. None sets none.
void setGrayImage(kit::ImageView& imageView, std::shared_ptr<kit::Image> image);

// The grey copy at scale 1 (grey = 0.3 R + 0.59 G + 0.11 B, truncated; alpha kept), or none
// for an image without a whole point of size. Any thread.
[[nodiscard]] std::shared_ptr<kit::Image> getGrayImage(const kit::Image& image);

}  // namespace grayImageView
