/*
 * Builds two kinds of button in code: a feature tile with a picture, a coloured title and
 * separator lines, and a plain titled button. Neither gets a tap target here, so the caller adds
 * one and puts the button into a view. Both take their pressed background from one helper that
 * loads a bundle picture and stretches it.
 */
#include "home/screens/dvkCustombutton.h"

#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace dvkCustombutton {

namespace {

// A picture that does not load gives null instead of a call through a null pointer, and both
// factories hand that null on as the background.
[[nodiscard]] std::shared_ptr<kit::Image> stretched(const std::string& path, int caps) {
    auto image = bundleImage(path);
    return image ? image->stretchable(caps, caps) : nullptr;
}

}  // namespace

std::shared_ptr<kit::Button> CreatButtonWithImageView(std::shared_ptr<kit::Image> image,
                                                      kit::Point point,
                                                      const std::string& title,
                                                      const kit::Color& rgbColor) {
    auto button = kit::Button::create({point.x + 1, point.y + 0.5, 159, 101});
    // The separators added below sit at y 101 and x 159, just past the tile's own 159 x 101
    // bounds, so clipping would cut them off.
    button->setClipsToBounds(false);
    button->setBackgroundImage(stretched("images/set/setIconBG.png", 5),
                               kit::ControlState::Highlighted);

    auto icon = kit::ImageView::create(kit::Rect{56, 15, 45, 45});
    icon->setImage(std::move(image));
    // Touches on the picture have to fall through to the button, or a tap on the icon would not
    // press the tile.
    icon->setUserInteractionEnabled(false);
    button->addSubview(std::move(icon));

    auto label = kit::Label::create({0, 75, 160, 15});
    label->setFont(kit::Font::systemFont(13));
    label->setTextColor(rgbColor);
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clear());
    label->setText(title);
    button->addSubview(std::move(label));

    button->addSubview(dvkCustomView::CreatHomeHorizontalLineViewWithFrame({0, 101, 159.5, 1}));
    button->addSubview(dvkCustomView::CreatHomeVerticalLineViewWithFrame({159, 0, 1, 101}));
    return button;
}

std::shared_ptr<kit::Button> CreateSelectedButtonsWithRect(const kit::Rect& rect,
                                                           const std::string& title) {
    auto button = kit::Button::create(rect);
    button->setTitle(title);
    button->setTitleColor(kit::Color::white());
    button->titleLabel()->setFont(kit::Font::systemFont(13));
    button->setClipsToBounds(false);
    button->setBackgroundImage(stretched("images/custom/selectBottomButtonDown.png", 20),
                               kit::ControlState::Highlighted);
    return button;
}

}  // namespace dvkCustombutton
