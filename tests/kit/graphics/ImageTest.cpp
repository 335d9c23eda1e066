/*
 * Builds small images in memory, puts them through encoding, decoding, file lookup, grey
 * conversion and blur, and compares the resulting pixels. Pixels go in as premultiplied ARGB
 * words, while pixelAt gives separate components with the alpha divided out. JPEG input is made
 * with libjpeg, and damaged input by patching or cutting good bytes. The blur is held against a
 * slow, direct version written here, which must agree to the last bit.
 */
#include "kit/graphics/Image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdio.h>  // jpeglib.h needs FILE declared first.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Nothing is masked, so each component must be within 0 to 255 or it spills into its neighbour.
// For use as a pixel, the colours must already be multiplied by alpha, hence no larger than it.
std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A baseline JPEG of `width` x `height` whose left half is one colour and right half another.
std::string makeJpeg(int width,
                     int height,
                     const unsigned char left[3],
                     const unsigned char right[3]) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created, because creation
    // itself may report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes libjpeg allocate the output and grow it as needed. It
    // belongs to this function afterwards and is released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so they come after it, and the quality comes after
    // the defaults that would overwrite it.
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded colours close to those given, which the tolerance in
    // DecodesJpegOpaque relies on. TRUE holds the quantisation tables to the baseline range.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // All rows are alike, so one row is filled and written again for each scanline. With an odd
    // width the right half gets the extra column.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        std::copy(x < width / 2 ? left : right, (x < width / 2 ? left : right) + 3, &row[3 * x]);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Finishing flushes the last bytes and sets the final buffer and size, so the copy into a
    // string has to wait until after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return bytes;
}

// Owns a fresh directory for the length of a test and deletes it with its contents at the end.
// Copying is disabled because two owners would both delete the same folder.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp replaces the X characters in place, so it needs a writable string rather than a
        // literal. The unique name keeps test processes that run side by side apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "kitgfx-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        // The overload taking an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Edges extended: indexes outside the image read the nearest edge pixel.
std::vector<std::uint32_t> referenceBlur(
    std::vector<std::uint32_t> pixels, int width, int height, int box, int passes) {
    // The box must be odd: the window from -radius to radius holds 2 * radius + 1 samples, which
    // equals the divisor only then. A box of 5 gives radius 2 and five samples.
    const int radius = box / 2;
    auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) {
        return p[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
    };
    for (int pass = 0; pass < passes; ++pass) {
        // Rows are blurred first and columns second, with rounding to 8 bits after each. Another
        // order or a later rounding could change the last bit and break the exact comparison.
        for (int direction = 0; direction < 2; ++direction) {
            // A separate output keeps the inputs of later pixels unblurred until the whole
            // direction is done.
            std::vector<std::uint32_t> out(pixels.size());
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    std::uint32_t result = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        std::uint32_t sum = 0;
                        for (int k = -radius; k <= radius; ++k) {
                            const std::uint32_t p =
                                direction == 0 ? at(pixels, x + k, y) : at(pixels, x, y + k);
                            sum += (p >> shift) & 0xFF;
                        }
                        // Adding half the box rounds to the nearest value: a sum of 5 over a box
                        // of 3 gives (5 + 1) / 3 = 2.
                        result |= ((sum + box / 2) / box) << shift;
                    }
                    out[y * width + x] = result;
                }
            }
            pixels = std::move(out);
        }
    }
    return pixels;
}

TEST(Image, PngRoundTripKeepsPixelsAndScale) {
    const std::vector<std::uint32_t> pixels = {argb(255, 255, 0, 0),
                                               argb(255, 0, 255, 0),
                                               argb(0, 0, 0, 0),
                                               argb(128, 64, 32, 0),
                                               argb(255, 1, 2, 3),
                                               argb(255, 255, 255, 255)};
    const auto image = kit::Image::fromPixels(3, 2, pixels, 2);
    ASSERT_TRUE(image);
    // Sizes are in points, so 3 x 2 pixels at scale 2 make 1.5 x 1.
    EXPECT_EQ(image->size(), (kit::Size{1.5, 1}));

    const auto png = image->pngData();
    ASSERT_TRUE(png);
    const auto decoded = kit::Image::fromData(*png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    EXPECT_EQ(decoded->scale(), 2);
    EXPECT_EQ(decoded->premultipliedPixels(), pixels);
    // Column 3 is just past the last one; reading outside the image gives an empty pixel instead
    // of failing.
    EXPECT_EQ(decoded->pixelAt(3, 0), kit::Pixel{});
    // The stored word is (128, 64, 32, 0) with alpha first. Dividing the alpha out gives 64 * 255
    // / 128 = 127.5, rounded to 128, and 32 * 255 / 128 = 63.75, rounded to 64.
    EXPECT_EQ(decoded->pixelAt(0, 1), (kit::Pixel{128, 64, 0, 128}));
}

TEST(Image, RefusesWhatDoesNotDecode) {
    const auto good = kit::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xFF102030));
    ASSERT_TRUE(good);
    const std::string png = *good->pngData();
    const unsigned char red[3] = {255, 0, 0};
    const std::string jpeg = makeJpeg(16, 16, red, red);
    struct Case {
        std::string_view name;
        std::string bytes;
    };
    std::string hugePng = png;
    // Offset 16 follows the 8-byte signature, the 4-byte chunk length and the 4-byte chunk type,
    // so this is the top byte of the big-endian width. The width of 4 becomes 0x7F000004.
    hugePng[16] = '\x7f';  // width 2^31 - ... in IHDR
    const Case cases[] = {
        {"empty", ""},
        {"text", "not an image at all"},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png with a giant width", hugePng},
        {"jpeg header only", jpeg.substr(0, 20)},
        {"jpeg marker then noise", std::string("\xFF\xD8\xFF\x01garbage", 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(kit::Image::fromData(c.bytes));
    }
    // Three pixels can't fill 2 x 2, so the count has to match the dimensions exactly or at least
    // not fall short.
    EXPECT_FALSE(kit::Image::fromPixels(2, 2, {1, 2, 3}));
    // The JPEG entry point doesn't fall back to other formats, even for a valid PNG.
    EXPECT_FALSE(kit::Image::fromJpegData(png));
}

TEST(Image, HeaderTellsOfAPictureTooLargeBeforeTheRestArrives) {
    const auto good = kit::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xFF102030));
    ASSERT_TRUE(good);
    const std::string png = *good->pngData();
    std::string hugePng = png;
    // IHDR: width then height, big-endian, 20000 each.
    for (const std::size_t at : {16u, 20u}) {
        // The explicit length is needed because the bytes begin with zeros, which would otherwise
        // end the string at once. 0x4E20 is 20000.
        hugePng.replace(at, 4, std::string("\x00\x00\x4e\x20", 4));
    }
    const unsigned char red[3] = {255, 0, 0};
    const std::string jpeg = makeJpeg(16, 16, red, red);
    // FF C0 starts the baseline frame header. Two marker bytes, two of length and one of precision
    // put the height at frame + 5 and the width at frame + 7, so both are known once frame + 9
    // bytes are in.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string hugeJpeg = jpeg;
    // SOF0: length, precision, then height and width.
    hugeJpeg.replace(frame + 5, 4, std::string("\x4e\x20\x4e\x20", 4));
    // False means either small enough or not yet known, so a caller can ask again as more bytes
    // arrive. A PNG needs 24 bytes, 16 before the width and 8 for both dimensions; with 23 the
    // height is still incomplete.
    const struct {
        std::string_view name;
        std::string bytes;
        bool tooLarge;
    } cases[] = {{"small png", png.substr(0, 24), false},
                 {"huge png", hugePng.substr(0, 24), true},
                 {"huge png, size not in yet", hugePng.substr(0, 23), false},
                 {"small jpeg", jpeg, false},
                 {"huge jpeg up to its size", hugeJpeg.substr(0, frame + 9), true},
                 {"huge jpeg before its frame", hugeJpeg.substr(0, frame), false},
                 {"text", "<html>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::Image::isTooLargeByItsHeader(c.bytes), c.tooLarge);
    }
    // The full decoder refuses the same picture, so skipping the early check doesn't let it
    // through.
    EXPECT_FALSE(kit::Image::fromData(hugeJpeg));
}

TEST(Image, DecodesJpegOpaque) {
    const unsigned char blue[3] = {20, 40, 220};
    const unsigned char yellow[3] = {250, 230, 10};
    const std::string jpeg = makeJpeg(32, 16, blue, yellow);
    const auto image = kit::Image::fromData(jpeg, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 32);
    EXPECT_EQ(image->pixelHeight(), 16);
    EXPECT_EQ(image->size(), (kit::Size{16, 8}));
    // JPEG is lossy, so colours may be off by up to 6 per component, but alpha must be exactly
    // 255.
    auto near = [](kit::Pixel p, const unsigned char expected[3]) {
        return std::abs(p.r - expected[0]) <= 6 && std::abs(p.g - expected[1]) <= 6 &&
               std::abs(p.b - expected[2]) <= 6 && p.a == 255;
    };
    // Columns 2 and 29 lie well away from the seam at column 16, where compression mixes the two
    // colours.
    EXPECT_TRUE(near(image->pixelAt(2, 8), blue));
    EXPECT_TRUE(near(image->pixelAt(29, 8), yellow));
}

TEST(Image, NamedPicksTheDoubleFileOnlyAtScaleTwo) {
    TemporaryFolder folder;
    // The plain file is red and the doubled one blue, so the blue component alone tells which file
    // was loaded.
    const auto single = kit::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000));
    const auto doubled = kit::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xFF0000FF));
    writeFile(folder.path() / "both.png", *single->pngData());
    writeFile(folder.path() / "both@2x.png", *doubled->pngData());
    writeFile(folder.path() / "plain.png", *single->pngData());
    writeFile(folder.path() / "retina@2x.png", *doubled->pngData());
    writeFile(folder.path() / "broken@2x.png", "junk");
    writeFile(folder.path() / "broken.png", *single->pngData());

    struct Case {
        std::string_view name;
        std::string file;
        double screenScale;
        double expectedScale;
    };
    // The doubled file is preferred from scale 2 upwards, and whichever file is left serves when
    // the preferred one is absent or doesn't decode. The image keeps the scale of the file it came
    // from, not that of the screen: scale 3 still yields 2.
    const Case cases[] = {
        {"scale 2 takes @2x", "both", 2, 2},
        {"with its extension", "both.png", 2, 2},
        {"scale 3 takes @2x", "both", 3, 2},
        {"scale 1 takes the plain file", "both", 1, 1},
        {"no @2x falls back", "plain", 2, 1},
        {"an undecodable @2x falls back", "broken", 2, 1},
        {"only @2x at scale 1", "retina", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = kit::Image::named(folder.path() / c.file, c.screenScale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), c.expectedScale);
        // Both files describe a 2 x 2 point image.
        EXPECT_EQ(image->size(), (kit::Size{2, 2}));
        EXPECT_EQ(image->pixelAt(0, 0).b, c.expectedScale == 2 ? 255 : 0);
    }
    EXPECT_FALSE(kit::Image::named(folder.path() / "missing", 2));
}

TEST(Image, GreyCopyWeighsPremultipliedComponentsAndKeepsAlpha) {
    struct Case {
        std::string_view name;
        std::uint32_t pixel;
        std::uint32_t expected;
    };
    // The expected values agree with weights of 0.30, 0.59 and 0.11 rounded down: 255 * 0.11 =
    // 28.05 gives 28. Half transparent red starts from its premultiplied 128, so 128 * 0.30 = 38.4
    // gives 38, with alpha left at 128.
    const Case cases[] = {
        {"red", argb(255, 255, 0, 0), argb(255, 76, 76, 76)},
        {"green", argb(255, 0, 255, 0), argb(255, 150, 150, 150)},
        {"blue", argb(255, 0, 0, 255), argb(255, 28, 28, 28)},
        {"half transparent red", argb(128, 128, 0, 0), argb(128, 38, 38, 38)},
        {"transparent", argb(0, 0, 0, 0), argb(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = kit::Image::fromPixels(1, 1, {c.pixel});
        const auto grey = image->greyCopy();
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->premultipliedArgbAt(0, 0), c.expected);
    }
    // Sized in points at scale 1.
    const auto doubled = kit::Image::fromPixels(4, 2, std::vector<std::uint32_t>(8, 0xFFFFFFFF), 2);
    const auto grey = doubled->greyCopy();
    ASSERT_TRUE(grey);
    // The source is 4 x 2 pixels at scale 2, or 2 x 1 points, so the copy has one pixel for each
    // point.
    EXPECT_EQ(grey->scale(), 1);
    EXPECT_EQ(grey->pixelWidth(), 2);
    EXPECT_EQ(grey->pixelHeight(), 1);
}

TEST(Image, BoxBlurMatchesReferenceWithEdgesExtended) {
    // A fixed seed gives the same picture on every run, so a failure can be repeated. Unequal
    // sides would show up swapped axes.
    std::mt19937 random(7);
    const int width = 23;
    const int height = 17;
    std::vector<std::uint32_t> pixels(width * height);
    for (auto& p : pixels) {
        const std::uint32_t alpha = random() % 256;
        // Each colour is drawn from 0 to alpha, which keeps the pixels valid as premultiplied
        // ones. The + 1 also avoids a remainder by zero when alpha is 0.
        p = argb(alpha, random() % (alpha + 1), random() % (alpha + 1), random() % (alpha + 1));
    }
    const auto image = kit::Image::fromPixels(width, height, pixels, 2);
    struct Case {
        std::string_view name;
        int box;
        int passes;
        int referenceBox;
    };
    // An even box has no centre pixel, so 4 is widened to 5. The box of 41 reaches 20 pixels each
    // way, past both borders from many pixels, so the edge handling carries much of the sum.
    const Case cases[] = {
        {"one pass of 3", 3, 1, 3},
        {"three passes of 5", 5, 3, 5},
        {"even size made odd", 4, 2, 5},
        {"box wider than the image", 41, 3, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blurred = image->boxBlurred(c.box, c.passes);
        ASSERT_TRUE(blurred);
        EXPECT_EQ(blurred->scale(), 2);
        EXPECT_EQ(blurred->premultipliedPixels(),
                  referenceBlur(pixels, width, height, c.referenceBox, c.passes));
    }
}

TEST(Image, BoxBlurOfAnEdgeSpreadsInwardOnly) {
    // A white left column on black: extended edges keep the left border bright.
    std::vector<std::uint32_t> pixels(9 * 3, argb(255, 0, 0, 0));
    for (int y = 0; y < 3; ++y) {
        pixels[y * 9] = argb(255, 255, 255, 255);
    }
    const auto blurred = kit::Image::fromPixels(9, 3, pixels)->boxBlurred(3, 1);
    EXPECT_EQ(blurred->pixelAt(0, 1).r, 170);  // (255 + 255 + 0) / 3
    // Only one of the three samples is white here, 255 / 3 = 85. Column 2 sees columns 1 to 3, all
    // black.
    EXPECT_EQ(blurred->pixelAt(1, 1).r, 85);
    EXPECT_EQ(blurred->pixelAt(2, 1).r, 0);
    // The border repeats opaque pixels rather than reading clear ones, so alpha stays at 255.
    EXPECT_EQ(blurred->pixelAt(0, 0).a, 255);
}

}  // namespace

// Only the last of the six pixels changes between cases, so a check that stops early would miss
// it. Alpha 254 already counts as not opaque.
TEST(Image, IsOpaqueOnlyWhenEveryPixelIs) {
    const struct {
        const char* name;
        std::uint32_t lastPixel;
        bool opaque;
    } cases[] = {{"all full", 0xFF102030, true},
                 {"one nearly full", 0xFE102030, false},
                 {"one clear", 0x00000000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels(6, 0xFF804020);
        pixels.back() = c.lastPixel;
        auto image = kit::Image::fromPixels(3, 2, pixels);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->isOpaque(), c.opaque);
        // Copies share the answer with their pixels.
        EXPECT_EQ(image->withScale(2)->isOpaque(), c.opaque);
    }
}
