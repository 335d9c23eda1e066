/*
 * Escapes, unescapes and splits addresses, leaving percent escapes in the split parts exactly as
 * written. parse does the splitting: it checks the scheme, then cuts fragment, query and path off
 * the remaining text, so that only the authority is left to give host and port. isHttpOrHttps and
 * lastPathComponent build on its result, while withoutQuery works on the raw text and so also
 * serves addresses that parse turns down. No state is kept between calls; percentDecode and parse
 * report malformed input as an empty optional.
 */
#include "kit/base/Url.h"

#include "kit/base/Text.h"

namespace kit::url {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Gives -1 for anything but a hex digit, which percentDecode must test before it combines two
// digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool isSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first) {
        return letter;
    }
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::string percentEscape(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Goes through unsigned char because plain char may be signed: a byte such as 0xE4 would
        // then give a negative table index instead of "%E4".
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out;
}

std::string escapeAddress(std::string_view address) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    static constexpr std::string_view kIllegal = "\"<>[\\]^`{|}";
    std::string out;
    out.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || kIllegal.find(c) != std::string_view::npos) {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" fails here, while "%41" just fits and gives 4 * 16 + 1 =
        // 65, "A".
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<Parts> parse(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(address[i], i == 0)) {
            return std::nullopt;
        }
    }
    Parts parts;
    parts.scheme = text::toLower(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    // Turns down "mailto:x", and also "host:80/x", where the text before the colon passes as a
    // scheme.
    if (!text::startsWith(rest, "//")) {
        return std::nullopt;
    }
    rest.remove_prefix(2);

    // The fragment is cut first because a "?" after "#" belongs to it: "//h/a#b?c" has no query.
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        parts.path = std::string(rest.substr(slash));
    }

    // Drops user name and password before the port is looked for, since "u:p@host" has a colon of
    // its own.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    // An IPv6 host has colons inside its brackets, so a port is looked for only after "]":
    // "[::1]:80" gives host "::1" and port 80.
    if (text::startsWith(authority, "[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        parts.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                return std::nullopt;
            }
            portText = after.substr(1);
        }
    } else {
        const std::size_t portColon = authority.find(':');
        parts.host = std::string(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) {
            portText = authority.substr(portColon + 1);
        }
    }
    if (parts.host.empty()) {
        return std::nullopt;
    }
    // An empty port ("host:") names none.
    for (const char c : portText) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Testing the limit after each digit keeps the number at 655359 or less, so a long run of
        // digits can't overflow the int.
        parts.port = parts.port * 10 + (c - '0');
        if (parts.port > 65535) {
            return std::nullopt;
        }
    }
    return parts;
}

bool isHttpOrHttps(std::string_view address) {
    const auto parts = parse(address);
    return parts && (parts->scheme == "http" || parts->scheme == "https");
}

std::string withoutQuery(std::string_view address) {
    return std::string(address.substr(0, address.find_first_of("?#")));
}

std::string lastPathComponent(std::string_view address) {
    const auto parts = parse(address);
    std::string path = parts ? parts->path : withoutQuery(address);
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    // When no "/" is left, rfind gives npos and adding 1 wraps to 0, which keeps the whole text.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace kit::url
