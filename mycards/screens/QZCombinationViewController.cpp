/*
 * Runs the simulator screen by keeping the slot panels, the two activation lists and the store's
 * teams in step. A change to a team is written to the store first, then the panels are redrawn and
 * a new computation is started; loadingSuccess later reloads the lists and resizes them. The
 * picker edits a temporary array in the store, which willCloseView moves into the team chosen by
 * type_combination. Tags tie the parts together: 1 stands for the first team on panels and tables
 * alike. Views are built once in viewDidLoad, in an order the later steps depend on.
 */
#include "mycards/screens/QZCombinationViewController.h"

#include "carddb/QZCombinationDictionary.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/StatusBar.h"
#include "kit/views/StatusBarOverlay.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZCombinationDataManager.h"
#include "ui/BundleImage.h"
#include "ui/CustomMessageView.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kShadeAlpha = 0.78;
// Below the second panel, which starts at 95 and is 86 tall, so it ends at 181.
constexpr double kListTop = 200;

// The extra height the background needs at the top when the screen reaches under the status bar.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

// Its top at 45 clears the list header, which takes up 33. As a subview of the table it moves with
// the list.
[[nodiscard]] std::shared_ptr<kit::View> noActivationView() {
    auto view = kit::View::create({0, 45, 160, 32});
    view->setBackgroundColor(kit::Color::clear());
    auto label = kit::Label::create(view->bounds());
    label->setFont(kit::Font::systemFont(15));
    label->setTextColor(kit::Color::fromRGB255(162, 162, 162));
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clear());
    label->setText("无团队激活属性");
    view->addSubview(std::move(label));
    return view;
}

// Scrolling is off because the outer scroll view moves both lists together; layoutLists makes up
// for it by growing the frames. The tag decides which team the data source and the height methods
// use.
[[nodiscard]] std::shared_ptr<kit::TableView> activationList(const kit::Rect& frame, int tag) {
    auto list = kit::TableView::create(frame);
    list->setTag(tag);
    list->setBackgroundColor(kit::Color::clear());
    list->setBackgroundView(nullptr);
    list->setScrollEnabled(false);
    list->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    list->setCornerRadius(3);
    return list;
}

}  // namespace

std::shared_ptr<QZCombinationViewController> QZCombinationViewController::create(
    CardStoreProvider cards, std::shared_ptr<QZPersonalHerosDataManager> personal) {
    // The other methods use the store without checking it, so a missing one is stopped here.
    KIT_CHECK(personal != nullptr);
    std::shared_ptr<QZCombinationViewController> self(new QZCombinationViewController);
    self->m_cards = std::move(cards);
    self->m_store = std::move(personal);
    return self;
}

// These objects are shared and may outlive the screen, so the shade is hidden and their links back
// are cut. The checks cover a screen destroyed before its view loaded or before the picker was
// first opened.
QZCombinationViewController::~QZCombinationViewController() {
    if (window_shadow) {
        window_shadow->hide();
    }
    if (selectingVC_Main) {
        selectingVC_Main->delegate.reset();
    }
    if (scrollView_main) {
        scrollView_main->setDelegate({});
    }
    if (dataManager_main) {
        dataManager_main->delegate.reset();
    }
}

void QZCombinationViewController::viewDidLoad() {
    QZBasicViewController::viewDidLoad();
    // Has to come first: it makes view_content, to which addButtons and addTableView attach their
    // views. The top bar is added after it and so lies above the scrolled content.
    addScrollView();
    addTopView();
    addButtons();
    addTableView();
    // Opened before the start-up teams arrived, the screen shows them when they do.
    m_teamsObservation = kit::NotificationCenter::defaultCenter().addObserver(
        QZPersonalHerosDataManager::kTeamsLoadedNotice,
        m_store,
        [weak = kit::weak(this)](const kit::Notification&) {
            if (auto self = weak.lock()) {
                self->resetCombinationView();
            }
        });
    // The message panel above the lists and the bar.
    if (auto message = messageView_main.lock()) {
        view()->bringSubviewToFront(*message);
    }
}

void QZCombinationViewController::viewWillAppear(bool animated) {
    QZBasicViewController::viewWillAppear(animated);
    // Back from another screen, the teams are shown as they are now.
    resetCombinationView();
}

void QZCombinationViewController::addScrollView() {
    const double d = statusBarOffset();
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double w = view_basic->bounds().width();
    // Shifted up by d and taller by d, so the bottom edge stays put: with a height of 460 and d =
    // 20 it runs from -20 to 460.
    view_bg = kit::View::create({0, -d, w, app.height() + d});
    view_bg->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    scrollView_main = kit::ScrollView::create(view_bg->bounds());
    scrollView_main->setBackgroundColor(kit::Color::clear());
    // Equals the bottom of view_content below: (46 + d) + (height + 154) = height + d + 200.
    // layoutLists later replaces it by the same rule.
    scrollView_main->setContentSize({w, app.height() + d + 200});
    scrollView_main->setDelegate(kit::weak(this));
    view_bg->addSubview(scrollView_main);

    m_contentHeight = app.height() + 154;
    view_content = kit::View::create({0, 46 + d, w, m_contentHeight});
    view_content->setBackgroundColor(kit::Color::clear());
    scrollView_main->addSubview(view_content);
}

void QZCombinationViewController::addTopView() {
    auto bar = CustomTopView::create("团队激活模拟器");
    // Before the buttons: each is wired to the delegate it finds when added.
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    bar->addRightButtonWithName("清空");
    // Assumes the view hierarchy owns the bar; this member is only locked when needed, as
    // scrollViewDidScroll does.
    topView_main = bar;
    // The bar places itself below the status bar, in the whole view.
    view()->addSubview(std::move(bar));
}

void QZCombinationViewController::addButtons() {
    // The first panel covers 5 to 91 and the second 95 to 181, which leaves a gap of 4 between
    // them.
    groupView_first = QZCombinationGroupView::initWithFirstPoint({5, 5});
    groupView_first->delegate = kit::weak(this);
    view_content->addSubview(groupView_first);
    groupView_second = QZCombinationGroupView::initWithSecondPoint({5, 95});
    groupView_second->delegate = kit::weak(this);
    view_content->addSubview(groupView_second);
}

void QZCombinationViewController::addTableView() {
    // Made before the lists, which take it as their data source.
    dataManager_main = QZCombinationDataManager::create(m_store, m_cards);
    dataManager_main->delegate = kit::weak(this);

    // The starting height is also the minimum: layoutLists grows the lists from it and returns to
    // it.
    m_listHeight = view_basic->bounds().height() - 46;
    // The lists span 0.5 to 159.5 and 160.5 to 319.5, one point apart.
    tableView_first = activationList({0.5, kListTop, 159, m_listHeight}, 1);
    tableView_second = activationList({160.5, kListTop, 159, m_listHeight}, 2);
    for (const auto& list : {tableView_first, tableView_second}) {
        list->setDataSource(dataManager_main);
        list->setDelegate(kit::weak(this));
        view_content->addSubview(list);
    }

    auto vs = kit::ImageView::create(bundleImage("images/combination/vs.png"));
    vs->setFrame({143, kListTop, 40, 25});
    view_content->addSubview(std::move(vs));

    // Shown until a result says otherwise.
    view_noneFirst = noActivationView();
    tableView_first->addSubview(view_noneFirst);
    view_noneSecond = noActivationView();
    tableView_second->addSubview(view_noneSecond);
}

// Returns a reference into the store, so callers that erase from it or assign to it change the
// store's own team.
std::optional<std::vector<std::shared_ptr<QZHeroAppElement>>>& QZCombinationViewController::team(
    int tag) {
    return tag == 1 ? m_store->mutArray_combination1 : m_store->mutArray_combination2;
}

void QZCombinationViewController::resetCombinationView() {
    // Nothing to refresh until viewDidLoad has built the panels. They and the data manager are
    // made in the same pass, so one check stands for them.
    if (!groupView_first) {
        return;
    }
    // A team that was never set is shown like an empty one, which clears its five slots.
    groupView_first->resetWithArray(
        m_store->mutArray_combination1.value_or(QZPersonalHerosDataManager::CardList{}));
    groupView_second->resetWithArray(
        m_store->mutArray_combination2.value_or(QZPersonalHerosDataManager::CardList{}));
    // The panels change at once, while the lists keep their old rows until loadingSuccess.
    dataManager_main->startLoadWithDictionary(std::nullopt);
}

// Compares the slot with the team's size to choose between picking and removing. With three cards,
// slot 3 opens the picker, while slot 1 removes the second card and the third moves into its
// place. Removing the last card leaves an empty list, not an unset one.
void QZCombinationViewController::touchHerosWithButton(kit::Button& sender,
                                                       QZCombinationGroupView& basicView) {
    auto& cards = team(basicView.tag());
    // Clamped before the conversion, since a negative tag would wrap to a huge slot number.
    const auto slot = std::size_t(std::max(0, sender.tag()));
    if (!cards || slot >= cards->size()) {
        // Set before the picker opens: didShowView and willCloseView find the team through it.
        type_combination = basicView.tag() == 1 ? 1 : 2;
        jumpSelectingView(sender);
        return;
    }
    // The cards after it move up a slot.
    cards->erase(cards->begin() + std::ptrdiff_t(slot));
    basicView.resetWithArray(*cards);
    dataManager_main->startLoadWithDictionary(std::nullopt);
}

void QZCombinationViewController::jumpSelectingView(kit::Button& sender) {
    if (auto navigation = navigationController()) {
        // Stays off while the picker is up; didCloseView turns it on again.
        navigation->setDragBackEnabled(false);
    }
    // Written on each opening, because the limit lives in the store and not in the picker.
    m_store->integer_number = kLimitNumber;
    if (!selectingVC_Main) {
        selectingVC_Main = QZSelectingViewController::create(m_cards, m_store);
        selectingVC_Main->delegate = kit::weak(this);
    }
    // The backdrop is taken before the overlay joins the view, so it never shows the overlay.
    selectingVC_Main->setBGImageWith(*view());
    // Over the whole view, whatever frame the overlay's own loading gave it.
    selectingVC_Main->view()->setFrame(view()->bounds());
    view()->addSubview(selectingVC_Main->view());
    // The slot's centre is converted to the coordinates of the whole view, which the overlay's
    // frame fills. For a button 51 wide that is the point (25.5, 25.5) in its own coordinates.
    const kit::Rect bounds = sender.bounds();
    selectingVC_Main->showAnimationWithPoint(
        sender.convertPointToView({bounds.midX(), bounds.midY()}, view().get()));
}

// The shade is an object apart from this screen's view, so it is shown and hidden explicitly. It
// is made on the first opening and reused.
void QZCombinationViewController::willShowView(QZSelectingViewController&) {
    if (!window_shadow) {
        window_shadow = kit::StatusBarOverlay::create({0, 0, 320, kit::StatusBar::kHeight});
        window_shadow->view()->setBackgroundColor(kit::Color::black());
        window_shadow->view()->setAlpha(kShadeAlpha);
    }
    window_shadow->show();
}

void QZCombinationViewController::didShowView(QZSelectingViewController&) {
    // Gives the picker its starting cards through the store's temporary array, from which
    // willCloseView takes the result.
    m_store->resetTemporaryArrayWithArray(team(type_combination));
}

void QZCombinationViewController::willCloseView(QZSelectingViewController&) {
    if (window_shadow) {
        window_shadow->hide();
    }
    // Unless the edit flag is set and a temporary list exists, the team stays as it was and no
    // computation starts.
    if (m_store->bool_edit && m_store->mutArray_temporary) {
        team(type_combination) = std::move(m_store->mutArray_temporary);
        // Moving out of an optional leaves it engaged, so it is cleared explicitly; otherwise a
        // leftover list would still count as present.
        m_store->mutArray_temporary.reset();
        resetCombinationView();
    }
}

void QZCombinationViewController::didCloseView(QZSelectingViewController&) {
    if (auto navigation = navigationController()) {
        navigation->setDragBackEnabled(true);
    }
}

void QZCombinationViewController::leftTouchDown(kit::Button&) {
    // Saving is started before the pop, while the screen is still in place.
    m_store->startStoreCombination();
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}

void QZCombinationViewController::rightTouchDown(kit::Button&) {
    m_store->cleanAllArray();
    // Needed because clearing the store alone would leave the old cards and rows on show.
    resetCombinationView();
}

// The result arguments are unused: the lists are read from the data manager. A failure leaves the
// rows and notes as they were.
void QZCombinationViewController::loadingSuccess(bool success,
                                                 const QZLoadResult&,
                                                 const std::optional<std::string>&) {
    if (!success) {
        return;
    }
    tableView_first->reloadData();
    // An unset list and an empty one both leave the note visible.
    const auto& first = dataManager_main->mutArray_combination1();
    view_noneFirst->setHidden(first && !first->empty());
    tableView_second->reloadData();
    const auto& second = dataManager_main->mutArray_combination2();
    view_noneSecond->setHidden(second && !second->empty());
    layoutLists();
}

// Adds up the same heights the table is given, so the two cannot drift apart. Rows with two and
// three bonuses make 33 + 82 + 102 = 217.
double QZCombinationViewController::listContentHeight(kit::TableView& tableView) {
    double height = heightForHeaderInSection(tableView, 0);
    const int rows = dataManager_main->numberOfRowsInSection(tableView, 0);
    for (int row = 0; row < rows; ++row) {
        height += heightForRowAtIndexPath(tableView, {0, row});
    }
    return height;
}

void QZCombinationViewController::layoutLists() {
    // The lists do not scroll: a list longer than its frame makes itself, the scroll content
    // and the scrolled area taller, so its last rows can be scrolled into view.
    const double rows =
        std::max(listContentHeight(*tableView_first), listContentHeight(*tableView_second));
    // Measured from the height first laid out, not the current frame, so the lists shrink again
    // after a long result. Both get the taller one's height.
    const double listHeight = std::max(m_listHeight, rows);
    for (const auto& list : {tableView_first, tableView_second}) {
        kit::Rect frame = list->frame();
        frame.size.height = listHeight;
        list->setFrame(frame);
    }
    kit::Rect content = view_content->frame();
    // If the lists need 500 and the content was laid out at 614, it becomes max(614, 200 + 500) =
    // 700.
    content.size.height = std::max(m_contentHeight, kListTop + listHeight);
    view_content->setFrame(content);
    // The content's bottom edge counts its offset below the bar: starting at 66 with a height of
    // 700, it gives 766.
    scrollView_main->setContentSize({scrollView_main->contentSize().width, content.maxY()});
}

// Must match the label positions in QZCombinationGroupTableViewCell: 42 for the pictures and 20
// per bonus line. A row out of range or without an entry gets the bare 42.
double QZCombinationViewController::heightForRowAtIndexPath(kit::TableView& tableView,
                                                            const kit::IndexPath& indexPath) {
    const auto& list = tableView.tag() == 1 ? dataManager_main->mutArray_combination1()
                                            : dataManager_main->mutArray_combination2();
    std::size_t bonuses = 0;
    if (list && indexPath.row >= 0 && std::size_t(indexPath.row) < list->size()) {
        if (const auto& entry = (*list)[std::size_t(indexPath.row)]) {
            bonuses = entry->mutArray_CombinationInfoAppElements.size();
        }
    }
    return 42 + 20 * double(bonuses);
}

double QZCombinationViewController::heightForHeaderInSection(kit::TableView&, int) {
    return kListHeaderHeight;
}

std::shared_ptr<kit::View> QZCombinationViewController::viewForHeaderInSection(
    kit::TableView& tableView, int) {
    const bool first = tableView.tag() == 1;
    // The space reserved is kListHeaderHeight, 33, not this frame's 50; the title and the line end
    // at 30 and fit within it.
    auto header = kit::View::create({0, 0, 160, 50});
    header->setBackgroundColor(kit::Color::clear());
    auto label = kit::Label::create({0, 0, 160, 28});
    label->setFont(kit::Font::systemFont(15));
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clear());
    label->setTextColor(first ? kit::Color::fromRGB255(255, 95, 72)
                              : kit::Color::fromRGB255(102, 164, 217));
    label->setText(first ? "团队1" : "团队2");
    header->addSubview(std::move(label));
    auto line = kit::View::create({5, 28, 148, 2});
    line->setBackgroundColor(first ? kit::Color::fromRGB255(136, 103, 97)
                                   : kit::Color::fromRGB255(78, 105, 128));
    header->addSubview(std::move(line));
    return header;
}

// The bar is handed view_bg, which holds the scrolled content but not the bar itself. A scroll
// reported before addTopView has run finds no bar and is ignored.
void QZCombinationViewController::scrollViewDidScroll(kit::ScrollView&) {
    if (auto bar = topView_main.lock(); bar && view_bg) {
        bar->renderLayerWithView(*view_bg);
    }
}
