/*
 * Covers the text helpers: checking and converting encodings, counting and editing by character,
 * escaping markup, and splitting or replacing substrings. Decoders return an empty optional for
 * malformed bytes, whereas the counting functions accept them and count each bad byte as one.
 * Positions and lengths are in code points or UTF-16 units rather than bytes, so many cases mix
 * ASCII, three-byte Chinese characters and a four-byte emoji, for which these units differ.
 */
#include "kit/base/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Text, Utf8ValidityRefusesMalformedSequences) {
    struct Case {
        std::string_view name, bytes;
        bool valid;
    };
    // The refused cases each break a different UTF-8 rule. C0 AF spells a slash in two bytes where
    // one suffices, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one
    // past the last code point. E7 A1 lacks the third byte of its character.
    const Case cases[] = {{"empty", "", true},
                          {"ASCII", "abc", true},
                          {"Chinese", "确定", true},
                          {"four bytes", "\xF0\x9F\x98\x80", true},
                          {"lone continuation", "\x80", false},
                          {"truncated", "\xE7\xA1", false},
                          {"overlong slash", "\xC0\xAF", false},
                          {"surrogate", "\xED\xA0\x80", false},
                          {"past U+10FFFF", "\xF4\x90\x80\x80", false},
                          {"invalid byte", "a\xFF", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three functions judge the same bytes and must agree, so text that passes the validity
        // check can also be decoded.
        EXPECT_EQ(kit::text::isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(kit::text::decodeUtf8(c.bytes).has_value(), c.valid);
        EXPECT_EQ(kit::text::codePoints(c.bytes).has_value(), c.valid);
    }
}

TEST(Text, DecodeCharsetReadsWhatIconvKnowsAndNothingElse) {
    EXPECT_EQ(kit::text::decodeCharset("caf\xE9", "ISO-8859-1"), "café");
    EXPECT_EQ(kit::text::decodeCharset("\xC8\xB7\xB6\xA8", "gbk"), "确定");
    EXPECT_FALSE(kit::text::decodeCharset("abc", "no-such-charset").has_value());
    EXPECT_FALSE(kit::text::decodeCharset("abc", "").has_value());
    // An outside label never brings iconv's own options along.
    EXPECT_FALSE(kit::text::decodeCharset("caf\xE9\xFF", "ASCII//IGNORE").has_value());
}

TEST(Text, Gb18030DecodesAndRefusesBadSequences) {
    EXPECT_EQ(kit::text::decodeGb18030("\xC8\xB7\xB6\xA8"), "确定");
    // The emoji needs a four-byte GB18030 sequence, which the older two-byte GBK form doesn't
    // have.
    EXPECT_EQ(kit::text::decodeGb18030("ok \x94\x39\xFC\x36"), "ok 😀");
    EXPECT_EQ(kit::text::decodeGb18030(""), "");
    EXPECT_FALSE(kit::text::decodeGb18030("\xC8\xB7\xFF").has_value()) << "invalid";
    // The input ends on B6, the first half of a two-byte character. An unfinished tail must fail
    // the whole conversion instead of being dropped silently.
    EXPECT_FALSE(kit::text::decodeGb18030("\xC8\xB7\xB6").has_value()) << "truncated";
    // Longer than one conversion buffer, so the E2BIG path runs.
    std::string many;
    std::string expected;
    // 10000 input bytes become 15000 output bytes, since each character grows from two bytes to
    // three. The comparison shows that nothing is lost or doubled where one buffer ends and the
    // next begins.
    for (int i = 0; i < 5000; ++i) {
        many += "\xC8\xB7";
        expected += "确";
    }
    EXPECT_EQ(kit::text::decodeGb18030(many), expected);
}

TEST(Text, Gb18030EncodesValidUtf8Only) {
    EXPECT_EQ(kit::text::encodeGb18030("确定"), "\xC8\xB7\xB6\xA8");
    EXPECT_FALSE(kit::text::encodeGb18030("\xE7\xA1").has_value());
}

TEST(Text, CodePointsRoundTripAndCountInvalidBytesOneEach) {
    const std::u32string points = {U'a', U'确', U'😀'};
    EXPECT_EQ(kit::text::fromCodePoints(points), "a确😀");
    EXPECT_EQ(kit::text::codePoints("a确😀"), points);
    // A surrogate and a value past U+10FFFF have no UTF-8 form; each is replaced by U+FFFD, so the
    // output stays valid.
    EXPECT_EQ(kit::text::fromCodePoints(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
    EXPECT_EQ(kit::text::length("a确😀"), 3u);
    // Counts a, FF, FE and b. The literal is split so that b isn't read as part of the hex escape.
    EXPECT_EQ(kit::text::length("a\xFF\xFE"
                                "b"),
              4u);
    // A cut-off character counts once per leftover byte, not once as a whole.
    EXPECT_EQ(kit::text::length("\xE7\xA1"), 2u);
}

// Code points up to U+FFFF take one unit and those above take two, so "a确😀" is 1 + 1 + 2 = 4
// units, though it has 3 code points and 8 bytes.
TEST(Text, Utf16LengthCountsUnitsNotBytesOrCodePoints) {
    const struct {
        std::string_view name, text;
        std::size_t expected;
    } cases[] = {{"empty", "", 0},
                 {"ASCII", "ab", 2},
                 {"one CJK character of three bytes", "斩", 1},
                 {"two CJK characters", "裂空", 2},
                 {"past U+FFFF: a surrogate pair", "😀", 2},
                 {"mixed", "a确😀", 4},
                 {"invalid bytes one each", "\xE7\xA1", 2},
                 {"a byte that starts nothing", "\xFF", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::text::utf16Length(c.text), c.expected);
    }
}

TEST(Text, AppendHtmlEscapedWritesReferencesForMarkup) {
    const struct {
        std::string_view text;
        bool quotes;
        // The ampersand must not be escaped after the brackets in a separate pass, or the fresh
        // &lt; would turn into &amp;lt;. Quotes are changed only when the flag asks for it.
        std::string_view expected;
    } cases[] = {{"a<b>&c", false, "a&lt;b&gt;&amp;c"},
                 {"say \"hi\"", false, "say \"hi\""},
                 {"say \"hi\"", true, "say &quot;hi&quot;"},
                 {"卡牌", true, "卡牌"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting with "x" shows that the function appends and leaves earlier output alone.
        std::string out = "x";
        kit::text::appendHtmlEscaped(out, c.text, c.quotes);
        EXPECT_EQ(out, "x" + std::string(c.expected));
    }
}

TEST(Text, ReplaceCodePointsClampsToTheTextAndPlacesTheCaret) {
    struct Case {
        std::string_view name, text;
        std::size_t index, count;
        std::string_view replacement, expected;
        std::size_t caret;
    };
    // The caret lands behind the inserted text: the clamped index plus the replacement's length in
    // code points. For "ab" with index 9 that is 2 + 1 = 3. In the last case index + count would
    // wrap around to 1, so the count has to be limited by what remains after the index, not by
    // comparing the sum.
    const Case cases[] = {
        {"insert in the middle", "确定", 1, 0, "x", "确x定", 2},
        {"replace a CJK character", "确定取消", 1, 2, "ab", "确ab消", 3},
        {"count past the end", "abc", 1, 99, "", "a", 1},
        {"index past the end appends", "ab", 9, 1, "确", "ab确", 3},
        {"huge count does not wrap", "abc", 2, static_cast<std::size_t>(-1), "z", "abz", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(c.text);
        EXPECT_EQ(kit::text::replaceCodePoints(text, c.index, c.count, c.replacement), c.caret);
        EXPECT_EQ(text, c.expected);
    }
}

// There is always one part more than there are separators: ",a,," has three commas and gives four
// parts, and an empty text gives one empty part. Because nothing is dropped, join restores the
// original text exactly.
TEST(Text, SplitKeepsEmptyParts) {
    struct Case {
        std::string_view name, text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{"ids", "1,2,3", {"1", "2", "3"}},
                          {"empty", "", {""}},
                          {"no separator", "abc", {"abc"}},
                          {"empty parts", ",a,,", {"", "a", "", ""}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::text::split(c.text, ','), c.expected);
        EXPECT_EQ(kit::text::join(c.expected, ","), c.text);
    }
}

TEST(Text, SmallHelpers) {
    EXPECT_EQ(kit::text::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(kit::text::trim("   "), "");
    EXPECT_EQ(kit::text::replaceAll("a+b+c", "+", "%2b"), "a%2bb%2bc");
    // Matches are taken from the left without overlap: the first two letters become b and the
    // single a left over stays.
    EXPECT_EQ(kit::text::replaceAll("aaa", "aa", "b"), "ba");
    // An empty pattern would match at every position without moving forward, so the text is
    // returned unchanged.
    EXPECT_EQ(kit::text::replaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(kit::text::startsWith("http://x", "http"));
    EXPECT_FALSE(kit::text::startsWith("ht", "http"));
    // Only the ASCII letters change; the bytes of the Chinese character must pass through
    // untouched.
    EXPECT_EQ(kit::text::toLower("HTTP确Ab"), "http确ab");
    // The explicit length keeps the leading NUL byte, which must appear as 00 with both digits.
    EXPECT_EQ(kit::text::hex(std::string_view("\x00\xAB\x7F", 3), true), "00AB7F");
    EXPECT_EQ(kit::text::hex(std::string_view("\x00\xAB\x7F", 3), false), "00ab7f");
}

}  // namespace
