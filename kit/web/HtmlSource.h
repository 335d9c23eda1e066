#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// What the web view hands litehtml: a page's bytes decoded to UTF-8 and its tree rewritten so
// that layout costs stay bounded whatever the page (litehtml's parsing and table layout grow
// much faster than the page with nesting, and it trusts cell spans). Any thread.
class HtmlSource {
public:
    // Elements nested deeper than this lose their tags; their text stays, in one flow.
    static constexpr int kMaxDepth = 128;
    // Tables inside this many tables show their cells' contents as text runs.
    static constexpr int kMaxTableNesting = 6;
    // colspan and rowspan above this are read as this; zero, negative or unreadable as 1.
    static constexpr int kMaxSpan = 100;
    // Longer runs of letters without a space get break opportunities every so many letters.
    static constexpr std::size_t kMaxWordLength = 20;
    // Pages larger than this are not shown.
    static constexpr std::size_t kMaxPageBytes = 10u << 20;

    // The page's text as UTF-8: in the charset the reply's Content-Type names, else the one its
    // <meta> declares near the top, else UTF-8. GBK and GB2312 read as GB 18030, their
    // superset. A charset iconv does not know, or bytes invalid in it, are read as UTF-8.
    [[nodiscard]] static std::string decode(std::string_view bytes, std::string_view contentType);
    // The charset a page declares in a <meta> within its first 1024 bytes, lower-case; "" for
    // none.
    [[nodiscard]] static std::string declaredCharset(std::string_view bytes);

    // The page parsed as a browser would (gumbo) and written out again within the bounds above:
    // no comments, table spans in range, `border` on tables kept only when it draws a frame.
    [[nodiscard]] static std::string bounded(std::string_view utf8Html);
};

}  // namespace kit
