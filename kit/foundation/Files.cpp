/*
 * Reads whole files and writes, copies, moves and removes them with POSIX calls, reporting failure
 * through return values and, in places, the log. Writing and copying share one path: create
 * missing folders, fill a hidden temporary beside the destination, flush it, then give it the
 * final name and flush the folder. A process that dies midway leaves only a temporary, whose fixed
 * naming lets the cleanup function recognise it later.
 */
#include "kit/foundation/Files.h"

#include "kit/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace kit::files {

namespace {

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice, the second time perhaps hitting a file opened since.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool isValid() const { return m_fd >= 0; }
    // Called explicitly where a close error must count as a failed write. Clearing m_fd whatever
    // the outcome keeps the destructor from closing again.
    bool close() {
        if (m_fd < 0) {
            return true;
        }
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

// write() may accept only part of the data, so the view shrinks by what was taken until nothing is
// left. EINTR means nothing was written, and the same bytes are tried again.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

constexpr std::string_view kTemporaryMark = ".tmp-";
// mkostemp's replaced part.
constexpr std::size_t kTemporarySuffixLength = 6;

// A hidden temporary beside `path`, so the final rename stays within one file system.
FileDescriptor makeTemporary(const std::filesystem::path& path, std::string& tempName) {
    std::string name = ".";
    name += path.filename().string();
    name += kTemporaryMark;
    name += std::string(kTemporarySuffixLength, 'X');
    tempName = (path.parent_path() / name).string();
    // mkostemp overwrites the X's inside tempName itself, so afterwards the caller holds the real
    // name to rename, link or unlink.
    return FileDescriptor(::mkostemp(tempName.data(), O_CLOEXEC));
}

// Makes the rename itself survive a power cut.
void syncFolder(const std::filesystem::path& dir) {
    FileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid()) {
        ::fsync(fd.get());
    }
}

std::string reason() {
    return std::strerror(errno);
}

// ".<name>.tmp-" and six characters: what makeTemporary names.
bool isTemporaryName(std::string_view name) {
    // The 2 stands for the leading dot and at least one character of the original name, giving 2 +
    // 5 + 6 = 13. The shortest match is like ".a.tmp-Ab12Cd", where the mark is looked for at 13 -
    // 6 - 5 = 2.
    const std::size_t minimum = 2 + kTemporaryMark.size() + kTemporarySuffixLength;
    if (name.size() < minimum || name.front() != '.') {
        return false;
    }
    const auto mark = name.size() - kTemporarySuffixLength - kTemporaryMark.size();
    return name.substr(mark, kTemporaryMark.size()) == kTemporaryMark;
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isValid()) {
        return std::nullopt;
    }
    struct stat info {};
    // open() also succeeds on a folder, so anything but a regular file is turned away before
    // reading.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    // The size only saves reallocations; the loop reads until end of file, so a file that grew or
    // shrank meanwhile is still read correctly.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

bool writeAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    if (path.has_parent_path() && !createDirectories(path.parent_path())) {
        logWarning("files", "cannot create the folder of " + path.string());
        return false;
    }
    std::string tempName;
    FileDescriptor fd = makeTemporary(path, tempName);
    if (!fd.isValid()) {
        logWarning("files",
                   "cannot create a temporary file for " + path.string() + ": " + reason());
        return false;
    }
    // The order matters. fchmod sets the exact mode, untouched by the umask; the data is synced
    // before the rename, so the final name never points at content not yet on disk; and closing
    // first lets a late write error stop the rename. The first failing step skips the rest,
    // leaving the old target untouched.
    const bool ok = ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 &&
                    writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close() &&
                    ::rename(tempName.c_str(), path.c_str()) == 0;
    if (!ok) {
        logWarning("files", "cannot write " + path.string() + ": " + reason());
        ::unlink(tempName.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

bool copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.isValid()) {
        return false;
    }
    // An early way out that saves copying; the link() below is what decides if the destination
    // appears later.
    if (files::exists(to)) {
        return false;
    }
    if (to.has_parent_path() && !createDirectories(to.parent_path())) {
        return false;
    }
    // Copied into a temporary and linked into place: a reader never sees half a copy, and link()
    // refuses an existing destination even when one appears meanwhile.
    std::string tempName;
    FileDescriptor target = makeTemporary(to, tempName);
    if (!target.isValid()) {
        return false;
    }
    bool ok = ::fchmod(target.get(), kPrivateFileMode) == 0;
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t count = ::read(source.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file and ends the loop as success; a negative count is a read error and
        // fails the copy.
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        ok = writeAll(target.get(), std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    // On success the file briefly has two names, and the unlink that follows drops the temporary
    // one. On failure the same unlink discards the partial copy.
    ok = ok && ::fsync(target.get()) == 0 && target.close() &&
         ::link(tempName.c_str(), to.c_str()) == 0;
    ::unlink(tempName.c_str());
    if (ok) {
        syncFolder(to.parent_path());
    }
    return ok;
}

bool remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    logWarning("files", "cannot remove " + path.string() + ": " + reason());
    return false;
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename() does not cross file systems; such a move fails here and leaves both files as they
    // were.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        logWarning("files",
                   "cannot move " + from.string() + " to " + to.string() + ": " + reason());
        return false;
    }
    return true;
}

bool exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool createDirectories(const std::filesystem::path& path) {
    std::error_code error;
    // An empty path answers false, which also ends the recursion for a path that has no existing
    // ancestor to stop at.
    if (path.empty() || std::filesystem::is_directory(path, error)) {
        return !path.empty();
    }
    // Made one level at a time, so every folder we add is private, not only the last.
    if (path.has_parent_path() && path.parent_path() != path &&
        !createDirectories(path.parent_path())) {
        return false;
    }
    // EEXIST is accepted because another thread or process may have just made the folder. The
    // final check then tells that case from a plain file holding the name.
    if (::mkdir(path.c_str(), static_cast<mode_t>(kPrivateFolderMode)) != 0 && errno != EEXIST) {
        return false;
    }
    return std::filesystem::is_directory(path, error);
}

// A folder that cannot be opened sets the error at once, so the loop is skipped and the answer is
// 0.
std::size_t removeStaleTemporaries(const std::filesystem::path& dir) {
    std::size_t removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || !isTemporaryName(it->path().filename().string())) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::filesystem::path brokenCopyPath(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    // Appended to the name, not added as a path component: "save" becomes "save.broken" in the
    // same folder.
    aside += ".broken";
    return aside;
}

std::uint64_t directorySize(const std::filesystem::path& dir) {
    std::error_code error;
    if (!std::filesystem::exists(dir, error)) {
        if (!createDirectories(dir)) {
            logWarning("files", "cannot create " + dir.string());
        }
        return 0;
    }
    std::uint64_t total = 0;
    std::filesystem::recursive_directory_iterator it(
        dir, std::filesystem::directory_options::skip_permission_denied, error);
    // An iteration error ends the walk and the sum so far is returned, so the result can be too
    // low. A file whose size cannot be read is just left out.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError)) {
            const auto size = it->file_size(entryError);
            if (!entryError) {
                total += size;
            }
        }
    }
    return total;
}

}  // namespace kit::files
