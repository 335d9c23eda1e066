#pragma once

#include "kit/base/Json.h"
#include "tests/support/FakeHttpServer.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The content server on 127.0.0.1 and an ephemeral port: the "api/…" form endpoints with a
// sensible default reply each, static files for downloads and pictures, scripted replies and
// faults per path, and a record of every request. For tests and the development server alike;
// any thread.
class FakeContentServer {
public:
    // What the reply of a path does wrong.
    enum class Fault {
        None,
        // Headers, then the connection closes: the client gets no body.
        NoAnswer,
        // No answer until the next releaseStalled() or the server stops: the client times out.
        Stall,
        // Status 404 with an HTML error page.
        NotFound,
        // Status 500 with the reply's own body, so a client that ignores the status reads it.
        ServerError,
        // Status 200 with an HTML page.
        NotJson,
        // The reply's kind kept, each member's kind changed (texts and numbers become lists,
        // lists and objects texts, booleans objects), also inside lists of objects.
        WrongKinds,
        // The reply gzip-compressed with "Content-Encoding: gzip".
        Gzip,
    };

    enum class Encoding { Utf8, Gb18030 };

    // The form endpoints the app calls, without a leading "/".
    static const std::vector<std::string>& endpoints();
    // The default reply of an endpoint (JSON null for a path that is none).
    [[nodiscard]] static kit::Json defaultReply(std::string_view endpoint);
    // GB 18030 for "api/commentCards", read by the base loader; UTF-8 for the others.
    [[nodiscard]] static Encoding encodingOf(std::string_view path);

    FakeContentServer();
    ~FakeContentServer();
    FakeContentServer(const FakeContentServer&) = delete;
    FakeContentServer& operator=(const FakeContentServer&) = delete;

    [[nodiscard]] int port() const { return m_http->port(); }
    // "http://127.0.0.1:<port>/<path>"; url("") is the app's "contentServer".
    [[nodiscard]] std::string url(std::string_view path) const { return m_http->url(path); }
    // The address of a file added with addFile: url("files/<name>").
    [[nodiscard]] std::string fileUrl(std::string_view name) const;

    // The JSON a path answers from now on, in the path's encoding; any method. A leading "/" is
    // allowed. Paths outside endpoints() answer this way too.
    void setReply(std::string_view path, kit::Json reply);
    // Exactly these bytes and status, for what the JSON form cannot say.
    void setRawReply(std::string_view path, FakeReply reply);
    // Applies to the scripted or default reply, or to a file's.
    void setFault(std::string_view path, Fault fault);
    // Every scripted reply and fault forgotten; the defaults answer again.
    void resetReplies();
    // Lets stalled requests answer.
    void releaseStalled();

    // A file at "files/<name>", served to GET with Range support (206). `name` may hold folders.
    void addFile(const std::string& name, std::string_view bytes);
    // GET and HEAD under `mountPath` answer with the files of `dir`. Before the requests it
    // serves are sent.
    void serveFiles(const std::string& mountPath, const std::filesystem::path& dir);

    // Every request as it arrived: path (with "/"), raw body, headers; formFields() decodes.
    [[nodiscard]] std::vector<RecordedRequest> requests() const { return m_http->requests(); }
    // The requests for one path ("api/version" or "/api/version").
    [[nodiscard]] std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    [[nodiscard]] std::optional<RecordedRequest> lastRequestTo(std::string_view path) const;
    // The decoded form fields of the last request for the path (empty when there was none).
    [[nodiscard]] std::map<std::string, std::string> lastFields(std::string_view path) const;
    [[nodiscard]] bool waitForRequests(std::size_t count, double timeoutSeconds) const {
        return m_http->waitForRequests(count, timeoutSeconds);
    }
    void clearRequests() { m_http->clearRequests(); }

private:
    struct Script {
        std::optional<kit::Json> json;
        std::optional<FakeReply> raw;
        Fault fault = Fault::None;
        // A stall lasts until the first release after the fault was set, so a release that
        // comes before the stalled request reaches its wait still lets it through.
        std::size_t stallGeneration = 0;
    };

    // Server thread: the reply of a scripted path or endpoint; none leaves it to the files.
    std::optional<FakeReply> answer(const RecordedRequest& request);
    // Server thread; returns when released or stopping.
    void waitWhileStalled(std::size_t generation);

    std::filesystem::path m_filesDir;

    // Guards m_scripts, m_releases and m_stopping, and is what m_changed waits with.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Script> m_scripts;
    std::size_t m_releases = 0;
    bool m_stopping = false;

    // Its threads call answer(): stopped first, while everything above still exists.
    std::unique_ptr<FakeHttpServer> m_http;
};

}  // namespace test
