#pragma once

#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
class Window;
}  // namespace kit

namespace gallery {

// The gallery's window: a navigation stack around the gallery screen, made key and visible.
// `webPageUrl` is the address the web page screen loads.
[[nodiscard]] std::shared_ptr<kit::Window> makeWindow(std::string webPageUrl = {});

// A rounded button picture drawn in code, stretchable with 12-point caps.
[[nodiscard]] std::shared_ptr<kit::Image> buttonImage(bool pressed);
// A button with the gallery's look: the stretched picture and a white title.
[[nodiscard]] std::shared_ptr<kit::Button> makeButton(const std::string& title,
                                                      const kit::Rect& frame);

// The small site the web page screen shows, for whichever server serves it: the page at
// "index.html" links to "next.html" and shows the picture at "card.png", all in one folder.
[[nodiscard]] std::string webIndexPage();
[[nodiscard]] std::string webNextPage();
// A PNG; empty when it could not be drawn.
[[nodiscard]] std::string webPicturePng();
// The picture's main colour, which a screen test looks for.
inline constexpr int kWebPictureRed = 230;
inline constexpr int kWebPictureGreen = 60;
inline constexpr int kWebPictureBlue = 150;

}  // namespace gallery
