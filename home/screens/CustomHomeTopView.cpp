/*
 * Gives the home page's event panel its sizes, pictures and row behaviour, while the base class
 * does the moving. Creation runs the base setup, which calls the overridden resetData and then
 * addViews, so the heights are known before views are built from them. After that the list asks
 * this class for row heights and the header, and reports taps and scrolling, which go on to the
 * delegate if it answers them. The heights derive from the application frame plus an offset for
 * screens that reach under the status bar.
 */
#include "home/screens/CustomHomeTopView.h"

#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

namespace {

[[nodiscard]] std::shared_ptr<kit::Image> homeImage(const std::string& name) {
    return bundleImage("images/home/" + name + ".png");
}

// The status bar's height from system version 7 on, where the screen reaches under it.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

}  // namespace

std::shared_ptr<CustomHomeTopView> CustomHomeTopView::create(kit::Point origin) {
    std::shared_ptr<CustomHomeTopView> self(new CustomHomeTopView);
    self->initWithPoint(origin);
    return self;
}

void CustomHomeTopView::initWithPoint(kit::Point origin) {
    const double height = kit::Screen::main().applicationFrame().height();
    // Matches f_allSmallHeight from resetData, so the panel starts out closed: an application
    // frame 460 high with no offset gives 256.
    CustomTopBasicView::initWithFrame({origin.x, origin.y, 320, height - 204 + statusBarOffset()});
}

void CustomHomeTopView::resetData() {
    // The base zeroes the heights, so it has to run before they are set. A frame 548 high with the
    // 20-point offset gives a panel of 364 closed and 548 open, with tables of 359 and 543.
    CustomTopBasicView::resetData();
    const double height = kit::Screen::main().applicationFrame().height();
    const double c = statusBarOffset();
    f_buttonHeight = 45;
    f_allSmallHeight = height - 204 + c;
    f_smallHeight = height - 204 + c - 5;
    f_allBigHeight = height + c - 20;
    f_bigHeight = height + c - 25;
}

void CustomHomeTopView::addViews() {
    CustomTopBasicView::addViews();
    const kit::Size bar = view_bottom->bounds().size;
    imageview_bg->setImage(bundleImage("images/home/bgsy.jpg"));

    imageSmallUp = homeImage("imageSmallUp");
    imageSmallDown = homeImage("imageSmallDown");
    imageBigUp = homeImage("imageBigUp");
    imageBigDown = homeImage("imageBigDown");
    imageview_arrow->setFrame({144, 23, 35, 15});
    imageview_arrow->setImage(imageSmallUp);

    auto shadow = kit::View::create({0, 0, bar.width, 45});
    shadow->setBackgroundColor(kit::Color::pattern(homeImage("buttomShadow")));
    // Index 0 puts the shadow beneath the button and arrow the base has already added.
    view_bottom->insertSubview(std::move(shadow), 0);

    if (const auto table = dvkLeftDeleteTableView_main()) {
        const auto& list = table->tableView_main();
        list->setScrollEnabled(true);
        list->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
        list->setBackgroundView(nullptr);
        list->setDelegate(kit::weak(this));
    }
}

double CustomHomeTopView::heightForRowAtIndexPath(kit::TableView&,
                                                  const kit::IndexPath& indexPath) {
    // The table ends 5 points above the panel's edge, so the 45-point bar covers its lowest 40
    // points. The 40-point last row fills that strip and lets the row before it scroll clear.
    return indexPath.row == index_all - 1 ? kLastRowHeight : kRowHeight;
}

double CustomHomeTopView::heightForHeaderInSection(kit::TableView&, int) {
    return kit::Screen::main().extendsUnderStatusBar() ? 66 : 46;
}

std::shared_ptr<kit::View> CustomHomeTopView::viewForHeaderInSection(kit::TableView&, int) {
    return kit::View::create();
}

void CustomHomeTopView::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                const kit::IndexPath& indexPath) {
    const auto table = dvkLeftDeleteTableView_main();
    const auto open = table ? table->indexPath_edit() : std::nullopt;
    if (!open) {
        if (auto d =
                kit::answering<CustomTopBasicViewDelegate::TouchTableViewWithIndex>(delegate())) {
            d->touchTableViewWithIndex(indexPath.row);
        }
        tableView.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, false);
    // While a row is swiped open the delegate hears of no tap. A tap on another row goes to the
    // swipe table, and one on the open row merely loses its selection.
    if (*open != indexPath) {
        table->tapGestureReceive();
    }
}

void CustomHomeTopView::scrollViewDidScroll(kit::ScrollView&) {
    const auto table = dvkLeftDeleteTableView_main();
    if (!table) {
        return;
    }
    if (auto d = kit::answering<CustomTopBasicViewDelegate::ScrollWithTableWith>(delegate())) {
        d->scrollWithTableWith(*table);
    }
}
