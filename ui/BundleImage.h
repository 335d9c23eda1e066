#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Button;
class Image;
struct Rect;
}  // namespace kit

// A picture shipped in the bundle, by its path there ("images/custom/backUp.png"), at the
// screen's scale (the "@2x" file when there is one). None when the file is missing or does
// not decode; a view given none draws nothing. Main thread (reads the screen's scale).
[[nodiscard]] std::shared_ptr<kit::Image> bundleImage(std::string_view path);

// A button that shows the bundle's picture "FOLDER/UP.png", and "FOLDER/DOWN.png" while pressed.
// Main thread.
[[nodiscard]] std::shared_ptr<kit::Button> bundleImageButton(const kit::Rect& frame,
                                                             std::string_view folder,
                                                             std::string_view up,
                                                             std::string_view down);

// Starts decoding the pictures on workers, so that the next bundleImage of each path takes the
// decoded picture (waiting for it when it is not done yet) instead of decoding on main. A
// prefetched picture is handed out once and then forgotten, so it is not kept after its view
// lets it go. Main thread.
void prefetchBundleImages(const std::vector<std::string>& paths);
