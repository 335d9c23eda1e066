/*
 * Fills a three-column grid of buttons from a data source and sends taps back to a delegate. A
 * reload asks for the cell height and the count, adds the buttons it still lacks, then fills the
 * visible cells one by one. Buttons are kept once made: a shorter list hides the surplus and a
 * longer one shows it again. A button's tag, its place in the button array and its icon's place in
 * the icon array are the same index, and both filling and tapping depend on that.
 */
#include "cards/screens/CustomTableButtonView.h"

#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <algorithm>
#include <utility>

std::shared_ptr<CustomTableButtonView> CustomTableButtonView::create(kit::Point point,
                                                                     double inset) {
    std::shared_ptr<CustomTableButtonView> self(new CustomTableButtonView);
    self->initWithPoint(point, inset);
    return self;
}

void CustomTableButtonView::initWithPoint(kit::Point point, double inset) {
    const double width = kit::Screen::main().applicationFrame().width();
    kit::ImageView::initWithFrame({0, point.y, width, 0});
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
    m_inset = inset;
    // Three cells together are one point wider than the screen: a width of 320 gives cells of 107,
    // 321 in all. The last point falls outside the grid and is clipped.
    m_cellWidth = (width + 1) / 3;
    auto image = bundleImage("images/edit/editTopShowView.png");
    imageview_bg = kit::ImageView::create(kit::Rect{0, 0, width - 2 * inset, 0});
    imageview_bg->setImage(image ? image->stretchable(5, 5) : nullptr);
    addSubview(imageview_bg);
}

void CustomTableButtonView::reloadData() {
    const auto source = dataSource.lock();
    // Asked before any button is made, because addNewButtonWithIndex reads m_cellHeight for the
    // frame. Without an answer the last height stays, 44 at first.
    if (const auto answer =
            kit::answering<CustomTableButtonViewDelegate::HeightCellForCustomTableButtonView>(
                delegate)) {
        m_cellHeight = answer->heightCellForCustomTableButtonView(*this);
    }
    // A data source that is gone or reports a negative count gives an empty grid.
    const int count = source ? std::max(0, source->customTableButtonView(*this)) : 0;
    // One row even for no cell.
    m_rows = count > 0 ? (count - 1) / 3 + 1 : 1;
    // Seven cells give (7 - 1) / 3 + 1 = 3 rows, so 132 at the default height of 44. Only the
    // background is resized here; the grid's own frame is left to its owner.
    self_height = m_rows * m_cellHeight;
    imageview_bg->setFrame({0, 0, bounds().width() - 2 * m_inset, self_height});

    const int made = int(mutArray_buttons.size());
    if (count >= made) {
        // Missing cells are made before any is filled, since addViewWithButton turns away an index
        // that has no icon yet.
        for (int i = made; i < count; ++i) {
            addNewButtonWithIndex(i);
        }
        for (int i = 0; i < count; ++i) {
            // An earlier, shorter reload may have hidden this button.
            mutArray_buttons[std::size_t(i)]->setHidden(false);
            addViewWithButton(*mutArray_buttons[std::size_t(i)], i);
        }
        return;
    }
    // Fewer cells than buttons: with 9 made and 4 wanted, 0 to 3 are filled again and 4 to 8 are
    // hidden but kept for a later reload.
    for (int i = 0; i < made; ++i) {
        auto& button = *mutArray_buttons[std::size_t(i)];
        button.setHidden(i >= count);
        if (i < count) {
            addViewWithButton(button, i);
        }
    }
}

void CustomTableButtonView::touchWithButton(kit::Button& sender) {
    if (const auto answer =
            kit::answering<CustomTableButtonViewDelegate::DidSelectRowAtIndex>(delegate)) {
        answer->didSelectRowAtIndex(*this, sender.tag());
    }
}

void CustomTableButtonView::addNewButtonWithIndex(int index) {
    // Index 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1, counted from zero.
    auto button = kit::Button::create(
        {m_cellWidth * (index % 3), m_cellHeight * (index / 3), m_cellWidth, m_cellHeight});
    button->setTag(index);
    button->titleLabel()->setFont(kit::Font::systemFont(14));
    button->setTitleColor(kit::Color::fromRGB255(216, 214, 214));
    // The target is weak because the grid owns its buttons; a strong one would form a cycle.
    button->addTarget(
        kit::weak(this), &CustomTableButtonView::touchWithButton, kit::ControlEvent::TouchUpInside);
    auto icon = kit::RemoteImageView::create({10, 13, 20, 20});
    icon->setHidden(true);
    button->addSubview(icon);
    addSubview(button);
    // Both arrays grow together, here only, so an index finds a button and its own icon.
    mutArray_buttons.push_back(std::move(button));
    mutArray_imageviews.push_back(std::move(icon));
}

void CustomTableButtonView::addViewWithButton(kit::Button& button, int index) {
    const auto source = dataSource.lock();
    if (!source || index < 0 || index >= int(mutArray_imageviews.size())) {
        return;
    }
    // Each optional part is a separate interface that the data source object may also implement; a
    // failed cast means the cell keeps what it has.
    if (const auto cells =
            std::dynamic_pointer_cast<CustomTableButtonViewDataSource::CellForRowAtIndex>(source)) {
        if (auto view = cells->cellForRowAtIndex(*this, index)) {
            // The button for index 238 has the same tag as a custom view, so the lookup must not
            // lead to the button itself being taken out of the grid.
            if (const auto old = button.viewWithTag(kCustomCellTag); old && old.get() != &button) {
                old->removeFromSuperview();
            }
            view->setTag(kCustomCellTag);
            button.addSubview(std::move(view));
        }
    }
    if (const auto titles =
            std::dynamic_pointer_cast<CustomTableButtonViewDataSource::TitleForRowAtIndex>(
                source)) {
        button.setTitle(titles->titleForRowAtIndex(*this, index));
    }
    if (const auto images =
            std::dynamic_pointer_cast<CustomTableButtonViewDataSource::ImageForRowAtIndex>(
                source)) {
        const auto& icon = mutArray_imageviews[std::size_t(index)];
        if (const auto address = images->imageForRowAtIndex(*this, index)) {
            icon->setHidden(false);
            icon->setImageUrl(kit::url::escapeAddress(*address));
        } else {
            icon->reset();
            icon->setHidden(true);
        }
    }
    if (const auto colors =
            std::dynamic_pointer_cast<CustomTableButtonViewDataSource::TitleColorForRowAtIndex>(
                source)) {
        button.setTitleColor(colors->titleColorForRowAtIndex(*this, index));
    }
}

// The line lies along the cell's right edge, dark with a lighter half-point inside. Its extra
// point of height lets it meet the line of addDownLine, which starts at m_cellHeight.
void CustomTableButtonView::addLeftline(kit::Button& button) {
    auto line = kit::View::create({m_cellWidth - 1, 0, 1, m_cellHeight + 1});
    line->setBackgroundColor(kit::Color::fromRGB255(30, 21, 16));
    auto inner = kit::View::create({0.5, 0, 0.5, m_cellHeight + 1});
    inner->setBackgroundColor(kit::Color::fromRGB255(54, 40, 33));
    line->addSubview(std::move(inner));
    button.addSubview(std::move(line));
}

void CustomTableButtonView::addDownLine(kit::Button& button) {
    auto line = kit::View::create({0, m_cellHeight, m_cellWidth, 1});
    line->setBackgroundColor(kit::Color::fromRGB255(30, 21, 16));
    auto inner = kit::View::create({0, 0.5, m_cellWidth, 0.5});
    inner->setBackgroundColor(kit::Color::fromRGB255(54, 40, 33));
    line->addSubview(std::move(inner));
    button.addSubview(std::move(line));
}
