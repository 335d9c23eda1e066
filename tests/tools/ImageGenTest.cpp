// Checks the pictures the build paints into the bundle against the recipes in images.json:
// every picture at both scales, seamless tiles, visible pressed states, even stretching.
#include "kit/base/Json.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One recipe of images.json. Width and height are pixels at scale 1 and double at scale 2; `like`
// names another entry by its `path`, so it has to be written in that same form, folder included.
struct Entry {
    std::string path;  // bundle-relative, without the extension
    bool jpeg = false;
    int width = 0;
    int height = 0;
    std::string kind;
    // Left and top cap, in scale 1 pixels; the stretching point starts right after them.
    std::optional<std::pair<int, int>> caps;
    std::string like;
    bool pressed = false;
    bool disabled = false;
};

// Gives nothing when the key is missing, the list isn't exactly two long or an element isn't a
// number. Fractions are cut toward zero: [12.7, 8] becomes 12 and 8.
std::optional<std::pair<int, int>> intPair(const kit::Json& entry, const char* key) {
    const auto list = kit::json::array(entry, key);
    if (!list || list->size() != 2 || !(*list)[0].is_number() || !(*list)[1].is_number()) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>((*list)[0].get<double>()),
                     static_cast<int>((*list)[1].get<double>())};
}

std::vector<Entry> readEntries() {
    std::ifstream in(CARDGUIDE_IMAGES_JSON);
    std::ostringstream text;
    text << in.rdbuf();
    const auto recipes = kit::json::parse(text.str());
    std::vector<Entry> entries;
    if (!recipes) {
        ADD_FAILURE() << CARDGUIDE_IMAGES_JSON << " does not parse";
        return entries;
    }
    const auto images = kit::json::array(*recipes, "images").value_or(kit::Json::array());
    for (const auto& item : images) {
        Entry e;
        std::string name = kit::json::string(item, "name").value_or("");
        if (name.ends_with(".png")) {
            name.resize(name.size() - 4);
        }
        const std::string folder = kit::json::string(item, "folder").value_or("");
        e.path = folder.empty() ? name : folder + "/" + name;
        const auto size = intPair(item, "size");
        // Records a failure and goes on with the next recipe, so one bad entry doesn't hide the
        // others. An entry without a size never reaches the tests.
        if (!size) {
            ADD_FAILURE() << e.path << " has no size";
            continue;
        }
        e.width = size->first;
        e.height = size->second;
        e.kind = kit::json::string(item, "kind").value_or("");
        e.caps = intPair(item, "caps");
        e.like = kit::json::string(item, "like").value_or("");
        e.pressed = kit::json::boolean(item, "pressed").value_or(false);
        e.disabled = kit::json::boolean(item, "disabled").value_or(false);
        e.jpeg = kit::json::string(item, "format").value_or("png") == "jpeg";
        entries.push_back(e);
    }
    return entries;
}

// Read once, on the first call, and then shared by the tests of this process. A failure while
// reading is therefore reported in whichever test calls first; later ones just see the shorter
// list. The entries don't move afterwards, so pointers to them stay valid.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> s_entries = readEntries();
    return s_entries;
}

// Premultiplied ARGB32 pixels of one painted picture, read as the app reads it.
class Picture {
public:
    // Gives nothing when the file is missing or can't be decoded; callers assert on that before
    // they use the picture. Since the constructor is private, a Picture from here has a non-null
    // image.
    static std::optional<Picture> load(const Entry& entry, int scale) {
        const auto file = kit::Paths::bundle() /
                          (entry.path + (scale == 1 ? "" : "@2x") + (entry.jpeg ? ".jpg" : ".png"));
        auto image = kit::Image::fromFile(file, scale);
        if (!image) {
            return std::nullopt;
        }
        return Picture(std::move(image));
    }

    [[nodiscard]] int width() const { return m_image->pixelWidth(); }
    [[nodiscard]] int height() const { return m_image->pixelHeight(); }

    [[nodiscard]] int channel(int x, int y, int c) const {
        const std::uint32_t pixel = m_image->premultipliedArgbAt(x, y);
        // Each channel is 8 bits wide, so c picks the byte: of 0x80402010, channel 0 is 0x10 and
        // channel 3 is 0x80.
        return static_cast<int>((pixel >> (8 * c)) & 0xFF);  // 0 blue ... 3 alpha
    }

    // Mean per-channel difference between two columns (or rows) of this picture.
    [[nodiscard]] double columnDifference(int x0, int x1) const {
        double sum = 0;
        for (int y = 0; y < height(); ++y) {
            for (int c = 0; c < 4; ++c) {
                sum += std::abs(channel(x0, y, c) - channel(x1, y, c));
            }
        }
        // Averages over four channels and the full height. In a picture 2 pixels high, a
        // difference of 8 in alpha alone on both rows gives 16 / 8 = 2.
        return sum / (4.0 * height());
    }
    [[nodiscard]] double rowDifference(int y0, int y1) const {
        double sum = 0;
        for (int x = 0; x < width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                sum += std::abs(channel(x, y0, c) - channel(x, y1, c));
            }
        }
        return sum / (4.0 * width());
    }
    // The largest difference in any one channel of any one pixel. A single stray pixel counts in
    // full here, while the mean of columnDifference() would thin it out over the height.
    [[nodiscard]] int maxColumnDifference(int x0, int x1) const {
        int most = 0;
        for (int y = 0; y < height(); ++y) {
            for (int c = 0; c < 4; ++c) {
                most = std::max(most, std::abs(channel(x0, y, c) - channel(x1, y, c)));
            }
        }
        return most;
    }
    [[nodiscard]] int maxRowDifference(int y0, int y1) const {
        int most = 0;
        for (int x = 0; x < width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                most = std::max(most, std::abs(channel(x, y0, c) - channel(x, y1, c)));
            }
        }
        return most;
    }

private:
    explicit Picture(std::shared_ptr<kit::Image> image)
        : m_image(std::move(image)) {}

    std::shared_ptr<kit::Image> m_image;
};

// How much the seam where a picture meets its own copy stands out against the picture's
// ordinary neighbouring columns: a seamless tile's seam is no worse than its inside.
void expectSeamless(const Picture& p, bool horizontal, bool vertical) {
    // Slack for rounding, so flat strips (no difference anywhere) pass.
    constexpr double kSlack = 0.25;
    // With two columns the sole inner pair is also the seam, so there is nothing to compare it
    // with; narrower pictures have no inner pair at all.
    if (horizontal && p.width() > 2) {
        double mean = 0;
        double most = 0;
        for (int x = 0; x + 1 < p.width(); ++x) {
            const double d = p.columnDifference(x, x + 1);
            mean += d;
            most = std::max(most, d);
        }
        // A width of n has n - 1 neighbouring pairs, without the wrapped one.
        mean /= p.width() - 1;
        // The seam may be at most twice the mean step and no more than the largest step inside. A
        // mean of 1.5 and a largest step of 5 allow 3 + 0.25; with a largest step of 2 the limit
        // is 2.25. The second bound matters for even gradients, where twice the mean would let a
        // visible seam through.
        EXPECT_LE(p.columnDifference(p.width() - 1, 0), std::min(2 * mean, most) + kSlack)
            << "left and right edges";
    }
    if (vertical && p.height() > 2) {
        double mean = 0;
        double most = 0;
        for (int y = 0; y + 1 < p.height(); ++y) {
            const double d = p.rowDifference(y, y + 1);
            mean += d;
            most = std::max(most, d);
        }
        mean /= p.height() - 1;
        EXPECT_LE(p.rowDifference(p.height() - 1, 0), std::min(2 * mean, most) + kSlack)
            << "top and bottom edges";
    }
}

TEST(ImageGen, EveryPictureIsPaintedAtBothScales) {
    ASSERT_FALSE(entries().empty());
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.path);
        for (const int scale : {1, 2}) {
            const auto picture = Picture::load(e, scale);
            // Fatal, because the size checks dereference the picture. The first missing file
            // therefore ends the test, and the trace tells which one it was.
            ASSERT_TRUE(picture) << "missing or unreadable at scale " << scale;
            EXPECT_EQ(picture->width(), e.width * scale);
            EXPECT_EQ(picture->height(), e.height * scale);
        }
    }
}

TEST(ImageGen, BothScalesShowTheSamePicture) {
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.path);
        const auto one = Picture::load(e, 1);
        const auto two = Picture::load(e, 2);
        ASSERT_TRUE(one && two);
        // The sizes must match exactly before the loop, which reads a 2 by 2 block of the large
        // picture for each pixel of the small one and would otherwise run past its edge.
        ASSERT_EQ(two->width(), one->width() * 2);
        ASSERT_EQ(two->height(), one->height() * 2);
        double sum = 0;
        for (int y = 0; y < one->height(); ++y) {
            for (int x = 0; x < one->width(); ++x) {
                for (int c = 0; c < 4; ++c) {
                    // Shrinks the large picture by averaging: pixel (3, 1) of the small one is
                    // compared with columns 6 and 7 of rows 2 and 3. Premultiplied values can be
                    // averaged directly, as transparent pixels add no colour.
                    const double average =
                        (two->channel(2 * x, 2 * y, c) + two->channel(2 * x + 1, 2 * y, c) +
                         two->channel(2 * x, 2 * y + 1, c) +
                         two->channel(2 * x + 1, 2 * y + 1, c)) /
                        4.0;
                    sum += std::abs(average - one->channel(x, y, c));
                }
            }
        }
        // A mean difference of up to 8 of 255 leaves room for edges and fine detail that come out
        // differently at the two scales.
        EXPECT_LE(sum / (4.0 * one->width() * one->height()), 8.0);
    }
}

TEST(ImageGen, TilesAreOpaqueAndWrapWithoutSeams) {
    int checked = 0;
    for (const auto& e : entries()) {
        const bool tile = e.kind == "tile";
        // A "tile" repeats both ways and has to be opaque. A "strip-x" repeats sideways only, so
        // its top and bottom edges aren't compared and it may be translucent.
        if (!tile && e.kind != "strip-x") {
            continue;
        }
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(e.path + " at scale " + std::to_string(scale));
            const auto picture = Picture::load(e, scale);
            ASSERT_TRUE(picture);
            expectSeamless(*picture, true, tile);
            if (tile) {
                int lowestAlpha = 255;
                for (int y = 0; y < picture->height(); ++y) {
                    for (int x = 0; x < picture->width(); ++x) {
                        lowestAlpha = std::min(lowestAlpha, picture->channel(x, y, 3));
                    }
                }
                EXPECT_EQ(lowestAlpha, 255) << "a background tile shows through";
            }
            ++checked;
        }
    }
    // Without a single tile or strip the loop would check nothing and pass, for example after a
    // kind was renamed in the recipes.
    EXPECT_GT(checked, 0);
}

TEST(ImageGen, PressedAndDisabledVariantsDifferVisibly) {
    // Maps each path to its entry in the list behind entries(), which outlives the map. If two
    // recipes share a path, the later one wins.
    std::map<std::string, const Entry*> byPath;
    for (const auto& e : entries()) {
        byPath[e.path] = &e;
    }
    for (const auto& e : entries()) {
        if (!e.pressed && !e.disabled) {
            continue;
        }
        SCOPED_TRACE(e.path + " against " + e.like);
        ASSERT_TRUE(byPath.count(e.like)) << "a state variant names its normal picture";
        // Scale 2 is enough here, since BothScalesShowTheSamePicture ties scale 1 to it.
        const auto state = Picture::load(e, 2);
        const auto normal = Picture::load(*byPath[e.like], 2);
        ASSERT_TRUE(state && normal);
        ASSERT_EQ(state->width(), normal->width());
        ASSERT_EQ(state->height(), normal->height());
        // Mean difference over the pixels either picture paints, so a small glyph on a large
        // transparent canvas counts as much as a full plate.
        double sum = 0;
        int painted = 0;
        for (int y = 0; y < state->height(); ++y) {
            for (int x = 0; x < state->width(); ++x) {
                // Skips a pixel when it is fully transparent in both pictures. One painted in
                // either still counts, so a glyph that moves or vanishes when pressed adds to the
                // difference.
                if (state->channel(x, y, 3) == 0 && normal->channel(x, y, 3) == 0) {
                    continue;
                }
                ++painted;
                for (int c = 0; c < 4; ++c) {
                    sum += std::abs(state->channel(x, y, c) - normal->channel(x, y, c));
                }
            }
        }
        // Two empty pictures would otherwise lead to a division by zero below.
        ASSERT_GT(painted, 0);
        // Alpha is one of the four channels averaged. If each painted pixel changes by 20 in its
        // three colours and keeps its alpha, the mean is 60 / 4 = 15 and passes; a change of 12
        // gives 9 and fails.
        EXPECT_GE(sum / (4.0 * painted), 10.0);
    }
}

TEST(ImageGen, StretchablesStretchOnlyUniformPixels) {
    constexpr int kInsidePoint = 2;   // the pixels of the stretching point itself
    constexpr int kNextToPoint = 12;  // its neighbours, so no band shows where it meets them
    int checked = 0;
    for (const auto& e : entries()) {
        if (e.kind != "stretchable") {
            continue;
        }
        // Has to come before the caps are unpacked on the next line, which needs a value to be
        // there.
        ASSERT_TRUE(e.caps) << e.path << " is stretchable without caps";
        const auto [left, top] = *e.caps;
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(e.path + " at scale " + std::to_string(scale));
            const auto p = Picture::load(e, scale);
            ASSERT_TRUE(p);
            // A cap of 0 or one reaching the far edge scales the whole axis instead.
            if (left > 0 && left < e.width) {
                // The point after the cap covers `scale` pixel columns. With a left cap of 10 at
                // scale 2 these are columns 20 and 21: 21 is held to 20 within 2, and the outer
                // neighbours 19 and 22 may differ by up to 12. At scale 1 the point is one column
                // wide and the loop below doesn't run.
                const int first = left * scale;
                for (int x = first + 1; x < first + scale; ++x) {
                    EXPECT_LE(p->maxColumnDifference(first, x), kInsidePoint);
                }
                EXPECT_LE(p->maxColumnDifference(first - 1, first), kNextToPoint);
                // A cap that ends one point before the right edge leaves no neighbour there: width
                // 20 and cap 19 at scale 2 give 38 + 2 = 40, which is already outside.
                if (first + scale < p->width()) {
                    EXPECT_LE(p->maxColumnDifference(first + scale - 1, first + scale),
                              kNextToPoint);
                }
                ++checked;
            }
            // The same checks on rows. The axes are independent, so a picture may stretch at a
            // point on one and be scaled whole on the other.
            if (top > 0 && top < e.height) {
                const int first = top * scale;
                for (int y = first + 1; y < first + scale; ++y) {
                    EXPECT_LE(p->maxRowDifference(first, y), kInsidePoint);
                }
                EXPECT_LE(p->maxRowDifference(first - 1, first), kNextToPoint);
                if (first + scale < p->height()) {
                    EXPECT_LE(p->maxRowDifference(first + scale - 1, first + scale), kNextToPoint);
                }
                ++checked;
            }
        }
    }
    // Counts checked axes, not pictures, so the test also fails when every stretchable has caps
    // that skip both axes.
    EXPECT_GT(checked, 0);
}

}  // namespace
