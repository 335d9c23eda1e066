/*
 * Lays out equal-width title buttons and moves a marker and a highlight colour to the selected
 * one. The titles have to be set before customTabBar, which builds the views and fills the button
 * and label lists in the same order. Taps arrive in selectedTab, which passes the button's tag to
 * setCurrentSelectedIndex and then tells the delegate; a direct call to setCurrentSelectedIndex
 * tells nobody.
 */
#include "cards/screens/CustomEditBottomVIew.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

[[nodiscard]] kit::Color titleColor(bool selected) {
    return selected ? kit::Color::fromRGB255(255, 201, 38) : kit::Color::fromRGB255(226, 226, 226);
}

}  // namespace

std::shared_ptr<CustomEditBottomVIew> CustomEditBottomVIew::create(const kit::Rect& frame,
                                                                   int currect) {
    std::shared_ptr<CustomEditBottomVIew> self(new CustomEditBottomVIew);
    self->initWithFrame(frame, currect);
    return self;
}

void CustomEditBottomVIew::initWithFrame(const kit::Rect& frame, int currect) {
    kit::View::initWithFrame(frame);
    setBackgroundColor(kit::Color::fromRGB255(109, 109, 109));
    m_currentSelectedIndex = currect;
}

// To be called once per bar: the buttons and labels are appended to their lists, which are not
// emptied first.
void CustomEditBottomVIew::customTabBar() {
    const kit::Rect bounds = this->bounds();
    auto line = kit::View::create({0, 0, bounds.width(), 3});
    line->setBackgroundColor(kit::Color::white());
    addSubview(std::move(line));

    const int count = int(mutArray_string.size());
    // Guards the division when there are no titles. A bar 320 wide with 4 titles gives 80 each, so
    // the third starts at 160.
    m_itemWidth = count > 0 ? bounds.width() / count : bounds.width();
    for (int i = 0; i < count; ++i) {
        auto button = kit::Button::create({m_itemWidth * i, 0, m_itemWidth, bounds.height()});
        // The tag is the title's index; selectedTab relies on it.
        button->setTag(i);
        button->addTarget(
            kit::weak(this), &CustomEditBottomVIew::selectedTab, kit::ControlEvent::TouchUpInside);
        auto label = kit::Label::create({0, 0, m_itemWidth, bounds.height()});
        label->setText(mutArray_string[std::size_t(i)]);
        label->setFont(kit::Font::systemFont(15));
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setBackgroundColor(kit::Color::clear());
        label->setTextColor(titleColor(false));
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        addSubview(button);
        mutArray_buttons.push_back(std::move(button));
        mutArray_labels.push_back(std::move(label));
    }
    imageview_bg = kit::ImageView::create(kit::Rect{0, 0, m_itemWidth, 6});
    imageview_bg->setImage(bundleImage("images/edit/editBottomChoose.png"));
    imageview_bg->setContentMode(kit::ContentMode::Center);
    imageview_bg->setUserInteractionEnabled(false);
    addSubview(imageview_bg);
    // Comes last because it needs the marker and the filled lists. Without titles its range check
    // makes it do nothing.
    setCurrentSelectedIndex(0);
}

void CustomEditBottomVIew::selectedTab(kit::Button& sender) {
    // A tap on the title already selected does not reach the delegate.
    if (sender.tag() == m_currentSelectedIndex) {
        return;
    }
    setCurrentSelectedIndex(sender.tag());
    if (const auto receiver = delegate.lock()) {
        receiver->SwitchBarDidSelectedChange(*this);
    }
}

void CustomEditBottomVIew::setCurrentSelectedIndex(int index) {
    if (index < 0 || index >= int(mutArray_buttons.size())) {
        return;
    }
    m_currentSelectedIndex = index;
    imageview_bg->setFrame({m_itemWidth * index, 0, m_itemWidth, 6});
    // Recolours all the labels, so the previous selection loses its gold without being remembered.
    for (std::size_t i = 0; i < mutArray_labels.size(); ++i) {
        mutArray_labels[i]->setTextColor(titleColor(int(i) == index));
    }
}

void CustomEditBottomVIew::slideTabBg(kit::Button&) {
}
