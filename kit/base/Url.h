#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit::url {

// RFC 3986 percent-escaping of the bytes: all but ALPHA, DIGIT and "-._~" become "%XX".
[[nodiscard]] std::string percentEscape(std::string_view bytes);
// Escapes what may not stand in an address as it is (controls, space, non-ASCII bytes and
// `"<>[\]^`{|}`), keeping reserved characters, "#" and "%" (so existing escapes stay): for
// addresses stored as plain text, such as picture addresses in the card database.
[[nodiscard]] std::string escapeAddress(std::string_view address);
// Reverses percentEscape ("+" stays "+"); none on a malformed escape.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);

struct Parts {
    std::string scheme;  // lower-cased
    std::string host;
    int port = 0;  // 0 when the address names none
    std::string path;
    std::string query;  // without "?"
    std::string fragment;
};
// None when the address has no scheme or no host.
[[nodiscard]] std::optional<Parts> parse(std::string_view address);
[[nodiscard]] bool isHttpOrHttps(std::string_view address);
// The address without query and fragment, for logs.
[[nodiscard]] std::string withoutQuery(std::string_view address);
// The last path component of the address, or "" when it has none.
[[nodiscard]] std::string lastPathComponent(std::string_view address);

}  // namespace kit::url
