#pragma once

#include "kit/base/Forward.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Keyed-archive files: a binary property list with "$archiver" "NSKeyedArchiver", "$version"
// 100000, "$top" {name: UID 1} and "$objects" ["$null", data]. The reader takes the binary and the
// XML form; anything else reads as no data.
namespace kit::archive {

[[nodiscard]] std::string encode(std::string_view name, std::string_view data);
[[nodiscard]] std::optional<std::string> decode(std::string_view fileBytes, std::string_view name);

// The app's player files: JSON stored as the archive's data under the file's own name.
[[nodiscard]] std::string encodeJson(std::string_view name, const Json& value);
[[nodiscard]] std::optional<Json> decodeJson(std::string_view fileBytes, std::string_view name);
// Reads path and decodes it under the file's name (the last path component).
[[nodiscard]] std::optional<Json> readJsonFile(const std::filesystem::path& path);

// A property-list file (binary or XML) as JSON: dictionaries as objects, arrays, texts, numbers,
// booleans; data as Base64 text, dates as seconds since 1970. None when it is no property list.
[[nodiscard]] std::optional<Json> plistToJson(std::string_view bytes);

}  // namespace kit::archive
