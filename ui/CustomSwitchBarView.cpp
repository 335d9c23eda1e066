/*
 * Lays out a row of picture buttons from the image and label lists and moves the selection between
 * them. The lists must be filled before customTabBar, which builds the buttons that later index
 * checks rely on. Touching down changes the selection through selectedTab, and lifting inside the
 * button tells the delegate, so the delegate hears of a tab after the index has changed. Selecting
 * by setCurrentSelectedIndex takes the same selectedTab path but does not call the delegate.
 */
#include "ui/CustomSwitchBarView.h"

#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"

namespace {

// Null past the end, so the selected images and the label lists may be shorter than the list of
// normal images, which sets the number of tabs.
template <typename T>
std::shared_ptr<T> itemAt(const std::vector<std::shared_ptr<T>>& items, std::size_t index) {
    return index < items.size() ? items[index] : nullptr;
}

}  // namespace

std::shared_ptr<CustomSwitchBarView> CustomSwitchBarView::create(const kit::Rect& frame,
                                                                 int style,
                                                                 int currect) {
    std::shared_ptr<CustomSwitchBarView> self(new CustomSwitchBarView);
    self->initWithFrame(frame, style, currect);
    return self;
}

// The index is not checked here; one outside the row simply leaves every tab in its normal look.
void CustomSwitchBarView::initWithFrame(const kit::Rect& frame, int style, int currect) {
    kit::View::initWithFrame(frame);
    setBackgroundColor(kit::Color::clear());
    m_style = style;
    m_currentSelectedIndex = currect;
}

void CustomSwitchBarView::customTabBar() {
    const kit::Size size = bounds().size;
    if (m_container) {
        m_container->removeFromSuperview();
    }
    m_container = kit::View::create({0, 0, size.width, size.height});
    buttons.clear();
    // Sized before the loop because showLabel writes its slot by index.
    buttonLabels.assign(buttonNormalImages.size(), nullptr);
    const std::size_t count = buttonNormalImages.size();
    if (count == 0) {
        addSubview(m_container);
        return;
    }
    // The row is laid out for a fixed width, not for the bounds. Three tabs get 321 / 3 - 1 = 106
    // points each at x = 0, 107 and 214, ending at 320; four get 79 each and end at 319 through
    // the integer division.
    const int width = 321 / int(count) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = double(int(i) * (width + 1));
        // Fills the one-point gap before the button: with three tabs the second separator is at
        // 106. The first lands at -1, outside the container.
        auto separator = kit::View::create({x - 1, 0, 1, size.height});
        separator->setBackgroundColor(kit::Color::fromRGB255(216, 216, 216));
        m_container->addSubview(separator);

        auto button = kit::Button::create({x, 0, double(width), size.height});
        const bool selected = int(i) == m_currentSelectedIndex;
        const auto selectedImage = itemAt(buttonSelectedImages, i);
        // Selection is shown by swapping the Normal picture, so the button looks right without its
        // selected flag being set.
        button->setBackgroundImage(selected ? selectedImage : itemAt(buttonNormalImages, i),
                                   kit::ControlState::Normal);
        button->setBackgroundImage(selectedImage, kit::ControlState::Selected);
        button->setBackgroundImage(selectedImage, kit::ControlState::Highlighted);
        button->setTag(int(i));
        button->addTarget(
            kit::weak(this), &CustomSwitchBarView::selectedTab, kit::ControlEvent::TouchDown);
        button->addTarget(
            kit::weak(this), &CustomSwitchBarView::selectedTab2, kit::ControlEvent::TouchUpInside);
        m_container->addSubview(button);
        // Must come before showLabel, which takes the label's frame from this list.
        buttons.push_back(button);
        showLabel(i, selected ? buttonSelectedTexts : buttonNormalTexts);
    }
    addSubview(m_container);
}

// Swaps the label lying over one button. When the list has none for this index, the label shown
// before stays.
void CustomSwitchBarView::showLabel(std::size_t index,
                                    const std::vector<std::shared_ptr<kit::View>>& labels) {
    const auto label = itemAt(labels, index);
    if (!label || index >= buttons.size()) {
        return;
    }
    if (const auto& shown = buttonLabels[index]; shown && shown != label) {
        shown->removeFromSuperview();
    }
    label->setFrame(buttons[index]->frame());
    label->setHidden(false);
    // The label covers the whole button, so it must let touches through.
    label->setUserInteractionEnabled(false);
    m_container->addSubview(label);
    buttonLabels[index] = label;
}

void CustomSwitchBarView::setCurrentSelectedIndex(int index) {
    if (index == kNoSelection || index < 0 || index >= int(buttons.size())) {
        return;
    }
    selectedTab(*buttons[std::size_t(index)]);
}

// Actions.

void CustomSwitchBarView::selectedTab2(kit::Button&) {
    if (auto d = kit::answering<CustomSwitchBarDelegate::OnSwitchBarDidSelectedChange>(delegate)) {
        d->SwitchBarDidSelectedChange(*this);
    }
}

void CustomSwitchBarView::selectedTab(kit::Button& sender) {
    const int tab = sender.tag();
    if (tab < 0 || tab >= int(buttons.size())) {
        return;
    }
    // In this style pictures and labels stay as they are, and only the sliding background marks
    // the tab.
    if (m_style == 1) {
        m_currentSelectedIndex = tab;
        slideTabBg(sender);
        return;
    }
    sender.setBackgroundImage(itemAt(buttonSelectedImages, std::size_t(tab)),
                              kit::ControlState::Normal);
    showLabel(std::size_t(tab), buttonSelectedTexts);
    // Leaves before the reset below, which would put the normal look back on the tab just touched.
    if (tab == m_currentSelectedIndex) {
        sender.setSelected(true);
        return;
    }
    // The old index can lie outside the row when no valid tab was selected yet; then there is
    // nothing to reset.
    if (m_currentSelectedIndex >= 0 && m_currentSelectedIndex < int(buttons.size())) {
        const auto index = std::size_t(m_currentSelectedIndex);
        buttons[index]->setBackgroundImage(itemAt(buttonNormalImages, index),
                                           kit::ControlState::Normal);
        buttons[index]->setSelected(false);
        showLabel(index, buttonNormalTexts);
    }
    m_currentSelectedIndex = tab;
}

void CustomSwitchBarView::slideTabBg(kit::Button& sender) {
    if (!m_slideBackground) {
        return;
    }
    const kit::Rect target = sender.frame();
    // The closure holds its own copies of the background pointer and the target frame, so it does
    // not depend on the bar or the button.
    kit::Animation::animate(
        0.2, [background = m_slideBackground, target] { background->setFrame(target); });
}
