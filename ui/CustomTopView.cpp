/*
 * Builds a title bar in one of four variants and lets its owner add buttons afterwards. Each
 * factory runs one init method, which sets the frame and adds the shadow, backdrop, title or
 * picture of that variant. Most parts are owned by the view tree and held here weakly, so later
 * calls first test whether a part exists. Buttons take their place from the bar's bounds and their
 * target from the delegate, so both must be set before a button is added.
 */
#include "ui/CustomTopView.h"

#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <optional>
#include <utility>

namespace {

constexpr double kBarHeight = 45;

// A bar button whose picture fills a fixed area instead of being centred at its own size.
class TopBarButton : public kit::Button {
public:
    // The image area is stored only after initWithFrame, so a new layout is requested to make the
    // picture use it. Without an area the button keeps the standard picture placement.
    static std::shared_ptr<TopBarButton> create(const kit::Rect& frame,
                                                std::optional<kit::Rect> imageArea) {
        std::shared_ptr<TopBarButton> self(new TopBarButton);
        self->initWithFrame(frame);
        self->m_imageArea = imageArea;
        self->setNeedsLayout();
        return self;
    }

    // kit::Button:
    [[nodiscard]] kit::Rect imageRectForContentRect(const kit::Rect& contentRect) const override {
        return m_imageArea ? *m_imageArea : kit::Button::imageRectForContentRect(contentRect);
    }

private:
    TopBarButton() = default;
    std::optional<kit::Rect> m_imageArea;
};

[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

[[nodiscard]] double screenWidth() {
    return kit::Screen::main().applicationFrame().width();
}

// Takes the bare picture name: "backUp" becomes "images/custom/backUp.png".
[[nodiscard]] std::shared_ptr<kit::Image> customImage(const std::string& name) {
    return bundleImage("images/custom/" + name + ".png");
}

}  // namespace

std::shared_ptr<CustomTopView> CustomTopView::create(const std::string& title) {
    std::shared_ptr<CustomTopView> self(new CustomTopView);
    self->initWithTitle(title);
    return self;
}

std::shared_ptr<CustomTopView> CustomTopView::createWithDataBaseTitle(const std::string& title) {
    std::shared_ptr<CustomTopView> self(new CustomTopView);
    self->initWithDataBaseTitle(title);
    return self;
}

std::shared_ptr<CustomTopView> CustomTopView::createWithoutShadowTitle(const std::string& title) {
    std::shared_ptr<CustomTopView> self(new CustomTopView);
    self->initWithoutShadowTitle(title);
    return self;
}

std::shared_ptr<CustomTopView> CustomTopView::create(std::shared_ptr<kit::Image> image,
                                                     const kit::Rect& imageFrame) {
    std::shared_ptr<CustomTopView> self(new CustomTopView);
    self->initWithImage(std::move(image), imageFrame);
    return self;
}

// With a status bar offset of 20 the bar sits at y 20 and the backdrop runs from -20 for 65
// points, ending at 45, exactly where the shadow starts. The title is added last so that it lies
// above the backdrop.
void CustomTopView::initWithTitle(const std::string& title) {
    const double c = statusBarOffset();
    const double width = screenWidth();
    kit::View::initWithFrame({0, c, width, kBarHeight});
    addShadow({0, kBarHeight, width, 4});
    addBackdrop({0, -c, width, kBarHeight + c});
    addlabel(title);
}

// The text is dropped and no label is made, though a later setTitle would add one. The bar itself
// stays 45 points high while its backdrop ends at 90, where the shadow starts; with an offset of
// 20 that is a height of 110 from y -20.
void CustomTopView::initWithDataBaseTitle(const std::string&) {
    const double c = statusBarOffset();
    const double width = screenWidth();
    kit::View::initWithFrame({0, 0, width, kBarHeight});
    addShadow({0, 90, width, 4});
    addBackdrop({0, -c, width, 90 + c});
    // The drop-down lists open under the bar; the backdrop grows with them and must not spill.
    if (auto bg = view_bg.lock()) {
        bg->setClipsToBounds(true);
    }
}

// No backdrop is made here, so renderLayerWithView does nothing on this variant.
void CustomTopView::initWithoutShadowTitle(const std::string& title) {
    kit::View::initWithFrame({0, 0, screenWidth(), kBarHeight});
    setBackgroundColor(kit::Color::pattern(customImage("topBG")));
    addlabel(title);
}

void CustomTopView::initWithImage(std::shared_ptr<kit::Image> image, const kit::Rect& imageFrame) {
    kit::View::initWithFrame({0, 0, screenWidth(), kBarHeight});
    setBackgroundColor(kit::Color::pattern(customImage("topBG")));
    auto imageView = kit::ImageView::create(imageFrame);
    imageView->setImage(std::move(image));
    addSubview(std::move(imageView));
}

void CustomTopView::addShadow(const kit::Rect& frame) {
    auto shadow = kit::View::create(frame);
    shadow->setBackgroundColor(kit::Color::pattern(customImage("topShadow")));
    // The weak reference is taken before the move empties the local pointer; the buttons below
    // follow the same order.
    view_shadow = shadow;
    addSubview(std::move(shadow));
}

void CustomTopView::addBackdrop(const kit::Rect& frame) {
    auto bg = kit::View::create(frame);
    auto bg2 = kit::View::create({0, 0, frame.width(), frame.height()});
    bg2->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
    // Only the dark layer is translucent. Setting this on the container would also fade whatever
    // else is shown inside it.
    bg2->setAlpha(0.7);
    bg->addSubview(bg2);
    view_bg = bg;
    view_bg2 = bg2;
    addSubview(std::move(bg));
}

// The title.

void CustomTopView::setTitle(const std::string& title) {
    // Variants built without a title get their label on the first call; after that only the text
    // changes, so the frame and alignment set by addMiddenSearchButton survive.
    if (!m_titleLabel) {
        addlabel(title);
        return;
    }
    m_titleLabel->setText(title);
}

// Leaves 50 points free on each side: a 320-point bar gets a 220-point label. Each call adds
// another label, so use setTitle to change the text.
void CustomTopView::addlabel(const std::string& title) {
    m_titleLabel = kit::Label::create({50, 0, bounds().width() - 100, bounds().height()});
    m_titleLabel->setFont(kit::Font::systemFont(17));
    m_titleLabel->setTextColor(kit::Color::white());
    m_titleLabel->setTextAlignment(kit::TextAlignment::Center);
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);
}

// Buttons.

template <typename Answer>
void CustomTopView::connect(kit::Button& button, void (Answer::*action)(kit::Button&)) {
    // Asked once, now: a delegate set or changed later does not reach this button.
    if (auto answer = kit::answering<Answer>(delegate)) {
        // The button holds its target weakly and so does not keep the delegate alive. If the
        // delegate is missing or does not answer, the button still appears but has no action.
        button.addTarget(std::weak_ptr<Answer>(answer), action, kit::ControlEvent::TouchUpInside);
    }
}

std::shared_ptr<kit::Button> CustomTopView::makeTextButton(const kit::Rect& frame,
                                                           const std::string& name) {
    // The area concerns a picture set later; the title does not use it.
    auto button = TopBarButton::create(frame, kit::Rect{10, 5, 40, 35});
    button->setTitle(name);
    button->titleLabel()->setFont(kit::Font::systemFont(17));
    button->setTitleColor(kit::Color::fromRGB255(180, 180, 180));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Highlighted);
    return button;
}

void CustomTopView::addleftBackButton() {
    auto button = TopBarButton::create({0, 0, 60, 45}, kit::Rect{5, 5, 40, 35});
    button->setImage(customImage("backUp"));
    button->setImage(customImage("backDown"), kit::ControlState::Highlighted);
    connect(*button, &CustomTopViewDelegate::LeftTouchDown::leftTouchDown);
    button_left = button;
    addSubview(std::move(button));
}

void CustomTopView::addLeftButtonWithName(const std::string& name) {
    auto button = makeTextButton({0, 0, 60, bounds().height()}, name);
    connect(*button, &CustomTopViewDelegate::LeftTouchDown::leftTouchDown);
    button_left = button;
    addSubview(std::move(button));
}

void CustomTopView::addRightButtonWithName(const std::string& name) {
    // Flush with the right edge: on a 320-point bar the button starts at 260.
    auto button = makeTextButton({bounds().width() - 60, 0, 60, bounds().height()}, name);
    connect(*button, &CustomTopViewDelegate::RightTouchDown::rightTouchDown);
    button_right = button;
    addSubview(std::move(button));
}

void CustomTopView::addLeftButtonWithUName(const std::string& uName, const std::string& dNown) {
    // No fixed area, unlike the back button: the picture is placed by the standard button rule.
    auto button = TopBarButton::create({0, 0, 60, bounds().height()}, std::nullopt);
    button->setImage(customImage(uName));
    button->setImage(customImage(dNown), kit::ControlState::Highlighted);
    connect(*button, &CustomTopViewDelegate::LeftTouchDown::leftTouchDown);
    button_left = button;
    addSubview(std::move(button));
}

void CustomTopView::addRightButtonWithUImage(std::shared_ptr<kit::Image> uImage,
                                             std::shared_ptr<kit::Image> dImage) {
    auto button = TopBarButton::create({bounds().width() - 60, 0, 60, bounds().height()},
                                       kit::Rect{10, 5, 40, 35});
    button->setImage(std::move(uImage));
    button->setImage(std::move(dImage), kit::ControlState::Highlighted);
    connect(*button, &CustomTopViewDelegate::RightTouchDown::rightTouchDown);
    button_right = button;
    addSubview(std::move(button));
}

void CustomTopView::addMiddenSearchButton() {
    if (m_titleLabel) {
        // Makes room for the icon, which spans 104 to 148. These are fixed points, not derived
        // from the bar's width. A bar without a title gets just the icon and the button.
        m_titleLabel->setFrame({140, 0, 200, 45});
        m_titleLabel->setTextAlignment(kit::TextAlignment::Left);
    }
    auto icon = kit::ImageView::create(kit::Rect{104, 0, 44, 44});
    icon->setImage(customImage("search"));
    addSubview(std::move(icon));
    // A button without title or picture, added last so that it lies over both the icon and the
    // start of the title: it takes taps from x 104 to 208.
    auto button = kit::Button::create({104, 0, 104, 44});
    connect(*button, &CustomTopViewDelegate::MiddleTouchDown::middleTouchDown);
    addSubview(std::move(button));
}

// The blurred backdrop.

void CustomTopView::renderLayerWithView(kit::View& view) {
    // The lock keeps the backdrop alive during the call.
    if (auto bg = view_bg.lock()) {
        m_backdrop->renderLayerWithView(view, *bg, imageView_main);
    }
}
