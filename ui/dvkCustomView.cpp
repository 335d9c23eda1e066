/*
 * Builds the small decorative views of the screens: hairlines, separator bands, section titles and
 * a picture background. The functions keep no state and return a new view that the caller places.
 * Most lines come from two basic builders, one horizontal and one vertical, which lay a black
 * strip beside a white one; the named variants only choose the two alphas. The others use fixed
 * colours, and several take their width from the screen.
 */
#include "ui/dvkCustomView.h"

#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"
#include "ui/BundleImage.h"

namespace dvkCustomView {

namespace {

// Read when a view is built. The frames made from it are fixed numbers, so a view built earlier
// does not follow a later change of width.
[[nodiscard]] double screenWidth() {
    return kit::Screen::main().applicationFrame().width();
}

[[nodiscard]] kit::Color rgb(double r, double g, double b) {
    return kit::Color::fromRGB255(r, g, b);
}

// A view of one colour with a strip of another inside it.
[[nodiscard]] std::shared_ptr<kit::View> lineWithStrip(const kit::Rect& frame,
                                                       const kit::Color& color,
                                                       const kit::Rect& strip,
                                                       const kit::Color& stripColor) {
    auto view = kit::View::create(frame);
    view->setBackgroundColor(color);
    // The strip's frame is in the coordinates of the outer view, so 0, 0 is that view's corner and
    // not the screen's.
    auto inner = kit::View::create(strip);
    inner->setBackgroundColor(stripColor);
    view->addSubview(std::move(inner));
    return view;
}

}  // namespace

std::shared_ptr<kit::View> CreatViewWithFrame(const kit::Rect& frame,
                                              double alpha,
                                              const kit::Color& color) {
    auto view = kit::View::create(frame);
    view->setBackgroundColor(color);
    // The alpha goes on the view and not into the colour, which is passed on unchanged.
    view->setAlpha(alpha);
    return view;
}

// Ignores the height of `frame`: the line is 1 point high, its upper half black and its lower half
// white. A frame of 10, 20, 300, 44 gives a container at 10, 20 of 300 by 1, with strips at 0 and
// 0.5 inside it. The position goes to the container alone; repeating it in the strips would shift
// them twice.
std::shared_ptr<kit::View> CreatBasicHorizontalLineCViewWithFrame(const kit::Rect& frame,
                                                                  double bAlpha,
                                                                  double wAlpha) {
    auto container = kit::View::create({frame.x(), frame.y(), frame.width(), 1});
    container->addSubview(
        CreatViewWithFrame({0, 0, frame.width(), 0.5}, bAlpha, kit::Color::black()));
    container->addSubview(
        CreatViewWithFrame({0, 0.5, frame.width(), 0.5}, wAlpha, kit::Color::white()));
    return container;
}

// The same line turned upright: the width of `frame` is ignored, black is on the left and white on
// the right, each half a point wide.
std::shared_ptr<kit::View> CreatBasicVerticalLineCViewWithFrame(const kit::Rect& frame,
                                                                double bAlpha,
                                                                double wAlpha) {
    auto container = kit::View::create({frame.x(), frame.y(), 1, frame.height()});
    container->addSubview(
        CreatViewWithFrame({0, 0, 0.5, frame.height()}, bAlpha, kit::Color::black()));
    container->addSubview(
        CreatViewWithFrame({0.5, 0, 0.5, frame.height()}, wAlpha, kit::Color::white()));
    return container;
}

// Has the faintest black of the variants. Each horizontal variant shares its two alphas with the
// vertical one of the same name, so a change belongs in both if crossing lines are to match.
std::shared_ptr<kit::View> CreatHorizontalEditShadowViewFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.25, 0.05);
}

std::shared_ptr<kit::View> CreatVerticalEditShadowViewFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.25, 0.05);
}

// The strongest black and the strongest white of the variants.
std::shared_ptr<kit::View> CreatNomalHorizontalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.64, 0.19);
}

std::shared_ptr<kit::View> CreatNomalVerticalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.64, 0.19);
}

// Keeps the black of the variant above and lowers only the white, from 0.19 to 0.13.
std::shared_ptr<kit::View> CreatNomalHorizontalLine2ViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.64, 0.13);
}

std::shared_ptr<kit::View> CreatNomalVerticalLine2ViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.64, 0.13);
}

std::shared_ptr<kit::View> CreatNomalHorizontalLineCViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.55, 0.15);
}

std::shared_ptr<kit::View> CreatNomalVerticalLineCViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.55, 0.15);
}

std::shared_ptr<kit::View> CreatRecommendHorizontalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.40, 0.11);
}

std::shared_ptr<kit::View> CreatRecommendVerticalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.40, 0.11);
}

// Black of medium strength with a white of only 0.06, so the light edge is barely visible.
std::shared_ptr<kit::View> CreatSetHorizontalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.50, 0.06);
}

std::shared_ptr<kit::View> CreatSetVerticalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.50, 0.06);
}

std::shared_ptr<kit::View> CreatHomeHorizontalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicHorizontalLineCViewWithFrame(frame, 0.48, 0.05);
}

std::shared_ptr<kit::View> CreatHomeVerticalLineViewWithFrame(const kit::Rect& frame) {
    return CreatBasicVerticalLineCViewWithFrame(frame, 0.48, 0.05);
}

std::shared_ptr<kit::View> CreatBlackBGWithFrame(const kit::Rect& frame) {
    auto view = kit::View::create(frame);
    auto imageView = kit::ImageView::create(kit::Rect{0, 0, frame.width(), frame.height()});
    // The tag is on the inner image view, not on the returned view, so code that holds the result
    // can look the picture up by it.
    imageView->setTag(1234);
    // If the picture can't be loaded, the view is still returned, with an empty image view inside.
    if (auto image = bundleImage("images/edit/recommendBG.png")) {
        imageView->setImage(image->stretchable(20, 20));
    }
    view->addSubview(std::move(imageView));
    return view;
}

std::shared_ptr<kit::View> CreatHeaderViewWithTitle(const std::string& title, kit::Point point) {
    const double width = screenWidth();
    auto view = kit::View::create({point.x, point.y, width, 35});
    // Leaves 13 points free on both sides: a screen 320 wide gives a label of 294. The bar itself
    // takes the full screen width wherever `point` puts it.
    auto label = kit::Label::create({13, 0, width - 26, 35});
    label->setFont(kit::Font::boldSystemFont(14));
    label->setTextColor(rgb(28, 125, 156));
    label->setText(title);
    view->addSubview(std::move(label));
    return view;
}

std::shared_ptr<kit::View> CreatLineViewWithPoint(kit::Point point) {
    const double width = screenWidth();
    // `point.x` serves as the margin on both sides, so 10 on a screen of 320 leaves a line of 300.
    // The lighter strip covers the lower half point.
    return lineWithStrip({point.x, point.y, width - 2 * point.x, 1},
                         rgb(52, 52, 52),
                         {0, 0.5, width, 0.5},
                         rgb(83, 83, 83));
}

std::shared_ptr<kit::View> CreatRecommendCellLineViewWithPoint(kit::Point point) {
    const double width = screenWidth();
    auto view = lineWithStrip(
        {point.x, point.y, width, 9}, rgb(240, 239, 244), {0, 0, width, 0.5}, rgb(185, 186, 186));
    // 8.5 plus 0.5 makes 9, so this hairline closes the band at its lower edge as the strip does
    // at the upper one.
    auto lower = kit::View::create({0, 8.5, width, 0.5});
    lower->setBackgroundColor(rgb(186, 186, 186));
    view->addSubview(std::move(lower));
    return view;
}

// Half a point wide and always 50 high; `point` sets only the position.
std::shared_ptr<kit::View> CreatStraightLineViewWithPoint(kit::Point point) {
    auto view = kit::View::create({point.x, point.y, 0.5, 50});
    view->setBackgroundColor(rgb(204, 204, 204));
    return view;
}

// `height` is the vertical position, not a size: 44 puts the line between 44 and 44.5.
std::shared_ptr<kit::View> CreatCellLineWithHeight(double height) {
    auto view = kit::View::create({0, height, screenWidth(), 0.5});
    view->setBackgroundColor(rgb(187, 186, 183));
    return view;
}

// `height` is again the position, and `leftWidth` is taken off both sides: 15 on a screen of 320
// leaves 290.
std::shared_ptr<kit::View> CreatDetailLineWithHeight(double height, double leftWidth) {
    const double width = screenWidth() - 2 * leftWidth;
    return lineWithStrip({leftWidth, height, width, 1},
                         rgb(20, 20, 20),
                         {leftWidth, 0.5, width, 0.5},
                         rgb(37, 37, 37));
}

std::shared_ptr<kit::View> CreatCellLineView() {
    // 43.5 plus 0.5 ends at 44, so the line lies along the bottom of a row 44 points high.
    auto view = kit::View::create({14, 43.5, screenWidth(), 0.5});
    view->setBackgroundColor(rgb(200, 199, 204));
    return view;
}

}  // namespace dvkCustomView
