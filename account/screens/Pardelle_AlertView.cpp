/*
 * Draws the module's waiting box and success toast as a clear view over the key window with a dark
 * box in its middle. create builds the contents once from the type and title, show puts the view
 * in the window, and either close or autoclose takes it out. The window's reference keeps it alive
 * while it stands, so callers can hold it weakly.
 */
#include "account/screens/Pardelle_AlertView.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/AccountImage.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Window.h"

#include <utility>

namespace {

kit::Rect keyWindowBounds() {
    const auto window = kit::Window::keyWindow();
    // Without a key window the rectangle is empty, so the overlay is built with no size.
    return window ? kit::Rect{0, 0, window->bounds().width(), window->bounds().height()}
                  : kit::Rect{};
}

}  // namespace

std::shared_ptr<Pardelle_AlertView> Pardelle_AlertView::create(int type, std::string title) {
    std::shared_ptr<Pardelle_AlertView> self(new Pardelle_AlertView);
    self->initWithType(type, std::move(title));
    return self;
}

void Pardelle_AlertView::initWithType(int type, std::string title) {
    initWithFrame(keyWindowBounds());
    theType = type;
    theTitle = std::move(title);
    setBackgroundColor(kit::Color::clear());

    const kit::Rect b = bounds();
    // In a window 320 wide and 568 high the box starts at 80, 204.
    auto box = kit::View::create({(b.width() - 160) / 2, (b.height() - 160) / 2, 160, 160});
    box->setBackgroundColor(kit::Color::grey(0, 0.8));
    box->setCornerRadius(10);
    if (theType == kWaiting) {
        auto spinner = kit::ActivityIndicatorView::create(kit::ActivityIndicatorStyle::WhiteLarge);
        spinner->setFrame({62, 53, 35, 35});
        spinner->startAnimating();
        box->addSubview(std::move(spinner));
    } else if (theType == kSuccess) {
        // 84 wide at 38 centres the tick: 38 + 84 + 38 = 160.
        auto tick = kit::ImageView::create(kit::Rect{38, 24, 84, 84});
        tick->setImage(accountImage("Pardelle_Alert_success.png"));
        box->addSubview(std::move(tick));
    }
    auto text = kit::Label::create({0, 122, 160, 17});
    text->setText(Pardelle_AppUtil::KqLocalizedString(theTitle));
    text->setFont(kit::Font::systemFont(16));
    text->setTextColor(kit::Color::white());
    text->setTextAlignment(kit::TextAlignment::Center);
    box->addSubview(std::move(text));
    addSubview(std::move(box));
}

void Pardelle_AlertView::show() {
    setFrame(keyWindowBounds());
    if (auto window = kit::Window::keyWindow()) {
        window->addSubview(kit::retain(this));
    }
}

void Pardelle_AlertView::close() {
    removeFromSuperview();
}

void Pardelle_AlertView::autoclose() {
    // The animations' completions keep the toast until it has gone, whoever showed it.
    kit::Animation::animate(
        0.3,
        [this] { setAlpha(0.99); },
        [self = kit::retain(this)](bool) {
            // The fade is started from the first animation's completion, so the toast is gone
            // about 0.8 s after the call.
            kit::Animation::animate(
                0.5, [&self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
        });
}
