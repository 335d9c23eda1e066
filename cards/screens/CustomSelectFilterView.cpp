/*
 * Shows one element's options in a table on a centred panel, above a full-size button that closes
 * the view. The view adds itself to the key window and takes itself off again, with bool_hidden
 * recording which of the two holds. The row count, the cells and the taps all read
 * element_main->values directly, so the table has no copy of the options here. A tapped option
 * goes to the delegate as a whole; the view doesn't close itself then, which leaves that to the
 * owner.
 */
#include "cards/screens/CustomSelectFilterView.h"

#include "carddb/chooseElement.h"
#include "cards/screens/CustomSelectFilterTableViewCell.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

// Used both to look for a reusable cell and to create one; the two must match for rows to be
// reused.
constexpr const char* kRowIdentifier = "RJMyordersCell";

}  // namespace

std::shared_ptr<CustomSelectFilterView> CustomSelectFilterView::create(
    std::shared_ptr<chooseElement> element) {
    // Owned by a shared_ptr before the set-up, which passes kit::weak(this) to the button and the
    // table.
    std::shared_ptr<CustomSelectFilterView> self(new CustomSelectFilterView);
    self->initWithElement(std::move(element));
    return self;
}

void CustomSelectFilterView::initWithElement(std::shared_ptr<chooseElement> element) {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    kit::View::initWithFrame(app);
    element_main = std::move(element);
    // Added first, so it lies beneath the panel and takes the taps that fall around it.
    auto closing = kit::Button::create({0, 0, app.width(), app.height()});
    closing->addTarget(
        kit::weak(this), &CustomSelectFilterView::closeTouchDown, kit::ControlEvent::TouchUpInside);
    addSubview(std::move(closing));

    // Centred in the frame: with a width of 320 the panel starts at (320 - 250) / 2 = 35.
    view_bg = kit::View::create({(app.width() - 250) / 2, (app.height() - 223) / 2, 250, 223});
    view_bg->setBackgroundColor(kit::Color::black().withAlpha(0.3));
    view_bg->setCornerRadius(10);
    addSubview(view_bg);
    // Leaves a margin of 10 on each side: 10 + 230 + 10 = 250 and 10 + 203 + 10 = 223. Below the
    // 26-point header 177 points remain, a little under four rows of 45, so longer lists scroll.
    tableView_main = kit::TableView::create({10, 10, 230, 203});
    tableView_main->setRowHeight(45);
    tableView_main->setSeparatorColor(kit::Color::fromRGB255(205, 205, 200));
    tableView_main->setDataSource(kit::weak(this));
    tableView_main->setDelegate(kit::weak(this));
    view_bg->addSubview(tableView_main);
}

void CustomSelectFilterView::show() {
    // Without a key window nothing happens and bool_hidden keeps its value, so after a failed
    // first attempt changgeView tries to show the list again.
    if (auto window = kit::Window::keyWindow()) {
        window->addSubview(kit::retain(this));
        bool_hidden = false;
    }
}

void CustomSelectFilterView::hidden() {
    removeFromSuperview();
    bool_hidden = true;
}

void CustomSelectFilterView::changgeView() {
    if (bool_hidden) {
        show();
    } else {
        hidden();
    }
}

void CustomSelectFilterView::closeTouchDown(kit::Button&) {
    hidden();
}

int CustomSelectFilterView::numberOfRowsInSection(kit::TableView&, int) {
    // A null element gives an empty list rather than a failure.
    return element_main ? int(element_main->values.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CustomSelectFilterView::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (!element_main || indexPath.row < 0 || indexPath.row >= int(element_main->values.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<CustomSelectFilterTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = CustomSelectFilterTableViewCell::create(kRowIdentifier);
    }
    // An option without a "value" text gives an empty string, which also wipes what a reused cell
    // showed before.
    cell->textLabel()->setText(
        kit::json::text(element_main->values[std::size_t(indexPath.row)], "value").value_or(""));
    return cell;
}

double CustomSelectFilterView::heightForHeaderInSection(kit::TableView&, int) {
    return 26;
}

std::shared_ptr<kit::View> CustomSelectFilterView::viewForHeaderInSection(kit::TableView&, int) {
    // The height must match heightForHeaderInSection. The 24-point close button fits it with 1
    // point above and below: 1 + 24 + 1 = 26.
    auto header = kit::View::create({0, 0, 230, 26});
    header->setBackgroundColor(kit::Color::grey(0.2));
    auto title = kit::Label::create({9, 5, 190, 14});
    title->setText("排序顺序");
    title->setFont(kit::Font::boldSystemFont(13));
    title->setTextColor(kit::Color::white());
    title->setBackgroundColor(kit::Color::clear());
    header->addSubview(std::move(title));
    auto close = kit::Button::create({201, 1, 24, 24});
    close->setImage(bundleImage("images/custom/closeUp.png"));
    close->setImage(bundleImage("images/custom/closeDown.png"), kit::ControlState::Highlighted);
    close->addTarget(
        kit::weak(this), &CustomSelectFilterView::closeTouchDown, kit::ControlEvent::TouchUpInside);
    header->addSubview(std::move(close));
    return header;
}

void CustomSelectFilterView::didSelectRowAtIndexPath(kit::TableView&,
                                                     const kit::IndexPath& indexPath) {
    // The same bounds as in cellForRowAtIndexPath, so the index is valid for values when the
    // delegate is called.
    if (!element_main || indexPath.row < 0 || indexPath.row >= int(element_main->values.size())) {
        return;
    }
    if (auto d = delegate.lock()) {
        d->touchWithDictionary(element_main->values[std::size_t(indexPath.row)]);
    }
}
