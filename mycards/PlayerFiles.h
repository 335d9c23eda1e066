#pragma once

#include "kit/base/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The player's files in Library/PersonalInfo/: JSON in a keyed archive under the file's own
// name. Each file has one serial writer, so its writes and its removal take effect in call order,
// and every write is atomic, so a crash leaves the old content or the new. Any thread.
class PlayerFiles {
public:
    // Creates the folder when it is missing.
    [[nodiscard]] static std::filesystem::path path(std::string_view name);
    // None for a missing, empty or unreadable file.
    [[nodiscard]] static std::optional<kit::Json> read(std::string_view name);
    // The content is encoded at the call; the write follows on the file's writer.
    static void write(std::string_view name, const kit::Json& content);
    static void remove(std::string_view name);
    // Waits until every write and removal of the file called so far has taken effect.
    static void flush(std::string_view name);
};
