/*
 * Answers in place of a content server: each reply comes from scripted JSON or bytes, a built-in
 * default or a file in a temporary folder, and is then bent by the fault set for its path. A
 * FakeHttpServer does the network work and calls answer() on its threads; an empty result there
 * passes the request on to the mounted files. Tests change the script map and the release counter
 * while requests run, so both sit behind one mutex and answer() works on a copy of the entry.
 * Script keys carry no leading slash.
 */
#include "tests/support/FakeContentServer.h"

#include "kit/base/Text.h"
#include "kit/foundation/Files.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace test {

namespace {

constexpr std::string_view kFilesMount = "files";

// Drops every leading slash, so "api/version", "/api/version" and "//api/version" share one
// script.
std::string withoutLeadingSlash(std::string_view path) {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    return std::string(path);
}

// mkdtemp() overwrites the X's in place, so the pattern must be a writable string and holds the
// real folder name afterwards. Each server gets a folder of its own; without one the process ends.
std::filesystem::path makeFilesFolder() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "cardguide-content-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "FakeContentServer: cannot create %s\n", pattern.c_str());
        std::abort();
    }
    return pattern;
}

// Maps 5 to [5], true to {} and [5] to "wrong kind"; null has no counterpart and stays null.
kit::Json wrongKind(const kit::Json& value) {
    if (value.is_string() || value.is_number()) {
        return kit::Json::array({value});
    }
    if (value.is_boolean()) {
        return kit::Json::object();
    }
    if (value.is_array() || value.is_object()) {
        return "wrong kind";
    }
    return value;
}

// Members change kind; a list of objects keeps its kind and its objects' members change.
kit::Json withWrongKinds(const kit::Json& reply) {
    if (reply.is_object()) {
        kit::Json changed = kit::Json::object();
        for (const auto& [key, value] : reply.items()) {
            changed[key] = wrongKind(value);
        }
        return changed;
    }
    if (reply.is_array()) {
        kit::Json changed = kit::Json::array();
        for (const auto& entry : reply) {
            // Only entries of a top-level list are entered: [{"id":1}] becomes [{"id":[1]}], while
            // the list inside {"notes":[]} turns into a text. An empty top-level list comes back
            // unchanged.
            changed.push_back(entry.is_object() ? withWrongKinds(entry) : wrongKind(entry));
        }
        return changed;
    }
    return reply;
}

FakeReply htmlPage(std::string_view text, int status) {
    FakeReply reply =
        FakeReply::text("<html><body>" + std::string(text) + "</body></html>", status);
    reply.contentType = "text/html";
    return reply;
}

}  // namespace

// An endpoint added here also needs a branch in defaultReply(); without one, and without a script,
// its requests end in the HTTP server's default reply.
const std::vector<std::string>& FakeContentServer::endpoints() {
    static const std::vector<std::string> s_endpoints = {
        "api/version",
        "api/navUpdate",
        "api/update",
        "api/mycards",
        "api/mycardsupdate",
        "api/commentCards",
        "api/notelist",
        "api/notecards",
        "api/noteadd",
        "api/notedel",
        "api/noteupdate",
    };
    return s_endpoints;
}

// Null stands for no default: answer() then leaves its reply empty instead of sending the JSON
// text null.
kit::Json FakeContentServer::defaultReply(std::string_view endpoint) {
    // Replies of a server with nothing new to offer and an empty account.
    const std::string path = withoutLeadingSlash(endpoint);
    if (path == "api/version") {
        return {{"needupdate", 0}, {"version", "1.0"}, {"value", ""}, {"qq", ""}, {"qqlink", ""}};
    }
    if (path == "api/navUpdate") {
        return {{"tab_needupdate", 0}, {"nav_needupdate", 0}};
    }
    if (path == "api/update") {
        return {{"needupdate", 0}};
    }
    if (path == "api/mycards") {
        return {{"code", 0}, {"ret", ""}};
    }
    if (path == "api/commentCards") {
        return kit::Json::array();
    }
    if (path == "api/notelist") {
        return {{"sysnotes", kit::Json::array()}, {"notes", kit::Json::array()}};
    }
    if (path == "api/notecards") {
        return {{"cardnotes", kit::Json::array()}};
    }
    if (path == "api/notedel") {
        // The notepad's add goes here too and reads the new note's id.
        return {{"code", 0}, {"ret", {{"id", "1"}}}};
    }
    if (path == "api/mycardsupdate" || path == "api/noteadd" || path == "api/noteupdate") {
        return {{"code", 0}};
    }
    return nullptr;
}

FakeContentServer::Encoding FakeContentServer::encodingOf(std::string_view path) {
    return withoutLeadingSlash(path) == "api/commentCards" ? Encoding::Gb18030 : Encoding::Utf8;
}

FakeContentServer::FakeContentServer()
    : m_filesDir(makeFilesFolder())
    , m_http(std::make_unique<FakeHttpServer>()) {
    // The folder exists by now because m_filesDir is initialised first; FakeHttpServer ends the
    // process when asked to mount a folder that is missing.
    m_http->serveFiles("/" + std::string(kFilesMount), m_filesDir);
    m_http->setHandler([this](const RecordedRequest& request) { return answer(request); });
}

// Order matters: the flag frees requests held in waitWhileStalled(), which would otherwise keep
// the HTTP server's threads from finishing; then the server goes, and only then the folder those
// threads read.
FakeContentServer::~FakeContentServer() {
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_http.reset();
    std::error_code error;
    std::filesystem::remove_all(m_filesDir, error);
}

std::string FakeContentServer::fileUrl(std::string_view name) const {
    return url(std::string(kFilesMount) + "/" + withoutLeadingSlash(name));
}

void FakeContentServer::setReply(std::string_view path, kit::Json reply) {
    std::scoped_lock lock(m_mutex);
    Script& script = m_scripts[withoutLeadingSlash(path)];
    // A path has either JSON or raw bytes, so setting one clears the other. A fault set earlier
    // stays in force.
    script.json = std::move(reply);
    script.raw.reset();
}

void FakeContentServer::setRawReply(std::string_view path, FakeReply reply) {
    std::scoped_lock lock(m_mutex);
    Script& script = m_scripts[withoutLeadingSlash(path)];
    script.raw = std::move(reply);
    script.json.reset();
}

void FakeContentServer::setFault(std::string_view path, Fault fault) {
    std::scoped_lock lock(m_mutex);
    Script& script = m_scripts[withoutLeadingSlash(path)];
    script.fault = fault;
    // Remembers the release count at this moment. Set at count 2, the stall holds while the count
    // is 2; once releaseStalled() makes it 3, later requests pass as well, until setFault() is
    // called again.
    script.stallGeneration = m_releases;
}

// A request already stalled has its own copy of the script and goes on waiting for
// releaseStalled().
void FakeContentServer::resetReplies() {
    std::scoped_lock lock(m_mutex);
    m_scripts.clear();
}

void FakeContentServer::releaseStalled() {
    {
        std::scoped_lock lock(m_mutex);
        ++m_releases;
    }
    m_changed.notify_all();
}

void FakeContentServer::addFile(const std::string& name, std::string_view bytes) {
    if (!kit::files::writeAtomically(m_filesDir / withoutLeadingSlash(name), bytes)) {
        std::fprintf(stderr, "FakeContentServer: cannot write %s\n", name.c_str());
        std::abort();
    }
}

void FakeContentServer::serveFiles(const std::string& mountPath, const std::filesystem::path& dir) {
    m_http->serveFiles(mountPath, dir);
}

std::vector<RecordedRequest> FakeContentServer::requestsTo(std::string_view path) const {
    return m_http->requestsTo("/" + withoutLeadingSlash(path));
}

std::optional<RecordedRequest> FakeContentServer::lastRequestTo(std::string_view path) const {
    auto matching = requestsTo(path);
    if (matching.empty()) {
        return std::nullopt;
    }
    return std::move(matching.back());
}

std::map<std::string, std::string> FakeContentServer::lastFields(std::string_view path) const {
    std::map<std::string, std::string> fields;
    if (const auto request = lastRequestTo(path)) {
        for (auto& [key, value] : request->formFields()) {
            // emplace() keeps the first of repeated names: "a=1&a=2" gives a = "1".
            fields.emplace(std::move(key), std::move(value));
        }
    }
    return fields;
}

std::optional<FakeReply> FakeContentServer::answer(const RecordedRequest& request) {
    const std::string path = withoutLeadingSlash(request.path);
    Script script;
    {
        std::scoped_lock lock(m_mutex);
        if (const auto found = m_scripts.find(path); found != m_scripts.end()) {
            // Copied so that the lock is free while the reply is built; waitWhileStalled() takes
            // the same mutex.
            script = found->second;
        }
    }
    const std::string filePrefix = std::string(kFilesMount) + "/";
    const bool isFile = kit::text::startsWith(path, filePrefix);

    // The JSON this path answers when nothing raw was scripted.
    std::optional<kit::Json> json = script.json;
    if (!json && !script.raw && !isFile) {
        kit::Json fallback = defaultReply(path);
        if (!fallback.is_null()) {
            json = std::move(fallback);
        }
    }
    if (json && script.fault == Fault::WrongKinds) {
        json = withWrongKinds(*json);
    }

    std::optional<FakeReply> reply = script.raw;
    if (!reply && json) {
        std::string body = kit::json::dump(*json);
        if (encodingOf(path) == Encoding::Gb18030) {
            // Text that cannot be converted goes out as UTF-8 instead.
            body = kit::text::encodeGb18030(body).value_or(body);
        }
        reply = FakeReply::json(std::move(body));
    }

    switch (script.fault) {
        case Fault::None:
        case Fault::WrongKinds:
            // Files without a fault go to the mount, which answers Range requests.
            return reply;
        case Fault::NoAnswer: {
            // A file or an unknown path has no reply at this point, so an empty one carries the
            // drop flag.
            FakeReply dropped = reply.value_or(FakeReply::text("", 200));
            dropped.dropConnection = true;
            return dropped;
        }
        case Fault::Stall:
            // The reply was fixed before the wait: a setReply() made during the stall affects
            // later requests only.
            waitWhileStalled(script.stallGeneration);
            return reply;
        case Fault::NotFound:
            return htmlPage("404 Not Found", 404);
        case Fault::ServerError: {
            // The mount would send a file with its own status, so the bytes are read here to go
            // out with 500.
            if (!reply && isFile) {
                if (auto bytes = kit::files::read(m_filesDir / path.substr(filePrefix.size()))) {
                    reply = FakeReply::text(std::move(*bytes));
                }
            }
            if (!reply) {
                return htmlPage("500 Internal Server Error", 500);
            }
            reply->status = 500;
            return reply;
        }
        case Fault::NotJson:
            return htmlPage("Service Unavailable", 200);
        case Fault::Gzip: {
            if (!reply && isFile) {
                if (auto bytes = kit::files::read(m_filesDir / path.substr(filePrefix.size()))) {
                    reply = FakeReply::text(std::move(*bytes));
                }
            }
            // Only body and status carry over; headers and content type become those of the gzip
            // reply. With no reply at all, an empty text is compressed and sent with 200.
            FakeReply compressed = FakeReply::gzip(reply ? reply->body : std::string(), true);
            compressed.status = reply ? reply->status : 200;
            return compressed;
        }
    }
    return reply;
}

// Returns at once when a release has already moved the count on. The wait gives up the mutex, so
// setters and other requests proceed meanwhile.
void FakeContentServer::waitWhileStalled(std::size_t generation) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || m_releases != generation; });
}

}  // namespace test
