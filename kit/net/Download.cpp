/*
 * Fetches an address into a partial file in the cache folder and renames it to the destination
 * once complete. start() and runSynchronously() both run transfer() off the main thread and then
 * post report() to the main loop, which tells the delegate of a success. transfer() goes through
 * the attempts, and PartialFile decides for each reply whether its bytes continue the file,
 * replace it or are dropped. Bytes left by an interrupted attempt stay on disk, so a later attempt
 * or a later download of the same address can resume.
 */
#include "kit/net/Download.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/net/Http.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

namespace kit {

namespace {

// Closes the file when an attempt is abandoned; finish() closes it by hand instead, to see the
// result.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool isFinishedStatus(long status) {
    return status == 200 || status == 206;
}

// The address's own partial file: opened at the first byte of a finished-status reply, so an
// error page never lands in it. A 206 continues the bytes already there; a 200 starts over.
class PartialFile {
public:
    PartialFile(std::filesystem::path path, long long offset)
        : m_path(std::move(path))
        , m_offset(offset) {}

    // Worker.
    bool write(long status, std::string_view chunk) {
        // The body of an error reply is dropped but answered with true, so the transfer ends with
        // its HTTP status and not as a write failure.
        if (!isFinishedStatus(status)) {
            return true;
        }
        if (!m_file && !open(status)) {
            return false;
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), m_file.get()) != chunk.size()) {
            // Remembered so that transfer() can tell a disk failure from a network one.
            m_writeFailed = true;
            return false;
        }
        return true;
    }

    // A finished reply with an empty body still leaves a file of its own.
    bool finish(long status) {
        if (!m_file && !open(status)) {
            return false;
        }
        // Buffered bytes may reach the disk only at the close, so its result counts as a write.
        // release() gives up ownership first, which prevents a second close.
        const bool closed = std::fclose(m_file.release()) == 0;
        m_writeFailed = m_writeFailed || !closed;
        return !m_writeFailed;
    }

    [[nodiscard]] bool writeFailed() const { return m_writeFailed; }

private:
    bool open(long status) {
        // Appending needs both a 206 and bytes asked to be skipped. With an offset of 500, a 206
        // adds after byte 500, while a 200 sends the file from its start and must truncate.
        const bool append = status == 206 && m_offset > 0;
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        const int fd = ::open(m_path.c_str(), flags, static_cast<mode_t>(files::kPrivateFileMode));
        if (fd >= 0) {
            m_file.reset(::fdopen(fd, append ? "ab" : "wb"));
            if (!m_file) {
                ::close(fd);
            }
        }
        m_writeFailed = !m_file;
        return !m_writeFailed;
    }

    std::filesystem::path m_path;
    long long m_offset;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    bool m_writeFailed = false;
};

// A missing or unreadable file counts as empty, which makes the request start from the first byte.
long long sizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long long>(size);
}

}  // namespace

std::shared_ptr<Download> Download::create(std::string url, std::filesystem::path destination) {
    return std::shared_ptr<Download>(new Download(std::move(url), std::move(destination)));
}

Download::Download(std::string url, std::filesystem::path destination)
    : m_url(std::move(url))
    , m_destination(std::move(destination)) {
}

void Download::start() {
    KIT_DCHECK(RunLoop::isMainThread());
    // The worker's reference is moved into the posted task, so the object lives until report() has
    // run even if the caller drops it at once.
    detach([self = retain(this)]() mutable {
        // Worker: the transfer.
        self->transfer();
        RunLoop::main().post([self = std::move(self)] {
            // Main: the delegate.
            self->report();
        });
    });
}

bool Download::runSynchronously() {
    KIT_DCHECK(!RunLoop::isMainThread());
    auto self = retain(this);
    // The caller gets this result directly and may act on it before the delegate hears on main.
    const bool finished = transfer();
    RunLoop::main().post([self = std::move(self)] {
        // Main: the delegate.
        self->report();
    });
    return finished;
}

bool Download::transfer() {
    const std::string address = Http::addressForLog(m_url);
    const auto folder = Paths::library() / "Caches" / "downloads";
    std::error_code error;
    (void)files::createDirectories(folder);
    // Named after the address, so a resume only ever continues this address's own bytes.
    const auto partial = folder / crypto::md5Hex(m_url, false);

    // The first try is not a retry: the default of 2 allows three attempts, and a negative setting
    // still allows one.
    const int attempts = 1 + std::max(0, m_retries);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Measured anew for each attempt. The previous PartialFile was closed when its loop pass
        // ended, so its flushed bytes are counted.
        long long offset = sizeOf(partial);
        // A partial file at the cap leaves no room to resume, and the subtraction for maxBodyBytes
        // would wrap if it were larger. With a cap of 100, 60 bytes on disk leave 40 to fetch,
        // while 100 start over.
        if (offset >= static_cast<long long>(m_maxBytes)) {
            std::filesystem::remove(partial, error);
            offset = 0;
        }
        HttpRequest request;
        request.url = m_url;
        request.timeoutSeconds = m_timeoutSeconds;
        request.deadlineSeconds = m_deadlineSeconds;
        request.rangeFrom = offset;
        request.maxBodyBytes = m_maxBytes - static_cast<std::size_t>(offset);
        request.redirectsStayOnOrigin = true;
        // The file as stored: a compressed reply could grow far past the cap on decoding, and
        // a resumed range continues the bytes on disk.
        request.decodeContentEncoding = false;
        request.headers.emplace_back("Accept-Encoding", "identity");

        PartialFile file(partial, offset);
        HttpFailure failure = HttpFailure::None;
        const auto response = Http::send(
            request,
            [&file](long status, std::string_view chunk) { return file.write(status, chunk); },
            &failure);
        if (!response) {
            // Checked before the other causes, since trying again would meet the same disk
            // problem.
            if (file.writeFailed()) {
                logError("net",
                         "download " + address + " failed: cannot write " + partial.string());
                return false;
            }
            if (failure == HttpFailure::TooLarge) {
                // Its bytes are no start for a later resume.
                std::filesystem::remove(partial, error);
                logWarning("net", "download " + address + " refused: larger than its cap");
                return false;
            }
            // Only a time-out is tried again. The partial file is kept, so the next pass asks for
            // the rest.
            if (failure == HttpFailure::TimedOut && attempt < attempts) {
                logInfo("net", "download " + address + " timed out, trying again");
                continue;
            }
            logWarning("net",
                       "download " + address + " failed after " + std::to_string(attempt) +
                           (attempt == 1 ? " attempt" : " attempts"));
            return false;
        }

        m_status = response->status;
        if (!isFinishedStatus(m_status)) {
            if (m_status == 416) {
                // The partial file no longer fits what the server has; the next try starts over.
                std::filesystem::remove(partial, error);
            }
            logWarning("net",
                       "download " + address + " -> " + std::to_string(m_status) + ", not saved");
            return false;
        }
        if (!file.finish(m_status)) {
            logError("net", "download " + address + " failed: cannot write " + partial.string());
            return false;
        }
        if (m_destination.has_parent_path()) {
            (void)files::createDirectories(m_destination.parent_path());
        }
        // Within one file system the rename replaces an existing destination in one step, so a
        // reader never finds half a file there. Across file systems it fails and is logged.
        std::filesystem::rename(partial, m_destination, error);
        if (error) {
            logError("net",
                     "download " + address + " cannot be moved to " + m_destination.string() +
                         ": " + error.message());
            return false;
        }
        // Set only after the move, so the delegate finds the file in place.
        m_finished = true;
        return true;
    }
    return false;
}

void Download::report() {
    if (!m_finished) {
        return;
    }
    // The delegate is held weakly; if it is gone by now, the completion is dropped.
    if (auto delegate = m_delegate.lock()) {
        delegate->requestFinished(*this);
    }
}

}  // namespace kit
