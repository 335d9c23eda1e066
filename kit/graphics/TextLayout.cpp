#include "kit/graphics/TextLayout.h"

#include "kit/base/Log.h"
#include "kit/graphics/CairoAccess.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>

namespace kit {

namespace {

// The pinned faces: a Latin sans and a Latin monospace with their bolds, and the CJK face (with
// its monospace cut in the same file) that has no bold of its own.
struct PinnedFace {
    const char* pattern;
    const char* debianPath;
};
constexpr PinnedFace kPinnedFaces[] = {
    {"DejaVu Sans:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans:style=Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    {"DejaVu Sans Mono:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono:style=Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
};
constexpr const char* kSystemFamilies = "DejaVu Sans,WenQuanYi Micro Hei";
constexpr const char* kMonospaceFamilies = "DejaVu Sans Mono,WenQuanYi Micro Hei Mono";

// Without the system's configuration nothing synthesises bold or italic for a face that lacks
// it.
constexpr const char* kSyntheticBold = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
</fontconfig>
)";

std::string facePath(const PinnedFace& face) {
    std::error_code error;
    if (std::filesystem::is_regular_file(face.debianPath, error)) {
        return face.debianPath;
    }
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.pattern));
    if (pattern == nullptr) {
        return path;
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Made once and never destroyed; null means the system's own configuration.
FcConfig* pinnedConfig() {
    static FcConfig* config = [] {
        FcConfig* created = FcConfigCreate();
        if (created == nullptr) {
            logWarning("graphics", "fonts: no private font configuration, using the system's");
            return static_cast<FcConfig*>(nullptr);
        }
        int added = 0;
        for (const PinnedFace& face : kPinnedFaces) {
            const std::string path = facePath(face);
            if (!path.empty() &&
                FcConfigAppFontAddFile(created, reinterpret_cast<const FcChar8*>(path.c_str()))) {
                ++added;
            } else {
                logWarning("graphics", std::string("fonts: missing ") + face.pattern);
            }
        }
        if (added == 0) {
            FcConfigDestroy(created);
            logWarning("graphics", "fonts: no pinned faces, using the system's configuration");
            return static_cast<FcConfig*>(nullptr);
        }
        if (!FcConfigParseAndLoadFromMemory(
                created, reinterpret_cast<const FcChar8*>(kSyntheticBold), FcTrue)) {
            logWarning("graphics", "fonts: synthetic bold rule not loaded");
        }
        return created;
    }();
    return config;
}

struct LayoutKey {
    std::string text;
    std::string family;
    double size;
    bool bold;
    bool italic;
    double width;
    double height;
    LineBreakMode lineBreak;
    TextAlignment alignment;
    int numberOfLines;

    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& key) const {
        std::size_t hash = std::hash<std::string>()(key.text);
        auto mix = [&](std::size_t value) {
            hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        };
        mix(std::hash<std::string>()(key.family));
        mix(std::hash<double>()(key.size));
        mix(std::hash<double>()(key.width));
        mix(std::hash<double>()(key.height));
        mix(static_cast<std::size_t>(key.bold) | (static_cast<std::size_t>(key.italic) << 1) |
            (static_cast<std::size_t>(key.lineBreak) << 2) |
            (static_cast<std::size_t>(key.alignment) << 5) |
            (static_cast<std::size_t>(key.numberOfLines) << 7));
        return hash;
    }
};

// A laid-out text and how much of it shows: the first `lines` lines, `size` points.
struct Laid {
    PangoLayout* layout = nullptr;
    int lines = 0;
    Size size;
};

// Each thread has its own font map and context (Pango's are not shared across threads), and a
// bounded cache of recent layouts, since a screen lays out the same labels every frame.
class ThreadFonts {
public:
    ThreadFonts() {
        m_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (m_map == nullptr) {
            m_map = pango_cairo_font_map_new();
        }
        if (FcConfig* config = pinnedConfig(); config != nullptr && PANGO_IS_FC_FONT_MAP(m_map)) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m_map), config);
        }
        m_context = pango_font_map_create_context(m_map);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics change text widths with the scale; unhinted, a text measures the same
        // at every scale and wrapped heights hold.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
    }

    ~ThreadFonts() {
        for (auto& entry : m_entries) {
            g_object_unref(entry.second.layout);
        }
        g_object_unref(m_context);
        g_object_unref(m_map);
    }

    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;

    PangoContext* context() const { return m_context; }

    // A layout of its own with `attributes` (may be null), outside the cache; the caller
    // unrefs it.
    Laid fresh(const LayoutKey& key, PangoAttrList* attributes) const {
        return make(key, attributes);
    }

    const Laid& layout(const LayoutKey& key) {
        if (auto found = m_index.find(key); found != m_index.end()) {
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            return found->second->second;
        }
        m_entries.emplace_front(key, make(key));
        m_index.emplace(key, m_entries.begin());
        if (m_entries.size() > kCapacity) {
            g_object_unref(m_entries.back().second.layout);
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        return m_entries.front().second;
    }

private:
    static constexpr std::size_t kCapacity = 512;

    Laid make(const LayoutKey& key, PangoAttrList* attributes = nullptr) const {
        PangoLayout* layout = pango_layout_new(m_context);
        PangoFontDescription* description = pango_font_description_new();
        const std::string families = key.family == Font::kSystemFamily
                                         ? std::string(kSystemFamilies)
                                     : key.family == Font::kMonospaceFamily
                                         ? std::string(kMonospaceFamilies) + "," + kSystemFamilies
                                         : key.family + "," + kSystemFamilies;
        pango_font_description_set_family(description, families.c_str());
        pango_font_description_set_style(description,
                                         key.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(description,
                                                 std::max(1.0, key.size) * PANGO_SCALE);
        pango_font_description_set_weight(description,
                                          key.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, key.text.data(), static_cast<int>(key.text.size()));
        // Before the lines are counted: attributes can change the widths and so the wrapping.
        if (attributes != nullptr) {
            pango_layout_set_attributes(layout, attributes);
        }

        const bool boundedWidth = key.width > 0 && std::isfinite(key.width);
        const bool boundedHeight = key.height > 0 && std::isfinite(key.height);
        if (boundedWidth) {
            pango_layout_set_width(layout, static_cast<int>(key.width * PANGO_SCALE));
            pango_layout_set_wrap(
                layout,
                key.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        }
        switch (key.alignment) {
            case TextAlignment::Left:
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
                break;
            case TextAlignment::Center:
                pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
                break;
            case TextAlignment::Right:
                pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
                break;
        }
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        switch (key.lineBreak) {
            case LineBreakMode::TruncateHead:
                ellipsize = PANGO_ELLIPSIZE_START;
                break;
            case LineBreakMode::TruncateMiddle:
                ellipsize = PANGO_ELLIPSIZE_MIDDLE;
                break;
            case LineBreakMode::TruncateTail:
                ellipsize = PANGO_ELLIPSIZE_END;
                break;
            case LineBreakMode::WordWrap:
            case LineBreakMode::CharWrap:
            case LineBreakMode::Clip:
                break;
        }
        // Pango shortens only what a line limit or a height cuts off.
        if (boundedWidth && ellipsize != PANGO_ELLIPSIZE_NONE) {
            if (key.numberOfLines > 0) {
                pango_layout_set_ellipsize(layout, ellipsize);
                pango_layout_set_height(layout, -key.numberOfLines);
            } else if (boundedHeight) {
                pango_layout_set_ellipsize(layout, ellipsize);
                pango_layout_set_height(layout, static_cast<int>(key.height * PANGO_SCALE));
            }
        }

        Laid laid;
        laid.layout = layout;
        // A negative height limits lines per paragraph; the limit holds for the whole text, and
        // lines that fall below a bounded height do not show (the first always does).
        const int available = pango_layout_get_line_count(layout);
        const int limit =
            key.numberOfLines > 0 ? std::min(available, key.numberOfLines) : available;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        double width = 0;
        double bottom = 0;
        int index = 0;
        do {
            if (index >= limit) {
                break;
            }
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const double lineBottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
            if (index > 0 && boundedHeight && lineBottom > key.height + 0.01) {
                break;
            }
            width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
            bottom = lineBottom;
            ++index;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        laid.lines = index;
        laid.size = {width, bottom};
        return laid;
    }

    PangoFontMap* m_map = nullptr;
    PangoContext* m_context = nullptr;
    std::list<std::pair<LayoutKey, Laid>> m_entries;
    std::unordered_map<LayoutKey, std::list<std::pair<LayoutKey, Laid>>::iterator, LayoutKeyHash>
        m_index;
};

ThreadFonts& threadFonts() {
    thread_local ThreadFonts fonts;
    return fonts;
}

LayoutKey keyFor(std::string_view text, const TextStyle& style, double width, double height) {
    // Pango wants valid UTF-8; broken input shows replacement marks rather than nothing.
    std::string valid(text);
    if (!g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr)) {
        gchar* fixed = g_utf8_make_valid(valid.data(), static_cast<gssize>(valid.size()));
        valid = fixed;
        g_free(fixed);
    }
    // A height shows or shortens only lines after the first, so one line needs none: a label
    // then measures and draws with the same layout.
    const bool heightMatters = style.numberOfLines != 1;
    return {std::move(valid),
            style.font.family.empty() ? std::string(Font::kSystemFamily) : style.font.family,
            style.font.size,
            style.font.bold,
            style.font.italic,
            width > 0 && std::isfinite(width) ? width : 0,
            heightMatters && height > 0 && std::isfinite(height) ? height : 0,
            style.lineBreak,
            style.alignment,
            std::max(0, style.numberOfLines)};
}

double roundUp(double value) {
    // Float noise must not add a whole point.
    return std::ceil(value - 1e-4);
}

}  // namespace

Size measureText(std::string_view text, const TextStyle& style, Size constraint) {
    if (text.empty()) {
        return {};
    }
    // Alignment moves lines, never their sizes; it stays in the key so that a label's measure
    // and its drawing share one layout.
    const Laid& laid =
        threadFonts().layout(keyFor(text, style, constraint.width, constraint.height));
    return {roundUp(laid.size.width), roundUp(laid.size.height)};
}

namespace {

// Draws the layout's shown lines from the rectangle's top left, in the current source.
void showLines(cairo_t* cr, const Laid& laid, const Rect& r) {
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout);
    int index = 0;
    do {
        if (index >= laid.lines) {
            break;
        }
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double baseline =
            static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        cairo_move_to(cr, r.x() + static_cast<double>(logical.x) / PANGO_SCALE, r.y() + baseline);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

}  // namespace

void drawText(DrawingContext& context,
              std::string_view text,
              const TextStyle& style,
              const Rect& rect) {
    if (text.empty() || style.color.isClear()) {
        return;
    }
    const Rect r = rect.standardized();
    const Laid& laid = threadFonts().layout(keyFor(text, style, r.width(), r.height()));
    cairo_t* cr = CairoAccess::context(context);
    cairo_save(cr);
    const Color& color = style.color;
    if (color.isPattern()) {
        const Image& tile = *color.patternImage();
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(CairoAccess::surface(tile));
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, tile.scale(), tile.scale());
        cairo_matrix_translate(&matrix, -context.patternOrigin().x, -context.patternOrigin().y);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
    } else {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    }
    showLines(cr, laid, r);
    cairo_restore(cr);
}

void drawTextRuns(DrawingContext& context,
                  std::string_view text,
                  const TextStyle& style,
                  const std::vector<TextRun>& runs,
                  const Rect& rect) {
    if (text.empty()) {
        return;
    }
    const Rect r = rect.standardized();
    const LayoutKey key = keyFor(text, style, r.width(), r.height());
    // Indexes count in the laid text, which equals `text` unless that was not valid UTF-8.
    const std::string& laidText = key.text;
    // A run's ends move out to whole code points: a colour never splits a character.
    const auto isContinuation = [&laidText](std::size_t index) {
        return index < laidText.size() &&
               (static_cast<unsigned char>(laidText[index]) & 0xC0) == 0x80;
    };
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("liga=0,clig=0"));
    const auto channel = [](double value) {
        return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5);
    };
    for (const TextRun& run : runs) {
        std::size_t begin = std::min(run.begin, laidText.size());
        std::size_t end = std::min(run.end, laidText.size());
        while (begin > 0 && isContinuation(begin)) {
            --begin;
        }
        while (isContinuation(end)) {
            ++end;
        }
        if (begin >= end || run.color.isPattern()) {
            continue;
        }
        PangoAttribute* foreground = pango_attr_foreground_new(
            channel(run.color.r), channel(run.color.g), channel(run.color.b));
        foreground->start_index = static_cast<guint>(begin);
        foreground->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, foreground);
        PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(run.color.a));
        alpha->start_index = static_cast<guint>(begin);
        alpha->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, alpha);
    }
    const Laid laid = threadFonts().fresh(key, attributes);
    pango_attr_list_unref(attributes);

    cairo_t* cr = CairoAccess::context(context);
    cairo_save(cr);
    const Color base = style.color.isPattern() ? Color::black() : style.color;
    cairo_set_source_rgba(cr, base.r, base.g, base.b, base.a);
    showLines(cr, laid, r);
    cairo_restore(cr);
    g_object_unref(laid.layout);
}

namespace {

// Every line, as a text view shows its whole text.
const Laid& caretLayout(std::string_view text, const TextStyle& style, double width) {
    TextStyle all = style;
    all.numberOfLines = 0;
    if (all.lineBreak != LineBreakMode::CharWrap) {
        all.lineBreak = LineBreakMode::WordWrap;
    }
    return threadFonts().layout(keyFor(text, all, width, 0));
}

}  // namespace

Rect caretRect(std::string_view text, const TextStyle& style, double width, std::size_t byteIndex) {
    const Laid& laid = caretLayout(text, style, width);
    // Text that was not valid UTF-8 was mended, so indexes past the mended text stop at its end.
    const char* laidText = pango_layout_get_text(laid.layout);
    const auto size = std::strlen(laidText);
    const auto index = static_cast<int>(std::min(byteIndex, size));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(laid.layout, index, &strong, nullptr);
    return {static_cast<double>(strong.x) / PANGO_SCALE,
            static_cast<double>(strong.y) / PANGO_SCALE,
            0,
            static_cast<double>(strong.height) / PANGO_SCALE};
}

std::size_t caretIndexAtPoint(std::string_view text,
                              const TextStyle& style,
                              double width,
                              Point point) {
    const Laid& laid = caretLayout(text, style, width);
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(laid.layout,
                             static_cast<int>(point.x * PANGO_SCALE),
                             static_cast<int>(point.y * PANGO_SCALE),
                             &index,
                             &trailing);
    const char* laidText = pango_layout_get_text(laid.layout);
    const char* at = laidText + index;
    // A point on a character's far half puts the caret after it; at a line's end the trailing
    // count covers the paragraph separator, which the caret stays before.
    for (int i = 0; i < trailing && *at != '\0' && *at != '\n'; ++i) {
        at = g_utf8_next_char(at);
    }
    return std::min(static_cast<std::size_t>(at - laidText), text.size());
}

int unknownGlyphCount(std::string_view text, const TextStyle& style) {
    if (text.empty()) {
        return 0;
    }
    TextStyle plain = style;
    plain.numberOfLines = 0;
    plain.lineBreak = LineBreakMode::WordWrap;
    const Laid& laid = threadFonts().layout(keyFor(text, plain, 0, 0));
    return pango_layout_get_unknown_glyphs_count(laid.layout);
}

FontMetrics fontMetrics(const Font& font) {
    TextStyle style;
    style.font = font;
    const Laid& laid = threadFonts().layout(keyFor("A", style, 0, 0));
    FontMetrics metrics;
    metrics.ascent = static_cast<double>(pango_layout_get_baseline(laid.layout)) / PANGO_SCALE;
    metrics.lineHeight = laid.size.height;
    metrics.descent = metrics.lineHeight - metrics.ascent;
    return metrics;
}

void prepareFonts() {
    // The system configuration, which cairo consults whenever it opens a face.
    static_cast<void>(FcInit());
    // This thread's layouts go with it; the pinned configuration and cairo's faces stay.
    TextStyle style;
    for (const bool bold : {false, true}) {
        style.font = bold ? Font::boldSystemFont(14) : Font::systemFont(14);
        static_cast<void>(measureText("Aa 确定", style, {}));
    }
}

}  // namespace kit

// Fontconfig links what it loads by offsets, which the leak checker cannot follow, so the font
// configuration (kept for the whole run, like every singleton) reads as leaked at exit. The
// sanitizer runtime asks for this hook; other builds never call it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Pango matches fonts on helper threads of its own and synchronises them, like glib's slice
// allocator and HarfBuzz's lazy tables, with futexes and atomics in libraries the thread
// checker did not instrument; its reports from inside them are not ours.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libpangocairo-1.0.so\n"
           "race:libharfbuzz.so\n";
}
