#pragma once

#include <cairo.h>

#include <memory>

namespace kit {

class DrawingContext;
class Image;

// The Cairo objects behind kit's drawing types, for kit/views and kit/host sources only (the web
// view's renderer, the window's upload). Nothing else includes this header.
struct CairoAccess {
    // The context's cairo_t, with its current state; owned by the context.
    [[nodiscard]] static cairo_t* context(DrawingContext& context);
    // The context's ARGB32 target surface; owned by the context. Flush before reading.
    [[nodiscard]] static cairo_surface_t* surface(DrawingContext& context);
    // The image's ARGB32 surface; owned by the image and never to be written.
    [[nodiscard]] static cairo_surface_t* surface(const Image& image);
    // An image holding a reference to a copy of `surface`'s pixels (any format is converted to
    // ARGB32); none when the surface is unusable.
    [[nodiscard]] static std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface,
                                                                 double scale);
    // A drawing context over a cairo_t someone else owns (a window back buffer, a renderer's
    // hdc): kit drawing and text go into it; `size` and `scale` describe the target.
    [[nodiscard]] static std::shared_ptr<DrawingContext> wrap(cairo_t* cr,
                                                              double width,
                                                              double height,
                                                              double scale);
};

}  // namespace kit
