/*
 * Draws a recipe as a small picture and returns it as PNG bytes. renderPicturePng() picks a size
 * by kind, creates a context of that size and hands it to one of four draw functions, which read
 * their measures back from the context. Those paint from back to front with shared helpers, so the
 * order of their calls decides what stays visible. No state is kept between calls.
 */
#include "tools/devserver/PictureRenderer.h"

#include "kit/base/Text.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"

#include <array>
#include <cmath>
#include <numbers>

namespace devserver {

namespace {

// Pixels per point: a card of 115 by 130 points becomes 230 by 260 pixels.
constexpr double kScale = 2;
constexpr const char* kFace = "WenQuanYi Micro Hei";

// Compares the text itself, so anything but "1" to "6", such as "" or "01", gets the blue at the
// end.
kit::Color professionColor(const std::string& profession) {
    if (profession == "1") {
        return kit::Color::fromRGB255(196, 72, 58);
    }
    if (profession == "2") {
        return kit::Color::fromRGB255(132, 82, 196);
    }
    if (profession == "3") {
        return kit::Color::fromRGB255(62, 150, 84);
    }
    if (profession == "4") {
        return kit::Color::fromRGB255(214, 164, 48);
    }
    if (profession == "5") {
        return kit::Color::fromRGB255(58, 72, 140);
    }
    if (profession == "6") {
        return kit::Color::fromRGB255(128, 128, 128);
    }
    return kit::Color::fromRGB255(70, 110, 170);
}

// Moves each channel the given share of the way: 0 keeps the first colour and 1 gives the second.
// A channel at 0.4 moved 0.55 towards 1 becomes 0.4 + 0.6 * 0.55 = 0.73. The result is opaque
// whatever alpha the inputs have.
kit::Color mixed(const kit::Color& color, const kit::Color& with, double amount) {
    return {color.r + (with.r - color.r) * amount,
            color.g + (with.g - color.g) * amount,
            color.b + (with.b - color.b) * amount,
            1};
}

kit::Font face(double size) {
    kit::Font font = kit::Font::named(kFace, size);
    font.bold = true;
    return font;
}

// The text centred in the rectangle, on one line shortened with an ellipsis.
void drawCentred(kit::DrawingContext& context,
                 const std::string& text,
                 const kit::Rect& rect,
                 double size,
                 const kit::Color& color) {
    kit::TextStyle style;
    style.font = face(size);
    style.color = color;
    style.alignment = kit::TextAlignment::Center;
    // The style centres only sideways. For the vertical centre the text is measured first and gets
    // a rectangle of just that height around the middle: text 16 high in a banner 24 high starts 4
    // below its top.
    const double height = kit::measureText(text, style, rect.size).height;
    kit::drawText(
        context, text, style, kit::Rect(rect.x(), rect.midY() - height / 2, rect.width(), height));
}

// Takes a whole code point, since a Chinese character is three bytes in UTF-8 and cutting by bytes
// would split it. Empty text, or text that codePoints() gives nothing for, yields "".
std::string firstCharacter(const std::string& text) {
    const auto points = kit::text::codePoints(text);
    if (!points || points->empty()) {
        return std::string();
    }
    return kit::text::fromCodePoints(points->substr(0, 1));
}

// The kit fills no polygons, so rays from the centre to closely spaced points of the outline
// cover the star.
void fillStar(kit::DrawingContext& context,
              kit::Point centre,
              double radius,
              const kit::Color& color) {
    std::array<kit::Point, 10> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Corners are 36 degrees apart, starting straight up because y grows downwards. Even ones
        // are the five tips, odd ones the notches at 0.45 of the radius.
        const double angle = -std::numbers::pi / 2 + static_cast<double>(i) * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? radius : radius * 0.45;
        corners[i] = {centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    }
    constexpr int kSteps = 10;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const kit::Point from = corners[i];
        // The remainder joins the last corner to the first, which closes the outline.
        const kit::Point to = corners[(i + 1) % corners.size()];
        // Both ends are included, so an edge gets 11 rays. An edge is about 0.69 of the radius
        // long, which puts the ray ends about 0.07 apart; the stroke width of 0.2 covers that
        // without gaps. Fewer steps or thinner rays could leave slits near the outline.
        for (int step = 0; step <= kSteps; ++step) {
            const double t = static_cast<double>(step) / kSteps;
            context.strokeLine(centre,
                               {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                               radius * 0.2,
                               color);
        }
        // Evens out the outline left by the separate ray ends.
        context.strokeLine(from, to, radius * 0.12, color);
    }
}

void drawStars(
    kit::DrawingContext& context, int count, double centreY, double radius, double width) {
    if (count <= 0) {
        return;
    }
    const double spacing = radius * 2.2;
    // Centres the row on the width, counting from the first star's centre to the last's. Five
    // stars of radius 4.5 on a width of 115 are 9.9 apart, so they run from 37.7 to 77.3, with
    // 37.7 left on either side.
    const double start = (width - spacing * (count - 1)) / 2;
    for (int i = 0; i < count; ++i) {
        const kit::Point centre{start + spacing * i, centreY};
        // The shadow: a little larger and lower, and drawn first so that the bright star covers
        // its middle.
        fillStar(context,
                 {centre.x, centre.y + radius * 0.12},
                 radius * 1.1,
                 kit::Color::fromRGB255(120, 80, 0, 0.6));
        fillStar(context, centre, radius, kit::Color::fromRGB255(255, 201, 38));
    }
}

// A head and shoulders, clipped to the portrait area.
void drawPortrait(kit::DrawingContext& context, const kit::Rect& area, const kit::Color& base) {
    // In drawCard() the stars and the banner are drawn later and lie outside this area, so the
    // clip must not outlast this function.
    const kit::DrawingContext::Saved saved(context);
    context.clipToRoundedRect(area, area.width() * 0.06);
    context.fillRect(area, mixed(base, kit::Color::white(), 0.55));
    // The ellipse is centred on the area's top edge and wider than the area, so the clip leaves
    // only its lower half, a paler dome behind the head.
    context.fillEllipse(kit::Rect(area.x() - area.width() * 0.3,
                                  area.y() - area.height() * 0.5,
                                  area.width() * 1.6,
                                  area.height()),
                        mixed(base, kit::Color::white(), 0.7));
    const kit::Color figure = mixed(base, kit::Color::black(), 0.35);
    const double head = area.width() * 0.3;
    context.fillEllipse(
        kit::Rect(area.midX() - head / 2, area.y() + area.height() * 0.18, head, head * 1.1),
        figure);
    const double shoulders = area.width() * 0.62;
    // Reaches from 0.62 to 1.22 of the area's height, so the clip ends the figure at the lower
    // edge.
    context.fillRoundedRect(kit::Rect(area.midX() - shoulders / 2,
                                      area.y() + area.height() * 0.62,
                                      shoulders,
                                      area.height() * 0.6),
                            shoulders * 0.4,
                            figure);
}

// The fixed offsets fit together: at 115 by 130 the stars are centred at 11, the portrait fills 20
// to 102 and the banner 103 to 127. Changing one of them, or the size, means checking the others.
void drawCard(kit::DrawingContext& context, const PictureRecipe& recipe) {
    const kit::Size size = context.size();
    const kit::Color base = professionColor(recipe.profession);
    const kit::Rect whole(0, 0, size.width, size.height);
    context.fillRoundedRect(whole, 8, mixed(base, kit::Color::black(), 0.45));
    context.fillRoundedRect(whole.inset(3, 3), 6, base);
    context.strokeRoundedRect(whole.inset(3, 3), 6, 1, kit::Color::fromRGB255(255, 230, 160));
    drawPortrait(context, kit::Rect(8, 20, size.width - 16, size.height - 48), base);
    drawStars(context, recipe.star, 11, 4.5, size.width);
    const kit::Rect banner(3, size.height - 27, size.width - 6, 24);
    context.fillRect(banner, kit::Color(0, 0, 0, 0.45));
    drawCentred(context, recipe.title, banner.inset(4, 0), 13, kit::Color::white());
}

// With only 50 points a side, the portrait fills everything inside the rim, and the banner and
// stars lie on top of it. They must therefore be drawn after it.
void drawSmallCard(kit::DrawingContext& context, const PictureRecipe& recipe) {
    const kit::Size size = context.size();
    const kit::Color base = professionColor(recipe.profession);
    const kit::Rect whole(0, 0, size.width, size.height);
    context.fillRoundedRect(whole, 6, mixed(base, kit::Color::black(), 0.45));
    drawPortrait(context, whole.inset(3, 3), base);
    const kit::Rect banner(3, size.height - 15, size.width - 6, 12);
    context.fillRect(banner, kit::Color(0, 0, 0, 0.45));
    drawCentred(context, recipe.title, banner.inset(1, 0), 8, kit::Color::white());
    drawStars(context, recipe.star, 7, 2.6, size.width);
}

// Uses only the title's first character; the colour is fixed, so profession and star have no
// effect here.
void drawItem(kit::DrawingContext& context, const PictureRecipe& recipe) {
    const kit::Size size = context.size();
    const kit::Rect whole(0, 0, size.width, size.height);
    const kit::Color base = kit::Color::fromRGB255(60, 130, 150);
    context.fillRoundedRect(whole, 8, mixed(base, kit::Color::black(), 0.4));
    context.fillRoundedRect(whole.inset(3, 3), 6, base);
    context.fillEllipse(whole.inset(10, 10), mixed(base, kit::Color::white(), 0.45));
    drawCentred(
        context, firstCharacter(recipe.title), whole, 20, mixed(base, kit::Color::black(), 0.5));
}

void drawIcon(kit::DrawingContext& context, const PictureRecipe& recipe) {
    const kit::Size size = context.size();
    const kit::Rect whole(0, 0, size.width, size.height);
    const kit::Color base = professionColor(recipe.profession);
    context.fillEllipse(whole, mixed(base, kit::Color::black(), 0.4));
    context.fillEllipse(whole.inset(2, 2), base);
    drawCentred(context, firstCharacter(recipe.title), whole, 15, kit::Color::white());
}

}  // namespace

std::optional<std::string> renderPicturePng(const PictureRecipe& recipe) {
    // Sizes in points, drawn at twice the pixels, about as large as the app shows them.
    kit::Size size;
    // A new kind needs a case in both switches: this one sets the size before the context exists,
    // the one below draws into it.
    switch (recipe.kind) {
        case PictureRecipe::Kind::Card:
            size = {115, 130};
            break;
        case PictureRecipe::Kind::SmallCard:
            size = {50, 50};
            break;
        case PictureRecipe::Kind::Item:
            size = {50, 50};
            break;
        case PictureRecipe::Kind::Icon:
            size = {30, 30};
            break;
    }
    const auto context = kit::DrawingContext::create(size, false, kScale);
    if (!context) {
        return std::nullopt;
    }
    switch (recipe.kind) {
        case PictureRecipe::Kind::Card:
            drawCard(*context, recipe);
            break;
        case PictureRecipe::Kind::SmallCard:
            drawSmallCard(*context, recipe);
            break;
        case PictureRecipe::Kind::Item:
            drawItem(*context, recipe);
            break;
        case PictureRecipe::Kind::Icon:
            drawIcon(*context, recipe);
            break;
    }
    const auto image = context->makeImage();
    if (!image) {
        return std::nullopt;
    }
    return image->pngData();
}

}  // namespace devserver
