#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A decoded bitmap with a scale (pixels per point), immutable once made, so it may be shared
// and read on any thread. Pixels are kept as premultiplied ARGB32.
class Image : public Object {
public:
    // "x@2x.png" at scale 2 when `screenScale` is at least 2 and that file exists, else "x.png"
    // at scale 1. The path may be given with or without its ".png". None when neither decodes.
    [[nodiscard]] static std::shared_ptr<Image> named(const std::filesystem::path& path,
                                                      double screenScale);
    // PNG or JPEG by content; none when it is neither or does not decode.
    [[nodiscard]] static std::shared_ptr<Image> fromFile(const std::filesystem::path& path,
                                                         double scale = 1);
    [[nodiscard]] static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1);
    [[nodiscard]] static std::shared_ptr<Image> fromPngData(std::string_view bytes,
                                                            double scale = 1);
    [[nodiscard]] static std::shared_ptr<Image> fromJpegData(std::string_view bytes,
                                                             double scale = 1);
    // True once the first bytes of a PNG or JPEG show a size past what decoding accepts: such a
    // picture can be refused before the rest arrives. False otherwise, and while the size is
    // not in them yet.
    [[nodiscard]] static bool isTooLargeByItsHeader(std::string_view firstBytes);
    // Row-major premultiplied ARGB32 values (0xAARRGGBB), exactly width x height of them; none
    // when the count is wrong or a side is not positive.
    [[nodiscard]] static std::shared_ptr<Image> fromPixels(
        int pixelWidth,
        int pixelHeight,
        const std::vector<std::uint32_t>& premultipliedArgb,
        double scale = 1);

    // In points: pixels divided by the scale.
    [[nodiscard]] Size size() const;
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    // The PNG encoding of the pixels; none only when encoding fails.
    [[nodiscard]] std::optional<std::string> pngData() const;

    // The same pixels with caps in points: drawn into a larger rectangle, the column at
    // `leftCapWidth` and the row at `topCapHeight` stretch while the rest keeps its size. A cap
    // of 0 stretches the whole image along that axis.
    [[nodiscard]] std::shared_ptr<Image> stretchable(int leftCapWidth, int topCapHeight) const;
    [[nodiscard]] bool isStretchable() const { return m_stretchable; }
    [[nodiscard]] int leftCapWidth() const { return m_leftCap; }
    [[nodiscard]] int topCapHeight() const { return m_topCap; }
    // The same pixels read at another scale (caps kept).
    [[nodiscard]] std::shared_ptr<Image> withScale(double scale) const;

    // Grey copy at scale 1, the size in points truncated: grey = 0.3 R + 0.59 G + 0.11 B of the
    // premultiplied components, truncated; alpha kept. Any thread.
    [[nodiscard]] std::shared_ptr<Image> greyCopy() const;
    // `passes` separable box blurs of `boxSize` pixels (an even size is made odd by setting its
    // lowest bit), each pass horizontal then vertical, edges extended, on premultiplied pixels;
    // scale kept. Any thread.
    [[nodiscard]] std::shared_ptr<Image> boxBlurred(int boxSize, int passes) const;

    // Whether every pixel has full alpha, so drawing it hides what is below. Any thread.
    [[nodiscard]] bool isOpaque() const;

    // Pixel coordinates; transparent black outside the image.
    [[nodiscard]] Pixel pixelAt(int x, int y) const;
    [[nodiscard]] std::uint32_t premultipliedArgbAt(int x, int y) const;
    // Row-major, width x height values.
    [[nodiscard]] std::vector<std::uint32_t> premultipliedPixels() const;

    // Opaque pixel storage, shared by the copies that only change scale or caps.
    struct Bitmap;

protected:
    Image(std::shared_ptr<const Bitmap> bitmap, double scale);

private:
    friend struct CairoAccess;

    std::shared_ptr<const Bitmap> m_bitmap;
    double m_scale = 1;
    bool m_stretchable = false;
    int m_leftCap = 0;
    int m_topCap = 0;
};

}  // namespace kit
