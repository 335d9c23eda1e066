#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"
#include "kit/net/Http.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace kit {

class Download;

class DownloadDelegate {
public:
    virtual ~DownloadDelegate() = default;
    // Main thread; sent only when the download finished with 200 or 206.
    virtual void requestFinished(Download& download) = 0;
};

// A file download on a worker: into a temporary file named after the address (in the data
// root's Library/Caches/downloads/), resumed by Range onto that same file, retried twice after a
// time-out, and moved to the destination when it finished with 200 or 206. The bytes are taken
// as sent (no content coding is asked for), capped in size, and redirects are followed only on
// the address's own scheme, host and port. Failures are logged and not reported. Start on main;
// the delegate hears on main.
class Download : public Object {
public:
    static std::shared_ptr<Download> create(std::string url, std::filesystem::path destination);

    void setDelegate(std::weak_ptr<DownloadDelegate> delegate) { m_delegate = std::move(delegate); }
    // The caller's record, handed back with the completion.
    void setUserInfo(Json info) { m_userInfo = std::move(info); }
    [[nodiscard]] const Json& userInfo() const { return m_userInfo; }
    // No progress for this long ends an attempt.
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }
    // Each attempt ends after this long however much moves; 0 sets no such limit.
    void setDeadlineSeconds(double seconds) { m_deadlineSeconds = seconds; }
    // The whole file, resumed bytes included; a longer one is refused and its bytes dropped.
    void setMaxBytes(std::size_t bytes) { m_maxBytes = bytes; }
    void setRetries(int retries) { m_retries = retries; }

    [[nodiscard]] const std::string& url() const { return m_url; }
    [[nodiscard]] const std::filesystem::path& destination() const { return m_destination; }
    // After completion: the final HTTP status (0 when none came).
    [[nodiscard]] long status() const { return m_status; }
    [[nodiscard]] bool didFinish() const { return m_finished; }

    // Keeps itself alive until done. Main thread.
    void start();
    // The same on the calling thread, which waits for it; answers whether it finished. The
    // delegate still hears on main. Worker thread.
    [[nodiscard]] bool runSynchronously();

private:
    Download(std::string url, std::filesystem::path destination);
    // Worker: every attempt, then the move to the destination.
    bool transfer();
    // Main.
    void report();

    std::string m_url;
    std::filesystem::path m_destination;
    std::weak_ptr<DownloadDelegate> m_delegate;
    Json m_userInfo;
    double m_timeoutSeconds = 20;
    double m_deadlineSeconds = 0;
    std::size_t m_maxBytes = Http::kMaxBodyBytes;
    int m_retries = 2;
    long m_status = 0;
    bool m_finished = false;
};

}  // namespace kit
