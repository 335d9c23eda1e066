/*
 * Turns PNG and JPEG bytes, raw pixels or Cairo surfaces into images backed by ARGB32 surfaces,
 * and derives grey, blurred, stretchable and rescaled versions. File loading runs from named
 * through fromFile to fromData, which picks a decoder by the leading bytes; both decoders check
 * the size limits before they allocate pixels. Each route finishes writing its surface and then
 * hands it to a Bitmap, which several images may share. The pixels must stay unchanged from then
 * on, because the answer to isOpaque is worked out once and kept in the Bitmap.
 */
#include "kit/graphics/Image.h"

#include "kit/graphics/CairoAccess.h"

#include <cairo.h>
#include <jpeglib.h>
#include <stdio.h>  // jpeglib.h needs FILE declared first.

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

namespace kit {

// Owns one ARGB32 image surface that nobody draws into after it is made.
struct Image::Bitmap {
    // Takes over the caller's reference to the surface, which the destructor gives back.
    explicit Bitmap(cairo_surface_t* s)
        : surface(s) {}
    ~Bitmap() { cairo_surface_destroy(surface); }
    // A copy would release the same reference twice.
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    int stride() const { return cairo_image_surface_get_stride(surface); }
    // The stride counts bytes, so the offset is added to the byte pointer before the cast to
    // pixels. The caller keeps y within the height.
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      static_cast<std::ptrdiff_t>(y) * stride());
    }

    cairo_surface_t* surface;
    // Found on the first question: most images are never asked.
    mutable std::once_flag opaqueOnce;
    // Written only inside the call_once in isOpaque, which also makes the value visible to other
    // threads. Mutable because images hold the Bitmap as const.
    mutable bool opaque = false;
};

namespace {

// Decoded images from outside are capped so a forged header cannot ask for gigabytes.
constexpr int kMaxSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. This is tighter than the side limit: 8192 by
// 8192 just fits, 16384 by 16384 does not.
constexpr long long kMaxPixels = 64LL << 20;
// 128 MiB, checked before the file's buffer is allocated.
constexpr std::uintmax_t kMaxFileBytes = 128u << 20;

// Wide parameters let unsigned 32-bit header values arrive without turning negative. The sides are
// tested before the multiplication, so the product cannot overflow.
bool acceptableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

// Zero, negative, infinite and NaN scales become 1, because size() divides by the scale.
double sanitizedScale(double scale) {
    return (scale > 0 && std::isfinite(scale)) ? scale : 1.0;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface makeSurface(int width, int height) {
    // Cairo reports failure through an error surface rather than a null pointer, so the status is
    // checked and callers get a null Surface to test instead.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                    &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return Surface(nullptr, &cairo_surface_destroy);
    }
    return surface;
}

// After writing through this pointer, callers mark the surface dirty so that Cairo notices the
// change.
std::uint32_t* mutableRow(cairo_surface_t* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::ptrdiff_t>(y) *
                                                cairo_image_surface_get_stride(surface));
}

// Any image surface as a fresh ARGB32 copy.
Surface argbCopy(cairo_surface_t* source) {
    // Only image surfaces give direct access to their size and pixels, so other types are refused
    // along with null and failed ones.
    if (source == nullptr || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) {
        return Surface(nullptr, &cairo_surface_destroy);
    }
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    if (!acceptableSize(width, height)) {
        return Surface(nullptr, &cairo_surface_destroy);
    }
    Surface copy = makeSurface(width, height);
    if (!copy) {
        return copy;
    }
    // Finishes any pending drawing, so the pixels read below are current.
    cairo_surface_flush(source);
    if (cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32) {
        const unsigned char* data = cairo_image_surface_get_data(source);
        const int stride = cairo_image_surface_get_stride(source);
        for (int y = 0; y < height; ++y) {
            // Copies row by row because the two strides may differ, and takes only the width * 4
            // bytes that hold pixels.
            std::memcpy(mutableRow(copy.get(), y),
                        data + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(width) * 4);
        }
        cairo_surface_mark_dirty(copy.get());
        return copy;
    }
    // Other formats are converted by letting Cairo paint them into the ARGB32 copy.
    cairo_t* cr = cairo_create(copy.get());
    // A source with a device scale would otherwise be painted shrunk by it.
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_scale(source, &scaleX, &scaleY);
    // A source 200 pixels wide with device scale 2 measures 100 units; scaling by 2 makes it fill
    // the 200 pixels again.
    cairo_scale(cr, scaleX, scaleY);
    // Replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.get());
    return copy;
}

// A read position in borrowed bytes, which must outlive the decoding. The offset never passes the
// end.
struct PngReader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Comparing with what is left avoids the overflow that offset + length could have. A short
    // read is an error, so a truncated file fails to decode.
    if (reader->bytes.size() - reader->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

bool isPng(std::string_view bytes) {
    // substr stops at the end, so input shorter than the signature just compares unequal.
    return bytes.substr(0, kPngSignature.size()) == kPngSignature;
}

bool isJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// The caller makes sure that four bytes exist from at onwards. Bytes 0, 0, 1, 0 give 256.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The manager has to stay the first member: jpegFailed casts libjpeg's pointer to it back to the
// whole JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// decodeJpeg, whose frame is still active during any libjpeg call made there.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr) {
    // Warnings about damaged data would go to standard error; the result speaks for itself.
}

// libjpeg reports errors by longjmp, so this frame holds nothing with a destructor; the caller
// owns the surface it leaves behind, complete or not.
bool decodeJpeg(jpeg_decompress_struct& info,
                JpegError& error,
                std::string_view bytes,
                cairo_surface_t** out) {
    // The handlers and the jump target are set before jpeg_create_decompress, which can already
    // report an error.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.output_message = jpegMessage;
    // Zero on the direct call; an error comes back here with 1. Cleaning up is left to the caller
    // on every failing path.
    if (setjmp(error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from these bytes, so they must stay alive until decoding ends.
    jpeg_mem_src(&info,
                 reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    // The header is known but no pixels are allocated yet, so an oversized image is refused
    // cheaply.
    if (!acceptableSize(info.image_width, info.image_height)) {
        return false;
    }
    // Little-endian ARGB32 is B, G, R, A in memory; JPEG has no alpha, so 255 is premultiplied.
    info.out_color_space = JCS_EXT_BGRA;
    // Sets output_width and output_height, which the surface below is sized by.
    jpeg_start_decompress(&info);
    *out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                      static_cast<int>(info.output_width),
                                      static_cast<int>(info.output_height));
    if (cairo_surface_status(*out) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    unsigned char* data = cairo_image_surface_get_data(*out);
    const int stride = cairo_image_surface_get_stride(*out);
    // Each call decodes one line directly into its surface row and advances output_scanline, which
    // ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = data + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    cairo_surface_mark_dirty(*out);
    return true;
}

// Reads the whole file, or gives nothing when it is missing, over the limit or cannot be read in
// full.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken; a partial read is rejected rather than
    // padded with zeros.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        return std::nullopt;
    }
    return bytes;
}

// The error_code overload turns a missing or unreachable path into false instead of an exception.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// One separable pass: `box` wide horizontally, then `box` high vertically, edges extended.
// Running sums per channel; the division is a table lookup (sums are at most 255 * box).
void boxPass(const std::uint32_t* source,
             std::uint32_t* target,
             std::vector<std::uint32_t>& scratch,
             int width,
             int height,
             int box,
             const std::vector<std::uint8_t>& divide) {
    // The box must be odd, as the window holds 2 * radius + 1 samples: a box of 5 has radius 2.
    // boxBlurred sees to that.
    const int radius = box / 2;
    // The horizontal pass writes only here, so source and target may be the same buffer. Later
    // passes reuse the allocation.
    scratch.resize(static_cast<std::size_t>(width) * height);
    // Horizontal, source -> scratch.
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(y) * width;
        std::uint32_t* out = scratch.data() + static_cast<std::ptrdiff_t>(y) * width;
        std::uint32_t s0 = 0;
        std::uint32_t s1 = 0;
        std::uint32_t s2 = 0;
        std::uint32_t s3 = 0;
        // Fills the window for x = 0. With radius 2 the first pixel is counted three times, for k
        // = -2, -1 and 0, so the sum still has box samples.
        for (int k = -radius; k <= radius; ++k) {
            const std::uint32_t p = in[std::clamp(k, 0, width - 1)];
            s0 += p & 0xFF;
            s1 += (p >> 8) & 0xFF;
            s2 += (p >> 16) & 0xFF;
            s3 += p >> 24;
        }
        for (int x = 0; x < width; ++x) {
            // Written before the window moves, while the sums still belong to x.
            out[x] = divide[s0] | (divide[s1] << 8) | (divide[s2] << 16) |
                     (static_cast<std::uint32_t>(divide[s3]) << 24);
            // Moves the window to x + 1: one pixel enters on the right and the one at x - radius
            // leaves. The cost per pixel therefore does not grow with the box.
            const std::uint32_t add = in[std::min(x + radius + 1, width - 1)];
            const std::uint32_t sub = in[std::max(x - radius, 0)];
            // The unsigned difference may wrap, but adding it to the sum wraps back: the sum still
            // holds the pixel being removed, so the true result is never negative.
            s0 += (add & 0xFF) - (sub & 0xFF);
            s1 += ((add >> 8) & 0xFF) - ((sub >> 8) & 0xFF);
            s2 += ((add >> 16) & 0xFF) - ((sub >> 16) & 0xFF);
            s3 += (add >> 24) - (sub >> 24);
        }
    }
    // Vertical, scratch -> target, row by row with a running sum per column and channel.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4, 0);
    auto rowOf = [&](int y) {
        return scratch.data() + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * width;
    };
    // Fills every column's window for row 0, repeating the first or last row where the window
    // reaches outside.
    for (int k = -radius; k <= radius; ++k) {
        const std::uint32_t* in = rowOf(k);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            sums[4 * x] += p & 0xFF;
            sums[4 * x + 1] += (p >> 8) & 0xFF;
            sums[4 * x + 2] += (p >> 16) & 0xFF;
            sums[4 * x + 3] += p >> 24;
        }
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * width;
        // The same sliding step as in the horizontal pass, with whole rows entering and leaving.
        const std::uint32_t* add = rowOf(y + radius + 1);
        const std::uint32_t* sub = rowOf(y - radius);
        std::uint32_t* s = sums.data();
        for (int x = 0; x < width; ++x, s += 4) {
            out[x] = divide[s[0]] | (divide[s[1]] << 8) | (divide[s[2]] << 16) |
                     (static_cast<std::uint32_t>(divide[s[3]]) << 24);
            const std::uint32_t a = add[x];
            const std::uint32_t b = sub[x];
            s[0] += (a & 0xFF) - (b & 0xFF);
            s[1] += ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
            s[2] += ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
            s[3] += (a >> 24) - (b >> 24);
        }
    }
}

}  // namespace

// Checks nothing: callers bring a non-null bitmap and a positive, finite scale.
Image::Image(std::shared_ptr<const Bitmap> bitmap, double scale)
    : m_bitmap(std::move(bitmap))
    , m_scale(scale) {
}

std::shared_ptr<Image> Image::named(const std::filesystem::path& path, double screenScale) {
    std::filesystem::path base = path;
    std::string extension = ".png";
    if (path.has_extension()) {
        extension = path.extension().string();
        base.replace_extension();
    }
    const std::filesystem::path doubled = base.string() + "@2x" + extension;
    const std::filesystem::path single = base.string() + extension;
    if (screenScale >= 2 && isRegularFile(doubled)) {
        // A double-size file that does not decode is passed over, and the single-size one gets its
        // turn.
        if (auto image = fromFile(doubled, 2)) {
            return image;
        }
    }
    if (auto image = fromFile(single, 1)) {
        return image;
    }
    // Only a double-size file: still shown at its size in points.
    if (screenScale < 2 && isRegularFile(doubled)) {
        return fromFile(doubled, 2);
    }
    return nullptr;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
    const auto bytes = readFile(path);
    if (!bytes) {
        return nullptr;
    }
    return fromData(*bytes, scale);
}

// Judges from the first bytes alone, before a whole image has arrived. False means only that no
// excessive size was found, not that the image will decode.
bool Image::isTooLargeByItsHeader(std::string_view firstBytes) {
    if (isPng(firstBytes)) {
        // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length
        // and 4-byte type; the height follows at 20. With fewer than 24 bytes the size is not
        // known yet.
        return firstBytes.size() >= 24 &&
               !acceptableSize(bigEndian32(firstBytes, 16), bigEndian32(firstBytes, 20));
    }
    if (!isJpeg(firstBytes)) {
        return false;
    }
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(firstBytes[at]); };
    const auto bigEndian16 = [&](std::size_t at) { return (byteAt(at) << 8) | byteAt(at + 1); };
    // Segments up to the frame header, which holds the size.
    std::size_t at = 2;
    // Four bytes are needed for a marker and the segment length after it.
    while (at + 4 <= firstBytes.size()) {
        if (byteAt(at) != 0xFF) {
            return false;
        }
        const unsigned char marker = byteAt(at + 1);
        // A marker may be preceded by extra 0xFF fill bytes, so this steps over one and looks
        // again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // 0xC0 to 0xCF start a frame, except 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC
        // (arithmetic coding conditioning).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the 2-byte marker, 2-byte length and 1-byte precision come the height at 5 and
            // the width at 7, so nine bytes must be present.
            return at + 9 <= firstBytes.size() &&
                   !acceptableSize(bigEndian16(at + 7), bigEndian16(at + 5));
        }
        // Scan data or the end of the image comes next, so there is no further header segment to
        // step to.
        if (marker == 0xDA || marker == 0xD9) {
            return false;
        }
        // The stored length counts its own two bytes but not the marker: a length of 16 moves on
        // by 18. The position always grows, so the loop ends.
        at += 2 + static_cast<std::size_t>(bigEndian16(at + 2));
    }
    return false;
}

// The content decides the decoder, whatever the file's extension says. Other formats give null.
std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale) {
    if (isPng(bytes)) {
        return fromPngData(bytes, scale);
    }
    if (isJpeg(bytes)) {
        return fromJpegData(bytes, scale);
    }
    return nullptr;
}

std::shared_ptr<Image> Image::fromPngData(std::string_view bytes, double scale) {
    // The size sits in the IHDR chunk right after the signature; refuse huge ones before
    // anything is allocated.
    if (!isPng(bytes) || bytes.size() < 24 ||
        !acceptableSize(bigEndian32(bytes, 16), bigEndian32(bytes, 20))) {
        return nullptr;
    }
    PngReader reader{bytes, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // Takes ownership before the status check, so a failed decode is released too.
    Surface owned(decoded, &cairo_surface_destroy);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // Cairo can load a PNG without alpha in another format such as RGB24, while Bitmap's rows are
    // read as ARGB32. In that case owned keeps the decoded surface alive while argbCopy reads it.
    Surface surface = cairo_image_surface_get_format(decoded) == CAIRO_FORMAT_ARGB32
                          ? std::move(owned)
                          : argbCopy(decoded);
    if (!surface) {
        return nullptr;
    }
    auto bitmap = std::make_shared<const Bitmap>(surface.release());
    return std::shared_ptr<Image>(new Image(std::move(bitmap), sanitizedScale(scale)));
}

std::shared_ptr<Image> Image::fromJpegData(std::string_view bytes, double scale) {
    if (!isJpeg(bytes)) {
        return nullptr;
    }
    jpeg_decompress_struct info;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to release if creating the
    // decoder failed.
    std::memset(&info, 0, sizeof info);
    JpegError error;
    cairo_surface_t* decoded = nullptr;
    const bool ok = decodeJpeg(info, error, bytes, &decoded);
    // Runs after success and failure alike, since decodeJpeg returns without releasing the
    // decoder.
    jpeg_destroy_decompress(&info);
    // Also takes a half-decoded surface left by an error, which is then released on return.
    Surface surface(decoded, &cairo_surface_destroy);
    if (!ok || !surface) {
        return nullptr;
    }
    auto bitmap = std::make_shared<const Bitmap>(surface.release());
    return std::shared_ptr<Image>(new Image(std::move(bitmap), sanitizedScale(scale)));
}

std::shared_ptr<Image> Image::fromPixels(int pixelWidth,
                                         int pixelHeight,
                                         const std::vector<std::uint32_t>& premultipliedArgb,
                                         double scale) {
    // The size is checked first, so the product is computed from positive, bounded sides. The
    // vector must hold exactly one entry per pixel.
    if (!acceptableSize(pixelWidth, pixelHeight) ||
        premultipliedArgb.size() != static_cast<std::size_t>(pixelWidth) * pixelHeight) {
        return nullptr;
    }
    Surface surface = makeSurface(pixelWidth, pixelHeight);
    if (!surface) {
        return nullptr;
    }
    for (int y = 0; y < pixelHeight; ++y) {
        // The input rows are packed, while the surface's stride may include padding.
        std::memcpy(mutableRow(surface.get(), y),
                    premultipliedArgb.data() + static_cast<std::ptrdiff_t>(y) * pixelWidth,
                    static_cast<std::size_t>(pixelWidth) * 4);
    }
    cairo_surface_mark_dirty(surface.get());
    auto bitmap = std::make_shared<const Bitmap>(surface.release());
    return std::shared_ptr<Image>(new Image(std::move(bitmap), sanitizedScale(scale)));
}

Size Image::size() const {
    // 200 pixels at scale 2 measure 100 points.
    return {pixelWidth() / m_scale, pixelHeight() / m_scale};
}

int Image::pixelWidth() const {
    return m_bitmap->width();
}

int Image::pixelHeight() const {
    return m_bitmap->height();
}

std::optional<std::string> Image::pngData() const {
    std::string bytes;
    // Encodes the pixels alone; the scale and the caps are not passed on to the file data.
    if (cairo_surface_write_to_png_stream(m_bitmap->surface, writePng, &bytes) !=
        CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

// The new image shares this one's pixels, so making it is cheap. Negative caps become 0.
std::shared_ptr<Image> Image::stretchable(int leftCapWidth, int topCapHeight) const {
    std::shared_ptr<Image> copy(new Image(m_bitmap, m_scale));
    copy->m_stretchable = true;
    copy->m_leftCap = std::max(0, leftCapWidth);
    copy->m_topCap = std::max(0, topCapHeight);
    return copy;
}

// Only the size in points changes: 200 pixels measure 200 points at scale 1 and 100 at scale 2.
// The caps are carried over as they are.
std::shared_ptr<Image> Image::withScale(double scale) const {
    std::shared_ptr<Image> copy(new Image(m_bitmap, sanitizedScale(scale)));
    copy->m_stretchable = m_stretchable;
    copy->m_leftCap = m_leftCap;
    copy->m_topCap = m_topCap;
    return copy;
}

std::shared_ptr<Image> Image::greyCopy() const {
    const Size points = size();
    // The result has one pixel per point, with fractions dropped: 101 pixels at scale 2 are 50.5
    // points and give 50. An image under one point in either direction gives null.
    const int width = static_cast<int>(points.width);
    const int height = static_cast<int>(points.height);
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Surface surface = makeSurface(width, height);
    if (!surface) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, 1 / m_scale, 1 / m_scale);
    cairo_set_source_surface(cr, m_bitmap->surface, 0, 0);
    // Repeats the edge pixels outwards, so that sampling at the border does not mix in
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = mutableRow(surface.get(), y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t alpha = p >> 24;
            // The components are already premultiplied, so the weighted grey is too. Red 200,
            // green 100 and blue 50 give 60 + 59 + 5.5 = 124.5, stored as 124.
            const double grey =
                0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF);
            // Premultiplied components never exceed alpha, nor does their weighted mean.
            const auto g = std::min(alpha, static_cast<std::uint32_t>(grey));
            row[x] = (alpha << 24) | (g << 16) | (g << 8) | g;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    auto bitmap = std::make_shared<const Bitmap>(surface.release());
    return std::shared_ptr<Image>(new Image(std::move(bitmap), 1));
}

std::shared_ptr<Image> Image::boxBlurred(int boxSize, int passes) const {
    // Setting the lowest bit makes the box odd, so it has a centre pixel: 4 becomes 5 and 0
    // becomes 1, which changes nothing.
    const int box = std::clamp(boxSize, 1, 4095) | 1;
    const int width = pixelWidth();
    const int height = pixelHeight();
    std::vector<std::uint32_t> pixels = premultipliedPixels();
    // One entry for each possible channel sum: a box of 3 needs 0 to 765, which is 766 entries.
    std::vector<std::uint8_t> divide(static_cast<std::size_t>(255) * box + 1);
    for (std::size_t sum = 0; sum < divide.size(); ++sum) {
        // Adding half the box rounds to nearest: for a box of 3, a sum of 4 gives 1 and 5 gives 2.
        // The largest sum, 765, gives 255. Larger sums never give smaller results, so colours stay
        // within alpha.
        divide[sum] = static_cast<std::uint8_t>((sum + box / 2) / box);
    }
    std::vector<std::uint32_t> scratch;
    // Each pass blurs the last one's result in place. With zero or negative passes the pixels are
    // copied unblurred.
    for (int pass = 0; pass < passes; ++pass) {
        boxPass(pixels.data(), pixels.data(), scratch, width, height, box, divide);
    }
    auto blurred = fromPixels(width, height, pixels, m_scale);
    return blurred;
}

bool Image::isOpaque() const {
    const Bitmap& bitmap = *m_bitmap;
    // Scans once per Bitmap, so images sharing one also share the answer, and threads asking at
    // once wait for a single scan.
    std::call_once(bitmap.opaqueOnce, [&bitmap] {
        const int width = bitmap.width();
        const int height = bitmap.height();
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = bitmap.row(y);
            for (int x = 0; x < width; ++x) {
                if ((row[x] >> 24) != 0xFF) {
                    // Leaves opaque false at the first pixel that is not fully opaque; call_once
                    // still counts this as done.
                    return;
                }
            }
        }
        bitmap.opaque = true;
    });
    return bitmap.opaque;
}

Pixel Image::pixelAt(int x, int y) const {
    return Pixel::fromPremultipliedArgb(premultipliedArgbAt(x, y));
}

// Coordinates are pixels, not points. Outside the image the answer is 0, fully transparent, so
// callers may probe past the edges.
std::uint32_t Image::premultipliedArgbAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return 0;
    }
    return m_bitmap->row(y)[x];
}

// Packs the rows without stride padding, the layout that boxPass and fromPixels expect.
std::vector<std::uint32_t> Image::premultipliedPixels() const {
    const int width = pixelWidth();
    const int height = pixelHeight();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + static_cast<std::ptrdiff_t>(y) * width,
                    m_bitmap->row(y),
                    static_cast<std::size_t>(width) * 4);
    }
    return pixels;
}

// CairoAccess, image half.

cairo_surface_t* CairoAccess::surface(const Image& image) {
    // The pointer is borrowed: it lasts as long as some image holds the Bitmap. Drawing into it
    // would change every image that shares it and could make the stored opacity wrong.
    return image.m_bitmap->surface;
}

std::shared_ptr<Image> CairoAccess::imageFromSurface(cairo_surface_t* surface, double scale) {
    // A private copy, so later drawing into the caller's surface does not reach the image. The
    // caller keeps its own reference.
    Surface copy = argbCopy(surface);
    if (!copy) {
        return nullptr;
    }
    auto bitmap = std::make_shared<const Image::Bitmap>(copy.release());
    return std::shared_ptr<Image>(new Image(std::move(bitmap), sanitizedScale(scale)));
}

}  // namespace kit
