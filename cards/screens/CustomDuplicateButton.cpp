/*
 * Shows the chosen option on a button and unfolds a table of the options from a panel beneath it.
 * The panel is a sibling of the button in the holding view, and folding only changes its height
 * between zero and the height of its rows. A tap flips `show` and animates the panel; a tap on a
 * row goes through resetAtIndex, then tells the delegate, then folds the list. The button, the
 * table and the panel height all read array_main, so a new list has to come in through
 * resetWithArray to keep the table in step.
 */
#include "cards/screens/CustomDuplicateButton.h"

#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

constexpr const char* kRowIdentifier = "CustomDuplicateButtonCell";
// The two tags must differ: a reused row gives no other way to tell which subview to refill.
constexpr int kRowImageTag = 1;
constexpr int kRowNameTag = 2;
constexpr double kWidth = 114;

// Built once on first use and shared by the button's label and the row labels.
const kit::Color& nameColor() {
    static const kit::Color color = kit::Color::fromRGB255(167, 167, 168);
    return color;
}

// A bundle picture by "image", else a remote one by "imageUrl"; none when the option has neither.
void showOptionImage(kit::RemoteImageView& view, const kit::Json& option) {
    if (const auto image = kit::json::string(option, "image")) {
        // The view may still hold a remote picture from an earlier option, since rows are reused,
        // so it is cleared before the bundle picture goes in.
        view.reset();
        view.setImage(bundleImage("images/detail/" + *image + ".png"));
        return;
    }
    if (const auto url = kit::json::string(option, "imageUrl")) {
        view.setImageUrl(*url);
        return;
    }
    view.reset();
}

}  // namespace

std::shared_ptr<CustomDuplicateButton> CustomDuplicateButton::create(kit::Point point,
                                                                     kit::View& superView,
                                                                     std::vector<kit::Json> array) {
    // The shared owner must exist before initWithPoint runs, which takes kit::retain(this) and
    // kit::weak(this).
    std::shared_ptr<CustomDuplicateButton> self(new CustomDuplicateButton);
    self->initWithPoint(point, superView, std::move(array));
    return self;
}

void CustomDuplicateButton::initWithPoint(kit::Point point,
                                          kit::View& superView,
                                          std::vector<kit::Json> array) {
    kit::Button::initWithFrame({point.x, point.y, kWidth, kRowHeight});
    // Stored before addTableView is called, which sizes the table from it.
    array_main = std::move(array);
    imageview_left = kit::RemoteImageView::create({34, 9, 30, 30});
    if (!array_main.empty()) {
        showOptionImage(*imageview_left, array_main.front());
    }
    addSubview(imageview_left);
    label_name = kit::Label::create({64, 0, 72, kRowHeight});
    label_name->setFont(kit::Font::systemFont(16));
    label_name->setTextColor(nameColor());
    label_name->setBackgroundColor(kit::Color::clear());
    // The button starts with the first option's picture but with this text instead of that
    // option's name; the name appears only after resetAtIndex.
    label_name->setText("全部");
    addSubview(label_name);
    superView.addSubview(kit::retain(this));
    addTableView(superView);
    addTarget(
        kit::weak(this), &CustomDuplicateButton::middleViewShow, kit::ControlEvent::TouchUpInside);
}

void CustomDuplicateButton::addTableView(kit::View& superView) {
    const kit::Rect frame = this->frame();
    // Starts 39 below the button's top, so it overlaps the button's last 8 points. The position is
    // worked out once from the button's frame: moving the button later does not move the panel.
    // Height 0 together with clipping is what hides the table while folded.
    view_list = kit::ImageView::create({frame.x(), frame.y() + kRowHeight - 8, kWidth, 0});
    auto image = bundleImage("images/detail/jumpView.png");
    view_list->setImage(image ? image->stretchable(15, 15) : nullptr);
    view_list->setClipsToBounds(true);
    view_list->setUserInteractionEnabled(true);
    superView.addSubview(view_list);

    tableView_main =
        kit::TableView::create({0, 12, kWidth, kRowHeight * double(array_main.size())});
    tableView_main->setBackgroundColor(kit::Color::clear());
    // The table is made as high as all its rows together, so there is nothing to scroll.
    tableView_main->setScrollEnabled(false);
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableView_main->setRowHeight(kRowHeight);
    // Weak links, because the button itself owns the table and a strong link back would keep both
    // alive.
    tableView_main->setDataSource(kit::weak(this));
    tableView_main->setDelegate(kit::weak(this));
    view_list->addSubview(tableView_main);
}

void CustomDuplicateButton::middleViewShow(kit::Button&) {
    // No second tap while the list turns.
    setUserInteractionEnabled(false);
    // showAnimation takes its target height from `show`, so the flip has to come first.
    show = !show;
    showAnimation(true, 0.3);
    setUserInteractionEnabled(true);
}

void CustomDuplicateButton::hiddenTableView() {
    // Sets the state instead of flipping it, so folding an already folded list leaves it folded.
    show = false;
    showAnimation(true, 0.3);
}

void CustomDuplicateButton::showAnimation(bool animated, double time) {
    kit::Rect frame = view_list->frame();
    // The 15 covers the 12 above the table and 3 below it: three options give 3 * 47 + 15 = 156.
    frame.size.height = show ? kRowHeight * double(array_main.size()) + 15 : 0;
    if (!animated) {
        view_list->setFrame(frame);
        return;
    }
    // The panel and the target frame are captured by value, so the animation does not depend on
    // the button staying alive.
    kit::Animation::animate(time, [list = view_list, frame] { list->setFrame(frame); });
}

void CustomDuplicateButton::resetAtIndex(int index) {
    if (index < 0 || index >= int(array_main.size())) {
        return;
    }
    number_index = index;
    const kit::Json& option = array_main[std::size_t(index)];
    showOptionImage(*imageview_left, option);
    std::string name = kit::json::text(option, "name").value_or("");
    // Shortens the name for the button alone; the rows keep it whole. "精英副本" becomes "精英" and "紫卡"
    // becomes "紫". An option without a name leaves the label empty.
    name = kit::text::replaceAll(name, "副本", "");
    name = kit::text::replaceAll(name, "卡", "");
    label_name->setText(name);
}

void CustomDuplicateButton::resetWithArray(std::vector<kit::Json> array) {
    // Only the table is resized here; the panel takes its new height from the next showAnimation.
    // The label, picture and number_index stay until resetAtIndex is called.
    array_main = std::move(array);
    kit::Rect frame = tableView_main->frame();
    frame.size.height = kRowHeight * double(array_main.size());
    tableView_main->setFrame(frame);
    tableView_main->reloadData();
}

int CustomDuplicateButton::numberOfRowsInSection(kit::TableView&, int) {
    return int(array_main.size());
}

std::shared_ptr<kit::TableViewCell> CustomDuplicateButton::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(array_main.size())) {
        return nullptr;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    // Subviews are built only for a new cell. The picture and name are filled in further down on
    // each call, so a reused cell does not show its former option.
    if (!cell) {
        cell = kit::TableViewCell::create(kit::TableViewCellStyle::Default, kRowIdentifier);
        cell->setBackgroundColor(kit::Color::clear());
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        auto picture = kit::RemoteImageView::create({9, 9, 30, 30});
        picture->setTag(kRowImageTag);
        cell->contentView()->addSubview(picture);
        auto name = kit::Label::create({37, 0, 72, kRowHeight});
        name->setTag(kRowNameTag);
        name->setFont(kit::Font::systemFont(16));
        name->setTextColor(nameColor());
        name->setBackgroundColor(kit::Color::clear());
        cell->contentView()->addSubview(name);
        const double width = tableView.bounds().width() - 10;
        // The divider fills the last point of the 47-high row, inset 5 at both sides. The lighter
        // strip covers its lower half, giving two tones of half a point each.
        auto line = kit::View::create({5, 46, width, 1});
        line->setBackgroundColor(kit::Color::fromRGB255(17, 18, 21));
        auto strip = kit::View::create({0, 0.5, width, 0.5});
        strip->setBackgroundColor(kit::Color::fromRGB255(42, 42, 48));
        line->addSubview(std::move(strip));
        cell->contentView()->addSubview(std::move(line));
    }
    const kit::Json& option = array_main[std::size_t(indexPath.row)];
    if (auto picture =
            std::dynamic_pointer_cast<kit::RemoteImageView>(cell->viewWithTag(kRowImageTag))) {
        showOptionImage(*picture, option);
    }
    if (auto name = std::dynamic_pointer_cast<kit::Label>(cell->viewWithTag(kRowNameTag))) {
        name->setText(kit::json::text(option, "name").value_or(""));
    }
    return cell;
}

void CustomDuplicateButton::didSelectRowAtIndexPath(kit::TableView&,
                                                    const kit::IndexPath& indexPath) {
    // Runs before the delegate is told, so the delegate already finds the new number_index and
    // label.
    resetAtIndex(indexPath.row);
    if (auto answer =
            kit::answering<CustomDuplicateButtonDelegate::SwitchTableViewWithIndex>(delegate)) {
        answer->switchTableViewWithIndex(indexPath.row);
    }
    hiddenTableView();
}
