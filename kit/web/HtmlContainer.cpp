/*
 * Gives litehtml what it needs to lay out and draw a page: elements, fonts and text sizes,
 * stylesheets, pictures and Cairo drawing. While a page is parsed, load_image opens one slot for
 * each picture address and asks for it, or queues it for requestNewImages; setImage later fills
 * the slot, and the size and drawing callbacks read it. Slots and alt texts are keyed by resolved
 * address, so a lookup meets its entry only when both were resolved against the same base. Each
 * callback that draws saves the context and applies the whole clip stack first. The custom
 * elements skip children outside the drawn area, using extents kept until the container's layout
 * count changes.
 */
#include "kit/web/HtmlContainer.h"

#include "kit/base/Url.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/CairoAccess.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/net/Http.h"
#include "kit/web/HtmlSource.h"

#include <cairo.h>
#include <litehtml/el_body.h>
#include <litehtml/el_div.h>
#include <litehtml/el_image.h>
#include <litehtml/el_para.h>
#include <litehtml/el_td.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kit {

namespace {

// Also the size at which the alt text of a failed picture is measured and drawn.
constexpr int kDefaultFontSize = 16;
// Fonts far outside this range fail to be made at all; a page asking for them gets the nearest.
constexpr int kMinFontSize = 1;
// litehtml's handles hold the clamped font, so measuring and drawing see the same size even when
// the page asked for 2000.
constexpr int kMaxFontSize = 512;
// Stylesheets one page may link or import, imports of imports included.
constexpr int kMaxStylesheets = 32;
// Applies to each request separately, not to a page's stylesheets together.
constexpr double kStylesheetTimeoutSeconds = 10;
// Far enough that a clip open along one axis never cuts anything.
constexpr int kUnbounded = 1 << 24;

// The handle litehtml passes through to the drawing callbacks is a DrawingContext pointer in
// integer form. Whoever starts the drawing must pass exactly that, and the context must live until
// the drawing ends.
DrawingContext& contextOf(litehtml::uint_ptr hdc) {
    return *reinterpret_cast<DrawingContext*>(hdc);
}

// The channels stay 0 to 255 while alpha becomes a fraction: 128 turns into about 0.502.
Color colorOf(const litehtml::web_color& color) {
    return Color::fromRGB255(color.red, color.green, color.blue, color.alpha / 255.0);
}

// Cairo takes all four values from 0 to 1, with the colour not multiplied by alpha.
void setSource(cairo_t* cr, const litehtml::web_color& color) {
    cairo_set_source_rgba(
        cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// An elliptical quarter for each corner; radii larger than half a side are scaled down
// together, as CSS asks.
void roundedRectPath(
    cairo_t* cr, double x, double y, double w, double h, const litehtml::border_radiuses& r) {
    // Worked on as doubles of their own, so that scaling keeps the fractions and leaves the
    // caller's radii alone.
    double tlx = r.top_left_x, tly = r.top_left_y, trx = r.top_right_x, try_ = r.top_right_y;
    double brx = r.bottom_right_x, bry = r.bottom_right_y, blx = r.bottom_left_x,
           bly = r.bottom_left_y;
    // One factor serves all eight radii: the smallest that any side demands. A box 100 wide with
    // top radii of 80 and 80 gives 100 / 160 = 0.625, so both become 50 and meet in the middle of
    // the side.
    double factor = 1;
    auto limit = [&](double sum, double side) {
        // The second test keeps the division from a zero sum, which could get this far when the
        // side is negative.
        if (sum > side && sum > 0) {
            factor = std::min(factor, side / sum);
        }
    };
    limit(tlx + trx, w);
    limit(blx + brx, w);
    limit(tly + bly, h);
    limit(try_ + bry, h);
    for (double* value : {&tlx, &tly, &trx, &try_, &brx, &bry, &blx, &bly}) {
        *value *= factor;
    }
    auto corner = [cr](double cx, double cy, double rx, double ry, double from, double to) {
        // Scaling by zero would give a matrix that cannot be inverted and put the Cairo context
        // into its error state, so a flat corner becomes a plain point.
        if (rx <= 0 || ry <= 0) {
            cairo_line_to(cr, cx, cy);
            return;
        }
        // The ellipse is a unit circle drawn under a scaled matrix. The path is not part of what
        // cairo_save keeps, so the arc survives the restore, and a later stroke is not stretched
        // by the scaling.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    constexpr double kPi = 3.14159265358979323846;
    // Starts an outline of its own, so the first arc is not joined by a line to whatever point
    // came before. The band in draw_borders needs this, because it puts two outlines into one
    // path.
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top left. Cairo's y axis points down, so the angles from
    // pi to 1.5 pi go from the left side to the top. Each arc begins with a line from the current
    // point, which draws the straight sides.
    if (tlx > 0 && tly > 0) {
        corner(x + tlx, y + tly, tlx, tly, kPi, 1.5 * kPi);
    } else {
        cairo_move_to(cr, x, y);
    }
    if (trx > 0 && try_ > 0) {
        corner(x + w - trx, y + try_, trx, try_, 1.5 * kPi, 2 * kPi);
    } else {
        cairo_line_to(cr, x + w, y);
    }
    if (brx > 0 && bry > 0) {
        corner(x + w - brx, y + h - bry, brx, bry, 0, 0.5 * kPi);
    } else {
        cairo_line_to(cr, x + w, y + h);
    }
    if (blx > 0 && bly > 0) {
        corner(x + blx, y + h - bly, blx, bly, 0.5 * kPi, kPi);
    } else {
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

// The horizontal radii are enough to decide: roundedRectPath draws a corner square unless both of
// its radii are above zero.
bool hasRadius(const litehtml::border_radiuses& r) {
    return r.top_left_x > 0 || r.top_right_x > 0 || r.bottom_right_x > 0 || r.bottom_left_x > 0;
}

// draw_borders uses this twice: to skip a side, and to count that side as zero wide when its
// neighbours are shaped.
bool isDrawn(const litehtml::border& border) {
    return border.width > 0 && border.style != litehtml::border_style_none &&
           border.style != litehtml::border_style_hidden && border.color.alpha > 0;
}

// Compares sides as they are declared, invisible ones included. A "none" side beside a "hidden"
// one counts as different; draw_borders then goes side by side and draws neither.
bool sameBorder(const litehtml::border& a, const litehtml::border& b) {
    return a.width == b.width && a.style == b.style && a.color.red == b.color.red &&
           a.color.green == b.color.green && a.color.blue == b.color.blue &&
           a.color.alpha == b.color.alpha;
}

// Lengths follow the border's width: a dotted border 3 wide gets 3 on and 3 off, a dashed one 9 on
// and 9 off. Other styles leave the context's dash as it was.
void setDash(cairo_t* cr, const litehtml::border& border) {
    const double width = border.width;
    if (border.style == litehtml::border_style_dotted) {
        const double dash[] = {width, width};
        cairo_set_dash(cr, dash, 2, 0);
    } else if (border.style == litehtml::border_style_dashed) {
        const double dash[] = {3 * width, 3 * width};
        cairo_set_dash(cr, dash, 2, 0);
    }
}

// Dot segments left in a path ("/a/../b") by resolution; servers and the decision delegate both
// want the plain path.
std::string withoutDotSegments(const std::string& path) {
    // A stack of the segments kept so far. For "/a/./b/../c" it holds a, then a and b, then a
    // again after "..", then a and c, which gives "/a/c".
    std::vector<std::string> segments;
    std::size_t start = 0;
    const bool absolute = !path.empty() && path.front() == '/';
    if (absolute) {
        start = 1;
    }
    bool trailingSlash = false;
    while (start <= path.size()) {
        // find returns npos, the largest value, when there is no further slash; min turns that
        // into the end of the path.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        trailingSlash = end == path.size() ? false : end + 1 == path.size();
        if (segment == "..") {
            // A ".." with nothing left to remove is dropped, so "/../b" becomes "/b" and cannot
            // climb above the root.
            if (!segments.empty()) {
                segments.pop_back();
            }
            trailingSlash = true;
        } else if (segment == ".") {
            trailingSlash = true;
        } else if (!(segment.empty() && end == path.size())) {
            // An empty segment between two slashes is kept like any other, so "/a//b" stays as it
            // is.
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        result += (i > 0 ? "/" : "") + segments[i];
    }
    if (trailingSlash && !segments.empty()) {
        result += "/";
    }
    return result;
}

// The casts to unsigned char matter: std::isspace is undefined for negative values, which the
// bytes of UTF-8 text can be where char is signed. Text made only of spaces comes back empty.
std::string trimmed(std::string text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && isSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    return text.substr(first);
}

// With no base the reference comes back trimmed but otherwise as written, so the result may still
// be relative. Spaces round an address in an attribute are dropped before it is parsed.
std::string resolveAgainst(const std::string& base, const std::string& reference) {
    const std::string href = trimmed(reference);
    if (base.empty()) {
        return href;
    }
    const litehtml::url resolved = litehtml::resolve(litehtml::url(base), litehtml::url(href));
    const std::string& path = resolved.path();
    // A path without a segment that starts with a dot is left as litehtml resolved it; only the
    // rest are taken apart and rebuilt.
    if (path.find("/.") == std::string::npos && path.rfind(".", 0) != 0) {
        return resolved.string();
    }
    return litehtml::url(resolved.scheme(),
                         resolved.authority(),
                         withoutDotSegments(path),
                         resolved.query(),
                         resolved.fragment())
        .string();
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// An @import's address comes as written: `"a.css"`, `'a.css'` or `url(a.css)`.
std::string unquoted(const std::string& reference) {
    std::string text = trimmed(reference);
    // Six characters at least, so that something stands between the brackets. "url(a.css)" has 10,
    // and the 5 taken from position 4 are "a.css". A quoted address inside the brackets loses its
    // quotes in the next step.
    if (text.size() > 5 && lowercase(text.substr(0, 4)) == "url(" && text.back() == ')') {
        text = trimmed(text.substr(4, text.size() - 5));
    }
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// Same scheme and host (and port): a page's stylesheets come from where the page came from.
bool sameOrigin(const std::string& a, const std::string& b) {
    // The authority is compared as written apart from case, so a host with its default port
    // spelled out differs from the same host without it. An address with no scheme matches
    // nothing, so a page with an empty base gets no imported stylesheets.
    const litehtml::url first(a);
    const litehtml::url second(b);
    return !first.scheme().empty() && lowercase(first.scheme()) == lowercase(second.scheme()) &&
           lowercase(first.authority()) == lowercase(second.authority());
}

// Whether a CSS font-family list asks for a fixed-pitch face: the generic name, or one of the
// monospace faces pages commonly name.
bool isMonospace(const char* families) {
    if (families == nullptr) {
        return false;
    }
    static constexpr const char* kMonospaceNames[] = {"monospace",
                                                      "courier",
                                                      "courier new",
                                                      "consolas",
                                                      "menlo",
                                                      "monaco",
                                                      "lucida console",
                                                      "dejavu sans mono",
                                                      "liberation mono",
                                                      "fixed"};
    // Family names are compared without regard to case; the table above is in lower case for that
    // reason, and a new entry must be too.
    std::string list = lowercase(families);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        std::string name = trimmed(list.substr(start, end - start));
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front()) {
            name = name.substr(1, name.size() - 2);
        }
        // A match anywhere in the list counts, not just in first place: "Arial, monospace" gets
        // the fixed-pitch face.
        for (const char* known : kMonospaceNames) {
            if (name == known) {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

// Fewer children than this are drawn as litehtml does: all of them, each checked.
constexpr std::size_t kFewChildren = 16;

// An element that draws only the children whose boxes, their descendants' included, reach the
// area being drawn. litehtml walks the whole tree for every screen otherwise, and a long page's
// screen costs as much as the page. Extents are measured once per layout.
template <class Base>
class CullingElement final : public Base {
public:
    explicit CullingElement(const std::shared_ptr<litehtml::document>& doc)
        : Base(doc) {}

    // litehtml::element:
    void draw_children(litehtml::uint_ptr hdc,
                       int x,
                       int y,
                       const litehtml::position* clip,
                       litehtml::draw_flag flag,
                       int zindex) override {
        const auto display = this->get_display();
        const bool box =
            display == litehtml::display_block || display == litehtml::display_list_item ||
            display == litehtml::display_table_cell || display == litehtml::display_inline_block;
        // Without a clip there is nothing to cull against. Displays other than the four above go
        // to the base class whole, since the offsets below hold only for children placed from a
        // content box.
        if (clip == nullptr || !box || this->m_children.size() < kFewChildren) {
            Base::draw_children(hdc, x, y, clip, flag, zindex);
            return;
        }
        measureExtents();
        // Children are placed from this element's content box.
        const int originX = x + this->m_pos.x;
        const int originY = y + this->m_pos.y;
        litehtml::elements_vector shown;
        for (std::size_t i = 0; i < this->m_children.size(); ++i) {
            // Extents are stored relative to the content box and moved to where it is drawn now.
            // With the origin at y = -2000, a child at 2100 that is 50 high lands at 100 to 150
            // and is kept under a clip from 0 to 800; a child at 100 lands at -1900 and is left
            // out.
            litehtml::position extent = m_extents[i];
            extent.x += originX;
            extent.y += originY;
            if (extent.does_intersect(clip)) {
                shown.push_back(this->m_children[i]);
            }
        }
        // The base class draws whatever m_children holds, so the short list takes its place for
        // the length of the call, in the same order. The full list must be back before anything
        // else looks at the children: layout needs all of them, and m_extents is indexed by it.
        std::swap(this->m_children, shown);
        Base::draw_children(hdc, x, y, clip, flag, zindex);
        std::swap(this->m_children, shown);
    }

private:
    // Fills m_extents on the first draw after a layout and does nothing on the following ones, so
    // scrolling a page costs only the intersection tests.
    void measureExtents() {
        const auto document = this->get_document();
        // The cast holds because HtmlContainer::create_element makes these elements, for documents
        // that have an HtmlContainer as their container.
        const int generation =
            document ? static_cast<const HtmlContainer*>(document->container())->layoutCount() : -1;
        // The size is compared as well as the generation. That makes the first call measure even
        // if the count happens to equal the starting -1, and it catches children added or removed
        // since the last measurement.
        if (generation == m_generation && m_extents.size() == this->m_children.size()) {
            return;
        }
        m_generation = generation;
        m_extents.clear();
        for (const auto& child : this->m_children) {
            litehtml::position extent = child->get_position();
            // Widens the child's own position to take in what sticks out of it. The offsets are
            // zero because the result has to stay relative to this element.
            child->get_redraw_box(extent, 0, 0);
            m_extents.push_back(extent);
        }
    }

    // One entry for each of m_children, in the same order, relative to the content box.
    std::vector<litehtml::position> m_extents;
    int m_generation = -1;
};

// A picture whose page gives both its width and height keeps their shape when the width is
// narrowed to fit (max-width): litehtml would keep the given height and stretch it.
class Picture final : public litehtml::el_image {
public:
    explicit Picture(const std::shared_ptr<litehtml::document>& doc)
        : litehtml::el_image(doc) {}

    // litehtml::element:
    int render(int x, int y, int max_width, bool second_pass) override {
        // The base class has to run first: it sets the m_pos that is corrected below.
        const int width = litehtml::el_image::render(x, y, max_width, second_pass);
        const litehtml::css_length cssWidth = get_css_width();
        const litehtml::css_length cssHeight = get_css_height();
        // Attributes come without a unit; both mean CSS pixels.
        const auto inPixels = [](const litehtml::css_length& length) {
            return !length.is_predefined() && (length.units() == litehtml::css_units_px ||
                                               length.units() == litehtml::css_units_none);
        };
        // Percentages and "auto" give no fixed shape to keep, so litehtml's result stands. A width
        // of zero or less is turned away because it is the divisor below.
        if (!inPixels(cssWidth) || !inPixels(cssHeight) || cssWidth.val() <= 0) {
            return width;
        }
        // Only a narrowed picture is changed. One given as 800 by 600 and narrowed to 400 gets 600
        // * 400 / 800 = 300 as its height.
        if (m_pos.width > 0 && m_pos.width < cssWidth.val()) {
            m_pos.height =
                static_cast<int>(std::lround(cssHeight.val() * m_pos.width / cssWidth.val()));
        }
        return width;
    }
};

bool oneOf(const char* tag, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [tag](const char* name) {
        return std::strcmp(tag, name) == 0;
    });
}

}  // namespace

HtmlContainer::HtmlContainer(std::string baseUrl)
    : m_baseUrl(std::move(baseUrl)) {
}

HtmlContainer::~HtmlContainer() = default;

std::string HtmlContainer::resolve(const std::string& href) const {
    return resolveAgainst(m_baseUrl, href);
}

// Reading the address also clears it, so one click is followed once. It is empty when no link was
// clicked, and it is the href as the page wrote it, so the caller still has to resolve it.
std::string HtmlContainer::takeClickedHref() {
    return std::exchange(m_clickedHref, std::string());
}

// Pictures found before there was anyone to ask are requested at once. Setting an empty request
// leaves them in the queue.
void HtmlContainer::setImageRequest(ImageRequest request) {
    m_imageRequest = std::move(request);
    requestNewImages();
}

void HtmlContainer::requestNewImages() {
    if (!m_imageRequest) {
        return;
    }
    // The queue is emptied before the first call, so an address that load_image adds during a
    // request goes into a fresh list and not into the one being walked.
    for (const std::string& url : std::exchange(m_unrequested, {})) {
        m_imageRequest(url);
    }
}

// Only the first answer for a known address counts; others are ignored, which keeps
// m_pendingImages in step with the single increment in load_image. A null image is a valid answer:
// it marks the picture as failed and lets its alt text appear.
void HtmlContainer::setImage(const std::string& url, std::shared_ptr<Image> image) {
    auto found = m_images.find(url);
    if (found == m_images.end() || found->second.answered) {
        return;
    }
    found->second.image = std::move(image);
    found->second.answered = true;
    --m_pendingImages;
}

// Null means any of three things: never asked for, still on its way, or failed. altTextFor tells
// the last from the others.
std::shared_ptr<Image> HtmlContainer::imageFor(const litehtml::tchar_t* src,
                                               const litehtml::tchar_t* baseurl) const {
    if (src == nullptr || *src == '\0') {
        return nullptr;
    }
    // A picture named in a stylesheet resolves against the stylesheet's address, itself resolved
    // against the page. load_image and altTextFor build the address in the same way and must go on
    // doing so, or the slot is not found.
    const std::string base =
        baseurl != nullptr && *baseurl != '\0' ? resolve(baseurl) : std::string(m_baseUrl);
    const auto found = m_images.find(resolveAgainst(base, src));
    return found == m_images.end() ? nullptr : found->second.image;
}

// Cairo can only narrow a clip, so the clips add up to their intersection, and the caller must
// have saved the context beforehand to get rid of them again. cairo_clip also clears the path,
// which leaves a clean start for the next one.
void HtmlContainer::applyClips(DrawingContext& context) const {
    cairo_t* cr = CairoAccess::context(context);
    for (const Clip& clip : m_clips) {
        roundedRectPath(cr, clip.box.x, clip.box.y, clip.box.width, clip.box.height, clip.radius);
        cairo_clip(cr);
    }
}

// Fonts. The pinned set has one proportional and one monospace family (each with the CJK face
// behind it), so a page's family list only decides which of the two it gets.

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName,
                                              int size,
                                              int weight,
                                              litehtml::font_style italic,
                                              unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    size = std::clamp(size, kMinFontSize, kMaxFontSize);
    auto font = std::make_unique<HtmlFont>();
    // Only two weights exist here: 500 is drawn regular, 600 and above bold.
    font->style.font = weight >= 600 ? Font::boldSystemFont(size) : Font::systemFont(size);
    if (isMonospace(faceName)) {
        font->style.font.family = Font::kMonospaceFamily;
    }
    font->style.font.italic = italic == litehtml::fontStyleItalic;
    font->style.lineBreak = LineBreakMode::Clip;
    font->style.numberOfLines = 1;
    font->decoration = decoration;
    font->metrics = fontMetrics(font->style.font);
    if (fm != nullptr) {
        // litehtml works in whole pixels. An ascent of 14.6 and a descent of 3.2 become 15 and 4,
        // a height of 19. draw_text rounds the descent up in the same way to find the baseline, so
        // the two must change together.
        fm->ascent = static_cast<int>(std::lround(font->metrics.ascent));
        fm->descent = static_cast<int>(std::ceil(font->metrics.descent));
        fm->height = fm->ascent + fm->descent;
        // An estimate from the ascent, never below one pixel: 14.6 * 0.52 is 7.6, so 8.
        fm->x_height = std::max(1, static_cast<int>(std::lround(font->metrics.ascent * 0.52)));
        // Spaces have to be drawn when a line goes with the text, or the line would break between
        // words.
        fm->draw_spaces = (decoration & (litehtml::font_decoration_underline |
                                         litehtml::font_decoration_linethrough |
                                         litehtml::font_decoration_overline)) != 0;
    }
    // The handle is the address of the HtmlFont itself. Growth of the vector moves the owning
    // pointers but not the fonts, so a handle stays valid until delete_font.
    m_fonts.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(m_fonts.back().get());
}

// The handle is dead after this, and neither text_width nor draw_text can tell. A handle that is
// not in the list removes nothing.
void HtmlContainer::delete_font(litehtml::uint_ptr hFont) {
    const auto* font = reinterpret_cast<const HtmlFont*>(hFont);
    std::erase_if(m_fonts, [font](const auto& owned) { return owned.get() == font; });
}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    if (text == nullptr || hFont == 0) {
        return 0;
    }
    // The same style draw_text draws with, so a word takes up the room that layout gave it.
    const auto& font = *reinterpret_cast<const HtmlFont*>(hFont);
    return static_cast<int>(measureText(text, font.style, {}).width);
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc,
                              const litehtml::tchar_t* text,
                              litehtml::uint_ptr hFont,
                              litehtml::web_color color,
                              const litehtml::position& pos) {
    if (text == nullptr || hFont == 0) {
        return;
    }
    DrawingContext& context = contextOf(hdc);
    const auto& font = *reinterpret_cast<const HtmlFont*>(hFont);
    DrawingContext::Saved saved(context);
    applyClips(context);
    // A copy, because one font serves runs of text in different colours.
    TextStyle style = font.style;
    style.color = colorOf(color);
    // litehtml puts the baseline `descent` above the box's bottom.
    const double descent = std::ceil(font.metrics.descent);
    // With a box bottom at 119, a descent of 3.2 counted as 4 and an ascent of 14.6, the baseline
    // is at 115 and the text starts at 100.4.
    const double baseline = pos.bottom() - descent;
    const double top = baseline - font.metrics.ascent;
    // No width: one line, as litehtml measured it, never wrapped again.
    drawText(context, text, style, Rect{double(pos.x), top, 0, 0});
    if (font.decoration == 0) {
        return;
    }
    // One pixel for each 16 of font size, and at least one: 1 at size 16, 3 at size 48.
    const double thickness = std::max(1.0, std::round(font.style.font.size / 16));
    // The line spans the box litehtml gave the run, not the measured text, so the lines of
    // neighbouring runs join up.
    auto line = [&](double y) {
        context.fillRect(Rect{double(pos.x), y, double(pos.width), thickness}, style.color);
    };
    if ((font.decoration & litehtml::font_decoration_underline) != 0) {
        line(std::round(baseline + 1));
    }
    if ((font.decoration & litehtml::font_decoration_linethrough) != 0) {
        line(std::round(baseline - font.metrics.ascent * 0.3));
    }
    if ((font.decoration & litehtml::font_decoration_overline) != 0) {
        line(std::round(top));
    }
}

// There are 96 CSS pixels and 72 points to the inch, so 12pt is 16 pixels.
int HtmlContainer::pt_to_px(int pt) const {
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

int HtmlContainer::get_default_font_size() const {
    return kDefaultFontSize;
}

const litehtml::tchar_t* HtmlContainer::get_default_font_name() const {
    return Font::kSystemFamily;
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    DrawingContext& context = contextOf(hdc);
    DrawingContext::Saved saved(context);
    applyClips(context);
    const Rect box{double(marker.pos.x),
                   double(marker.pos.y),
                   double(marker.pos.width),
                   double(marker.pos.height)};
    if (!marker.image.empty()) {
        // A marker picture that is pending or has failed falls through to the drawn marker below.
        // One that is there is drawn at its own size, not fitted to the box.
        if (auto image = imageFor(marker.image.c_str(), marker.baseurl)) {
            context.drawImage(*image, Rect{box.origin, image->size()});
            return;
        }
    }
    const Color color = colorOf(marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            return;
        case litehtml::list_style_type_circle: {
            cairo_t* cr = CairoAccess::context(context);
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, box.midX(), box.midY());
            // Half a pixel is taken off each radius because the 1 pixel line lies centred on the
            // path: in a box 8 wide the radius is 3.5 and the line's outer edge reaches 4. The
            // lower limit keeps the matrix invertible for a tiny box.
            cairo_scale(
                cr, std::max(0.5, box.width() / 2 - 0.5), std::max(0.5, box.height() / 2 - 0.5));
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
            // Undone before the stroke, so the line is one pixel wide all round instead of being
            // scaled with the circle.
            cairo_restore(cr);
            setSource(cr, marker.color);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            return;
        }
        case litehtml::list_style_type_square:
            context.fillRect(box, color);
            return;
        case litehtml::list_style_type_disc:
            context.fillEllipse(box, color);
            return;
        default:
            break;
    }
    // Counted markers are drawn by litehtml as text; one that reaches here shows its number.
    if (marker.font != 0) {
        const std::string number = std::to_string(marker.index) + ".";
        const auto& font = *reinterpret_cast<const HtmlFont*>(marker.font);
        TextStyle style = font.style;
        style.color = color;
        const Size size = measureText(number, style, {});
        // Aligned to the right edge of the box, so "9." and "10." end at the same place, and
        // centred on its height.
        drawText(context,
                 number,
                 style,
                 Rect{box.maxX() - size.width, box.midY() - size.height / 2, size.width + 2, 0});
    }
}

// Pictures.

void HtmlContainer::load_image(const litehtml::tchar_t* src,
                               const litehtml::tchar_t* baseurl,
                               bool redraw_on_ready) {
    (void)redraw_on_ready;
    if (src == nullptr || *src == '\0') {
        return;
    }
    const std::string base =
        baseurl != nullptr && *baseurl != '\0' ? resolve(baseurl) : std::string(m_baseUrl);
    const std::string url = resolveAgainst(base, src);
    // The slot is made at the first mention, before any answer. A picture used many times on a
    // page is therefore requested and counted once.
    if (!m_images.try_emplace(url).second) {
        return;
    }
    ++m_pendingImages;
    // The request is called from here only on the main thread. An address found by a worker waits
    // in m_unrequested until setImageRequest or requestNewImages passes it on.
    if (m_imageRequest && RunLoop::isMainThread()) {
        m_imageRequest(url);
    } else {
        m_unrequested.push_back(url);
    }
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src,
                                   const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    // A picture still on its way takes no room. One that failed gets the room its alt text needs,
    // rounded up so that the text fits.
    sz.width = 0;
    sz.height = 0;
    if (auto image = imageFor(src, baseurl)) {
        sz.width = static_cast<int>(std::lround(image->size().width));
        sz.height = static_cast<int>(std::lround(image->size().height));
    } else if (const std::string* alt = altTextFor(src, baseurl)) {
        const Size size = measureText(*alt, altStyle(), {});
        sz.width = static_cast<int>(std::ceil(size.width));
        sz.height = static_cast<int>(std::ceil(size.height));
    }
}

// Gives a text only when the picture was answered without an image, so alt text does not show up
// while a picture is still loading. The pointer leads into m_altTexts and is good only while that
// entry stays unchanged.
const std::string* HtmlContainer::altTextFor(const litehtml::tchar_t* src,
                                             const litehtml::tchar_t* baseurl) const {
    if (src == nullptr || *src == '\0') {
        return nullptr;
    }
    const std::string base =
        baseurl != nullptr && *baseurl != '\0' ? resolve(baseurl) : std::string(m_baseUrl);
    const std::string url = resolveAgainst(base, src);
    const auto slot = m_images.find(url);
    const auto alt = m_altTexts.find(url);
    if (slot == m_images.end() || !slot->second.answered || slot->second.image ||
        alt == m_altTexts.end()) {
        return nullptr;
    }
    return &alt->second;
}

// Shared by get_image_size and draw_background, so the text is drawn in the style its box was
// measured for.
TextStyle HtmlContainer::altStyle() {
    TextStyle style;
    style.font = Font::systemFont(kDefaultFontSize);
    style.color = Color::grey(0.4);
    style.lineBreak = LineBreakMode::Clip;
    style.numberOfLines = 1;
    return style;
}

// litehtml draws the pictures of img elements through here too, not only CSS backgrounds, which is
// why alt text is handled in this place.
void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    DrawingContext& context = contextOf(hdc);
    DrawingContext::Saved saved(context);
    applyClips(context);
    cairo_t* cr = CairoAccess::context(context);
    cairo_new_path(cr);
    // Two clips narrow the area in turn: the rounded border box, then the box the background may
    // cover. After that the colour can simply be painted over everything.
    roundedRectPath(cr,
                    bg.border_box.x,
                    bg.border_box.y,
                    bg.border_box.width,
                    bg.border_box.height,
                    bg.border_radius);
    cairo_clip(cr);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_clip(cr);

    if (bg.color.alpha > 0) {
        // The colour goes first, so it lies under the picture and shows through its transparent
        // parts.
        setSource(cr, bg.color);
        cairo_paint(cr);
    }
    const auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str());
    if (!image) {
        // A picture that did not come shows what its page says it shows, in its box.
        if (const std::string* alt = altTextFor(bg.image.c_str(), bg.baseurl.c_str())) {
            drawText(context,
                     *alt,
                     altStyle(),
                     Rect{double(bg.clip_box.x), double(bg.clip_box.y), 0, 0});
        }
        return;
    }
    // Both sizes are divisors below.
    if (bg.image_size.width <= 0 || bg.image_size.height <= 0) {
        return;
    }
    cairo_surface_t* surface = CairoAccess::surface(*image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // A pattern's matrix leads from the page to the picture, the reverse of how the picture is
    // placed. For one 200 pixels wide shown 100 wide at x = 30, sx is 2: page x 30 gives (30 - 30)
    // * 2 = 0 and x 130 gives 200.
    const double sx = image->pixelWidth() / double(bg.image_size.width);
    const double sy = image->pixelHeight() / double(bg.image_size.height);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, sx, sy);
    cairo_matrix_translate(&matrix, -bg.position_x, -bg.position_y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    const double w = bg.image_size.width;
    const double h = bg.image_size.height;
    const litehtml::position& clip = bg.clip_box;
    switch (bg.repeat) {
        case litehtml::background_repeat_no_repeat:
            // Smoothing at the edges reads a little beyond the picture. Repeating its edge pixels
            // there keeps the borders from fading out; the rectangle stops them from showing any
            // further.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_rectangle(cr, bg.position_x, bg.position_y, w, h);
            break;
        case litehtml::background_repeat_repeat_x:
            // The matrix already sets where one tile begins, and the repeat runs both ways from
            // it. The rectangle spans the clip along x but is one tile high, so there is a single
            // row.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, clip.x, bg.position_y, clip.width, h);
            break;
        case litehtml::background_repeat_repeat_y:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, bg.position_x, clip.y, w, clip.height);
            break;
        case litehtml::background_repeat_repeat:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            break;
    }
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds a reference of its own since cairo_set_source, so this only gives up ours.
    cairo_pattern_destroy(pattern);
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc,
                                 const litehtml::borders& borders,
                                 const litehtml::position& draw_pos,
                                 bool root) {
    (void)root;
    DrawingContext& context = contextOf(hdc);
    DrawingContext::Saved saved(context);
    applyClips(context);
    cairo_t* cr = CairoAccess::context(context);
    cairo_new_path(cr);
    const double x = draw_pos.x;
    const double y = draw_pos.y;
    const double w = draw_pos.width;
    const double h = draw_pos.height;

    // One stroke round the box when every side looks the same: the common case, and the only
    // one whose rounded corners need to be exact.
    const bool uniform = sameBorder(borders.left, borders.top) &&
                         sameBorder(borders.left, borders.right) &&
                         sameBorder(borders.left, borders.bottom);
    if (uniform) {
        if (!isDrawn(borders.left)) {
            return;
        }
        // The band between the outer shape and the inner one, filled even-odd.
        const int bw = borders.left.width;
        if (borders.left.style == litehtml::border_style_dotted ||
            borders.left.style == litehtml::border_style_dashed) {
            // A stroke lies centred on its path, so the path runs half a border inside the box and
            // its radii shrink as well. A border 10 wide on a box 100 wide runs from 5 to 95 and
            // covers the outer 10 pixels.
            litehtml::border_radiuses middle = borders.radius;
            const litehtml::margins half = [bw] {
                litehtml::margins m;
                m.left = m.right = m.top = m.bottom = bw / 2;
                return m;
            }();
            middle -= half;
            roundedRectPath(cr, x + bw / 2.0, y + bw / 2.0, w - bw, h - bw, middle);
            setSource(cr, borders.left.color);
            cairo_set_line_width(cr, bw);
            setDash(cr, borders.left);
            cairo_stroke(cr);
            return;
        }
        // Every visible style other than dotted and dashed is filled solid from here on. The inner
        // corners are the outer ones less the border's width, which keeps the band even round the
        // bend.
        litehtml::border_radiuses inner = borders.radius;
        litehtml::margins widths;
        widths.left = widths.right = widths.top = widths.bottom = bw;
        inner -= widths;
        // Both outlines run the same way round, so Cairo's default winding rule would fill the
        // middle too. Under even-odd the middle is enclosed twice and stays open.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundedRectPath(cr, x, y, w, h, borders.radius);
        roundedRectPath(cr, x + bw, y + bw, w - 2 * bw, h - 2 * bw, inner);
        setSource(cr, borders.left.color);
        cairo_fill(cr);
        return;
    }

    // Sides that differ: each a trapezoid meeting its neighbours on the diagonals, inside the
    // rounded outline.
    if (hasRadius(borders.radius)) {
        roundedRectPath(cr, x, y, w, h, borders.radius);
        cairo_clip(cr);
    }
    // A side that is not drawn counts as zero wide, so its neighbours end square at the box's edge
    // instead of leaving a slanted gap.
    const double l = isDrawn(borders.left) ? borders.left.width : 0;
    const double t = isDrawn(borders.top) ? borders.top.width : 0;
    const double r = isDrawn(borders.right) ? borders.right.width : 0;
    const double b = isDrawn(borders.bottom) ? borders.bottom.width : 0;
    // The points go round the side's outline: two on the outer edge of the box and two on the
    // inner one.
    auto side = [cr](const litehtml::border& border, std::initializer_list<Point> points) {
        if (!isDrawn(border)) {
            return;
        }
        cairo_new_path(cr);
        bool first = true;
        for (const Point& p : points) {
            if (first) {
                cairo_move_to(cr, p.x, p.y);
                first = false;
            } else {
                cairo_line_to(cr, p.x, p.y);
            }
        }
        cairo_close_path(cr);
        setSource(cr, border.color);
        cairo_fill(cr);
    };
    // On a 100 by 50 box at the origin with a top border of 4 and left and right ones of 10, this
    // is (0,0), (100,0), (90,4), (10,4). The slanted edge from (0,0) to (10,4) is the one the left
    // side uses as well.
    side(borders.top, {{x, y}, {x + w, y}, {x + w - r, y + t}, {x + l, y + t}});
    side(borders.right, {{x + w, y}, {x + w, y + h}, {x + w - r, y + h - b}, {x + w - r, y + t}});
    side(borders.bottom, {{x, y + h}, {x + w, y + h}, {x + w - r, y + h - b}, {x + l, y + h - b}});
    side(borders.left, {{x, y}, {x + l, y + t}, {x + l, y + h - b}, {x, y + h}});
}

// Document bookkeeping.

void HtmlContainer::set_caption(const litehtml::tchar_t* caption) {
    // The screen that shows a page sets its own title.
    (void)caption;
}

// A relative address is taken against the base in force so far, and whatever is resolved later
// uses the result. A null or empty one changes nothing.
void HtmlContainer::set_base_url(const litehtml::tchar_t* base_url) {
    if (base_url != nullptr && *base_url != '\0') {
        m_baseUrl = resolve(base_url);
    }
}

void HtmlContainer::link(const std::shared_ptr<litehtml::document>& doc,
                         const litehtml::element::ptr& el) {
    (void)doc;
    (void)el;
}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url,
                                    const litehtml::element::ptr& el) {
    (void)el;
    // Kept as written in the page until takeClickedHref collects it; another click before then
    // replaces it.
    m_clickedHref = url != nullptr ? url : "";
}

void HtmlContainer::set_cursor(const litehtml::tchar_t* cursor) {
    (void)cursor;
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // ASCII only: changing the case of other scripts needs tables this kit does not carry.
    switch (tt) {
        case litehtml::text_transform_uppercase:
            for (char& c : text) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            break;
        case litehtml::text_transform_lowercase:
            for (char& c : text) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            break;
        // Only the first character changes, which is enough because litehtml hands the text over
        // word by word.
        case litehtml::text_transform_capitalize:
            if (!text.empty()) {
                text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            }
            break;
        case litehtml::text_transform_none:
            break;
    }
}

void HtmlContainer::import_css(litehtml::tstring& text,
                               const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
    // Cleared first, so that every early return below, and a failed request, leaves an empty
    // stylesheet rather than old text.
    text.clear();
    // litehtml asks while it parses, which the web view does on a worker; on main a page keeps
    // its inline styles only rather than wait for a server.
    if (RunLoop::isMainThread() || m_stylesheetsFetched >= kMaxStylesheets) {
        return;
    }
    // For an import inside another stylesheet, baseurl is that stylesheet's address; without one
    // the page's base is used.
    const std::string base = baseurl.empty() ? m_baseUrl : resolve(baseurl);
    const std::string address = resolveAgainst(base, unquoted(url));
    // Checked after resolution, since a relative reference has no scheme or host of its own to
    // look at.
    if (!kit::url::isHttpOrHttps(address) || !sameOrigin(address, m_baseUrl)) {
        return;
    }
    // Counted before the answer is known, so requests that fail use up the limit too.
    ++m_stylesheetsFetched;
    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = kStylesheetTimeoutSeconds;
    request.decodeContentEncoding = true;
    request.maxBodyBytes = HtmlSource::kMaxPageBytes;
    const auto response = Http::send(request);
    // Only a success is taken: the body of an error reply is usually a page, which would be parsed
    // as CSS.
    if (response && response->status >= 200 && response->status < 300) {
        text = response->body;
        // Imports inside it resolve against the stylesheet's own address.
        baseurl = address;
    }
}

void HtmlContainer::set_clip(const litehtml::position& pos,
                             const litehtml::border_radiuses& bdr_radius,
                             bool valid_x,
                             bool valid_y) {
    Clip clip{pos, bdr_radius};
    if (!valid_x) {
        clip.box.x = -kUnbounded;
        clip.box.width = 2 * kUnbounded;
    }
    if (!valid_y) {
        clip.box.y = -kUnbounded;
        clip.box.height = 2 * kUnbounded;
    }
    m_clips.push_back(clip);
}

// Takes back the clip set last, so calls have to nest with set_clip. One too many does nothing.
void HtmlContainer::del_clip() {
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0,
                                0,
                                static_cast<int>(std::lround(m_viewport.width)),
                                static_cast<int>(std::lround(m_viewport.height)));
}

// litehtml asks this for each tag as it builds the page's tree. Null leaves the tag to the element
// litehtml would make itself.
std::shared_ptr<litehtml::element> HtmlContainer::create_element(
    const litehtml::tchar_t* tag_name,
    const litehtml::string_map& attributes,
    const std::shared_ptr<litehtml::document>& doc) {
    if (tag_name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(tag_name, "img") == 0) {
        const auto src = attributes.find("src");
        const auto alt = attributes.find("alt");
        // A blank alt is not stored, so such a picture takes no room when it fails. Pictures with
        // the same address share one text, that of the last one.
        if (src != attributes.end() && alt != attributes.end() && !trimmed(alt->second).empty()) {
            m_altTexts[resolve(src->second)] = trimmed(alt->second);
        }
        return std::make_shared<Picture>(doc);
    }
    // The containers long pages are made of; others are litehtml's own (list items among them:
    // theirs number themselves).
    if (std::strcmp(tag_name, "body") == 0) {
        return std::make_shared<CullingElement<litehtml::el_body>>(doc);
    }
    // Each wrapper is built on the class litehtml has for the tag, so the attributes that class
    // understands go on working. A tag added here needs its proper base for the same reason.
    if (std::strcmp(tag_name, "div") == 0) {
        return std::make_shared<CullingElement<litehtml::el_div>>(doc);
    }
    if (std::strcmp(tag_name, "p") == 0) {
        return std::make_shared<CullingElement<litehtml::el_para>>(doc);
    }
    if (oneOf(tag_name, {"td", "th"})) {
        return std::make_shared<CullingElement<litehtml::el_td>>(doc);
    }
    if (oneOf(tag_name,
              {"section",
               "article",
               "main",
               "ul",
               "ol",
               "dl",
               "dd",
               "blockquote",
               "pre",
               "center",
               "form",
               "header",
               "footer",
               "nav",
               "aside",
               "html"})) {
        // html_tag is litehtml's general element, for tags that have no class of their own.
        return std::make_shared<CullingElement<litehtml::html_tag>>(doc);
    }
    return nullptr;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = static_cast<int>(std::lround(m_viewport.width));
    media.height = static_cast<int>(std::lround(m_viewport.height));
    // The page is told that the device is as large as its view, so queries on width and on device
    // width agree.
    media.device_width = media.width;
    media.device_height = media.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Must match the 96 in pt_to_px, or media queries and font sizes would assume different
    // densities.
    media.resolution = 96;
}

// The same for every page: nothing the page declares about its language is consulted here.
void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

}  // namespace kit
