/*
 * Turns a page's bytes into UTF-8 and rewrites its markup so that nesting, tables within tables,
 * cell spans and unbroken words stay within fixed limits. decode picks the charset, from the
 * content type first and the page's own meta tag second. bounded parses the text with gumbo and
 * lets Writer walk the tree on its own stack of frames, sending each node through visit. There,
 * element keeps, renames or drops a tag and raises the counters for what is open; close writes the
 * end tag and lowers them again.
 */
#include "kit/web/HtmlSource.h"

#include "kit/base/Text.h"

#include <gumbo.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace kit {

namespace {

// A charset declared beyond this many bytes is not seen, which keeps the scan short however long
// the page is.
constexpr std::size_t kCharsetScanBytes = 1024;

char lowered(char c) {
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte characters pass
    // through intact.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowered);
    return result;
}

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value after "charset=" at `at` (quotes and spaces around it dropped), lower-case.
std::string charsetValueAt(std::string_view text, std::size_t at) {
    // Opening quotes and spaces are skipped, then the value runs to the next delimiter: from
    // "GBK"; the result is gbk.
    while (at < text.size() && (isHtmlSpace(text[at]) || text[at] == '"' || text[at] == '\'')) {
        ++at;
    }
    std::size_t end = at;
    while (end < text.size() && !isHtmlSpace(text[end]) && text[end] != '"' && text[end] != '\'' &&
           text[end] != ';' && text[end] != '>' && text[end] != '/') {
        ++end;
    }
    return lowercase(text.substr(at, end - at));
}

std::string charsetOfContentType(std::string_view contentType) {
    const std::string lower = lowercase(contentType);
    const std::size_t found = lower.find("charset=");
    return found == std::string::npos ? std::string() : charsetValueAt(lower, found + 8);
}

bool isGbFamily(const std::string& charset) {
    return charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "x-gbk" ||
           charset == "cp936" || charset == "euc-cn" || charset == "gb_2312-80";
}

bool isUtf8(const std::string& charset) {
    return charset.empty() || charset == "utf-8" || charset == "utf8" ||
           charset == "unicode-1-1-utf-8";
}

bool oneOf(GumboTag tag, std::initializer_list<GumboTag> tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool isVoid(GumboTag tag) {
    return oneOf(tag,
                 {GUMBO_TAG_AREA,
                  GUMBO_TAG_BASE,
                  GUMBO_TAG_BR,
                  GUMBO_TAG_COL,
                  GUMBO_TAG_EMBED,
                  GUMBO_TAG_HR,
                  GUMBO_TAG_IMG,
                  GUMBO_TAG_INPUT,
                  GUMBO_TAG_KEYGEN,
                  GUMBO_TAG_LINK,
                  GUMBO_TAG_META,
                  GUMBO_TAG_PARAM,
                  GUMBO_TAG_SOURCE,
                  GUMBO_TAG_TRACK,
                  GUMBO_TAG_WBR});
}

// Text the parser takes as it is, entities and all: written back unescaped.
bool isRawText(GumboTag tag) {
    // A style holding a > b must come back as it is: escaped to a &gt; b, it would be read with
    // the entity left in, and the rule would no longer match.
    return oneOf(tag,
                 {GUMBO_TAG_SCRIPT,
                  GUMBO_TAG_STYLE,
                  GUMBO_TAG_XMP,
                  GUMBO_TAG_IFRAME,
                  GUMBO_TAG_NOEMBED,
                  GUMBO_TAG_NOFRAMES,
                  GUMBO_TAG_NOSCRIPT});
}

// Never shown: when too deep to keep its tag, dropped with what it holds.
bool isHidden(GumboTag tag) {
    return isRawText(tag) || oneOf(tag, {GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE, GUMBO_TAG_HEAD});
}

bool isTablePart(GumboTag tag) {
    return oneOf(tag,
                 {GUMBO_TAG_TBODY,
                  GUMBO_TAG_THEAD,
                  GUMBO_TAG_TFOOT,
                  GUMBO_TAG_TR,
                  GUMBO_TAG_TD,
                  GUMBO_TAG_TH,
                  GUMBO_TAG_CAPTION,
                  GUMBO_TAG_COLGROUP,
                  GUMBO_TAG_COL});
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

// The element's tag name as written back; "" when it has none worth keeping.
std::string tagName(const GumboElement& element) {
    // Tags gumbo knows have a fixed name; for others the name is recovered from the source text,
    // so <My-Tag x=1> gives my-tag. Elements the parser added itself have no source text. An empty
    // result makes element leave out the tag but keep what it holds.
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return gumbo_normalized_tagname(element.tag);
    }
    GumboStringPiece piece = element.original_tag;
    if (piece.data == nullptr || piece.length == 0) {
        return {};
    }
    gumbo_tag_from_original_text(&piece);
    std::string name;
    for (std::size_t i = 0; i < piece.length; ++i) {
        const char c = lowered(piece.data[i]);
        if (isHtmlSpace(c) || c == '/' || c == '>') {
            break;
        }
        if (!isNameCharacter(c)) {
            return {};
        }
        name += c;
    }
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) {
        return {};
    }
    return name;
}

bool isAttributeName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    // The name is written back unescaped, so characters that could end it are refused. The cast
    // matters where char is signed: UTF-8 bytes from 0x80 up would be negative and fail the
    // comparison.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return !isHtmlSpace(c) && c != '"' && c != '\'' && c != '<' && c != '>' && c != '/' &&
               c != '=' && static_cast<unsigned char>(c) >= 0x20;
    });
}

std::optional<long long> leadingInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isHtmlSpace(text[at])) {
        ++at;
    }
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    long long value = 0;
    // from_chars takes neither leading spaces nor a plus sign, hence the skipping above. It stops
    // at the first non-digit: "12px" gives 12, and "abc" gives nothing.
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (end == begin) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        return begin[0] == '-' ? -1 : 1LL << 40;
    }
    return value;
}

// Escaped text with a break opportunity in every run of more than kMaxWordLength letters, which
// would otherwise be measured and laid out as one unbreakable box.
void appendText(std::string& out, std::string_view text, bool breakLongWords) {
    if (!breakLongWords) {
        text::appendHtmlEscaped(out, text, false);
        return;
    }
    std::size_t runStart = 0;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isHtmlSpace(c)) {
            letters = 0;
            continue;
        }
        // Counts code points: continuation bytes belong to the letter before.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue;
        }
        // The break goes in only when one more letter would exceed the limit, so a word of exactly
        // that length stays whole. With a limit of 3, "abcdefg" becomes abc<wbr>def<wbr>g. Since i
        // is at the first byte of a letter here, no character is split, and escaping each slice
        // after the cut keeps entities whole too.
        if (letters == HtmlSource::kMaxWordLength) {
            text::appendHtmlEscaped(out, text.substr(runStart, i - runStart), false);
            out += "<wbr>";
            runStart = i;
            letters = 0;
        }
        ++letters;
    }
    text::appendHtmlEscaped(out, text.substr(runStart), false);
}

// Writes the tree back as markup, without recursion: a hostile page nests as deep as it likes.
class Writer {
public:
    std::string write(const GumboNode* root) {
        // The document's own frame has no tag and no counters set, so closing it writes nothing.
        m_frames.push_back({root, 0, {}, false, false, false});
        while (!m_frames.empty()) {
            Frame& frame = m_frames.back();
            const GumboVector* children = childrenOf(frame.node);
            if (children == nullptr || frame.next >= children->length) {
                close(frame);
                m_frames.pop_back();
                continue;
            }
            // The index moves on before visit, which may push a frame and so reallocate m_frames;
            // the frame reference must not be used after that call.
            const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
            visit(child);
        }
        return std::move(m_out);
    }

private:
    struct Frame {
        const GumboNode* node;
        unsigned next;
        // The tag written for this element ("" when it was flattened).
        std::string tag;
        bool rawText;
        // Counts toward the open tables, or the nesting was too deep and this table is flattened.
        bool table;
        bool flattenedTable;
    };

    static const GumboVector* childrenOf(const GumboNode* node) {
        switch (node->type) {
            case GUMBO_NODE_DOCUMENT:
                return &node->v.document.children;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                return &node->v.element.children;
            default:
                return nullptr;
        }
    }

    void close(const Frame& frame) {
        // Undoes exactly what element did for this frame. A tag is stored only when a start tag
        // was written and m_depth raised, so an element that lost its tag closes silently.
        if (!frame.tag.empty()) {
            m_out += "</";
            m_out += frame.tag;
            m_out += '>';
            --m_depth;
        }
        if (frame.table) {
            --m_openTables;
        }
        if (frame.flattenedTable) {
            --m_flattenedTables;
        }
    }

    [[nodiscard]] bool inRawText() const { return !m_frames.empty() && m_frames.back().rawText; }

    [[nodiscard]] bool breaksWords() const {
        if (m_frames.empty() || m_frames.back().node->type == GUMBO_NODE_DOCUMENT) {
            return true;
        }
        // Title and textarea hold only text, so a <wbr> written inside them would show up as
        // literal characters.
        const GumboTag tag = m_frames.back().node->v.element.tag;
        return tag != GUMBO_TAG_TITLE && tag != GUMBO_TAG_TEXTAREA;
    }

    void visit(const GumboNode* node) {
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA: {
                const char* text = node->v.text.text;
                const std::string_view view(text != nullptr ? text : "");
                if (inRawText()) {
                    m_out += view;
                } else {
                    appendText(m_out, view, breaksWords());
                }
                return;
            }
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                element(node);
                return;
            case GUMBO_NODE_COMMENT:
            case GUMBO_NODE_DOCUMENT:
                return;
        }
    }

    void element(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        GumboTag tag = element.tag;
        std::string name = tagName(element);
        // m_depth counts the written tags still open. Void elements hold nothing and never add to
        // it, so an image or line break is still written at the limit.
        const bool tooDeep = m_depth >= HtmlSource::kMaxDepth && !isVoid(tag);
        // Dropping only the tag would spill a script's or stylesheet's source into the page as
        // readable text.
        if (tooDeep && isHidden(tag)) {
            return;
        }
        bool flattenedTable = false;
        // With a limit of 3, three nested tables are kept and the fourth is flattened. Tables
        // inside a flattened one are flattened as well.
        if (tag == GUMBO_TAG_TABLE &&
            (m_flattenedTables > 0 || m_openTables >= HtmlSource::kMaxTableNesting)) {
            flattenedTable = true;
        }
        // Losing the tag does not lose the content: the frame is still pushed below, and the
        // children are written into the nearest kept ancestor.
        bool keepTag = !name.empty() && !tooDeep && !flattenedTable;
        if (keepTag && m_flattenedTables > 0 && isTablePart(tag)) {
            // The rows of a flattened table read as lines, its cells as runs of text.
            if (tag == GUMBO_TAG_TR) {
                name = "div";
                tag = GUMBO_TAG_DIV;
            } else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
                // The space keeps neighbouring cells apart: cells a and b read as "a b", not "ab".
                // The tag changes along with the name so that the later checks judge the element
                // as written.
                name = "span";
                tag = GUMBO_TAG_SPAN;
                m_out += ' ';
            } else {
                keepTag = false;
            }
        }
        if (tag == GUMBO_TAG_PLAINTEXT) {
            // Its end could not be written back: everything after it would become text.
            name = "pre";
        }
        Frame frame{node, 0, {}, false, false, flattenedTable};
        if (keepTag) {
            m_out += '<';
            m_out += name;
            attributes(tag, element.attributes);
            m_out += '>';
            if (isVoid(tag)) {
                return;
            }
            ++m_depth;
            frame.tag = name;
            frame.rawText = isRawText(tag);
            if (tag == GUMBO_TAG_TABLE) {
                frame.table = true;
                ++m_openTables;
            }
        } else if (isVoid(tag)) {
            return;
        }
        // Counted although no tag is written: its rows and cells, visited later, depend on this to
        // be renamed.
        if (flattenedTable) {
            ++m_flattenedTables;
        }
        m_frames.push_back(std::move(frame));
    }

    void attributes(GumboTag tag, const GumboVector& list) {
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
            const std::string_view name(attribute->name != nullptr ? attribute->name : "");
            std::string value(attribute->value != nullptr ? attribute->value : "");
            if (!isAttributeName(name)) {
                continue;
            }
            if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) &&
                (name == "colspan" || name == "rowspan")) {
                // A missing or unreadable number counts as 1, and the clamp bounds the rest: "0"
                // becomes 1, "3x" becomes 3, and a huge value becomes kMaxSpan.
                const long long span = leadingInteger(value).value_or(1);
                value = std::to_string(std::clamp<long long>(span, 1, HtmlSource::kMaxSpan));
            }
            // A border of 0 still matches table[border] in the default stylesheet.
            if (tag == GUMBO_TAG_TABLE && name == "border") {
                // "0" and "0px" drop the attribute, while a bare border has no number to read and
                // is kept.
                const auto width = leadingInteger(value);
                if (width && *width <= 0) {
                    continue;
                }
            }
            m_out += ' ';
            m_out += name;
            m_out += "=\"";
            text::appendHtmlEscaped(m_out, value, true);
            m_out += '"';
        }
    }

    std::vector<Frame> m_frames;
    std::string m_out;
    int m_depth = 0;
    int m_openTables = 0;
    int m_flattenedTables = 0;
};

}  // namespace

std::string HtmlSource::declaredCharset(std::string_view bytes) {
    const std::string head = lowercase(bytes.substr(0, std::min(bytes.size(), kCharsetScanBytes)));
    std::size_t at = 0;
    while ((at = head.find("<meta", at)) != std::string::npos) {
        const std::size_t end = std::min(head.find('>', at), head.size());
        const std::string_view tag = std::string_view(head).substr(at, end - at);
        // Searching for the bare word finds both forms: <meta charset="gbk"> and a content
        // attribute holding text/html; charset=gbk. The 7 is the length of "charset"; spaces may
        // stand before the equals sign. A tag without a usable value is passed over for the next
        // one.
        const std::size_t charset = tag.find("charset");
        if (charset != std::string_view::npos) {
            std::size_t value = charset + 7;
            while (value < tag.size() && isHtmlSpace(tag[value])) {
                ++value;
            }
            if (value < tag.size() && tag[value] == '=') {
                std::string found = charsetValueAt(tag, value + 1);
                if (!found.empty()) {
                    return found;
                }
            }
        }
        at = end;
    }
    return {};
}

std::string HtmlSource::decode(std::string_view bytes, std::string_view contentType) {
    std::string charset = charsetOfContentType(contentType);
    if (charset.empty()) {
        charset = declaredCharset(bytes);
    }
    // As browsers do: a UTF-16 label found in ASCII bytes cannot be right, and Latin-1 labels
    // mean the Windows code page, whose extra letters pages use under that name.
    if (isUtf8(charset) || charset.rfind("utf-16", 0) == 0) {
        return std::string(bytes);
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" ||
        charset == "ascii") {
        charset = "windows-1252";
    }
    const auto text =
        isGbFamily(charset) ? text::decodeGb18030(bytes) : text::decodeCharset(bytes, charset);
    // When the decoder gives no text, the bytes go on unchanged rather than leaving the page
    // empty.
    return text ? *text : std::string(bytes);
}

std::string HtmlSource::bounded(std::string_view utf8Html) {
    GumboOptions options = kGumboDefaultOptions;
    // The parse errors of a broken page are never read; recording them costs memory.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8Html.data(), utf8Html.size());
    if (output == nullptr) {
        return {};
    }
    // The tree's source pieces point into utf8Html and its nodes belong to output, so both must
    // last until the writing is done. The markup is a string of its own and outlives them.
    std::string markup = Writer().write(output->document);
    gumbo_destroy_output(&options, output);
    return markup;
}

}  // namespace kit
