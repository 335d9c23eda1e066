/*
 * Runs one HTTP exchange on the calling thread, through a libcurl easy handle made for that
 * request. Both send overloads end in perform, which refuses malformed requests, checks the
 * off-line switch, sets the options and then loops over hops when redirects must stay on their
 * origin. While curl runs, it calls writeBody and watchProgress; they share a Transfer on
 * perform's stack and note there why they stopped, which failureFor reads afterwards. Between
 * threads, requests share just the off-line flag and curl's one-time set-up.
 */
#include "kit/net/Http.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace kit {

namespace {

// Bounds both ways of following a redirect, curl's own and the hop loop in perform.
constexpr long kMaxRedirects = 5;
constexpr const char* kProtocols = "http,https";

// Read once as a request starts, so switching it does not end a transfer already running.
std::atomic<bool> s_offline{false};

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

void initCurlOnce() {
    // curl_global_init is not thread-safe on every build; requests start on many threads.
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// A steady clock does not jump when the wall clock is set, so time-outs and logged durations hold.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// pass for a control character.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// Header values may carry tabs; what they must never carry is a line break that would start a
// header of the caller's input's choosing.
bool isSafeHeaderValue(std::string_view value) {
    // The explicit length 3 keeps the zero byte in the set. A zero byte has to be refused because
    // the header goes to curl through c_str(), which would end there.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Empty text is no token, so a request needs a method and each header a name. Bytes from 0x80 up
// are refused as well.
bool isToken(std::string_view text) {
    constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
    return !text.empty() && !hasControlCharacter(text) &&
           std::none_of(text.begin(), text.end(), [&](char c) {
               return static_cast<unsigned char>(c) >= 0x80 ||
                      kSeparators.find(c) != std::string_view::npos;
           });
}

std::string loggedAddress(std::string_view address) {
    std::string text = url::withoutQuery(address);
    const auto authority = text.find("://");
    if (authority != std::string::npos) {
        const auto start = authority + 3;
        const auto end = text.find('/', start);
        // Searches backwards from the end of the host part: a password that itself holds an @ goes
        // as a whole, and an @ in the path is left alone.
        const auto at = text.rfind('@', end == std::string::npos ? text.size() : end);
        if (at != std::string::npos && at >= start) {
            text.erase(start, at + 1 - start);
        }
    }
    // Refused addresses are logged too, and a line break in one would split the log line.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return text;
}

// A time-out as curl can take it: NaN, negative and zero become the shortest, anything past
// the longest the longest.
double boundedSeconds(double seconds) {
    // Written as a negation because comparisons with NaN are false; "seconds <= 0.001" would let
    // NaN through.
    if (!(seconds > 0.001)) {
        return 0.001;
    }
    return std::min(seconds, Http::kMaxTimeoutSeconds);
}

// Rounds up, so 0.0015 s becomes 2 ms. The result is never 0, which curl takes as no limit or as
// its own default, and at most 86,400,000, which fits a 32-bit long.
long milliseconds(double seconds) {
    return static_cast<long>(std::ceil(boundedSeconds(seconds) * 1000));
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Scheme, host and port (the scheme's default when none is written), or empty when the
// address does not parse.
std::string originOf(const std::string& address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    std::string origin;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* value = nullptr;
        const unsigned flags = part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0;
        if (curl_url_get(url.get(), part, &value, flags) != CURLUE_OK || value == nullptr) {
            return {};
        }
        origin += text::toLower(value);
        origin += '|';
        curl_free(value);
    }
    return origin;
}

std::string elapsedText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::string_view failureText(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::Refused:
            return "refused";
        case HttpFailure::TimedOut:
            return "timed out";
        case HttpFailure::TooLarge:
            return "reply too large";
        case HttpFailure::Transport:
            return "no connection";
        case HttpFailure::None:
            break;
    }
    return "failed";
}

// Why a request must not go out, or empty when it may.
std::string_view refusal(const HttpRequest& request) {
    // A space is 0x20, just above the control range, so it needs its own test.
    if (hasControlCharacter(request.url) || request.url.find(' ') != std::string::npos) {
        return "malformed address";
    }
    if (!url::isHttpOrHttps(request.url)) {
        return "not http or https";
    }
    if (!isToken(request.method)) {
        return "malformed method";
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isSafeHeaderValue(value)) {
            return "malformed header";
        }
    }
    return {};
}

// What one request shares with its curl callbacks, which get its address as their user pointer. It
// must stay in place until the last curl_easy_perform has returned.
struct Transfer {
    CURL* curl = nullptr;
    // Null collects the reply in body instead.
    const Http::Sink* sink = nullptr;
    std::string body;
    // Decoded bytes taken from the current hop's reply.
    std::size_t bytes = 0;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    // Progress watch: curl's low-speed check counts whole seconds only.
    double timeoutSeconds = 0;
    Clock::time_point lastProgress;
    curl_off_t lastBytes = 0;
    bool stalled = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Counted as decoded, so a small compressed reply cannot grow without end.
    if (transfer.bytes + length > transfer.maxBytes) {
        // The cap itself is allowed: with maxBytes 100 and 90 taken, a chunk of 10 passes and one
        // of 11 is refused whole.
        transfer.tooLarge = true;
        return 0;
    }
    if (transfer.sink != nullptr) {
        long status = 0;
        curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
        // The view points into curl's buffer and lasts for this call only; a sink that keeps the
        // data has to copy it. An answer of false ends the request as Transport.
        if (!(*transfer.sink)(status, std::string_view(data, length))) {
            return 0;
        }
        transfer.bytes += length;
        return length;
    }
    transfer.body.append(data, length);
    transfer.bytes += length;
    return length;
}

int watchProgress(void* user,
                  curl_off_t downloadTotal,
                  curl_off_t downloaded,
                  curl_off_t uploadTotal,
                  curl_off_t uploaded) {
    (void)downloadTotal;
    (void)uploadTotal;
    auto& transfer = *static_cast<Transfer*>(user);
    // Either direction counts as progress, so a long upload is not taken for a stall.
    const curl_off_t moved = downloaded + uploaded;
    const auto now = Clock::now();
    // Any difference counts, not just growth, since curl's counters start again at zero on the
    // next hop.
    if (moved != transfer.lastBytes) {
        transfer.lastBytes = moved;
        transfer.lastProgress = now;
        return 0;
    }
    if (std::chrono::duration<double>(now - transfer.lastProgress).count() >
        transfer.timeoutSeconds) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

// The flags are needed because curl reports only that a callback stopped it: a stall arrives as
// CURLE_ABORTED_BY_CALLBACK and a body past the cap as CURLE_WRITE_ERROR.
HttpFailure failureFor(CURLcode code, const Transfer& transfer) {
    if (transfer.stalled || code == CURLE_OPERATION_TIMEDOUT) {
        return HttpFailure::TimedOut;
    }
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return HttpFailure::TooLarge;
    }
    return HttpFailure::Transport;
}

// GET and HEAD return early, so a body set on such a request is not sent.
void setMethodAndBody(CURL* curl, const HttpRequest& request) {
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (request.method == "HEAD") {
        // Tells curl that no body follows the headers; with HEAD as a mere custom method it would
        // wait for one.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return;
    }
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    } else {
        // Replaces just the word in the request line; whether a body goes along is decided below.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // An empty POST comes through here too: without POSTFIELDS curl would ask its read callback,
    // by default stdin, for the body.
    if (request.method == "POST" || !request.body.empty()) {
        // The body is binary-safe and outlives the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        // Without a size curl would measure the body with strlen and stop at its first zero byte.
        curl_easy_setopt(
            curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
}

// Any complete reply counts as a result, a 404 included; nullopt means there was none to return.
// When failure is given it is set on every way out, to None on success.
std::optional<HttpResponse> perform(const HttpRequest& request,
                                    const Http::Sink* sink,
                                    HttpFailure* failure) {
    const auto start = Clock::now();
    const std::string address = loggedAddress(request.url);
    // Logs the method, so it may be used only once refusal has accepted the request.
    auto fail = [&](HttpFailure why, std::string_view detail) -> std::optional<HttpResponse> {
        if (failure != nullptr) {
            *failure = why;
        }
        std::string line =
            request.method + " " + address + " failed: " + std::string(failureText(why));
        if (!detail.empty()) {
            line += " (" + std::string(detail) + ")";
        }
        logWarning("net", line + ", " + elapsedText(secondsSince(start)));
        return std::nullopt;
    };

    if (const auto why = refusal(request); !why.empty()) {
        // The method may itself be the malformed part; log none of the caller's text.
        if (failure != nullptr) {
            *failure = HttpFailure::Refused;
        }
        logWarning("net", "request to " + address + " refused: " + std::string(why));
        return std::nullopt;
    }
    // Comes after refusal, so a malformed request reports Refused even while off-line.
    if (s_offline) {
        return fail(HttpFailure::Transport, "offline");
    }

    // Must come before curl_easy_init, which would otherwise do the global set-up itself, on
    // whichever threads happen to be first.
    initCurlOnce();
    Easy easy(curl_easy_init());
    if (!easy) {
        return fail(HttpFailure::Transport, "no curl handle");
    }
    CURL* curl = easy.get();

    HeaderList headers;
    auto addHeader = [&headers](const std::string& line) {
        // Null means out of memory; the old list is then unchanged and headers still owns it.
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) {
            return false;
        }
        (void)headers.release();
        // Appending to a list returns the same head, so without the release above reset would free
        // the list it was just given.
        headers.reset(grown);
        return true;
    };
    // A caller's own Expect header is kept, in whatever letter case. Otherwise the line "Expect:",
    // with nothing after the colon, makes curl leave the header out.
    bool callerSetExpect = false;
    for (const auto& [name, value] : request.headers) {
        // "Name;" is curl's spelling of a header with an empty value.
        if (!addHeader(value.empty() ? name + ";" : name + ": " + value)) {
            return fail(HttpFailure::Transport, "out of memory");
        }
        callerSetExpect = callerSetExpect || text::toLower(name) == "expect";
    }
    // Without this curl waits up to a second for "100 Continue" before a large body.
    if (!callerSetExpect && !addHeader("Expect:")) {
        return fail(HttpFailure::Transport, "out of memory");
    }

    Transfer transfer;
    transfer.curl = curl;
    transfer.sink = sink;
    transfer.timeoutSeconds = boundedSeconds(request.timeoutSeconds);
    transfer.maxBytes = request.maxBodyBytes;
    // The start counts as progress, so a connection that never moves a byte runs into the time-out
    // as well.
    transfer.lastProgress = start;

    // curl copies string options such as this one, but not the body, the header list or the
    // Transfer, which have to outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Without this curl may use SIGALRM to time name look-ups, which does not work with requests
    // on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    // refusal saw only the first address; this holds the targets of redirects that curl follows to
    // the same schemes.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    // Redirects that must stay on their origin are followed here, one hop at a time.
    const bool followsInCurl = request.followRedirects && !request.redirectsStayOnOrigin;
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followsInCurl ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // The first checks who issued the certificate, the second that it names the host asked for;
    // either one alone would accept another server's certificate or a self-made one.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    setMethodAndBody(curl, request);

    const long timeoutMs = milliseconds(transfer.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds, 0.25 to 1 and 5.2 to 6, so this check is not stricter than the
    // time-out asked for. A value of 0 would switch it off.
    curl_easy_setopt(curl,
                     CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(transfer.timeoutSeconds))));
    // Progress calls are off by default, and watchProgress would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    if (request.decodeContentEncoding) {
        // "" offers every coding this curl can decode.
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    }
    // An offset of 500 gives "500-", everything from byte 500 on; zero or a negative offset asks
    // for the whole.
    const std::string range =
        request.rangeFrom > 0 ? std::to_string(request.rangeFrom) + "-" : std::string();
    if (!range.empty()) {
        // CURLOPT_RANGE rather than RESUME_FROM: curl fails a resume that the server answers
        // with the whole file (200), and the caller wants that reply.
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    }
    // A length announced past the cap is refused before any body moves.
    curl_easy_setopt(
        curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    // writeBody applies the cap again, for replies that announce no length or grow when decoded.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    HttpResponse response;
    std::string current = request.url;
    // Runs once unless redirects must stay on their origin; then each pass is one request on the
    // same handle, with the options kept.
    for (long hop = 0;; ++hop) {
        if (request.deadlineSeconds > 0) {
            // What is left of the whole request's time, however many hops it takes.
            const double left = request.deadlineSeconds - secondsSince(start);
            // Tested here because milliseconds would turn zero or less into 1 ms and start another
            // hop.
            if (left <= 0) {
                return fail(HttpFailure::TimedOut, "deadline");
            }
            // curl counts this from each curl_easy_perform, so it is set anew: a deadline of 10 s
            // with 4 s used leaves the next hop 6000 ms.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(left));
        }
        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            return fail(failureFor(code, transfer),
                        "curl " + std::to_string(static_cast<int>(code)));
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        if (followsInCurl || !request.followRedirects) {
            break;
        }
        char* target = nullptr;
        // There is no target when the reply is not a redirect, which is how this loop normally
        // ends.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) != CURLE_OK ||
            target == nullptr) {
            break;
        }
        // Copied because target belongs to the handle, which is used again below.
        const std::string next = target;
        // A step from https to http on one host differs too, in scheme and port. The break keeps
        // this redirect as the reply.
        if (originOf(next).empty() || originOf(next) != originOf(current)) {
            logWarning(
                "net",
                request.method + " " + address + ": redirect to another origin not followed");
            break;
        }
        // Hop 0 is the first request. A redirect in reply to hop 5 makes 6 and fails, so five are
        // followed in at most six requests.
        if (hop + 1 > kMaxRedirects) {
            return fail(HttpFailure::Transport, "too many redirects");
        }
        current = next;
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        // The redirect's own body is not the reply.
        transfer.body.clear();
        // The body cap thus applies to each hop alone, while the deadline spans them all.
        transfer.bytes = 0;
    }
    response.body = std::move(transfer.body);
    char* contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType != nullptr) {
        response.contentType = contentType;
    }
    // Also serves the redirect to another origin that ended the loop, so the caller learns where
    // it pointed.
    if (!request.followRedirects || request.redirectsStayOnOrigin) {
        char* target = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK &&
            target != nullptr) {
            response.redirectUrl = target;
        }
    }
    if (failure != nullptr) {
        *failure = HttpFailure::None;
    }
    logInfo("net",
            request.method + " " + address + " -> " + std::to_string(response.status) + ", " +
                std::to_string(transfer.bytes) + " bytes, " + elapsedText(secondsSince(start)));
    return response;
}

}  // namespace

std::string Http::addressForLog(std::string_view url) {
    return loggedAddress(url);
}

void Http::setOffline(bool offline) {
    s_offline = offline;
}

bool Http::isOffline() {
    return s_offline;
}

std::optional<HttpResponse> Http::send(const HttpRequest& request, HttpFailure* failure) {
    return perform(request, nullptr, failure);
}

std::optional<HttpResponse> Http::send(const HttpRequest& request,
                                       const Sink& sink,
                                       HttpFailure* failure) {
    // The address is enough, as perform uses the sink only until it returns.
    return perform(request, &sink, failure);
}

}  // namespace kit
