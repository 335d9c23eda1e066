/*
 * Builds the card page's labels in layers: one function sets a shared base look, and the other two
 * call it and override what differs.
 */
#include "cards/screens/CustomQZDetailView.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"

namespace CustomQZDetailView {

// A change here reaches the other two only where they don't override it: the clear background
// reaches both, the bold font only the titles.
std::shared_ptr<kit::Label> CreateDeepMiddeLabelWithFrame(const kit::Rect& frame) {
    auto label = kit::Label::create(frame);
    label->setBackgroundColor(kit::Color::clear());
    label->setTextColor(kit::Color::fromRGB255(179, 179, 180));
    label->setFont(kit::Font::boldSystemFont(15));
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

std::shared_ptr<kit::Label> CreateDeepLabelWithPoint(kit::Point point, const std::string& title) {
    auto label = CreateDeepMiddeLabelWithFrame({point.x, point.y, 76, 16});
    label->setTextAlignment(kit::TextAlignment::Left);
    label->setTextColor(kit::Color::white());
    label->setText(title);
    return label;
}

std::shared_ptr<kit::Label> CreateShallowLabelWithFrame(const kit::Rect& frame,
                                                        kit::TextAlignment alignment) {
    auto label = CreateDeepMiddeLabelWithFrame(frame);
    label->setTextColor(kit::Color::fromRGB255(196, 196, 196));
    label->setFont(kit::Font::systemFont(15));
    label->setTextAlignment(alignment);
    // Allows a second line but doesn't resize the label, so the caller's frame must be high enough
    // for two lines of 15-point text.
    label->setNumberOfLines(2);
    return label;
}

}  // namespace CustomQZDetailView
