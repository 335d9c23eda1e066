/*
 * Pins down how addresses are escaped, decoded, split and trimmed. Most tests walk a table of
 * named cases, and SCOPED_TRACE adds the case to a failure message. Escaping always gives a
 * string, while decoding and parsing give an optional that is empty when the text is malformed.
 * Two kinds of escaping are kept apart: one for a single value, which escapes every reserved mark,
 * and one for a whole address, which keeps its structure.
 */
#include "kit/base/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(Url, PercentEscapeEscapesAllButUnreserved) {
    struct Case {
        std::string_view name, bytes, expected;
    };
    // Escaping works on bytes, not characters: the two Chinese characters are three UTF-8 bytes
    // each and give six escapes. The control case passes its length, since a plain literal would
    // end at the zero byte.
    const Case cases[] = {{"unreserved", "aZ09-._~", "aZ09-._~"},
                          {"reserved",
                           "!*'();:@&=+$,/?%#[]",
                           "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
                          {"space", "a b", "a%20b"},
                          {"ids", "1,2,3", "1%2C2%2C3"},
                          {"non-ASCII", "确定", "%E7%A1%AE%E5%AE%9A"},
                          {"control and zero", std::string_view("\n\0", 2), "%0A%00"},
                          {"empty", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::url::percentEscape(c.bytes), c.expected);
        // Each expected text must also decode back to the bytes it came from, so the two functions
        // stay exact inverses.
        EXPECT_EQ(kit::url::percentDecode(c.expected), std::string(c.bytes));
    }
}

TEST(Url, EscapeAddressEscapesOnlyWhatAnAddressCannotHold) {
    struct Case {
        std::string_view name, address, expected;
    };
    // A percent sign passes through unchanged, so an address that is already escaped is not
    // escaped twice: "a%20b" does not become "a%2520b".
    const Case cases[] = {
        {"plain", "http://h.example:80/a/b.png?x=1&y=2#f", "http://h.example:80/a/b.png?x=1&y=2#f"},
        {"space and non-ASCII", "http://h/卡 1.png", "http://h/%E5%8D%A1%201.png"},
        {"existing escapes kept", "http://h/a%20b.png", "http://h/a%20b.png"},
        {"illegal marks", "a\"<>[\\]^`{|}b", "a%22%3C%3E%5B%5C%5D%5E%60%7B%7C%7Db"},
        {"controls", std::string_view("a\n\x7f", 3), "a%0A%7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::url::escapeAddress(c.address), c.expected);
    }
}

TEST(Url, PercentDecodeRefusesMalformedEscapes) {
    // A plus sign stays a plus and does not become a space as in form data. Lowercase hex digits
    // are accepted.
    EXPECT_EQ(kit::url::percentDecode("a+b%2b"), "a+b+");
    // An escape needs two hex digits after the percent sign; one bad escape refuses the whole
    // text.
    for (const std::string_view text : {"%", "%2", "a%G1", "%%"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(kit::url::percentDecode(text).has_value());
    }
}

TEST(Url, ParseSplitsAnAddress) {
    struct Case {
        std::string_view name, address;
        std::string scheme, host;
        int port;
        std::string path, query, fragment;
    };
    const Case cases[] = {
        {"full",
         "HTTP://example.com:8080/api/version?a=1&b=2#top",
         "http",
         "example.com",
         8080,
         "/api/version",
         "a=1&b=2",
         "top"},
        {"host only", "https://example.com", "https", "example.com", 0, "", "", ""},
        {"query without path", "http://h?x=/y", "http", "h", 0, "", "x=/y", ""},
        {"user info", "http://user:pw@h:1/p", "http", "h", 1, "/p", "", ""},
        {"IPv6", "http://[::1]:8080/p", "http", "::1", 8080, "/p", "", ""},
        {"empty port", "http://h:/p", "http", "h", 0, "/p", "", ""},
        {"loopback", "http://127.0.0.1:5/a/b.png", "http", "127.0.0.1", 5, "/a/b.png", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = kit::url::parse(c.address);
        // The checks below dereference the optional, so the test has to end here when parsing
        // fails.
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->path, c.path);
        EXPECT_EQ(parts->query, c.query);
        EXPECT_EQ(parts->fragment, c.fragment);
    }
}

TEST(Url, ParseRefusesAddressesWithoutSchemeOrHost) {
    // Covers a missing scheme, a missing host, a scheme starting with a digit, a port that is no
    // number or is above 65535, and an unclosed bracket.
    for (const std::string_view address : {"",
                                           "example.com/path",
                                           "/a/b",
                                           "http:/x",
                                           "file:///etc/x",
                                           "http://",
                                           "http://:80/",
                                           "1http://h",
                                           "http://h:x/",
                                           "http://h:99999/",
                                           "http://[::1/"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(kit::url::parse(address).has_value());
    }
}

TEST(Url, Helpers) {
    EXPECT_TRUE(kit::url::isHttpOrHttps("http://h/"));
    EXPECT_TRUE(kit::url::isHttpOrHttps("HTTPS://h"));
    EXPECT_FALSE(kit::url::isHttpOrHttps("ftp://h/"));
    EXPECT_FALSE(kit::url::isHttpOrHttps("http:h"));
    EXPECT_EQ(kit::url::withoutQuery("http://h/a?token=x#f"), "http://h/a");
    // The cut falls at whichever of the two marks comes first; here the question mark is part of
    // the fragment.
    EXPECT_EQ(kit::url::withoutQuery("http://h/a#f?x"), "http://h/a");
    struct Case {
        std::string_view address, expected;
    };
    // The slash inside the query is not a path separator, and a trailing slash is skipped, so
    // "/a/dir/" gives "dir". Without a path the result is empty and does not fall back to the
    // host.
    const Case cases[] = {{"http://h/a/b.png?x=1/2", "b.png"},
                          {"http://h/a/dir/", "dir"},
                          {"http://h", ""},
                          {"http://h/", ""},
                          {"a/b/c.txt", "c.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(kit::url::lastPathComponent(c.address), c.expected);
    }
}

}  // namespace
