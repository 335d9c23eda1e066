#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit::files {

[[nodiscard]] std::optional<std::string> read(const std::filesystem::path& path);
// What the app's files and folders are created with: the data root holds the player's own data.
constexpr unsigned kPrivateFileMode = 0600;
constexpr unsigned kPrivateFolderMode = 0700;

// Temporary file in the same folder, flushed, then renamed over the target: a reader sees the
// old content or the new, never a torn file. Creates missing parent folders (0700). `mode`
// applies to the new file.
[[nodiscard]] bool writeAtomically(const std::filesystem::path& path,
                                   std::string_view bytes,
                                   unsigned mode = kPrivateFileMode);
// Removes the temporaries writeAtomically and copy leave behind when the process dies between
// creating and renaming them; only files of that naming, only directly in `dir`. Answers how
// many went. Call at start, before anything writes there.
std::size_t removeStaleTemporaries(const std::filesystem::path& dir);
// Where a file that no longer reads is kept when a fresh one takes its place: beside it, one copy.
[[nodiscard]] std::filesystem::path brokenCopyPath(const std::filesystem::path& path);
// The copy is 0600. Fails when the source is missing or the destination exists.
[[nodiscard]] bool copy(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file; answers whether it is gone (a missing file counts as gone).
bool remove(const std::filesystem::path& path);
// Renames within one file system, replacing the target.
[[nodiscard]] bool replace(const std::filesystem::path& from, const std::filesystem::path& to);
[[nodiscard]] bool exists(const std::filesystem::path& path);
// Missing folders are made 0700; existing ones are left as they are.
[[nodiscard]] bool createDirectories(const std::filesystem::path& path);
// Sum of the sizes of every file below the folder. A missing folder is created and counts 0.
[[nodiscard]] std::uint64_t directorySize(const std::filesystem::path& dir);

}  // namespace kit::files
