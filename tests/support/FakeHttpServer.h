#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What the fake answers. Bodies go out byte for byte: the server never compresses or slices them.
struct FakeReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderList headers;
    // Waits this long before answering; cut short when the server stops.
    double delaySeconds = 0;
    // The body goes out one byte at a time with this pause before each: a server that trickles.
    // Cut short when the server stops.
    double byteIntervalSeconds = 0;
    // The status line and headers go out, then the connection closes before the body: the
    // client sees a broken exchange, as when a server dies mid-reply.
    bool dropConnection = false;

    [[nodiscard]] static FakeReply text(std::string body, int status = 200);
    [[nodiscard]] static FakeReply json(std::string body, int status = 200);
    // `plain` gzip-compressed, announced by "Content-Encoding: gzip" only when `announced`.
    [[nodiscard]] static FakeReply gzip(std::string_view plain, bool announced);
    [[nodiscard]] static FakeReply redirect(std::string location, int status = 302);
};

struct RecordedRequest {
    std::string method;
    // Without the query.
    std::string path;
    // Raw, without "?".
    std::string query;
    // Exactly the bytes that arrived.
    std::string body;
    HeaderList headers;

    // Case-insensitive; the first of that name.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    // The fields of an application/x-www-form-urlencoded body, percent-decoded, in order. "+"
    // stays "+" unless `plusAsSpace`: some peers send Base64 text unescaped and must be read raw.
    [[nodiscard]] HeaderList formFields(bool plusAsSpace = false) const;
    [[nodiscard]] std::optional<std::string> formField(std::string_view name,
                                                       bool plusAsSpace = false) const;
};

// An HTTP server on 127.0.0.1 and an ephemeral port for one test: scripted replies per method
// and path, a hook for fakes that compute replies, served files, and a record of every request.
// Thread-safe; the hook runs on the server's threads.
class FakeHttpServer {
public:
    // Computes the reply for a request that no scripted reply covers; none passes it on (to the
    // served files, then the default reply).
    using Handler = std::function<std::optional<FakeReply>(const RecordedRequest& request)>;

    // Returns once the server accepts connections.
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    // "http://127.0.0.1:<port>/<path>"; a leading "/" in `path` is allowed.
    [[nodiscard]] std::string url(std::string_view path) const;

    // The reply to every `method` request for `path` (without query); replaces an earlier one.
    void setReply(std::string method, std::string path, FakeReply reply);
    // Replies in turn, the last one repeating: for retries.
    void setReplies(std::string method, std::string path, std::vector<FakeReply> replies);
    // For requests nothing else answers; 404 with an empty body unless set.
    void setDefaultReply(FakeReply reply);
    void setHandler(Handler handler);
    // GET and HEAD under `mountPath` ("/files") answer with the files of `dir`, Range requests
    // with 206. Call before the requests it serves are sent.
    void serveFiles(const std::string& mountPath, const std::filesystem::path& dir);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    [[nodiscard]] std::size_t requestCount() const;
    // Waits until at least `count` requests have arrived; false when `timeoutSeconds` passed first.
    [[nodiscard]] bool waitForRequests(std::size_t count, double timeoutSeconds) const;
    void clearRequests();

private:
    // Server thread: records the request and answers it; false leaves it to the served files.
    bool answer(const httplib::Request& request, httplib::Response& response, bool mayServeFiles);
    std::optional<FakeReply> replyFor(const RecordedRequest& request);
    // Server thread; returns early when the server stops.
    void waitBeforeAnswering(double seconds);
    [[nodiscard]] bool isRunning() const;
    // The bytes of the served file at a request path, or none when no mount has it.
    [[nodiscard]] std::optional<std::string> servedFile(const std::string& path) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    // Guards everything below, and is what m_changed waits with.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::pair<std::string, std::string>, std::vector<FakeReply>> m_replies;
    std::map<std::pair<std::string, std::string>, std::size_t> m_replyIndex;
    FakeReply m_defaultReply;
    Handler m_handler;
    // Mount path and folder.
    std::vector<std::pair<std::string, std::filesystem::path>> m_fileMounts;
    std::vector<RecordedRequest> m_requests;
};

}  // namespace test
