/*
 * Runs a search field that switches between a narrow and a screen-wide state and passes edits to a
 * delegate. While closed, a transparent button over the field catches the touch; opening disables
 * that button, widens the view and gives the field the focus. Closing undoes this, with the owner
 * told before the view shrinks. An edit that leaves text is turned into the text it will produce
 * and sent on before the field applies it. The delegate is held weakly and asked for each method
 * separately, so an owner may implement only some.
 */
#include "cards/screens/CustomSearchBar.h"

#include "kit/base/Text.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"
#include "ui/VokPlaceHolder.h"

#include <utility>

namespace {

constexpr double kBarHeight = 44;

[[nodiscard]] std::shared_ptr<kit::Image> editImage(const std::string& name) {
    auto image = bundleImage("images/edit/" + name + ".png");
    // A picture that can't be loaded gives null here instead of a call to stretchable on a null
    // pointer.
    return image ? image->stretchable(35, 35) : nullptr;
}

}  // namespace

std::shared_ptr<CustomSearchBar> CustomSearchBar::create(kit::Point point) {
    // The shared_ptr exists before the set-up runs, because the set-up hands out kit::weak(this)
    // as text field delegate and button target.
    std::shared_ptr<CustomSearchBar> self(new CustomSearchBar);
    self->initWithPoint(point);
    return self;
}

void CustomSearchBar::initWithPoint(kit::Point point) {
    kit::View::initWithFrame({point.x, point.y, kCollapsedWidth, kBarHeight});
    addTextField();
    addBgViews();
}

void CustomSearchBar::addTextField() {
    // Ends at 35 + 125 = 160, the collapsed width, so the whole field lies inside the closed bar.
    textField_main = kit::TextField::create({35, 5, 125, 35});
    textField_main->setPlaceholder("    选择英雄");
    textField_main->setTextColor(kit::Color::white());
    textField_main->setFont(kit::Font::systemFont(15));
    textField_main->setAutocapitalizationType(kit::AutocapitalizationType::None);
    textField_main->setClearButtonMode(kit::TextFieldViewMode::Always);
    textField_main->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    textField_main->setTag(VokPlaceHolder::kSearchFieldTag);
    textField_main->setDelegate(kit::weak(this));
    addSubview(textField_main);
}

void CustomSearchBar::addBgViews() {
    image_up = editImage("editSearchUp");
    image_down = editImage("editSearchDown");
    imageView_bg = kit::ImageView::create(kit::Rect{0, 5, kCollapsedWidth, 35});
    imageView_bg->setImage(image_up);
    // Behind the field.
    insertSubview(imageView_bg, 0);

    // Added after the field and so above it: the first touch opens the bar instead of going
    // straight to the field.
    button_show = kit::Button::create({0, 0, kCollapsedWidth, kBarHeight});
    button_show->addTarget(
        kit::weak(this), &CustomSearchBar::showKeyBoardWithButton, kit::ControlEvent::TouchDown);
    addSubview(button_show);

    // Starts at 180, beyond the collapsed width of 160, so it lies inside the bar only while the
    // bar is wide; hidden until then.
    button_cancel = kit::Button::create({180, 5, 50, 35});
    button_cancel->setTitle("取消");
    button_cancel->titleLabel()->setFont(kit::Font::systemFont(15));
    button_cancel->setTitleColor(kit::Color::fromRGB255(141, 141, 141));
    button_cancel->setTitleColor(kit::Color::white(), kit::ControlState::Highlighted);
    button_cancel->setHidden(true);
    button_cancel->addTarget(
        kit::weak(this), &CustomSearchBar::hiddenKeyBoardButton, kit::ControlEvent::TouchUpInside);
    addSubview(button_cancel);
}

void CustomSearchBar::showKeyBoardWithButton(kit::Button&) {
    button_cancel->setHidden(false);
    imageView_bg->setImage(image_down);
    // Left enabled, this button would go on covering the field and take the touches meant for it.
    button_show->setUserInteractionEnabled(false);
    showViews();
}

void CustomSearchBar::showViews() {
    m_open = true;
    // Wide first, so the field and the cancel button lie inside the bar when the owner hears.
    setWidth(kit::Screen::main().applicationFrame().width());
    textField_main->becomeFirstResponder();
    if (const auto answer = kit::answering<CustomSearchBarDelegate::StartShowWith>(delegate)) {
        answer->startShowWith(*this);
    }
}

void CustomSearchBar::hiddenKeyBoardButton(kit::Button&) {
    button_cancel->setHidden(true);
    imageView_bg->setImage(image_up);
    hiddenViews();
    button_show->setUserInteractionEnabled(true);
}

void CustomSearchBar::hiddenViews() {
    // Cleared before the owner is called, so isOpen() already answers false inside endShowWith.
    m_open = false;
    textField_main->endEditing(true);
    if (const auto answer = kit::answering<CustomSearchBarDelegate::EndShowWith>(delegate)) {
        answer->endShowWith(*this);
    }
    // Comes last, so the bar still has its open width while the owner handles endShowWith.
    setWidth(kCollapsedWidth);
}

// The field still holds its old text here, so the new text is worked out on a copy: "abc" with
// location 1, length 1 and replacement "x" gives "axc".
bool CustomSearchBar::shouldChangeCharactersInRange(kit::TextField& textField,
                                                    kit::Range range,
                                                    const std::string& replacementString) {
    // By code point, as the field counts its ranges: a byte splice could cut a character apart.
    std::string text = textField.text();
    kit::text::replaceCodePoints(text, range.location, range.length, replacementString);
    if (!text.empty()) {
        if (const auto answer =
                kit::answering<CustomSearchBarDelegate::ChangeWithString>(delegate)) {
            answer->changeWithString(text);
        }
    }
    // The field makes the edit itself; the copy above served only the delegate.
    return true;
}

void CustomSearchBar::setWidth(double width) {
    const kit::Rect frame = this->frame();
    setFrame({frame.x(), frame.y(), width, frame.height()});
}
