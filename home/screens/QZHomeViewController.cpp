/*
 * Runs the home page: an event panel above four feature tiles, a title bar, and pop-ups for
 * reading and editing. Loading the view builds these and registers with the home store; the list
 * is reloaded when the store reports success and at each appearance. Rows run in a fixed order,
 * recommendations, then unfinished events, then one blank row, and taps, cells and finishing all
 * depend on it. Panel moves and list scrolling redraw the title bar's backdrop unless lock_fuzzy
 * is set. Other screens come from the opener and are pushed onto the navigation controller.
 */
#include "home/screens/QZHomeViewController.h"

#include "common/ResourceTexts.h"
#include "home/QZHomeEventAppElement.h"
#include "home/QZHomeOfficialEventAppElement.h"
#include "home/QZHomePerosnalEventAppElement.h"
#include "home/QZHomeRecommendEventAppElement.h"
#include "home/screens/CustomHomeTopView.h"
#include "home/screens/QZHomeEventTableViewCell.h"
#include "home/screens/dvkCustombutton.h"
#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "ui/BundleImage.h"
#include "ui/ScreenOpener.h"
#include "ui/dvkCustomView.h"

#include <algorithm>
#include <utility>

namespace {

// The two kinds of row need different identifiers: a plain blank cell handed back for an event row
// would fail the cast in cellForRowAtIndexPath.
constexpr const char* kEventCellIdentifier = "SettingTableViewCell";
constexpr const char* kBlankCellIdentifier = "asd";

[[nodiscard]] std::shared_ptr<kit::Image> homeImage(const std::string& name) {
    return bundleImage("images/home/" + name + ".png");
}

}  // namespace

std::shared_ptr<QZHomeViewController> QZHomeViewController::create(
    std::shared_ptr<QZPersonalHerosDataManager> personal,
    std::shared_ptr<QZHomeDataManager> home,
    std::shared_ptr<ScreenOpener> opener) {
    // Creation just stores the collaborators. Views and the store's delegate wait for viewDidLoad.
    std::shared_ptr<QZHomeViewController> self(new QZHomeViewController);
    self->m_personalStore = std::move(personal);
    self->m_homeStore = std::move(home);
    self->m_opener = std::move(opener);
    return self;
}

QZHomeViewController::~QZHomeViewController() {
    if (m_homeStore) {
        // The store is shared and can outlive this page, so it is told to forget it.
        m_homeStore->setDelegate({});
    }
}

void QZHomeViewController::viewDidLoad() {
    addHomeBG();
    if (m_homeStore) {
        // Registered before the panel exists, which is why reloadRows checks for a missing panel.
        m_homeStore->setDelegate(kit::weak(this));
    }
    addViews();
    addScrollViews();
    // The bar is added to the view after the panel, so the panel's rows scroll beneath it.
    addTopView();
    QZBasicViewController::viewDidLoad();
}

void QZHomeViewController::viewWillAppear(bool animated) {
    kit::logInfo("home", std::to_string(unfinishedCount()));
    // Lifts the lock jumpWebView set when it opened a screen, then redraws the backdrop, since
    // redraws were skipped in the meantime.
    lock_fuzzy = false;
    if (auto bar = topView_main.lock()) {
        bar->renderLayerWithView(*homeTopView_main);
    }
    QZBasicViewController::viewWillAppear(animated);
}

void QZHomeViewController::viewDidAppear(bool animated) {
    // The lists may have changed while another screen was in front.
    reloadRows();
    QZBasicViewController::viewDidAppear(animated);
}

void QZHomeViewController::addViews() {
    homeTopView_main = CustomHomeTopView::create({0, 0});
    homeTopView_main->setDelegate(kit::weak(this));
    // The panel has already made itself the list's delegate for heights and taps; this page
    // supplies the rows.
    if (const auto table = homeTopView_main->dvkLeftDeleteTableView_main()) {
        table->setTableViewDataSource(kit::weak(this));
    }
    view()->addSubview(homeTopView_main);
}

void QZHomeViewController::addScrollViews() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // Starts in the closed position, matching the panel's initial state.
    scrollview_main = kit::ScrollView::create(tileAreaFrame(false));
    scrollview_main->setScrollEnabled(false);
    scrollview_main->setContentSize({app.width(), 205});
    scrollview_main->addSubview(
        dvkCustomView::CreatHomeHorizontalLineViewWithFrame({0, 0, 320, 1}));
    const auto tiles = addScrollArray();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Two columns 160 wide with rows 102 apart. The whole-number division comes before the
        // conversion to double, so i = 3 gives x 160 and y 102, not 153.
        const kit::Point point{double(i % 2) * 160, 102 * double(i / 2)};
        auto tile = dvkCustombutton::CreatButtonWithImageView(
            homeImage(tiles[i].icon), point, tiles[i].name, tiles[i].color);
        // Tags count from 1 in the order of addScrollArray, and jumpWebView picks the screen by
        // them. Reordering the tiles means reordering its cases too.
        tile->setTag(int(i) + 1);
        tile->addTarget(
            kit::weak(this), &QZHomeViewController::jumpWebView, kit::ControlEvent::TouchUpInside);
        scrollview_main->addSubview(std::move(tile));
    }
    view_basic->insertSubview(scrollview_main, 0);
}

kit::Rect QZHomeViewController::tileAreaFrame(bool panelOpen) {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // On both system-version branches the content view begins 20 points down the screen, the
    // closed panel ends 204 points above the screen's foot and the open one 20 points above it.
    const double top = app.height() - 204 - (panelOpen ? 20 : 0);
    return {0, top, app.width(), 225};
}

std::vector<QZHomeViewController::Tile> QZHomeViewController::addScrollArray() {
    return {{"智能组队推荐", "iconTeam", kit::Color::fromRGB255(0, 192, 255)},
            {"团队激活模拟", "iconActivating", kit::Color::fromRGB255(210, 255, 0)},
            {"套装掉落查询", "iconSuit", kit::Color::fromRGB255(255, 218, 46)},
            {"卡牌资料库", "iconEquipment", kit::Color::fromRGB255(255, 102, 49)}};
}

void QZHomeViewController::addTopView() {
    auto bar = CustomTopView::create(ResourceTexts::text("homeTitle"));
    // Before the buttons: each is wired to the delegate it finds when added.
    bar->delegate = kit::weak(this);
    bar->addLeftButtonWithUName("aboutButtonUp", "aboutButtonDown");
    bar->addRightButtonWithUImage(homeImage("iiUp"), homeImage("iiDown"));
    // A weak reference, so the view tree owns the bar once it is added below; users lock it first.
    topView_main = bar;
    view()->addSubview(std::move(bar));
}

bool QZHomeViewController::push(std::shared_ptr<kit::ViewController> screen) {
    auto navigation = navigationController();
    // Screens from the opener are passed in unchecked by several callers, so a null one is turned
    // away here.
    if (!screen || !navigation) {
        return false;
    }
    navigation->pushViewController(std::move(screen), true);
    return true;
}

// Serves the right bar button, and is also the fallback for a recommendation with no next id and
// for one the store declines to finish.
void QZHomeViewController::jumpSelectView() {
    if (m_opener) {
        push(m_opener->myCardsPage());
    }
}

void QZHomeViewController::jumpWebView(kit::Button& sender) {
    if (!m_opener) {
        return;
    }
    std::shared_ptr<kit::ViewController> screen;
    switch (sender.tag()) {
        case 1:
            // Line-ups need at least five entries in the personal data. With four, or with no
            // personal store, the tile leads to the cards page instead.
            if (m_personalStore && m_personalStore->mutArray_peraonalData().size() >= 5) {
                screen = m_opener->lineUps();
            } else {
                screen = m_opener->myCardsPage();
            }
            break;
        case 2:
            screen = m_opener->simulator();
            break;
        case 3:
            screen = m_opener->itemSetQuery(std::nullopt);
            break;
        case 4:
            screen = m_opener->cardLibrary();
            break;
        default:
            break;
    }
    // Locked only when a screen covers this one: its reappearance is what unlocks.
    if (screen) {
        // Set before the push, so backdrop redraws still queued from a panel move return early.
        lock_fuzzy = true;
        push(std::move(screen));
    }
}

void QZHomeViewController::leftTouchDown(kit::Button&) {
    if (m_opener) {
        push(m_opener->morePage());
    }
}

void QZHomeViewController::rightTouchDown(kit::Button&) {
    jumpSelectView();
}

void QZHomeViewController::loadSuccess() {
    reloadRows();
}

void QZHomeViewController::touchTableViewWithIndex(int index) {
    const auto item = itemAtRow(index);
    // The blank last row has no item, so tapping it does nothing.
    if (!item) {
        return;
    }
    // Made on the first tap and reused afterwards. It joins the view after the title bar, so it
    // covers the bar as well.
    if (!customHomeShowView_main) {
        customHomeShowView_main = CustomHomeShowView::create();
        customHomeShowView_main->setDelegate(kit::weak(this));
        view()->addSubview(customHomeShowView_main);
    }
    const auto recommendation = std::dynamic_pointer_cast<QZHomeRecommendEventAppElement>(item);
    // A recommendation with no next id opens the cards page in place of the pop-up.
    if (recommendation && recommendation->string_nextId.empty()) {
        jumpSelectView();
        return;
    }
    customHomeShowView_main->resetWithElemet(item);
    customHomeShowView_main->showViewWithAnimation();
}

void QZHomeViewController::willScrollWithTableWith(dvkLeftDeleteTableView& tableView) {
    const bool open = homeTopView_main->bool_show;
    // The flag already holds the new state, so the tiles stop taking touches as soon as the panel
    // starts to open and take them again as soon as it starts to close.
    scrollview_main->setUserInteractionEnabled(!open);
    // The tiles move with the panel, so the strip the open panel leaves at the bottom of the
    // screen shows the background rather than the foot of the tiles.
    kit::Animation::animate(
        CustomTopBasicView::kSwitchDuration,
        0,
        open ? kit::AnimationCurve::EaseIn : kit::AnimationCurve::EaseOut,
        [tiles = scrollview_main, open] { tiles->setFrame(tileAreaFrame(open)); });
    // The backdrop follows the panel through its animation.
    for (const double delay : {0.05, 0.1, 0.15, 0.2, 0.25, 0.3}) {
        // The steps end at 0.3 seconds, the same as kSwitchDuration, so a change to one calls for
        // a change to the other. The captures keep the page and the table alive until the last
        // step has run.
        kit::RunLoop::main().postAfter(delay,
                                       [self = kit::retain(this), table = kit::retain(&tableView)] {
                                           self->scrollWithTableWith(*table);
                                       });
    }
}

void QZHomeViewController::scrollWithTableWith(dvkLeftDeleteTableView&) {
    // Both live scrolling and the delayed steps of a panel move come through here, so one check
    // holds back both.
    if (lock_fuzzy) {
        return;
    }
    if (auto bar = topView_main.lock()) {
        bar->renderLayerWithView(*homeTopView_main);
    }
}

int QZHomeViewController::numberOfRowsInSection(kit::TableView&, int) {
    // Two recommendations and three unfinished events make 6 rows, the extra one being blank. The
    // panel needs the same total in index_all to recognise row 5 as its short last row.
    const int rows = recommendCount() + unfinishedCount() + 1;
    homeTopView_main->index_all = rows;
    return rows;
}

std::shared_ptr<kit::TableViewCell> QZHomeViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (const auto item = itemAtRow(indexPath.row)) {
        auto cell = std::dynamic_pointer_cast<QZHomeEventTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kEventCellIdentifier));
        // The cast gives null both when no cell is waiting for reuse and when it is of another
        // type; either way a new one is made.
        if (!cell) {
            cell = QZHomeEventTableViewCell::create(kit::TableViewCellStyle::Default,
                                                    kEventCellIdentifier);
            cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        }
        // Runs for new and reused cells alike, so the row shows its current item.
        cell->resetWithAppElement(item);
        return cell;
    }
    // Reached for the row past the last item, which stays empty and clear.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kBlankCellIdentifier);
    if (!cell) {
        cell = kit::TableViewCell::create(kit::TableViewCellStyle::Default, kBlankCellIdentifier);
        cell->setBackgroundColor(kit::Color::clear());
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    }
    return cell;
}

bool QZHomeViewController::canEditRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return false;
}

void QZHomeViewController::commitEditingStyle(kit::TableView&,
                                              kit::TableViewCellEditingStyle,
                                              const kit::IndexPath& indexPath) {
    const int row = indexPath.row;
    const int recommendations = recommendCount();
    // Taken before the store changes anything, so removeRowAfterFinish can compare the totals
    // before and after.
    const int rowsBefore = recommendations + unfinishedCount();
    // With two recommendations and three unfinished events, rows 0 to 4 pass and the blank row 5
    // stops here. Without a store both counts are 0, so this also returns before the store is
    // used.
    if (row < 0 || row >= rowsBefore) {
        return;
    }
    // The row's own item, so an item sharing its id with another is not the one finished.
    if (row < recommendations) {
        const auto item = (*m_homeStore->mutArray_recommend)[std::size_t(row)];
        // If the store declines, the row stays and the cards page opens.
        if (!m_homeStore->finishedRecommendElement(item)) {
            jumpSelectView();
            return;
        }
    } else {
        // Unfinished events follow the recommendations, so row 3 after two recommendations is
        // index 1. The store's answer is ignored because the row totals decide how the list is
        // updated.
        const auto item =
            m_homeStore->mutArray_officialUnfinished[std::size_t(row - recommendations)];
        (void)m_homeStore->finishedElement(item);
    }
    removeRowAfterFinish(row, rowsBefore);
}

void QZHomeViewController::customHomeTouchEditButtonWithView(CustomHomeShowView& view) {
    view.hiddenWithAnimation();
    const auto note = std::dynamic_pointer_cast<QZHomePerosnalEventAppElement>(view.element_main());
    // Made on first use and kept. It is filled with the note before it is shown.
    if (!customHomeEditView_main) {
        customHomeEditView_main = CustomHomeEditView::create();
        customHomeEditView_main->setDelegate(kit::weak(this));
        // The parameter hides the page's own view(), hence the explicit this.
        this->view()->addSubview(customHomeEditView_main);
    }
    customHomeEditView_main->resetElement(note);
    customHomeEditView_main->showViewWithAnimation();
}

void QZHomeViewController::customHomeTouchRemoveButtonWithView(CustomHomeShowView& view) {
    const auto note = std::dynamic_pointer_cast<QZHomePerosnalEventAppElement>(view.element_main());
    const auto& notes = m_homeStore->mutArray_perosnal;
    // The note must be the very object the store holds, as the search compares pointers and not
    // contents. Otherwise nothing is removed and the pop-up stays open.
    if (!note || std::find(notes.begin(), notes.end(), note) == notes.end()) {
        return;
    }
    view.hiddenWithAnimation();
    m_homeStore->removeInfoWithElement(note);
}

void QZHomeViewController::addNewWithName(const std::string& name, const std::string& context) {
    m_homeStore->addInfoWithName(name, context);
}

void QZHomeViewController::resetWithElement(
    const std::shared_ptr<QZHomePerosnalEventAppElement>& element) {
    m_homeStore->editInfoWithElement(element);
}

int QZHomeViewController::recommendCount() const {
    // Both the store and its recommendation list may be absent, and either counts as no rows.
    return m_homeStore && m_homeStore->mutArray_recommend
               ? int(m_homeStore->mutArray_recommend->size())
               : 0;
}

int QZHomeViewController::unfinishedCount() const {
    return m_homeStore ? int(m_homeStore->mutArray_officialUnfinished.size()) : 0;
}

std::shared_ptr<QZHomeEventAppElement> QZHomeViewController::itemAtRow(int row) const {
    const int recommendations = recommendCount();
    // The one place that turns a row into an item for taps and cells. With two recommendations and
    // three unfinished events, row 1 is the second recommendation, row 4 is unfinished index 2,
    // and row 5 gives null.
    if (row < 0 || row >= recommendations + unfinishedCount()) {
        return nullptr;
    }
    if (row < recommendations) {
        return (*m_homeStore->mutArray_recommend)[std::size_t(row)];
    }
    return m_homeStore->mutArray_officialUnfinished[std::size_t(row - recommendations)];
}

void QZHomeViewController::reloadRows() {
    // Does nothing until addViews has made the panel, or if its table is gone.
    if (const auto table =
            homeTopView_main ? homeTopView_main->dvkLeftDeleteTableView_main() : nullptr) {
        table->reloadAllData();
    }
}

void QZHomeViewController::removeRowAfterFinish(int row, int rowsBefore) {
    const auto table = homeTopView_main->dvkLeftDeleteTableView_main();
    if (!table) {
        return;
    }
    // Removing a single row is right only if the total fell by exactly one. If finishing an item
    // brings in another, 5 rows stay 5, and taking one out would leave the list at odds with
    // numberOfRowsInSection, so it is reloaded.
    if (recommendCount() + unfinishedCount() == rowsBefore - 1) {
        table->removeCellWithRow(row);
    } else {
        table->reloadAllData();
    }
}
