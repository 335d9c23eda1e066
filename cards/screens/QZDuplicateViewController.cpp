/*
 * Ties a list of groups, its loader and a side panel into one screen, with `type_double` choosing
 * the loader, the title and whether there is a difficulty selector. The loader is also the table's
 * data source; when a load ends, loadingSuccess reloads the table and hands the first group to the
 * panel. Tapping a row hands over that row's group instead, and a tap in the panel comes back
 * through touchWithString, which pushes a web page.
 */
#include "cards/screens/QZDuplicateViewController.h"

#include "cards/QZDuplicateSetElement.h"
#include "cards/screens/QZDuplicateDataManagaer.h"
#include "cards/screens/QZSuicideDataManager.h"
#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/CustomTopView.h"
#include "ui/ScreenOpener.h"

#include <utility>

std::shared_ptr<QZDuplicateViewController> QZDuplicateViewController::create(
    CardStoreProvider cards, std::shared_ptr<ScreenOpener> opener, int type_double) {
    std::shared_ptr<QZDuplicateViewController> self(new QZDuplicateViewController);
    self->m_cards = std::move(cards);
    self->m_opener = std::move(opener);
    self->type_double = type_double;
    return self;
}

QZDuplicateViewController::~QZDuplicateViewController() {
    // Both members are still null if viewDidLoad never ran.
    if (tableView_main) {
        tableView_main->setDelegate({});
    }
    // A running load keeps the loader alive beyond this screen; with the delegate cleared, its end
    // is reported to no one.
    if (datamanager_main) {
        datamanager_main->delegate.reset();
    }
}

void QZDuplicateViewController::viewDidLoad() {
    QZBasicViewController::viewDidLoad();
    // The order sets the stacking: the panel is added after the table and so slides over it. The
    // load begins in addTableView, before the panel exists, but its result is posted to the main
    // run loop and so reaches loadingSuccess only after this method has returned.
    addDetailBG();
    addTableView();
    addRightView();
    addTopView();
}

void QZDuplicateViewController::addTopView() {
    auto bar = CustomTopView::create(type_double != kBoss ? "自杀刷卡" : "难点boss攻略");
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    // The bar places itself below the status bar, so it goes on the screen's own view.
    view()->addSubview(std::move(bar));
    if (type_double != kBoss) {
        return;
    }
    // Over the bar, where (201, 0) of the content view lies.
    duplicateButton_main =
        CustomDuplicateButton::create({201, view_basic->frame().y()},
                                      *view(),
                                      {kit::Json{{"name", "精英副本"}, {"image", "boss2"}},
                                       kit::Json{{"name", "英雄副本"}, {"image", "boss3"}}});
    duplicateButton_main->delegate = kit::weak(this);
    // Index 0 agrees with the kFirstDifficulty load that addTableView has already started.
    duplicateButton_main->resetAtIndex(0);
}

void QZDuplicateViewController::addRightView() {
    rightVC_main = QZDuplicateRightViewController::create();
    rightVC_main->delegate = kit::weak(this);
    view_basic->addSubview(rightVC_main->view());
}

void QZDuplicateViewController::addTableView() {
    if (type_double == kSuicide) {
        datamanager_main = QZSuicideDataManager::create(m_cards);
    } else {
        datamanager_main = QZDuplicateDataManagaer::create(m_cards);
    }
    datamanager_main->delegate = kit::weak(this);
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // Starts 46 points down, level with the side panel's kTop.
    tableView_main = kit::TableView::create({0, 46, app.width(), app.height() - 46});
    tableView_main->setBackgroundColor(kit::Color::clear());
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    // One point more than the y of 42 at which the row cell places its separator.
    tableView_main->setRowHeight(43);
    tableView_main->setDelegate(kit::weak(this));
    tableView_main->setDataSource(datamanager_main);
    view_basic->addSubview(tableView_main);
    // Must be set before the start, because the load takes its copy of `type` at once.
    datamanager_main->type = kFirstDifficulty;
    datamanager_main->startLoadWithDictionary();
}

void QZDuplicateViewController::loadingSuccess(bool success, const std::optional<std::string>&) {
    if (!success) {
        return;
    }
    tableView_main->reloadData();
    const auto& groups = datamanager_main->mutArray_main;
    if (groups.empty()) {
        // Nothing to show: the entries of an earlier list would belong to no row.
        rightVC_main->array_main.clear();
        rightVC_main->tableView_main->reloadData();
        rightVC_main->hiddenView();
        return;
    }
    // The panel receives its own copy of the entry list, so a later load that replaces the groups
    // leaves the rows on show intact.
    rightVC_main->resetWithArray(groups.front()->mutArray);
}

void QZDuplicateViewController::didSelectRowAtIndexPath(kit::TableView&,
                                                        const kit::IndexPath& indexPath) {
    const auto& groups = datamanager_main->mutArray_main;
    if (indexPath.row < 0 || indexPath.row >= int(groups.size())) {
        return;
    }
    // Without this, a panel already open would find no distance to travel and swap its entries
    // with no slide.
    rightVC_main->hiddenView();
    rightVC_main->resetWithArray(groups[std::size_t(indexPath.row)]->mutArray);
}

void QZDuplicateViewController::scrollViewDidScroll(kit::ScrollView&) {
    // Runs on every scroll event; once the panel stands at its hidden place, changeView returns
    // without a new animation.
    rightVC_main->hiddenView();
}

void QZDuplicateViewController::switchTableViewWithIndex(int index) {
    // Index 0 loads type 2 and index 1 loads type 3. Quick switches may overlap, since the loader
    // drops the results of all but the newest.
    datamanager_main->type = index + kFirstDifficulty;
    datamanager_main->startLoadWithDictionary();
}

void QZDuplicateViewController::touchWithString(const std::string& url) {
    // The address comes from the card data, so its scheme is checked before a page is built for
    // it.
    if (!kit::url::isHttpOrHttps(url)) {
        kit::logWarning("cards", "guide address is not a web page; not opened");
        return;
    }
    // Without an opener, a page or a navigation controller the tap does nothing.
    auto page = m_opener ? m_opener->webPage(url) : nullptr;
    auto navigation = navigationController();
    if (page && navigation) {
        navigation->pushViewController(std::move(page), true);
    }
}

void QZDuplicateViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
