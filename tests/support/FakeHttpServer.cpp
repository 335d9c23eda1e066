/*
 * Runs an HTTP server on a free loopback port in a thread of its own, records what arrives and
 * picks the answer in a fixed order: a reply scripted for method and path, the handler, a mounted
 * file for GET and HEAD, the default reply. The pre-routing hook and the method handlers both end
 * in answer(), which records a request before it looks for a reply. Records, scripts, mounts and
 * the stop flag share one mutex, and its condition variable wakes both waitForRequests() and
 * delayed answers. The reply's fields decide whether its body goes out whole, byte by byte or not
 * at all.
 */
#include "tests/support/FakeHttpServer.h"

#include "kit/crypto/Crypto.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace test {

namespace {

// Folds A to Z only, so the result does not depend on the locale and bytes outside ASCII must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The -1 for other characters is what formDecode() tests before it trusts an escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A malformed escape stays as it came, so a test still sees what the client sent.
std::string formDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusAsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. "%4" at the end of the text or "%zz"
            // fails the condition above, and its characters are copied one by one.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skips the two digits; the loop's own step then passes the percent sign's place.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string withLeadingSlash(std::string path) {
    if (path.empty() || path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    return path;
}

}  // namespace

FakeReply FakeReply::text(std::string body, int status) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::json(std::string body, int status) {
    FakeReply reply = text(std::move(body), status);
    reply.contentType = "application/json";
    return reply;
}

// Without the announcement the client gets compressed bytes and no header that says so, and has to
// recognise them itself.
FakeReply FakeReply::gzip(std::string_view plain, bool announced) {
    FakeReply reply;
    reply.body = kit::crypto::deflate(plain, kit::crypto::Compression::Gzip);
    reply.contentType = "application/octet-stream";
    if (announced) {
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }
    return reply;
}

FakeReply FakeReply::redirect(std::string location, int status) {
    FakeReply reply = text("moved", status);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// Gives the first match only when a header was sent more than once.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

HeaderList RecordedRequest::formFields(bool plusAsSpace) const {
    HeaderList fields;
    const auto type = header("Content-Type").value_or("");
    constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    // Comparing just the prefix lets parameters such as "; charset=utf-8" through. A body of
    // another type gives no fields, even if it looks like a form.
    if (!equalsIgnoringCase(std::string_view(type).substr(0, kForm.size()), kForm)) {
        return fields;
    }
    std::size_t start = 0;
    // For "a=1&&b" the starts are 0, 4 and 5: the empty piece at 4 is skipped and "b" becomes a
    // field with an empty value. The last step sets start to 7, past the size of 6, which ends the
    // loop; an empty body ends after one pass.
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string_view pair = std::string_view(body).substr(start, end - start);
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            // Without "=" the position is npos and the whole piece is the key. Only the first "="
            // splits, so "a=b=c" has the value "b=c". Decoding comes after splitting, which keeps
            // an escaped "&" or "=" inside its field.
            const auto key = pair.substr(0, equals);
            const auto value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            fields.emplace_back(formDecode(key, plusAsSpace), formDecode(value, plusAsSpace));
        }
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> RecordedRequest::formField(std::string_view name,
                                                      bool plusAsSpace) const {
    for (auto& [key, value] : formFields(plusAsSpace)) {
        if (key == name) {
            return std::move(value);
        }
    }
    return std::nullopt;
}

FakeHttpServer::FakeHttpServer()
    : m_server(std::make_unique<httplib::Server>()) {
    m_defaultReply = FakeReply::text("", 404);
    // One request per connection: an idle kept-alive connection would hold stop() up.
    m_server->set_keep_alive_max_count(1);
    // httplib reads a body only after its pre-routing hook and serves mounted files before its
    // handlers: requests without a body are answered in the hook, where a mounted path can still
    // fall through to the files, and the others in handlers, once their body is in.
    m_server->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "GET" && request.method != "HEAD") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            return answer(request, response, true) ? httplib::Server::HandlerResponse::Handled
                                                   : httplib::Server::HandlerResponse::Unhandled;
        });
    const auto withBody = [this](const httplib::Request& request, httplib::Response& response) {
        (void)answer(request, response, false);
    };
    m_server->Post(".*", withBody);
    m_server->Put(".*", withBody);
    m_server->Patch(".*", withBody);
    m_server->Delete(".*", withBody);
    m_server->Options(".*", withBody);

    // Binding before the thread starts makes the port known, and a failure visible, while still in
    // the constructor.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        std::fprintf(stderr, "FakeHttpServer: cannot bind 127.0.0.1\n");
        std::abort();
    }
    // The thread holds a plain pointer to the server, so it must be joined before m_server is
    // destroyed.
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // httplib gives no ready signal; stop() before it runs would be lost and join() would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "FakeHttpServer: server did not start\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The flag comes before stop(): it ends the waits in waitBeforeAnswering() and makes slow bodies
// break off. Otherwise join() would last as long as the longest delay still running.
FakeHttpServer::~FakeHttpServer() {
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string FakeHttpServer::url(std::string_view path) const {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::string(path);
}

void FakeHttpServer::setReply(std::string method, std::string path, FakeReply reply) {
    setReplies(std::move(method), std::move(path), {std::move(reply)});
}

void FakeHttpServer::setReplies(std::string method,
                                std::string path,
                                std::vector<FakeReply> replies) {
    std::scoped_lock lock(m_mutex);
    auto key = std::make_pair(std::move(method), withLeadingSlash(std::move(path)));
    // Starts a newly set list at its first reply, even when an earlier list for the same key was
    // partly used. The key is copied here because the next line moves it away.
    m_replyIndex[key] = 0;
    m_replies[std::move(key)] = std::move(replies);
}

void FakeHttpServer::setDefaultReply(FakeReply reply) {
    std::scoped_lock lock(m_mutex);
    m_defaultReply = std::move(reply);
}

void FakeHttpServer::setHandler(Handler handler) {
    std::scoped_lock lock(m_mutex);
    m_handler = std::move(handler);
}

void FakeHttpServer::serveFiles(const std::string& mountPath, const std::filesystem::path& dir) {
    std::string mount = withLeadingSlash(mountPath);
    // "files/" and "/files" both end up as "/files"; servedFile() adds the separating slash itself
    // when it compares.
    while (mount.size() > 1 && mount.back() == '/') {
        mount.pop_back();
    }
    // Served here rather than through httplib's mount points: those are read by the server's
    // threads without a lock, so adding one while the server runs would race them.
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "FakeHttpServer: cannot serve %s\n", dir.c_str());
        std::abort();
    }
    std::scoped_lock lock(m_mutex);
    m_fileMounts.emplace_back(std::move(mount), dir);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::scoped_lock lock(m_mutex);
    return m_requests;
}

// The method plays no part, and the query is recorded apart from the path: a request for "/a?x=1"
// is found under "/a".
std::vector<RecordedRequest> FakeHttpServer::requestsTo(std::string_view path) const {
    const std::string wanted = withLeadingSlash(std::string(path));
    std::vector<RecordedRequest> matching;
    std::scoped_lock lock(m_mutex);
    for (const auto& request : m_requests) {
        if (request.path == wanted) {
            matching.push_back(request);
        }
    }
    return matching;
}

std::size_t FakeHttpServer::requestCount() const {
    std::scoped_lock lock(m_mutex);
    return m_requests.size();
}

// Counts requests to all paths since the last clearRequests(), not since this call. On a timeout
// the result still reflects the count at that moment.
bool FakeHttpServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return m_requests.size() >= count;
    });
}

// Scripted reply lists keep their position; only the record is emptied.
void FakeHttpServer::clearRequests() {
    std::scoped_lock lock(m_mutex);
    m_requests.clear();
}

bool FakeHttpServer::answer(const httplib::Request& request,
                            httplib::Response& response,
                            bool mayServeFiles) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    if (const auto mark = request.target.find('?'); mark != std::string::npos) {
        record.query = request.target.substr(mark + 1);
    }
    record.body = request.body;
    for (const auto& [name, value] : request.headers) {
        // httplib's own bookkeeping, not something the client sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT") {
            continue;
        }
        record.headers.emplace_back(name, value);
    }
    {
        std::scoped_lock lock(m_mutex);
        // Recorded and announced before a reply is chosen, so a test can wait for a request whose
        // answer is still delayed.
        m_requests.push_back(record);
    }
    m_changed.notify_all();

    // httplib would compress a reply for a client that offers it, and cut a Range out of any
    // reply. The request is httplib's own non-const object, so changing it is safe.
    auto& mutableRequest = const_cast<httplib::Request&>(request);
    // The record already has its copy of this header, so tests still see that the client sent it.
    mutableRequest.headers.erase("Accept-Encoding");

    auto reply = replyFor(record);
    if (!reply && mayServeFiles) {
        if (auto file = servedFile(record.path)) {
            // Ranges stay and the status is left to httplib, so a Range request is answered
            // with 206 and the asked part.
            response.set_content(std::move(*file), "application/octet-stream");
            return true;
        }
    }
    if (!reply) {
        std::scoped_lock lock(m_mutex);
        reply = m_defaultReply;
    }
    // Reached by scripted and default replies only, which go out whole; a mounted file has
    // returned above with its ranges intact.
    mutableRequest.ranges.clear();
    waitBeforeAnswering(reply->delaySeconds);
    response.status = reply->status;
    for (const auto& [name, value] : reply->headers) {
        response.set_header(name, value);
    }
    // At least one byte is announced even for an empty body. With a length of 0 the reply would be
    // complete after its headers and the client would notice no loss.
    if (reply->dropConnection) {
        // A provider that gives up before its first byte makes httplib close the connection.
        response.set_content_provider(
            std::max<std::size_t>(reply->body.size(), 1),
            reply->contentType.empty() ? "text/plain" : reply->contentType,
            [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    } else if (reply->byteIntervalSeconds > 0 && !reply->body.empty()) {
        // httplib calls the provider after answer() has returned, hence the copies of body and
        // interval. Each call waits, then writes the byte at the offset, so 5 bytes at 0.2 seconds
        // take about 1 second on top of delaySeconds.
        response.set_content_provider(
            reply->body.size(),
            reply->contentType.empty() ? "text/plain" : reply->contentType,
            [this, body = reply->body, interval = reply->byteIntervalSeconds](
                std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Server thread.
                waitBeforeAnswering(interval);
                // The wait also ends early when the server stops; false then breaks the body off
                // instead of sending the rest without pauses.
                return isRunning() && sink.write(body.data() + offset, 1);
            });
    } else if (reply->contentType.empty()) {
        // Set directly, because set_content() would write a Content-Type header that this reply
        // does not ask for.
        response.body = reply->body;
    } else {
        response.set_content(reply->body, reply->contentType);
    }
    return true;
}

std::optional<FakeReply> FakeHttpServer::replyFor(const RecordedRequest& request) {
    Handler handler;
    {
        std::scoped_lock lock(m_mutex);
        const auto key = std::make_pair(request.method, request.path);
        if (auto found = m_replies.find(key); found != m_replies.end() && !found->second.empty()) {
            auto& index = m_replyIndex[key];
            // The last reply repeats: with two replies, successive requests get numbers 0, 1, 1,
            // 1. An empty list never gets here and leaves the request to the handler.
            const FakeReply reply = found->second[std::min(index, found->second.size() - 1)];
            ++index;
            return reply;
        }
        // Works on a copy, so setHandler() may replace the handler while this call runs.
        handler = m_handler;
    }
    // Outside the lock: a handler may call back into the server (its record, its replies).
    if (handler) {
        return handler(request);
    }
    return std::nullopt;
}

std::optional<std::string> FakeHttpServer::servedFile(const std::string& path) const {
    std::filesystem::path file;
    {
        std::scoped_lock lock(m_mutex);
        // The first mount that fits wins, in the order of adding, even if the file is missing
        // there. The added slash keeps "/files2/a" out of "/files"; for "/files/a/b.png" the rest
        // after 6 + 1 characters is "a/b.png".
        for (const auto& [mount, dir] : m_fileMounts) {
            if (path.rfind(mount + "/", 0) == 0) {
                file = dir / path.substr(mount.size() + 1);
                break;
            }
        }
    }
    if (file.empty()) {
        return std::nullopt;
    }
    for (const auto& part : file.lexically_relative(file.root_path())) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // Read anew for each request, so a changed file shows at the next one. The check for a regular
    // file is needed because opening a folder can succeed on POSIX systems.
    std::ifstream in(file, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(file)) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the mutex itself, so a caller must not hold it.
bool FakeHttpServer::isRunning() const {
    std::scoped_lock lock(m_mutex);
    return !m_stopping;
}

void FakeHttpServer::waitBeforeAnswering(double seconds) {
    if (seconds <= 0) {
        return;
    }
    std::unique_lock lock(m_mutex);
    // A plain sleep would hold up the destructor. New requests notify the same variable, but the
    // predicate sends this wait back to sleep for the time that is left; the mutex is free
    // meanwhile.
    m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

}  // namespace test
