/*
 * Declares the kit's drawing types by name, so headers can mention them without their definitions.
 */
#pragma once

namespace kit {

struct Point;
struct Size;
struct Rect;
struct EdgeInsets;
struct AffineTransform;
struct Range;
struct Color;
struct Pixel;
class Image;
class DrawingContext;
struct Font;
struct TextStyle;
struct FontMetrics;
enum class TextAlignment;
enum class LineBreakMode;

}  // namespace kit
