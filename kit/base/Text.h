#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::text {

[[nodiscard]] bool isValidUtf8(std::string_view bytes);
// The bytes as UTF-8 text: none when they are not valid UTF-8.
[[nodiscard]] std::optional<std::string> decodeUtf8(std::string_view bytes);
// GB 18030 bytes as UTF-8 text (iconv): none on an invalid or truncated sequence.
[[nodiscard]] std::optional<std::string> decodeGb18030(std::string_view bytes);
// Bytes in a charset iconv knows by `charset` (its name as a page declares it) as UTF-8
// text: none for an unknown charset or an invalid or truncated sequence.
[[nodiscard]] std::optional<std::string> decodeCharset(std::string_view bytes,
                                                       std::string_view charset);
// UTF-8 text as GB 18030 bytes: none when the text is not valid UTF-8.
[[nodiscard]] std::optional<std::string> encodeGb18030(std::string_view utf8);

// Code points of valid UTF-8 (none otherwise), and back.
[[nodiscard]] std::optional<std::u32string> codePoints(std::string_view utf8);
[[nodiscard]] std::string fromCodePoints(std::u32string_view points);
// Number of code points (invalid bytes count one each).
[[nodiscard]] std::size_t length(std::string_view utf8);
// Number of UTF-16 code units, as a phone's text counts its length: two for a code point past
// U+FFFF, one for any other and for each invalid byte.
[[nodiscard]] std::size_t utf16Length(std::string_view utf8);

// Appends the text with "&", "<" and ">" (and, with `quotes`, '"') written as HTML character
// references, for text or an attribute value in a page.
void appendHtmlEscaped(std::string& out, std::string_view text, bool quotes);
// The byte offset where code point `index` starts (the size when past the end), counting
// invalid bytes one each as `length` does.
[[nodiscard]] std::size_t offsetOfCodePoint(std::string_view utf8, std::size_t index);
// Replaces `count` code points from `index` (both clamped to the text) with `replacement`;
// answers the code-point index just after the replacement, where a caret goes.
std::size_t replaceCodePoints(std::string& utf8,
                              std::size_t index,
                              std::size_t count,
                              std::string_view replacement);

[[nodiscard]] std::vector<std::string> split(std::string_view text, char separator);
[[nodiscard]] std::string join(const std::vector<std::string>& parts, std::string_view separator);
[[nodiscard]] std::string trim(std::string_view text);
[[nodiscard]] std::string replaceAll(std::string_view text,
                                     std::string_view from,
                                     std::string_view to);
[[nodiscard]] bool startsWith(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string toLower(std::string_view ascii);
// "%02x" or "%02X" per byte.
[[nodiscard]] std::string hex(std::string_view bytes, bool upperCase);

}  // namespace kit::text
