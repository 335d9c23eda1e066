/*
 * Runs one table from two loaders, the paged card list and the search. datamanager_main names the
 * loader on show, and starting or ending a search swaps it together with the table's data source.
 * The filter bar and the bottom bar restart the list with new conditions, and the footer asks it
 * for further pages. Either loader's answer reloads the table only while its own rows show. The
 * title bar's backdrop is rendered from view_bg, so it is renewed when the list scrolls or a
 * filter panel changes the bar's height.
 */
#include "cards/screens/QZDataBaseViewController.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "cards/screens/QZDataBaseTableViewCell.h"
#include "kit/base/Time.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "ui/BundleImage.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

constexpr double kAnimationSeconds = 0.3;
constexpr double kBottomHeight = 35;
constexpr double kFooterHeight = 650;

// The 20 points are added to heights and taken from y, so the backgrounds reach up behind the
// status bar while the content keeps its place.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

void setHeight(kit::View& view, double height) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.x(), frame.y(), frame.width(), height});
}

void setY(kit::View& view, double y) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.x(), y, frame.width(), frame.height()});
}

}  // namespace

std::shared_ptr<QZDataBaseViewController> QZDataBaseViewController::create(
    CardStoreProvider cards, std::shared_ptr<ScreenOpener> opener) {
    std::shared_ptr<QZDataBaseViewController> self(new QZDataBaseViewController);
    self->m_cards = std::move(cards);
    self->m_opener = std::move(opener);
    return self;
}

QZDataBaseViewController::~QZDataBaseViewController() {
    // A page or a search still on its way ends with nobody to tell.
    if (datamanager_basic) {
        datamanager_basic->delegate.reset();
    }
    if (datamanager_search) {
        datamanager_search->delegate.reset();
    }
}

void QZDataBaseViewController::viewDidLoad() {
    // First, because it makes the loaders and view_bg: addChooseView starts the first load on the
    // list's loader, and the backdrop is rendered from view_bg.
    addTableView();
    addTopView();
    addChooseView();
    addSearchBar();
    addBottomView();
    QZBasicViewController::viewDidLoad();
}

void QZDataBaseViewController::viewWillAppear(bool animated) {
    renderBackdrop();
    QZBasicViewController::viewWillAppear(animated);
}

// The height of the bar's background with no filter panel open: 90, or 110 when the screen extends
// under the status bar.
double QZDataBaseViewController::backdropBase() const {
    return 90 + statusBarOffset();
}

// Compares the loaders themselves, so there is no separate flag to keep in step. False before
// viewDidLoad, while both are null.
bool QZDataBaseViewController::isSearching() const {
    return datamanager_main && datamanager_main == datamanager_search;
}

void QZDataBaseViewController::addTableView() {
    const double c = statusBarOffset();
    const kit::Rect app = kit::Screen::main().applicationFrame();
    view_bg = kit::View::create({0, -c, app.width(), app.height() + c});
    view_bg->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    datamanager_basic = QZDataBaseDataManager::create(m_cards);
    datamanager_basic->delegate = kit::weak(this);
    datamanager_search = QZSearchDataManager::create(m_cards);
    datamanager_search->delegate = kit::weak(this);
    datamanager_main = datamanager_basic;

    // Ends above the bottom bar: a frame 460 high with an offset of 20 gives 460 + 20 - 35 = 445.
    // A search hides that bar and takes the 35 points back.
    tablewview_main = kit::TableView::create({0, 0, app.width(), app.height() + c - kBottomHeight});
    tablewview_main->setBackgroundColor(kit::Color::clear());
    tablewview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tablewview_main->setRowHeight(QZDataBaseTableViewCell::kRowHeight);
    // The first row begins below the title bar and the filter bar.
    tablewview_main->setTableHeaderView(kit::View::create({0, 0, app.width(), 91 + c}));
    // The loader itself answers for the rows, so changing the data source is all it takes to show
    // another list.
    tablewview_main->setDataSource(datamanager_basic);
    tablewview_main->setDelegate(kit::weak(this));
    view_bg->addSubview(tablewview_main);

    theRefreshFooterView =
        ZUBRefreshTableHeaderView::create({}, ZUBRefreshTableHeaderView::kTypeFooter);
    theRefreshFooterView->delegate = kit::weak(this);
    // Hidden until the first page has come and its place at the end of the rows is known.
    theRefreshFooterView->setHidden(true);
    tablewview_main->addSubview(theRefreshFooterView);
}

void QZDataBaseViewController::addTopView() {
    auto bar = CustomTopView::createWithDataBaseTitle("");
    // Before the button: it is wired to the delegate it finds when added.
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    view_basic->addSubview(std::move(bar));
}

void QZDataBaseViewController::addChooseView() {
    HomeDataManager::Conditions conditions;
    std::shared_ptr<chooseElement> choose;
    std::map<std::string, kit::Color> colors;
    // Without a provider the filter bar gets no conditions and the loader no extra one; the load
    // below then ends with an empty list.
    if (m_cards) {
        HomeDataManager& store = m_cards();
        conditions = store.copyFilterConditions();
        choose = store.chooseConditionAtFirstOption();
        colors = store.mutDict_colors();
    }
    chooseView_main = ConditionsView::create(
        {0, 44, view_basic->bounds().width(), 45}, conditions, view_basic, std::move(colors));
    chooseView_main->delegate = kit::weak(this);
    for (const auto& grid : chooseView_main->tableViewsArray) {
        grid->imageview_bg->setImage(nullptr);
    }
    view_basic->addSubview(chooseView_main);
    // Set before the load starts, since startLoadingWith adds it to the conditions; set later, the
    // first page would come without it.
    datamanager_basic->chooseelement_main = std::move(choose);
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
}

void QZDataBaseViewController::addSearchBar() {
    searchBar_main = CustomSearchBar::create({75, 0});
    searchBar_main->delegate = kit::weak(this);
    view_basic->addSubview(searchBar_main);
}

void QZDataBaseViewController::addBottomView() {
    const kit::Rect content = view_basic->bounds();
    custombottom = CustomEditBottomVIew::create(
        {0, content.height() - kBottomHeight, content.width(), kBottomHeight}, 0);
    custombottom->setMutArray_string({"主角卡", "非主角卡"});
    custombottom->delegate = kit::weak(this);
    custombottom->customTabBar();
    view_basic->addSubview(custombottom);
}

void QZDataBaseViewController::renderBackdrop() {
    if (auto bar = topView_main.lock(); bar && view_bg) {
        bar->renderLayerWithView(*view_bg);
    }
}

// Puts the footer right after the last row, so it has to be called after each reload. With a
// header of 111 and 18 rows of 100 the content is 1911 high, and the footer begins at y 1911.
void QZDataBaseViewController::placeFooter() {
    const double width = tablewview_main->bounds().width();
    theRefreshFooterView->setFrame(
        {0, tablewview_main->contentSize().height, width, kFooterHeight});
}

void QZDataBaseViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}

// The changed element is not needed: the filter bar's whole condition list is handed over again
// and the list restarts at offset 0.
void QZDataBaseViewController::changeConditions(const std::shared_ptr<chooseElement>&) {
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
}

void QZDataBaseViewController::SwitchBarDidSelectedChange(CustomEditBottomVIew& bar) {
    // Changed in place, in the object the loader already holds. A page being read works on a
    // snapshot, so it does not see the change; the restart below drops its rows.
    if (const auto& choose = datamanager_basic->chooseelement_main) {
        const int index = bar.currentSelectedIndex();
        // A "Choose" with fewer options than titles restricts nothing at the missing ones.
        if (index >= 0 && index < int(choose->values.size())) {
            choose->curVale = choose->values[std::size_t(index)];
        } else {
            choose->curVale.reset();
        }
    }
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
}

// Fits the bar's background to a filter panel of `height` points. A panel of 100 with a status bar
// offset of 20 gives a target of 110 + 100 = 210 and puts the shadow at 190. The order of the
// steps depends on whether the panel grows.
void QZDataBaseViewController::showConditionsViewWithHeight(double height, double lastHeight) {
    const auto bar = topView_main.lock();
    const auto bg = bar ? bar->view_bg.lock() : nullptr;
    const auto bg2 = bar ? bar->view_bg2.lock() : nullptr;
    const auto shadow = bar ? bar->view_shadow.lock() : nullptr;
    if (!bg || !bg2 || !shadow) {
        return;
    }
    const auto picture = bar->imageView_main.lock();
    const double target = backdropBase() + height;
    const double width = bg->bounds().width();
    if (height > lastHeight) {
        // Growing: bg2 and the picture take their full height and are rendered first, so the
        // backdrop is ready for the whole area when bg grows over it.
        setHeight(*bg2, target);
        if (picture) {
            setHeight(*picture, target);
        }
        renderBackdrop();
        kit::Animation::animate(kAnimationSeconds, [bg, shadow, target, width, height] {
            setHeight(*bg, target);
            shadow->setFrame({0, 90 + height, width, 4});
        });
        return;
    }
    // Shrinking, or an equal height: bg2 and the picture move first, and bg keeps its old height
    // until they have arrived.
    kit::Animation::animate(
        kAnimationSeconds,
        [bg2, picture, shadow, target, width, height] {
            setHeight(*bg2, target);
            if (picture) {
                setHeight(*picture, target);
            }
            shadow->setFrame({0, 90 + height, width, 4});
        },
        [self = kit::retain(this), bg, target](bool) {
            // Rendered after the animation, when the views have their final height.
            self->renderBackdrop();
            setHeight(*bg, target);
        });
}

// The shrinking steps of showConditionsViewWithHeight with no panel left: the background returns
// to its base height and the shadow to 90.
void QZDataBaseViewController::closeConditionsView() {
    const auto bar = topView_main.lock();
    const auto bg = bar ? bar->view_bg.lock() : nullptr;
    const auto bg2 = bar ? bar->view_bg2.lock() : nullptr;
    const auto shadow = bar ? bar->view_shadow.lock() : nullptr;
    if (!bg || !bg2 || !shadow) {
        return;
    }
    const auto picture = bar->imageView_main.lock();
    const double base = backdropBase();
    kit::Animation::animate(
        kAnimationSeconds,
        [bg2, picture, shadow, base] {
            setHeight(*bg2, base);
            if (picture) {
                setHeight(*picture, base);
            }
            setY(*shadow, 90);
        },
        [self = kit::retain(this), bg, base](bool) {
            self->renderBackdrop();
            setHeight(*bg, base);
        });
}

void QZDataBaseViewController::startShowWith(CustomSearchBar&) {
    // From here on isSearching() is true, so a list page that arrives now no longer reloads the
    // table.
    datamanager_main = datamanager_search;
    tablewview_main->setDataSource(datamanager_search);
    chooseView_main->reductionView();
    // The footer belongs to the list's paging: without a delegate and hidden, it asks for no page
    // during the search.
    theRefreshFooterView->delegate.reset();
    theRefreshFooterView->setHidden(true);
    tablewview_main->reloadData();

    const double c = statusBarOffset();
    const auto bar = topView_main.lock();
    const auto bg = bar ? bar->view_bg.lock() : nullptr;
    const auto shadow = bar ? bar->view_shadow.lock() : nullptr;
    kit::Animation::animate(
        kAnimationSeconds,
        [self = kit::retain(this), bg, shadow, c] {
            // The table takes the bottom bar's space, and the title background shrinks to 45
            // points plus the status bar offset, as the filter bar fades out.
            setHeight(*self->tablewview_main, self->view_bg->bounds().height());
            self->chooseView_main->setAlpha(0);
            if (shadow) {
                setY(*shadow, 45);
            }
            if (bg) {
                bg->setFrame({0, -c, bg->frame().width(), 45 + c});
            }
        },
        [self = kit::retain(this)](bool) {
            // A cancel during the animation has brought the list back already.
            if (self->isSearching()) {
                self->chooseView_main->setHidden(true);
                self->custombottom->setHidden(true);
            }
        });
}

// Undoes startShowWith: the loader and data source go back first, then the footer is brought up to
// date, and the bars return in the animation.
void QZDataBaseViewController::endShowWith(CustomSearchBar&) {
    datamanager_main = datamanager_basic;
    tablewview_main->setDataSource(datamanager_basic);
    theRefreshFooterView->delegate = kit::weak(this);
    // A page that came during the search was stored without telling the footer, so its loading
    // state is ended here.
    theRefreshFooterView->zubRefreshScrollViewDataSourceDidFinishedLoading(*tablewview_main);
    // Read from the loader, since the last page may have arrived while the search was showing.
    theRefreshFooterView->setHidden(datamanager_basic->isComplete());
    tablewview_main->reloadData();
    // After the reload, because the content height has changed from the search's rows to the
    // list's.
    placeFooter();
    chooseView_main->setHidden(false);
    // Shown but transparent, so that the animation below can fade it in.
    chooseView_main->setAlpha(0);

    const double c = statusBarOffset();
    const auto bar = topView_main.lock();
    const auto bg = bar ? bar->view_bg.lock() : nullptr;
    const auto shadow = bar ? bar->view_shadow.lock() : nullptr;
    kit::Animation::animate(
        kAnimationSeconds,
        [self = kit::retain(this), bg, shadow, c] {
            if (bg) {
                bg->setFrame({0, -c, bg->frame().width(), 90 + c});
            }
            if (shadow) {
                setY(*shadow, 90);
            }
            setHeight(*self->tablewview_main, self->view_bg->bounds().height() - kBottomHeight);
            self->chooseView_main->setAlpha(1);
        },
        [self = kit::retain(this)](bool) {
            // A search started during the animation keeps the bottom bar hidden.
            if (!self->isSearching()) {
                self->custombottom->setHidden(false);
            }
        });
}

void QZDataBaseViewController::changeWithString(const std::string& text) {
    datamanager_search->startLoadingWithKey(text);
}

void QZDataBaseViewController::loadingSuccess(bool,
                                              bool result,
                                              const std::optional<std::string>&) {
    // Cleared before the search check: otherwise a page that ends during a search would leave the
    // footer believing that a load still runs.
    lock = false;
    // The search's rows are on show: the list's page waits in its loader until the list
    // comes back.
    if (isSearching()) {
        return;
    }
    tablewview_main->reloadData();
    // `result` is true after the last page, when there is nothing left to ask for.
    theRefreshFooterView->setHidden(result);
    theRefreshFooterView->refreshLastUpdatedDate();
    theRefreshFooterView->zubRefreshScrollViewDataSourceDidFinishedLoading(*tablewview_main);
    placeFooter();
}

void QZDataBaseViewController::searchLoadingSuccess(bool success) {
    // An answer that comes after the search was closed is ignored, as the table shows the list
    // again.
    if (success && isSearching()) {
        tablewview_main->reloadData();
    }
}

void QZDataBaseViewController::zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView&) {
    // startLoading returns false while a page loads or after the last one, and then no answer
    // would come to clear `lock`. The answer is posted to the main thread, so it cannot arrive
    // before `lock` is set.
    if (!isSearching() && datamanager_basic->startLoading()) {
        lock = true;
    }
}

bool QZDataBaseViewController::zubRefreshTableHeaderDataSourceIsLoading(
    ZUBRefreshTableHeaderView&) {
    return lock;
}

double QZDataBaseViewController::zubRefreshTableHeaderDataSourceLastUpdated(
    ZUBRefreshTableHeaderView&) {
    return kit::time::now();
}

void QZDataBaseViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                       const kit::IndexPath& indexPath) {
    searchBar_main->textField_main->endEditing(true);
    // The same loader that the table has as its data source, so the row number points at the card
    // that was tapped.
    const auto& cards =
        isSearching() ? datamanager_search->mutArray_main : datamanager_basic->mutArray_main;
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(cards.size()) || !m_opener) {
        return;
    }
    auto screen = m_opener->cardPage(cards[std::size_t(indexPath.row)]->string_id);
    auto navigation = navigationController();
    if (screen && navigation) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void QZDataBaseViewController::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // Only a person's scroll puts the keyboard away, not the list moving back into range
    // after a reload.
    if (scrollView.isDragging()) {
        searchBar_main->textField_main->endEditing(true);
    }
    // After the last page, and while the search shows, the footer stays out of it: it would
    // open its gap for a page that never comes.
    if (!isSearching() && !datamanager_basic->isComplete()) {
        theRefreshFooterView->zubRefreshScrollViewDidScroll(scrollView);
    }
    // view_bg holds the table, so what lies behind the bar changes with each scroll step.
    renderBackdrop();
}

void QZDataBaseViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool) {
    // The same condition as in scrollViewDidScroll, so the footer hears of a drag's end only while
    // it also follows the scrolling.
    if (!isSearching() && !datamanager_basic->isComplete()) {
        theRefreshFooterView->zubRefreshScrollViewDidEndDragging(scrollView);
    }
}
