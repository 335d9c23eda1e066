/*
 * Builds a titled page with one table and fills it from a loader that reads the skill's cards in
 * the background. viewDidLoad makes the bar and the table, then starts the load; the loader's
 * answer comes back through loadingSuccess, which makes the table ask for its rows again. Rows and
 * taps both index the loader's array_main directly, so the page holds no card list of its own.
 */
#include "cards/screens/QZCommonSkillViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/QZCommonSkillDataManager.h"
#include "cards/screens/QZSearchTableVIewCell.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/CustomTopView.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

constexpr const char* kRowIdentifier = "tableviewCells";

}  // namespace

std::shared_ptr<QZCommonSkillViewController> QZCommonSkillViewController::create(
    CardStoreProvider cards,
    std::shared_ptr<ScreenOpener> opener,
    std::string key,
    std::string title) {
    std::shared_ptr<QZCommonSkillViewController> self(new QZCommonSkillViewController);
    self->datamanager_main = QZCommonSkillDataManager::create(std::move(cards), std::move(key));
    self->datamanager_main->delegate = kit::weak(self.get());
    self->string_name = std::move(title);
    self->m_opener = std::move(opener);
    return self;
}

QZCommonSkillViewController::~QZCommonSkillViewController() {
    // A running load keeps the loader alive after the page is gone, so the delegate is taken off
    // here and the load ends with nobody to tell.
    if (datamanager_main) {
        datamanager_main->delegate.reset();
    }
}

void QZCommonSkillViewController::viewDidLoad() {
    addDetailBG();
    auto bar = CustomTopView::create(string_name);
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    view()->addSubview(std::move(bar));

    const kit::Rect app = kit::Screen::main().applicationFrame();
    // The table starts 45 points down, under the title bar, and gives up the same height: an
    // application frame 460 high leaves it 415.
    tableview_main = kit::TableView::create({0, 45, app.width(), app.height() - 45});
    tableview_main->setBackgroundColor(kit::Color::clear());
    tableview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableview_main->setRowHeight(72);
    tableview_main->setDataSource(kit::weak(this));
    tableview_main->setDelegate(kit::weak(this));
    view_basic->addSubview(tableview_main);
    // The cards are posted back through the main run loop, so loadingSuccess cannot run before
    // this method has returned.
    datamanager_main->startLoading();
    addPan();
    QZBasicViewController::viewDidLoad();
}

void QZCommonSkillViewController::loadingSuccess(bool success,
                                                 const QZLoadResult&,
                                                 const std::optional<std::string>&) {
    // The table is null until viewDidLoad has made it.
    if (success && tableview_main) {
        tableview_main->reloadData();
    }
}

int QZCommonSkillViewController::numberOfRowsInSection(kit::TableView&, int) {
    return int(datamanager_main->array_main.size());
}

std::shared_ptr<kit::TableViewCell> QZCommonSkillViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // Indexed like numberOfRowsInSection counts: by array_main itself, not by cards(), which may
    // leave entries out and shift the rows.
    const auto& list = datamanager_main->array_main;
    if (indexPath.row < 0 || indexPath.row >= int(list.size())) {
        return nullptr;
    }
    // A null or differently typed cell from the table ends as null here, and a new one is made.
    auto cell = std::dynamic_pointer_cast<QZSearchTableVIewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZSearchTableVIewCell::create(kRowIdentifier);
    }
    if (const auto card =
            std::dynamic_pointer_cast<QZHeroAppElement>(list[std::size_t(indexPath.row)])) {
        cell->resetWithAppelement(*card);
    }
    return cell;
}

void QZCommonSkillViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                          const kit::IndexPath& indexPath) {
    // Deselected before the checks, so the row does not stay selected when no page can be opened.
    tableView.deselectRowAtIndexPath(indexPath, false);
    const auto& list = datamanager_main->array_main;
    if (!m_opener || indexPath.row < 0 || indexPath.row >= int(list.size())) {
        return;
    }
    const auto card = std::dynamic_pointer_cast<QZHeroAppElement>(list[std::size_t(indexPath.row)]);
    auto navigation = navigationController();
    if (!card || !navigation) {
        return;
    }
    // By id, which no two cards share, so a name that several cards carry opens the right one.
    if (auto page = m_opener->cardPage(card->string_id)) {
        navigation->pushViewController(std::move(page), true);
    }
}

void QZCommonSkillViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
