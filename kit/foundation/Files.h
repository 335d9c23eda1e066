#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit::files {

[[nodiscard]] std::optional<std::string> read(const std::filesystem::path& path);
// Temporary file in the same folder, flushed, then renamed over the target: a reader sees the
// old content or the new, never a torn file. Creates missing parent folders. `mode` applies to
// the new file (0600 for private files).
[[nodiscard]] bool writeAtomically(const std::filesystem::path& path,
                                   std::string_view bytes,
                                   unsigned mode = 0644);
// Fails when the source is missing or the destination exists.
[[nodiscard]] bool copy(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file; answers whether it is gone (a missing file counts as gone).
bool remove(const std::filesystem::path& path);
// Renames within one file system, replacing the target.
[[nodiscard]] bool replace(const std::filesystem::path& from, const std::filesystem::path& to);
[[nodiscard]] bool exists(const std::filesystem::path& path);
[[nodiscard]] bool createDirectories(const std::filesystem::path& path);
// Sum of the sizes of every file below the folder. A missing folder is created and counts 0.
[[nodiscard]] std::uint64_t directorySize(const std::filesystem::path& dir);

}  // namespace kit::files
