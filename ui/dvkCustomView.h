#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit {
class View;
}

// Factories of the separators, section header and background panel the screens share. A
// separator is a pair of half-point strips, a dark one above (or left of) a light one, each
// with its own alpha; its container is 1 point thick whatever the frame asked. W below is the
// application frame's width. Main thread only.
namespace dvkCustomView {

// A plain view with the frame, background colour and view alpha.
[[nodiscard]] std::shared_ptr<kit::View> CreatViewWithFrame(const kit::Rect& frame,
                                                            double alpha,
                                                            const kit::Color& color);
// (x, y, width, 1): black strip on top with `bAlpha`, white strip below with `wAlpha`.
[[nodiscard]] std::shared_ptr<kit::View> CreatBasicHorizontalLineCViewWithFrame(
    const kit::Rect& frame, double bAlpha, double wAlpha);
// (x, y, 1, height): black strip on the left with `bAlpha`, white strip right with `wAlpha`.
[[nodiscard]] std::shared_ptr<kit::View> CreatBasicVerticalLineCViewWithFrame(
    const kit::Rect& frame, double bAlpha, double wAlpha);

[[nodiscard]] std::shared_ptr<kit::View> CreatHorizontalEditShadowViewFrame(const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatVerticalEditShadowViewFrame(const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalHorizontalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalVerticalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalHorizontalLine2ViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalVerticalLine2ViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalHorizontalLineCViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatNomalVerticalLineCViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatRecommendHorizontalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatRecommendVerticalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatSetHorizontalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatSetVerticalLineViewWithFrame(const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatHomeHorizontalLineViewWithFrame(
    const kit::Rect& frame);
[[nodiscard]] std::shared_ptr<kit::View> CreatHomeVerticalLineViewWithFrame(const kit::Rect& frame);

// The frame holding a stretched "recommendBG" picture (tag 1234) over its whole size.
[[nodiscard]] std::shared_ptr<kit::View> CreatBlackBGWithFrame(const kit::Rect& frame);
// A 35-point-high, W-wide header at the point with a bold blue title.
[[nodiscard]] std::shared_ptr<kit::View> CreatHeaderViewWithTitle(const std::string& title,
                                                                  kit::Point point);
[[nodiscard]] std::shared_ptr<kit::View> CreatLineViewWithPoint(kit::Point point);
[[nodiscard]] std::shared_ptr<kit::View> CreatRecommendCellLineViewWithPoint(kit::Point point);
[[nodiscard]] std::shared_ptr<kit::View> CreatStraightLineViewWithPoint(kit::Point point);
[[nodiscard]] std::shared_ptr<kit::View> CreatCellLineWithHeight(double height);
[[nodiscard]] std::shared_ptr<kit::View> CreatDetailLineWithHeight(double height, double leftWidth);
[[nodiscard]] std::shared_ptr<kit::View> CreatCellLineView();

}  // namespace dvkCustomView
