/*
 * Checks, decodes, counts and edits text held as UTF-8 bytes, and converts it to and from other
 * charsets through iconv. The UTF-8 functions share nextCodePoint, which moves an index over one
 * code point, or over a single byte where the sequence is malformed. Callers either give up at
 * such a byte or count it as one, and because length, offsetOfCodePoint and replaceCodePoints step
 * alike, their positions agree. The splitting, trimming, replacing and hex helpers work on plain
 * bytes.
 */
#include "kit/base/Text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace kit::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances past it; none (advancing one byte) when the bytes
// there are not a well-formed UTF-8 sequence: overlong forms, surrogates and values past U+10FFFF
// are refused too.
std::optional<char32_t> nextCodePoint(std::string_view bytes, std::size_t& i) {
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // Needs i < bytes.size(), since byteAt does not check; the callers' loops test this first.
    const unsigned char lead = byteAt(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t count = 0;
    char32_t point = 0;
    // The smallest value that needs this sequence length. Anything lower is an overlong form: C0
    // 80 decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1;
        point = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2;
        point = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3;
        point = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte with no lead before it, or a byte from F8 up, which starts no
        // sequence.
        ++i;
        return std::nullopt;
    }
    // The bytes left include the lead, so count + 1 are needed: a three-byte form with two bytes
    // left has count 2, and 2 <= 2 refuses it.
    if (bytes.size() - i <= count) {
        ++i;
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= count; ++k) {
        const unsigned char next = byteAt(i + k);
        if ((next & 0xC0) != 0x80) {
            // Steps over the lead only, so the next call starts at the byte right after it. In E4
            // 41 42 the E4 is one bad byte, and "A" and "B" are still read.
            ++i;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E4 B8 AD starts with 4, becomes 0x138 and ends as
        // U+4E2D.
        point = (point << 6) | (next & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += count + 1;
    return point;
}

// The inverse of nextCodePoint. Surrogates and values past U+10FFFF become U+FFFD, so what is
// appended is well-formed UTF-8. U+00E9 takes the two-byte branch: E9 >> 6 is 3, giving C3, and
// its low six bits, 29, give A9.
void appendCodePoint(std::string& out, char32_t point) {
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        point = kReplacement;
    }
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

struct IconvCloser {
    void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// One descriptor per call: iconv keeps shift state in it, so it is never shared between threads.
std::optional<std::string> convert(std::string_view bytes, const char* to, const char* from) {
    const iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Takes ownership only after the check for -1, which is not a descriptor to close, and then
    // closes it on every return below.
    const std::unique_ptr<void, IconvCloser> closer(descriptor);
    std::string out;
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    // iconv moves `in` and `inLeft` forward itself, so each turn resumes where the last one
    // stopped, with the output buffer empty again.
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &outPointer, &outLeft);
        // Appended before the result is checked, because a call that stops on a full buffer has
        // already written output that the next turn would overwrite.
        out.append(buffer, outPointer);
        if (result == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            return std::nullopt;  // EILSEQ: invalid sequence; EINVAL: truncated at the end
        }
    }
    // Flush any shift state, so a stateful encoding ends in its initial state.
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(descriptor, nullptr, nullptr, &outPointer, &outLeft) ==
        static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.append(buffer, outPointer);
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!nextCodePoint(bytes, i)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> decodeUtf8(std::string_view bytes) {
    if (!isValidUtf8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

std::optional<std::string> decodeGb18030(std::string_view bytes) {
    return convert(bytes, "UTF-8", "GB18030");
}

std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset) {
    // A charset name from outside never carries iconv's "//" options into the conversion.
    if (charset.empty() || charset.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    // The std::string copy supplies the terminating zero that a string_view does not promise, and
    // it lives until convert returns.
    return convert(bytes, "UTF-8", std::string(charset).c_str());
}

std::optional<std::string> encodeGb18030(std::string_view utf8) {
    if (!isValidUtf8(utf8)) {
        return std::nullopt;
    }
    return convert(utf8, "GB18030", "UTF-8");
}

// One malformed byte discards the whole result, unlike length, which counts it and goes on.
std::optional<std::u32string> codePoints(std::string_view utf8) {
    std::u32string points;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto point = nextCodePoint(utf8, i);
        if (!point) {
            return std::nullopt;
        }
        points += *point;
    }
    return points;
}

std::string fromCodePoints(std::u32string_view points) {
    std::string out;
    out.reserve(points.size());
    for (const char32_t point : points) {
        appendCodePoint(out, point);
    }
    return out;
}

std::size_t length(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        (void)nextCodePoint(utf8, i);
        ++count;
    }
    return count;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto point = nextCodePoint(utf8, i);
        // The condition is the whole `point && *point > 0xFFFF`. The letter "a" followed by
        // U+1F600 gives 1 + 2 = 3.
        count += point && *point > 0xFFFF ? 2 : 1;
    }
    return count;
}

// Works byte by byte, since the bytes of a multi-byte UTF-8 character are all 0x80 or above and
// match no case. Escape a text once only: "&lt;" passed in comes out as "&amp;lt;". The apostrophe
// is left alone, so an attribute value needs double quotes around it.
void appendHtmlEscaped(std::string& out, std::string_view text, bool quotes) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += quotes ? "&quot;" : "\"";
                break;
            default:
                out += c;
        }
    }
}

std::size_t offsetOfCodePoint(std::string_view utf8, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t count = 0; count < index && i < utf8.size(); ++count) {
        (void)nextCodePoint(utf8, i);
    }
    return i;
}

// `replacement` must not point into `utf8`, because its length is read again after the edit.
std::size_t replaceCodePoints(std::string& utf8,
                              std::size_t index,
                              std::size_t count,
                              std::string_view replacement) {
    const std::size_t total = length(utf8);
    const std::size_t from = std::min(index, total);
    // Clamping count to what is left before adding keeps a huge count from wrapping. For "abc"
    // with index 1 and the largest count, from is 1 and to is 3; replacing with "xy" gives "axy"
    // and answers 3.
    const std::size_t to = std::min(from + std::min(count, total - from), total);
    const std::size_t fromByte = offsetOfCodePoint(utf8, from);
    const std::size_t toByte = offsetOfCodePoint(utf8, to);
    utf8.replace(fromByte, toByte - fromByte, replacement);
    return from + length(replacement);
}

// Gives one part more than there are separators and keeps empty ones: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. join with the same separator restores the text.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        // After a trailing separator start equals the size, which find and substr both accept, so
        // the last part is empty.
        start = end + 1;
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += parts[i];
    }
    return out;
}

// Strips ASCII white space only; a full-width space stays. For a text of nothing but spaces the
// first loop meets `end`, and the result is empty.
std::string trim(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isSpace(text[start])) {
        ++start;
    }
    while (end > start && isSpace(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(start, end - start));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at every start without moving it forward, so the loop below
    // would never end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) {
            out += text.substr(start);
            return out;
        }
        out += text.substr(start, found - start);
        out += to;
        // Continues after the match in the source, so inserted text is not searched again:
        // replacing "aa" with "a" in "aaa" gives "aa".
        start = found + from.size();
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr shortens the count to the text, so a text shorter than the prefix compares unequal,
    // and an empty prefix matches.
    return text.substr(0, prefix.size()) == prefix;
}

std::string toLower(std::string_view ascii) {
    std::string out(ascii);
    for (char& c : out) {
        // Changes ASCII letters only, whatever the locale, so the bytes of multi-byte characters
        // pass through unchanged.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string hex(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // char may be signed; without this cast a byte such as E4 would be negative, and the shift
        // would index before the start of `digits`.
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

}  // namespace kit::text
