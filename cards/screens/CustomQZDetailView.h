#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/TextLayout.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}

// The card page's label factory: the titles and value texts of its boxes, all on a clear
// background. Main thread only.
namespace CustomQZDetailView {

// Grey-white (179, 179, 180), bold 15, centred.
[[nodiscard]] std::shared_ptr<kit::Label> CreateDeepMiddeLabelWithFrame(const kit::Rect& frame);
// A box title: 76 by 16 at the point, white, left-aligned.
[[nodiscard]] std::shared_ptr<kit::Label> CreateDeepLabelWithPoint(kit::Point point,
                                                                   const std::string& title);
// A value text: light grey (196, 196, 196), system 15, up to two lines.
[[nodiscard]] std::shared_ptr<kit::Label> CreateShallowLabelWithFrame(const kit::Rect& frame,
                                                                      kit::TextAlignment alignment);

}  // namespace CustomQZDetailView
