/*
 * Chains read, parse and lookup through optionals, so a failure at any step ends in the same
 * warning naming the key and an empty string instead of an error to the caller.
 */
#include "common/ResourceTexts.h"

#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"

#include <optional>
#include <string>
#include <utility>

std::string ResourceTexts::text(std::string_view key) {
    const auto bytes = kit::files::read(kit::Paths::bundlePath("texts.json"));
    const auto texts = bytes ? kit::json::parse(*bytes) : std::nullopt;
    auto found = texts ? kit::json::string(*texts, key) : std::nullopt;
    if (!found) {
        kit::logWarning("texts", "no text \"" + std::string(key) + "\" in texts.json");
        return {};
    }
    return std::move(*found);
}
