/*
 * Sets up the gallery's window and supplies what its pages share: a button look drawn in code and
 * the text and picture of a small web site. makeWindow passes the site's address on to the root
 * screen and shows the window. makeButton stretches two versions of buttonImage behind a title,
 * one for the normal and one for the highlighted state. The drawing functions return null or an
 * empty string when no drawing context can be had.
 */
#include "tools/gallery/Gallery.h"

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/Window.h"
#include "tools/gallery/GalleryScreen.h"

namespace gallery {

std::shared_ptr<kit::Window> makeWindow(std::string webPageUrl) {
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::black());
    auto navigation =
        kit::NavigationController::create(GalleryScreen::create(std::move(webPageUrl)));
    // With the bar hidden, a pushed page needs a back control of its own.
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
    // One point in from the darker shape on each side, which leaves that shape showing as a
    // border; the radius drops from 6 to 5 to match.
    context->fillRoundedRect({1, 1, 23, 23}, 5, fill);
    // Caps of 12 on both sides of a 25-point picture leave one point in the middle to stretch, so
    // the rounded corners keep their shape.
    return context->makeImage()->stretchable(12, 12);
}

std::shared_ptr<kit::Button> makeButton(const std::string& title, const kit::Rect& frame) {
    auto button = kit::Button::create(frame);
    button->setBackgroundImage(buttonImage(false));
    button->setBackgroundImage(buttonImage(true), kit::ControlState::Highlighted);
    button->setTitle(title);
    button->setTitleColor(kit::Color::white());
    button->setTitleColor(kit::Color::grey(0.8), kit::ControlState::Highlighted);
    // A 32-point button gets the 15-point font, a 44-point one the 17-point font.
    button->titleLabel()->setFont(kit::Font::systemFont(frame.height() < 40 ? 15 : 17));
    return button;
}

std::string webIndexPage() {
    return "<html><head><meta charset='utf-8'><title>卡牌图鉴</title></head>"
           "<body style='margin:12px'>"
           "<h2>本周推荐卡牌</h2>"
           "<p>这一页来自本机的小服务器：一段文字、一张卡牌图片和一个链接。</p>"
           "<p><img src='card.png' width='120' height='80'></p>"
           "<p><a href='next.html'>查看下一页</a></p>"
           "</body></html>";
}

std::string webNextPage() {
    return "<html><head><meta charset='utf-8'></head><body style='margin:12px'>"
           "<h2>第二页</h2><p>链接已经打开。</p></body></html>";
}

std::string webPicturePng() {
    // Twice the page's size, as the pictures of a page made for this screen would be.
    auto context = kit::DrawingContext::create({120, 80}, true, 2);
    if (!context) {
        return {};
    }
    context->fillRect({0, 0, 120, 80}, kit::Color::fromRGB255(255, 255, 255));
    context->fillRoundedRect(
        {4, 4, 112, 72},
        8,
        kit::Color::fromRGB255(kWebPictureRed, kWebPictureGreen, kWebPictureBlue));
    // Centred on (60, 40), the middle of the picture, so a sample of the main colour has to be
    // taken away from the centre.
    context->fillEllipse({44, 24, 32, 32}, kit::Color::fromRGB255(255, 214, 0));
    auto image = context->makeImage();
    // A missing image and a failed encoding both end as an empty string.
    return image ? image->pngData().value_or("") : "";
}

}  // namespace gallery
