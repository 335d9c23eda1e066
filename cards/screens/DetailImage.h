#pragma once

#include <memory>
#include <string_view>

namespace kit {
class Image;
}

// A bundle picture of the card pages ("images/detail/rim.png"), decoded once per bundle and
// screen scale and then shared: a card page asks for the same twenty pictures every time it
// opens, and each decode costs more than the rest of building the page. With caps, the
// stretchable form. None when the file is missing. Main thread only.
[[nodiscard]] std::shared_ptr<kit::Image> detailImage(std::string_view path,
                                                      int leftCapWidth = -1,
                                                      int topCapHeight = -1);
