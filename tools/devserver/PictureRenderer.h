#pragma once

#include "tools/devserver/BundleCatalog.h"

#include <optional>
#include <string>

namespace devserver {

// The PNG of a picture the shipped data points at: a framed card with a portrait, its name and
// its stars in the colour of its profession, or a plain item or icon picture. None only when
// drawing or encoding fails. Any thread.
[[nodiscard]] std::optional<std::string> renderPicturePng(const PictureRecipe& recipe);

}  // namespace devserver
