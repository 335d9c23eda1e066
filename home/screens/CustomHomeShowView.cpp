/*
 * Shows one event-list item on a small card that pops up over a dimmed screen. resetWithElemet
 * fills the card and offers the remove and edit buttons for the player's own notes; showing and
 * hiding then each run two chained scalings of 0.1 seconds. Both share bool_small, set when a
 * change begins, and m_generation, by which an overtaken animation stops at its next step. Taps on
 * remove and edit go to the delegate, and a tap elsewhere hides the pop-up.
 */
#include "home/screens/CustomHomeShowView.h"

#include "home/QZHomeEventAppElement.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/TextView.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

constexpr double kCardWidth = 275;
constexpr double kCardHeight = 278;

[[nodiscard]] std::shared_ptr<kit::Image> homeImage(const std::string& name) {
    return bundleImage("images/home/" + name + ".png");
}

// The pop-up's height reaches under the status bar from system version 7 on.
[[nodiscard]] kit::Size coveredSize() {
    const kit::Screen& screen = kit::Screen::main();
    const kit::Rect app = screen.applicationFrame();
    const double c = screen.extendsUnderStatusBar() ? 20 : 0;
    return {app.width(), app.height() + c};
}

[[nodiscard]] std::shared_ptr<kit::Button> iconButton(const kit::Rect& frame,
                                                      const std::string& title,
                                                      const kit::Color& color,
                                                      const std::string& icon) {
    auto button = kit::Button::create(frame);
    button->setTitle(title);
    button->setTitleColor(color);
    // The icon is a subview rather than the button's own image, so it can sit 2 points outside the
    // left edge.
    auto iconView = kit::ImageView::create(kit::Rect{-2, 2, 20, 20});
    iconView->setImage(homeImage(icon));
    button->addSubview(std::move(iconView));
    return button;
}

}  // namespace

std::shared_ptr<CustomHomeShowView> CustomHomeShowView::create() {
    // Done in two steps, since init hands out weak references to the view and needs its shared_ptr
    // owner in place.
    std::shared_ptr<CustomHomeShowView> self(new CustomHomeShowView);
    self->init();
    return self;
}

void CustomHomeShowView::init() {
    const kit::Size size = coveredSize();
    kit::View::initWithFrame({0, 0, size.width, size.height});
    setHidden(true);

    view_bg = kit::View::create({0, 0, size.width, size.height});
    view_bg->setBackgroundColor(kit::Color::black());
    view_bg->setAlpha(0.7);
    addSubview(view_bg);
    // Lies under the card, which addViews adds later, and takes the taps around it.
    auto hideButton = kit::Button::create({0, 0, size.width, size.height});
    hideButton->addTarget(
        kit::weak(this), &CustomHomeShowView::hideTapped, kit::ControlEvent::TouchUpInside);
    addSubview(std::move(hideButton));

    addViews();
}

void CustomHomeShowView::addViews() {
    const kit::Size size = coveredSize();
    // Centred: on a 320 by 568 area the card's corner is at (22.5, 145).
    imageview_bg = kit::ImageView::create(kit::Rect{
        (size.width - kCardWidth) / 2, (size.height - kCardHeight) / 2, kCardWidth, kCardHeight});
    auto card = homeImage("alertBG");
    // The caps of 20 keep the picture's corners unscaled while its middle stretches to the card; a
    // missing picture leaves the card without one.
    imageview_bg->setImage(card ? card->stretchable(20, 20) : nullptr);
    imageview_bg->setUserInteractionEnabled(true);
    addSubview(imageview_bg);
    // Goes on the card first, so the remove and edit buttons added later lie above it and keep
    // their own taps.
    auto hideButton = kit::Button::create({0, 0, kCardWidth, kCardHeight});
    hideButton->addTarget(
        kit::weak(this), &CustomHomeShowView::hideTapped, kit::ControlEvent::TouchUpInside);
    imageview_bg->addSubview(std::move(hideButton));

    label_main = kit::Label::create({25, 9, 225, 38});
    label_main->setFont(kit::Font::systemFont(17));
    label_main->setTextColor(kit::Color::white());
    label_main->setTextAlignment(kit::TextAlignment::Center);
    label_main->setBackgroundColor(kit::Color::clear());
    imageview_bg->addSubview(label_main);

    textView = kit::TextView::create({25, 56, 225, 185});
    textView->setFont(kit::Font::systemFont(14));
    textView->setTextColor(kit::Color::white());
    textView->setBackgroundColor(kit::Color::clear());
    textView->setEditable(false);
    // Lets taps on the text through to the hide button beneath; it also means the text can't be
    // scrolled by touch.
    textView->setUserInteractionEnabled(false);
    imageview_bg->addSubview(textView);

    button_remove =
        iconButton({136, 236, 66, 27}, "删除", kit::Color::fromRGB255(254, 80, 70), "homeDelete");
    button_remove->addTarget(
        kit::weak(this), &CustomHomeShowView::touchRemoveButton, kit::ControlEvent::TouchUpInside);
    imageview_bg->addSubview(button_remove);
    button_edit =
        iconButton({202, 236, 66, 27}, "编辑", kit::Color::fromRGB255(85, 153, 186), "homeEdit");
    button_edit->addTarget(
        kit::weak(this), &CustomHomeShowView::touchEditButton, kit::ControlEvent::TouchUpInside);
    imageview_bg->addSubview(button_edit);
}

void CustomHomeShowView::resetWithElemet(std::shared_ptr<QZHomeEventAppElement> element) {
    m_element_main = std::move(element);
    // Official events, official notes and recommendations get neither button; a null element gets
    // neither too and clears both texts.
    const bool ownNote =
        m_element_main && m_element_main->type_event == QZHomeEventAppElement::kPersonalNote;
    label_main->setText(m_element_main ? m_element_main->string_name : std::string());
    textView->setText(m_element_main ? m_element_main->string_content : std::string());
    button_remove->setHidden(!ownNote);
    button_edit->setHidden(!ownNote);
}

void CustomHomeShowView::showViewWithAnimation() {
    if (!bool_small) {
        return;
    }
    // Flipped before the animation, so a repeated show returns above while a hide can start at
    // once and overtake this one.
    bool_small = false;
    const unsigned generation = ++m_generation;
    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeWillShow>(m_delegate)) {
        d->customHomeWillShow(*this);
    }
    // A hide overtaken half way may have left the card fading.
    imageview_bg->setAlpha(1);
    // The card grows from a tenth to past full size and settles back: its width goes 27.5, 302.5,
    // 275.
    imageview_bg->setTransform(kit::AffineTransform::scale(0.1, 0.1));
    setHidden(false);
    view_bg->setHidden(false);
    kit::Animation::animate(
        0.1,
        0,
        kit::AnimationCurve::EaseOut,
        [card = imageview_bg] { card->setTransform(kit::AffineTransform::scale(1.1, 1.1)); },
        [self = kit::retain(this), generation](bool) {
            // Checked at the end of both steps: a hide in between has bumped the number, and going
            // on would scale the card against it. The captured self keeps the view alive until the
            // last step.
            if (generation != self->m_generation) {
                return;
            }
            kit::Animation::animate(
                0.1,
                0,
                kit::AnimationCurve::EaseOut,
                [card = self->imageview_bg] {
                    card->setTransform(kit::AffineTransform::identity());
                },
                [self, generation](bool) {
                    if (generation != self->m_generation) {
                        return;
                    }
                    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeDidShow>(
                            self->m_delegate)) {
                        d->customHomeDidShow(*self);
                    }
                });
        });
}

void CustomHomeShowView::hiddenWithAnimation() {
    if (bool_small) {
        return;
    }
    bool_small = true;
    const unsigned generation = ++m_generation;
    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeWillHidden>(m_delegate)) {
        d->customHomeWillHidden(*this);
    }
    // The dimming goes at once, while the view itself stays up until the card has swelled, shrunk
    // and faded.
    view_bg->setHidden(true);
    kit::Animation::animate(
        0.1,
        0,
        kit::AnimationCurve::EaseIn,
        [card = imageview_bg] { card->setTransform(kit::AffineTransform::scale(1.1, 1.1)); },
        [self = kit::retain(this), generation](bool) {
            // A show has taken over and has already set the card's scale and alpha, so this hide
            // leaves them alone. The delegate gets no customHomeDidHidden for it.
            if (generation != self->m_generation) {
                return;
            }
            kit::Animation::animate(
                0.1,
                0,
                kit::AnimationCurve::EaseIn,
                [card = self->imageview_bg] {
                    card->setTransform(kit::AffineTransform::scale(0.11, 0.11));
                    card->setAlpha(0);
                },
                [self, generation](bool) {
                    if (generation != self->m_generation) {
                        return;
                    }
                    // Full size and alpha come back in the same callback that hides the view, so
                    // the small, faded state doesn't outlast the animation.
                    self->imageview_bg->setTransform(kit::AffineTransform::identity());
                    self->imageview_bg->setAlpha(1);
                    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeDidHidden>(
                            self->m_delegate)) {
                        d->customHomeDidHidden(*self);
                    }
                    self->setHidden(true);
                });
        });
}

// Tells the delegate and nothing more; the pop-up stays open until something hides it.
void CustomHomeShowView::touchEditButton(kit::Button&) {
    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeTouchEditButtonWithView>(
            m_delegate)) {
        d->customHomeTouchEditButtonWithView(*this);
    }
}

void CustomHomeShowView::touchRemoveButton(kit::Button&) {
    if (auto d = kit::answering<CustomHomeShowViewDelegate::CustomHomeTouchRemoveButtonWithView>(
            m_delegate)) {
        d->customHomeTouchRemoveButtonWithView(*this);
    }
}

void CustomHomeShowView::setDelegate(std::weak_ptr<CustomHomeShowViewDelegate> delegate) {
    m_delegate = std::move(delegate);
}

void CustomHomeShowView::hideTapped(kit::Button&) {
    hiddenWithAnimation();
}
