/*
 * Builds a header whose title row opens and closes a list by changing heights and moving the icon
 * band below it. The flag bool_show holds the state being aimed for: the open, close and toggle
 * methods set it first, and showAnimation then moves the views towards it. A choice in the list or
 * in the icon row is stored, closes the list and is then passed to the delegate. The back button,
 * the name and the backdrop picture are not part of construction; the owner asks for them by
 * separate calls.
 */
#include "cards/screens/CustomTopSwitchView.h"

#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/BackdropRenderer.h"
#include "ui/BundleImage.h"

#include <utility>

namespace {

// The status bar's height from system version 7 on, where the screen reaches under it.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

[[nodiscard]] double screenWidth() {
    return kit::Screen::main().applicationFrame().width();
}

[[nodiscard]] std::shared_ptr<kit::Image> setImage(const std::string& name) {
    return bundleImage("images/set/" + name + ".png");
}

[[nodiscard]] std::shared_ptr<kit::Image> customImage(const std::string& name) {
    return bundleImage("images/custom/" + name + ".png");
}

// The back button, its picture filling a fixed area rather than centred at its own size.
class BackButton : public kit::Button {
public:
    static std::shared_ptr<BackButton> create(const kit::Rect& frame) {
        std::shared_ptr<BackButton> self(new BackButton);
        self->initWithFrame(frame);
        return self;
    }

    // kit::Button:
    [[nodiscard]] kit::Rect imageRectForContentRect(const kit::Rect&) const override {
        return {5, 5, 40, 35};
    }

private:
    BackButton() = default;
};

}  // namespace

std::shared_ptr<CustomTopSwitchView> CustomTopSwitchView::create(kit::Point point) {
    // The shared owner must exist before initWithPoint runs, since addViews already takes weak
    // references to the header.
    std::shared_ptr<CustomTopSwitchView> self(new CustomTopSwitchView);
    self->initWithPoint(point);
    return self;
}

CustomTopSwitchView::~CustomTopSwitchView() {
    delegate.reset();
}

double CustomTopSwitchView::closedHeight() {
    // The title row and the icon row, 52 + 55 = 107, plus 20 where the screen reaches under the
    // status bar. Change it together with kTitleHeight and kIconRowHeight.
    return kit::Screen::main().extendsUnderStatusBar() ? 127 : 107;
}

double CustomTopSwitchView::openHeight() {
    // The closed height plus kListHeight: 107 + 265 = 372, or 127 + 265 = 392.
    return kit::Screen::main().extendsUnderStatusBar() ? 392 : 372;
}

void CustomTopSwitchView::initWithPoint(kit::Point point) {
    kit::View::initWithFrame({point.x, statusBarOffset(), screenWidth(), closedHeight()});
    m_backdrop = BackdropRenderer::create();
    bool_show = false;
    index_all = 0;
    index_item = 0;
    // The backdrop goes in first so that it lies beneath the views added after it.
    addBGView();
    addViews();
}

void CustomTopSwitchView::addBGView() {
    const double c = statusBarOffset();
    const double width = screenWidth();
    // Starts above the header's own top to reach under the status bar. With an offset of 20 it
    // runs from -20 to 107, the lower edge of the icon row.
    view_bg = kit::View::create({0, -c, width, closedHeight()});
    // Stops where the icon row begins, as view_bottom brings its own dark tint; overlapping them
    // would darken that row twice.
    auto dark = kit::View::create({0, 0, width, closedHeight() - kIconRowHeight});
    dark->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
    dark->setAlpha(0.7);
    view_bg->addSubview(std::move(dark));
    addSubview(view_bg);
}

void CustomTopSwitchView::addViews() {
    const double width = screenWidth();

    // Has no frame until resetWithName measures the text; the arrow's frame below is likewise
    // replaced there.
    label_name = kit::Label::create();
    label_name->setFont(kit::Font::systemFont(18));
    label_name->setTextColor(kit::Color::white());
    addSubview(label_name);
    imageview_arrow = kit::ImageView::create(kit::Rect{150, 43, 20, 20});
    imageview_arrow->setImage(setImage("x"));
    addSubview(imageview_arrow);
    label_info = kit::Label::create({15, 0, 200, 45});
    label_info->setFont(kit::Font::systemFont(15));
    label_info->setTextColor(kit::Color::fromRGB255(149, 149, 149));
    addSubview(label_info);
    // Leaves 80 points free on either side, so the 60-point back button keeps its own taps. It is
    // added after the name and the arrow and so lies over them.
    button_control = kit::Button::create({80, 0, width - 160, kTitleHeight});
    button_control->addTarget(
        kit::weak(this), &CustomTopSwitchView::touchUpWithButton, kit::ControlEvent::TouchUpInside);
    addSubview(button_control);

    // Scrolls, unlike the five rows it has room for: every set must be reachable.
    tableView_main = kit::TableView::create({0, kTitleHeight, width, kListHeight});
    tableView_main->setBackgroundColor(kit::Color::pattern(setImage("tableviewBG")));
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableView_main->setBackgroundView(nullptr);
    tableView_main->setRowHeight(kListRowHeight);
    // Only the delegate is set here; the rows have to come from a data source set by the owner.
    tableView_main->setDelegate(kit::weak(this));
    tableView_main->setHidden(true);
    addSubview(tableView_main);

    view_shadow = kit::View::create({0, kTitleHeight, bounds().width(), 2});
    view_shadow->setBackgroundColor(kit::Color::pattern(setImage("setShadow")));
    // It belongs to the open list.
    view_shadow->setHidden(true);
    addSubview(view_shadow);

    // Added after the list, so the band stays in front of it while the two move.
    view_bottom = kit::View::create({0, kTitleHeight, width, kIconRowHeight});
    view_bottom->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
    view_bottom->setAlpha(0.7);
    switchView_main = CustomSwitchView::create({0, 0, width, kIconRowHeight});
    switchView_main->delegate = kit::weak(this);
    view_bottom->addSubview(switchView_main);
    // Hangs 4 points below the band, outside its bounds, and shows only as long as the band does
    // not clip its subviews.
    auto strip = kit::View::create({0, kIconRowHeight, width, 4});
    strip->setBackgroundColor(kit::Color::pattern(customImage("topShadow")));
    view_bottom->addSubview(std::move(strip));
    addSubview(view_bottom);
}

void CustomTopSwitchView::addleftBackButton() {
    auto button = BackButton::create({0, 0, 60, 46});
    button->setImage(customImage("backUp"));
    button->setImage(customImage("backDown"), kit::ControlState::Highlighted);
    // Asked once, now: a delegate set later does not reach this button.
    if (auto answer = kit::answering<CustomTopSwitchViewDelegate::TouchLeftWithButton>(delegate)) {
        button->addTarget(std::weak_ptr<CustomTopSwitchViewDelegate::TouchLeftWithButton>(answer),
                          &CustomTopSwitchViewDelegate::TouchLeftWithButton::touchLeftWithButton,
                          kit::ControlEvent::TouchUpInside);
    }
    addSubview(std::move(button));
}

// The list.

void CustomTopSwitchView::touchUpWithButton(kit::Button&) {
    // A tap during a movement turns it round, because the flag already holds the state being moved
    // to.
    bool_show = !bool_show;
    showAnimation(true, 0.3);
}

void CustomTopSwitchView::showTableView() {
    // Unlike hiddenTableView this has no early return: asked on an open list, it runs the
    // animation again towards the same state.
    bool_show = true;
    showAnimation(true, 0.3);
}

void CustomTopSwitchView::hiddenTableView() {
    // Closed or closing already: moving again would begin anew from where the list stands, so
    // a close asked on every step of a scroll would take longer than its 0.3 seconds.
    if (!bool_show) {
        return;
    }
    bool_show = false;
    showAnimation(true, 0.3);
}

void CustomTopSwitchView::showAnimation(bool animated, double time) {
    const double width = screenWidth();
    const double duration = animated ? time : 0;
    // Copied because bool_show may change before the movement ends. If a tap closes the list 0.1
    // seconds into opening, the completion of the opening finds the flag false and leaves the end
    // state to the closing one.
    const bool opening = bool_show;
    // The list must be visible before it grows; when closing, it is hidden only in the completion,
    // so that it can be seen shrinking.
    if (opening) {
        view_shadow->setHidden(false);
        tableView_main->setHidden(false);
    }
    // Both closures hold the header strongly, so it lives until the movement is done.
    kit::Animation::animate(
        duration,
        [self = kit::retain(this), width, opening] {
            // Only the height changes; the position is read back, so a header moved by its owner
            // stays where it is.
            const kit::Rect frame = self->frame();
            self->setFrame(
                {frame.x(), frame.y(), frame.width(), opening ? openHeight() : closedHeight()});
            self->tableView_main->setFrame({0, kTitleHeight, width, opening ? kListHeight : 0});
            self->view_bottom->setFrame(
                {0, opening ? kTitleHeight + kListHeight : kTitleHeight, width, kIconRowHeight});
        },
        [self = kit::retain(this), opening](bool) {
            // A newer movement the other way owns the end state.
            if (self->bool_show != opening) {
                return;
            }
            if (opening) {
                // About half a turn, in radians, so the arrow points the other way while the list
                // is open.
                self->imageview_arrow->setTransform(kit::AffineTransform::rotation(3.14));
                self->view_bottom->setAlpha(1);
            } else {
                self->view_shadow->setHidden(true);
                self->tableView_main->setHidden(true);
                self->imageview_arrow->setTransform(kit::AffineTransform::identity());
                self->view_bottom->setAlpha(0.7);
            }
        });
}

void CustomTopSwitchView::resetWithName(const std::string& name, const std::string&) {
    label_name->setText(name);
    kit::TextStyle style;
    style.font = label_name->font();
    const double textWidth = kit::measureText(name, style, {0, 20}).width;
    // The 24 is the arrow's 20 with a gap of 2 before it and 2 after. On a width of 320 a text of
    // 100 starts at 98 and the arrow at 200.
    const double x = (screenWidth() - textWidth - 24) / 2;
    label_name->setFrame({x, 0, textWidth, 50});
    imageview_arrow->setFrame({x + textWidth + 2, 15, 20, 20});
}

void CustomTopSwitchView::renderLayerWithView(kit::View& view) {
    m_backdrop->renderLayerWithView(view, *view_bg, imageView_main);
}

// CustomSwitchViewDelegate:

void CustomTopSwitchView::SwitchBarDidSelectedChange(CustomSwitchView& switchBar) {
    // Stored before the delegate is told, so a delegate that reads index_item during the call
    // finds the new value.
    index_item = switchBar.currentSelectedIndex();
    hiddenTableView();
    if (auto d = kit::answering<CustomTopSwitchViewDelegate::TouchSwitchViewWithIndex>(delegate)) {
        d->touchSwitchViewWithIndex(index_item);
    }
}

// kit::TableViewDelegate:

double CustomTopSwitchView::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return kListRowHeight;
}

void CustomTopSwitchView::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                  const kit::IndexPath& indexPath) {
    // Clears the highlight at once, so the row is not still marked when the list is next opened.
    tableView.deselectRowAtIndexPath(indexPath, false);
    index_all = indexPath.row;
    hiddenTableView();
    if (auto d = kit::answering<CustomTopSwitchViewDelegate::TouchTableViewWithIndex>(delegate)) {
        d->touchTableViewWithIndex(indexPath.row);
    }
}
