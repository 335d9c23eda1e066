/*
 * Shows the line-ups in a table beneath a title bar and opens other pages from them. viewDidLoad
 * registers for the cells' tap notice, then builds the bar, the data manager and the table. Each
 * viewWillAppear starts a load, and loadingSuccess redraws the table, whose rows come straight
 * from the data manager. Taps on slots arrive through jumpView and taps on the bar through its
 * delegate methods; both forward routes end in push.
 */
#include "mycards/screens/QZRecommendViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "common/ContentServer.h"
#include "kit/views/Button.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZRecommendDataManager.h"
#include "mycards/screens/QZRecommendTableViewCell.h"
#include "ui/BundleImage.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

constexpr double kHeaderHeight = 46;

// The background's frame, the table's height and the header's height all use this value and have
// to agree on it.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

}  // namespace

std::shared_ptr<QZRecommendViewController> QZRecommendViewController::create(
    std::shared_ptr<QZPersonalHerosDataManager> personal, std::shared_ptr<ScreenOpener> opener) {
    std::shared_ptr<QZRecommendViewController> self(new QZRecommendViewController);
    self->m_personal = std::move(personal);
    self->m_opener = std::move(opener);
    return self;
}

QZRecommendViewController::~QZRecommendViewController() {
    // The table and the manager exist only once viewDidLoad has run, hence the checks. Both are
    // held by shared pointers and may outlive the controller, so they are detached from it here.
    if (tablewview_main) {
        tablewview_main->setDelegate({});
    }
    m_jumpObservation.cancel();
    // A load still on its way builds nothing and tells nobody.
    if (datamanager_main) {
        // A running worker holds its own reference to the manager, so releasing ours would not
        // stop it.
        datamanager_main->setThreadLock(true);
        datamanager_main->delegate.reset();
    }
}

void QZRecommendViewController::viewDidLoad() {
    // The handler holds the controller weakly; a strong reference would keep it alive, and the
    // destructor that cancels the observation would not run.
    m_jumpObservation = kit::NotificationCenter::defaultCenter().addObserver(
        QZRecommendTableViewCell::kJumpNotice,
        nullptr,
        [weak = kit::weak(this)](const kit::Notification& notification) {
            if (auto self = weak.lock()) {
                self->jumpView(notification);
            }
        });
    addTopView();
    addTableView();
    QZBasicViewController::viewDidLoad();
}

void QZRecommendViewController::viewWillAppear(bool animated) {
    // Back from a card's page or the my-cards page, the player's cards may have changed.
    if (datamanager_main) {
        // No fields are passed, as the manager adds the card ids itself.
        datamanager_main->startLoadWithDictionary(std::nullopt);
    }
    QZBasicViewController::viewWillAppear(animated);
}

void QZRecommendViewController::addTopView() {
    auto bar = CustomTopView::create("阵容推荐");
    // Before the buttons: each is wired to the delegate it finds when added.
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    bar->addRightButtonWithName("编辑");
    // Stored before the bar is moved into the view tree. The reference is weak, so
    // scrollViewDidScroll has to lock it before use.
    topView_main = bar;
    // Over the content view, whose table scrolls under it; the bar places itself below the
    // status bar.
    view()->addSubview(std::move(bar));
}

void QZRecommendViewController::addTableView() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double c = statusBarOffset();
    // Moving up by c and growing by c leaves the bottom edge in place: with c = 20 and a height of
    // 460, the view runs from -20 to 460.
    view_bg = kit::View::create({0, -c, app.width(), app.height() + c});
    view_bg->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    datamanager_main =
        QZRecommendDataManager::create(ContentServer::url("api/commentCards"), m_personal);
    // Set before viewWillAppear starts the first load, so its outcome is reported. It is weak
    // because the controller owns the manager.
    datamanager_main->delegate = kit::weak(this);

    // Starts at 0 and not at -c, because its parent view_bg is already shifted up.
    tablewview_main = kit::TableView::create({0, 0, app.width(), app.height() + c});
    tablewview_main->setBackgroundColor(kit::Color::clear());
    tablewview_main->setBackgroundView(nullptr);
    tablewview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tablewview_main->setRowHeight(QZRecommendTableViewCell::kRowHeight);
    tablewview_main->setDataSource(datamanager_main);
    tablewview_main->setDelegate(kit::weak(this));
    view_bg->addSubview(tablewview_main);
}

void QZRecommendViewController::push(std::shared_ptr<kit::ViewController> screen) {
    auto navigation = navigationController();
    // Without a screen or a navigation controller the tap has no effect.
    if (screen && navigation) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void QZRecommendViewController::jumpView(const kit::Notification& notification) {
    // The cast gives null for an object of another type, and such a notice is ignored.
    const auto card = std::dynamic_pointer_cast<QZHeroAppElement>(notification.object);
    if (!card || !m_opener) {
        return;
    }
    // Only the line-ups on show answer their own slot's tap, should another be on the stack.
    const auto navigation = navigationController();
    if (!navigation || navigation->topViewController().get() != this) {
        return;
    }
    // Only the id is handed on; the opener makes the page from it and may return none, which push
    // accepts.
    push(m_opener->cardPage(card->string_id));
}

void QZRecommendViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}

void QZRecommendViewController::rightTouchDown(kit::Button&) {
    if (m_opener) {
        push(m_opener->myCardsPage());
    }
}

void QZRecommendViewController::loadingSuccess(bool success,
                                               const QZLoadResult&,
                                               const std::optional<std::string>&) {
    // After a failure the table is not reloaded, so the rows already on show stay. The table
    // exists by now, since loads start only after addTableView has run.
    if (success) {
        tablewview_main->reloadData();
    }
}

// kit::TableViewDelegate:

double QZRecommendViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    // The same constant as setRowHeight above; the cell's fixed layout depends on it.
    return QZRecommendTableViewCell::kRowHeight;
}

// Gives 66 points with the status bar offset and 46 without it.
double QZRecommendViewController::heightForHeaderInSection(kit::TableView&, int) {
    // From system version 7 on the table begins under the status bar, 20 points higher, and the
    // first row would slip under the title bar.
    return kHeaderHeight + statusBarOffset();
}

std::shared_ptr<kit::View> QZRecommendViewController::viewForHeaderInSection(kit::TableView&, int) {
    // The header only reserves space, so its view has nothing to draw.
    return kit::View::create();
}

void QZRecommendViewController::scrollViewDidScroll(kit::ScrollView&) {
    // The bar is added before view_bg is made, so either may be absent here. view_bg is passed
    // instead of the table because it holds both the background pattern and the rows scrolling
    // over it.
    if (auto bar = topView_main.lock(); bar && view_bg) {
        bar->renderLayerWithView(*view_bg);
    }
}
