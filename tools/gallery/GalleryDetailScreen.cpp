/*
 * Lays out a plain page when its view loads: a title, a wrapped text and a button. The button's
 * action pops the page off the navigation stack that pushed it.
 */
#include "tools/gallery/GalleryDetailScreen.h"

#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

std::shared_ptr<GalleryDetailScreen> GalleryDetailScreen::create() {
    return std::shared_ptr<GalleryDetailScreen>(new GalleryDetailScreen);
}

void GalleryDetailScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    root->setBackgroundColor(kit::Color::fromRGB255(240, 239, 244));

    // Positions derive from the view's width, so the title stays centred and the other items keep
    // equal side margins.
    auto title = kit::Label::create({0, 40, width, 30});
    title->setText("英雄详情");
    title->setFont(kit::Font::boldSystemFont(20));
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);

    auto text = kit::Label::create({20, 90, width - 40, 80});
    text->setText("从右侧滑入的新页面。点击下面的按钮返回上一页。");
    text->setNumberOfLines(0);
    text->setLineBreakMode(kit::LineBreakMode::WordWrap);
    text->setFont(kit::Font::systemFont(15));
    root->addSubview(text);

    auto back = kit::Button::create({40, 200, width - 80, 44});
    back->setBackgroundImage(buttonImage(false));
    back->setBackgroundImage(buttonImage(true), kit::ControlState::Highlighted);
    back->setTitle("返回");
    // The target is weak because the screen owns its view and so this button; a strong one would
    // close a cycle.
    back->addTarget(
        kit::weak(this), &GalleryDetailScreen::backTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(back);
}

void GalleryDetailScreen::backTouchDown(kit::Button&) {
    // Outside a navigation stack there is nothing to pop and the tap does nothing.
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

}  // namespace gallery
