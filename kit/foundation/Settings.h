#pragma once

#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The app's settings: resources/settings.json of the bundle, overridden by settings.json in the
// data root, overridden by command-line flags. Keys are dotted paths ("contentServer",
// "screen.height"). Values may hold secrets: never log them. Any thread once loaded.
class Settings {
public:
    static Settings& shared();

    // Reads the files for the current bundle and data root, then applies `flags`. Answers false
    // (with a message on standard error) for an unknown flag. Main thread, at start.
    [[nodiscard]] bool load(const std::vector<std::string>& flags);

    [[nodiscard]] std::optional<Json> value(std::string_view key) const;
    [[nodiscard]] std::string string(std::string_view key, std::string_view fallback = "") const;
    [[nodiscard]] double number(std::string_view key, double fallback = 0) const;
    [[nodiscard]] bool boolean(std::string_view key, bool fallback = false) const;
    // Tests and flags: sets one key, replacing what the files said.
    void set(std::string_view key, Json value);
};

}  // namespace kit
