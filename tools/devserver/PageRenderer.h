#pragma once

#include "tools/devserver/BundleCatalog.h"

#include <string>

namespace devserver {

// A small UTF-8 HTML page: the title, the lines, and each card as a card link ("http://card:"
// and its id) that the app's web page opens as a card detail page. Any thread.
[[nodiscard]] std::string renderPageHtml(const PageRecipe& recipe);

// What pages the shipped data does not name show (the join link, a line-up's link).
[[nodiscard]] PageRecipe placeholderPage();

}  // namespace devserver
