#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // No progress for this long ends the request (connecting included).
    double timeoutSeconds = 5;
    // The whole request, redirects included, ends after this long however much moves; 0 sets
    // no such limit.
    double deadlineSeconds = 0;
    // Decode a Content-Encoding (gzip, deflate) reply; off, the bytes come as sent.
    bool decodeContentEncoding = false;
    // Resume: ask for the bytes from this offset on (Range: bytes=N-).
    long long rangeFrom = 0;
    // Off, a redirect comes back as it is, with its target in redirectUrl, so the caller can
    // decide on it (a web view asks its delegate).
    bool followRedirects = true;
    // With followRedirects: only a redirect to the same scheme, host and port is followed; one
    // elsewhere comes back as it is.
    bool redirectsStayOnOrigin = false;
    // A longer body, decoded or not, through a sink or not, is refused (TooLarge).
    std::size_t maxBodyBytes = 64u << 20;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // The final reply's Content-Type as sent ("" without one).
    std::string contentType;
    // The absolute address a redirect that was not followed points to; empty otherwise.
    std::string redirectUrl;
};

// Refused: nothing was sent (another scheme, CR or LF in a header). Transport: no connection
// (connection refused included) or a broken exchange.
enum class HttpFailure { None, Refused, TimedOut, Transport, TooLarge };

// Synchronous requests on the calling thread (libcurl, no signals). http and https only;
// redirects followed up to 5 times and only to http or https; TLS verification on. A header
// name or value with CR or LF, or another scheme, refuses the request before anything is sent.
// Any thread.
class Http {
public:
    // Receives the final reply's body as it arrives, with that reply's status; answers false to
    // abort.
    using Sink = std::function<bool(long status, std::string_view chunk)>;

    // The status and body, or none on a transport failure (no connection, time-out, refused).
    [[nodiscard]] static std::optional<HttpResponse> send(const HttpRequest& request,
                                                          HttpFailure* failure = nullptr);
    // The body is written to `sink` as it arrives instead of being collected (the response's
    // body stays empty). For downloads.
    [[nodiscard]] static std::optional<HttpResponse> send(const HttpRequest& request,
                                                          const Sink& sink,
                                                          HttpFailure* failure = nullptr);
    // The address as logs may show it: no query, user name or password, nor control characters.
    [[nodiscard]] static std::string addressForLog(std::string_view url);

    // While off-line, as a phone without network, every request fails at once as a transport
    // failure and nothing is sent. Any thread.
    static void setOffline(bool offline);
    [[nodiscard]] static bool isOffline();

    // The default of HttpRequest::maxBodyBytes.
    static constexpr std::size_t kMaxBodyBytes = 64u << 20;
    // Longer time-outs are taken as this, so no setting overflows the conversion to
    // milliseconds.
    static constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;
};

}  // namespace kit
