/*
 * Feeds awkward markup and bytes to the HTML source helpers and searches the text that comes back.
 * Most of the tests go through bounded, which parses a page and writes it out again with limits on
 * nesting, table spans and word length; the last goes through decode and declaredCharset, which
 * settle the character set. Checks look for fragments, or count tags, and do not compare whole
 * pages, so the writer may add elements around them. Where a limit is a constant of the class, the
 * expected value is worked out from it.
 */
#include "kit/web/HtmlSource.h"

#include "kit/base/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string repeated(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// Counts matches that do not overlap, as the search goes on behind each match. The part must not
// be empty: it would match at the same place again and the loop would never end.
int occurrences(const std::string& text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The deepest nesting of elements in markup the writer produced (every tag it opens it closes).
int deepestNesting(const std::string& markup) {
    // Each '<' can be taken for a tag here because the writer turns one in text into &lt;.
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = markup.find('<'); at != std::string::npos;
         at = markup.find('<', at + 1)) {
        if (markup.compare(at, 2, "</") == 0) {
            --depth;
            continue;
        }
        const std::size_t end = markup.find_first_of(" >", at);
        const std::string name = markup.substr(at + 1, end - at - 1);
        // These elements have no closing tag, so counting them would raise the depth for good: a
        // div holding a br and then a p would come out as 3 deep and not 2.
        if (name == "br" || name == "wbr" || name == "img" || name == "meta" || name == "hr") {
            continue;
        }
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

TEST(HtmlSource, TableSpansAreReadWithinRange) {
    // Spans end up between 1 and 100. Negative numbers, zero and words become 1, and larger values
    // become 100, even one with too many digits for an integer type.
    const struct {
        std::string_view name, cell, expected;
    } cases[] = {
        {"far negative", "<td colspan=-100000000>", "colspan=\"1\""},
        {"minus one", "<td colspan=-1>", "colspan=\"1\""},
        {"zero", "<td rowspan=0>", "rowspan=\"1\""},
        {"not a number", "<td colspan=wide>", "colspan=\"1\""},
        {"past any integer", "<td rowspan=99999999999999999999>", "rowspan=\"100\""},
        {"huge", "<td colspan=1000000 rowspan=99999999>", "colspan=\"100\" rowspan=\"100\""},
        {"ordinary", "<th colspan='3'>", "colspan=\"3\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell under test opens a second row below two ordinary cells, and its row and cells
        // are left unclosed, so the parser has to supply the ends itself.
        const std::string markup = kit::HtmlSource::bounded("<table><tr><td>a<td>b<tr>" +
                                                            std::string(c.cell) + "n</table>");
        EXPECT_NE(markup.find(c.expected), std::string::npos) << markup;
    }
}

TEST(HtmlSource, DeepNestingIsFlattenedKeepingTheText) {
    // Some cases close their tags and some do not; in the latter the parser keeps them all open to
    // the end, which nests just as deep. The word at the bottom has to survive in each.
    const struct {
        std::string_view name;
        std::string html;
    } cases[] = {{"divs", repeated("<div>", 10000) + "deep" + repeated("</div>", 10000)},
                 {"unclosed indented divs", repeated("<div>\n  ", 10000) + "deep"},
                 {"spans", repeated("<span>", 10000) + "deep" + repeated("</span>", 10000)},
                 {"unclosed list items", repeated("<ul><li>", 5000) + "deep"},
                 {"tables", repeated("<table><tr><td>", 2000) + "deep"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = kit::HtmlSource::bounded(c.html);
        EXPECT_LE(deepestNesting(markup), kit::HtmlSource::kMaxDepth);
        EXPECT_NE(markup.find("deep"), std::string::npos);
    }
    const std::string tables = kit::HtmlSource::bounded(repeated("<table><tr><td>", 2000) + "deep");
    // Tables have a lower limit of their own kind: of the 2000 opened, exactly the permitted
    // number is written, not merely some number below it.
    EXPECT_EQ(occurrences(tables, "<table"), kit::HtmlSource::kMaxTableNesting);
}

TEST(HtmlSource, HiddenContentTooDeepIsDroppedNotShown) {
    // Flattening keeps text whose elements are dropped, and for a script or style that would print
    // its source as words on the page. Their content must go with them, while the plain text after
    // them stays.
    const std::string markup = kit::HtmlSource::bounded(
        repeated("<div>", 500) + "<script>var secret = 1;</script><style>p{}</style>shown");
    EXPECT_EQ(markup.find("secret"), std::string::npos);
    EXPECT_EQ(markup.find("p{}"), std::string::npos);
    EXPECT_NE(markup.find("shown"), std::string::npos);
}

TEST(HtmlSource, TableBorderIsKeptOnlyWhenItDrawsAFrame) {
    const struct {
        std::string_view name, table;
        bool kept;
    } cases[] = {{"zero", "<table border=\"0\">", false},
                 {"negative", "<table border=-2>", false},
                 {"one", "<table border=1>", true},
                 {"empty", "<table border>", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup =
            kit::HtmlSource::bounded(std::string(c.table) + "<tr><td>x</td></tr></table>");
        // The attribute without a value must be written with an equals sign too, since the search
        // is for border= and that case counts as kept.
        EXPECT_EQ(markup.find("border=") != std::string::npos, c.kept) << markup;
    }
}

TEST(HtmlSource, WritesTextAttributesAndStylesBackAsTheyParse) {
    const std::string markup = kit::HtmlSource::bounded(
        "<!-- note --><style>a > b { color: red }</style>"
        "<p title='say \"hi\" &amp; go'>1 &lt; 2 &amp; 3</p><x-card data-id=7>c</x-card>");
    EXPECT_EQ(markup.find("note"), std::string::npos);
    // The content of a style element is raw text in HTML, where &gt; would not be read back as a
    // sign, so the > has to be written unescaped here, unlike in the paragraph.
    EXPECT_NE(markup.find("a > b { color: red }"), std::string::npos);
    // The value came in single quotes and goes out in double ones, so the quotes inside it must be
    // written as &quot; or they would end the attribute early.
    EXPECT_NE(markup.find("title=\"say &quot;hi&quot; &amp; go\""), std::string::npos);
    EXPECT_NE(markup.find("1 &lt; 2 &amp; 3"), std::string::npos);
    EXPECT_NE(markup.find("<x-card data-id=\"7\">c</x-card>"), std::string::npos);
}

TEST(HtmlSource, LongWordsGetBreakOpportunities) {
    const std::string word(100, 'a');
    const std::string markup = kit::HtmlSource::bounded("<p>" + word + " short</p>");
    // Breaks go between pieces and not after the last, hence the minus one. Were the limit 25, 100
    // letters would make four pieces and 99 / 25 = 3 breaks, where 100 / 25 would count one too
    // many.
    EXPECT_EQ(occurrences(markup, "<wbr>"),
              static_cast<int>((word.size() - 1) / kit::HtmlSource::kMaxWordLength));
    EXPECT_NE(markup.find(" short"), std::string::npos);
    // Letters, not bytes: a Chinese run breaks after as many characters.
    const std::string chinese = repeated("确", 30);
    const std::string wide = kit::HtmlSource::bounded("<p>" + chinese + "</p>");
    // Counted in bytes, these 30 characters would be 90 and break more often. A single break also
    // ties the test to a limit from 15 to 29, as 29 divided by it must give 1.
    EXPECT_EQ(occurrences(wide, "<wbr>"), 1);
    EXPECT_NE(
        wide.find(repeated("确", static_cast<int>(kit::HtmlSource::kMaxWordLength)) + "<wbr>"),
        std::string::npos);
}

TEST(HtmlSource, DecodesTheCharsetTheReplyOrThePageDeclares) {
    const std::string chinese = "确定";
    // If the encoding fails, the bytes are empty and the cases that expect the Chinese text fail
    // in their own check.
    const std::string gbk = kit::text::encodeGb18030(chinese).value_or("");
    const struct {
        std::string_view name;
        // The reply's header goes before the page's own meta tag. A page labelled iso-8859-1 has
        // bytes 0x93 and 0x94 read as curly quotes, as in windows-1252. A UTF-16 label that could
        // be read as ASCII cannot be true, so such a page is read as UTF-8, like one with an
        // unknown charset or none.
        std::string bytes, contentType, expected;
    } cases[] = {
        {"meta charset", "<meta charset=gbk><p>" + gbk, "text/html", "<p>" + chinese},
        {"meta http-equiv",
         "<meta http-equiv='Content-Type' content='text/html; charset=GB2312'><p>" + gbk,
         "",
         "<p>" + chinese},
        {"header wins",
         "<meta charset=utf-8><p>" + gbk,
         "text/html; charset=GB18030",
         "<p>" + chinese},
        {"latin-1 by iconv", "<meta charset=\"iso-8859-1\"><p>caf\xE9", "", "<p>café"},
        {"latin-1 label, Windows letters", "<meta charset=iso-8859-1><p>\x93q\x94", "", "<p>“q”"},
        {"UTF-16 label on ASCII bytes", "<meta charset=utf-16><p>" + chinese, "", "<p>" + chinese},
        {"undeclared stays UTF-8", "<p>" + chinese, "text/html", "<p>" + chinese},
        {"unknown charset", "<meta charset=klingon><p>" + chinese, "", "<p>" + chinese},
        {"not a charset option", "<meta charset=\"gbk//IGNORE\"><p>x", "", "<p>x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = kit::HtmlSource::decode(c.bytes, c.contentType);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
    // The tag is found whatever its case, and the name comes back in lower case, so callers can
    // compare it directly.
    EXPECT_EQ(kit::HtmlSource::declaredCharset("<html><head><META CHARSET='GBK'>"), "gbk");
    // The search covers just the beginning of a page: a declaration behind 2000 blanks is not
    // found, and the result is then empty.
    EXPECT_EQ(kit::HtmlSource::declaredCharset(std::string(2000, ' ') + "<meta charset=gbk>"), "");
}

}  // namespace
