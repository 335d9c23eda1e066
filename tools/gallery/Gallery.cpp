#include "tools/gallery/Gallery.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/Window.h"
#include "tools/gallery/GalleryScreen.h"

namespace gallery {

std::shared_ptr<kit::Window> makeWindow() {
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::black());
    auto navigation = kit::NavigationController::create(GalleryScreen::create());
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    kit::StatusBar::shared().setStyle(kit::StatusBarStyle::BlackOpaque);
    window->makeKeyAndVisible();
    return window;
}

std::shared_ptr<kit::Image> buttonImage(bool pressed) {
    const double scale = kit::Screen::main().scale();
    auto context = kit::DrawingContext::create({25, 25}, false, scale);
    if (!context) {
        return nullptr;
    }
    const kit::Color fill =
        pressed ? kit::Color::fromRGB255(0, 110, 200) : kit::Color::fromRGB255(0, 155, 255);
    context->fillRoundedRect({0, 0, 25, 25}, 6, kit::Color::fromRGB255(0, 70, 140));
    context->fillRoundedRect({1, 1, 23, 23}, 5, fill);
    return context->makeImage()->stretchable(12, 12);
}

}  // namespace gallery
