/*
 * Lays out a row of tappable pictures and moves one background image behind the chosen cell.
 * setArray_normalImages only stores the addresses; customTabBar must be called afterwards to build
 * cells from them. A button's tag is its index in the row, which is how a tap finds its cell.
 */
#include "cards/screens/CustomSwitchView.h"

#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/RemoteImageView.h"
#include "ui/BundleImage.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace {

constexpr double kIconSize = 36;

}  // namespace

std::shared_ptr<CustomSwitchView> CustomSwitchView::create(const kit::Rect& frame) {
    std::shared_ptr<CustomSwitchView> self(new CustomSwitchView);
    self->initWithFrame(frame);
    return self;
}

void CustomSwitchView::initWithFrame(const kit::Rect& frame) {
    kit::View::initWithFrame(frame);
    setBackgroundColor(kit::Color::clear());
    m_currentSelectedIndex = 0;
}

void CustomSwitchView::setArray_normalImages(std::vector<std::string> images) {
    array_normalImages = std::move(images);
}

void CustomSwitchView::customTabBar() {
    // Rebuilt whole for every set: cells sized for an earlier set would hide items of a larger
    // one and keep pictures of a smaller one.
    const std::vector<std::shared_ptr<kit::View>> old = subviews();
    // Walks a copy, since each removal changes the view's own list of subviews.
    for (const auto& view : old) {
        view->removeFromSuperview();
    }
    mutArray_buttons.clear();
    mutArray_img.clear();
    // Dropped with the cells: with no addresses it stays null, which selectedTab and
    // setCurrentSelectedIndex take to mean that there is nothing to select.
    imageview_bg.reset();
    m_currentSelectedIndex = 0;
    float_width = 0;
    const std::size_t count = array_normalImages.size();
    if (count == 0) {
        return;
    }

    const double width = bounds().width();
    const double height = bounds().height();
    // Four pictures in a row 320 wide give cells of 80, starting at 0, 80, 160 and 240. The return
    // above keeps count from being zero here.
    float_width = width / double(count);
    addSubview(dvkCustomView::CreatSetHorizontalLineViewWithFrame({0, 0, width, 1}));
    imageview_bg = kit::ImageView::create(kit::Rect{0, 0, float_width - 1, height});
    const auto background = bundleImage("images/set/setIconBG.png");
    imageview_bg->setImage(background ? background->stretchable(5, 5) : nullptr);
    // Added before the cells, so the icons and dividing lines are drawn over it.
    addSubview(imageview_bg);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = double(i) * float_width;
        auto button = kit::Button::create({x, 0, float_width, height});
        button->setTag(int(i));
        button->addTarget(
            kit::weak(this), &CustomSwitchView::selectedTab, kit::ControlEvent::TouchUpInside);
        addSubview(button);
        mutArray_buttons.push_back(std::move(button));

        // Centred in its cell: with a cell 80 wide and a row 50 high, the icon starts 22 from the
        // cell's left edge and 7 from the top.
        auto icon = kit::RemoteImageView::create(
            {x + (float_width - kIconSize) / 2, (height - kIconSize) / 2, kIconSize, kIconSize});
        icon->setImageUrl(array_normalImages[i]);
        addSubview(icon);
        mutArray_img.push_back(std::move(icon));

        addSubview(dvkCustomView::CreatSetVerticalLineViewWithFrame({x, 1, 1, height - 1}));
    }
    // Must follow the loop, because the index is checked against the number of buttons built.
    setCurrentSelectedIndex(0);
}

void CustomSwitchView::selectedTab(kit::Button& sender) {
    const int index = sender.tag();
    if (index == m_currentSelectedIndex || !imageview_bg) {
        return;
    }
    const kit::Rect cell = sender.frame();
    const kit::Rect frame = imageview_bg->frame();
    imageview_bg->setFrame({cell.x() + 1, cell.y() + 1, frame.width(), frame.height()});
    // Stored before the call, so the delegate reads the new index from currentSelectedIndex().
    m_currentSelectedIndex = index;
    if (auto d = delegate.lock()) {
        d->SwitchBarDidSelectedChange(*this);
    }
}

void CustomSwitchView::setCurrentSelectedIndex(int index) {
    // Checked against the built buttons, not array_normalImages, which may already hold a newer
    // set that has no cells yet.
    if (index < 0 || index >= int(mutArray_buttons.size()) || !imageview_bg) {
        return;
    }
    m_currentSelectedIndex = index;
    imageview_bg->setFrame({double(index) * float_width, 0, float_width, bounds().height()});
}
