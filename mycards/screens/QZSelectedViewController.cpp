/*
 * Runs the page that edits the player's card list: a grid under a title bar, a bottom bar with a
 * count, and a picker laid over them. Lists go in through dataManager_main, from the store or from
 * a picker closed with edits, and come back in loadingSuccess, which redraws the grid and the
 * count. The store's temporary list carries the cards to the picker and back. Saving, or
 * confirming a clear, hands the store the selected cards of the families not marked for removal.
 */
#include "mycards/screens/QZSelectedViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/StatusBar.h"
#include "kit/views/StatusBarOverlay.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/CustomHeroBasicView.h"
#include "mycards/screens/QZSelectedDataManager.h"
#include "mycards/screens/QZSelectedTableViewCell.h"
#include "ui/BundleImage.h"
#include "ui/CustomMessageView.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

constexpr double kBottomHeight = 36;
constexpr double kShadeAlpha = 0.78;

// The extra height that the background and the table take at the top when the screen runs under
// the status bar; it is added to the header and the add button too, so they stay lined up.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

[[nodiscard]] std::shared_ptr<kit::Label> centredLabel(const kit::Rect& frame,
                                                       double size,
                                                       const kit::Color& color,
                                                       std::string text) {
    auto label = kit::Label::create(frame);
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clear());
    label->setText(std::move(text));
    return label;
}

}  // namespace

std::shared_ptr<QZSelectedViewController> QZSelectedViewController::create(
    CardStoreProvider cards,
    std::shared_ptr<QZPersonalHerosDataManager> store,
    std::shared_ptr<ScreenOpener> opener) {
    std::shared_ptr<QZSelectedViewController> self(new QZSelectedViewController);
    self->m_cards = std::move(cards);
    self->m_store = std::move(store);
    self->m_opener = std::move(opener);
    return self;
}

QZSelectedViewController::~QZSelectedViewController() {
    // The shade is an overlay apart from this page's view, and a running fade may hold it too, so
    // it is hidden here instead of being left to go with the page.
    if (window_shadow) {
        window_shadow->hide();
    }
    if (selectingVC_Main) {
        selectingVC_Main->delegate.reset();
    }
    // A build still running retains the data manager, which can therefore outlive the page;
    // without a delegate its late result is stored and nobody is told.
    if (dataManager_main) {
        dataManager_main->delegate.reset();
    }
}

void QZSelectedViewController::viewDidLoad() {
    QZBasicViewController::viewDidLoad();
    addTableView();
    addTopView();
    // The table has to exist by now to be given its data source, and the delegate is set before
    // the first load so that its result reaches loadingSuccess.
    dataManager_main = QZSelectedDataManager::create(m_cards, m_store);
    dataManager_main->delegate = kit::weak(this);
    tableView_main->setDataSource(dataManager_main);
    startLoadData();
    auto& center = kit::NotificationCenter::defaultCenter();
    // The observers hold the page weakly, so a registration doesn't keep it alive. A change of
    // number marks the page as edited, which stops a late start-up list from replacing the
    // player's work.
    m_numberObservation = center.addObserver(CustomHeroBasicView::kNumberChangeNotice,
                                             nullptr,
                                             [weak = kit::weak(this)](const kit::Notification&) {
                                                 if (auto self = weak.lock()) {
                                                     self->m_edited = true;
                                                     self->changeValue();
                                                 }
                                             });
    m_jumpObservation =
        center.addObserver(CustomHeroBasicView::kJumpInHeroNotice,
                           nullptr,
                           [weak = kit::weak(this)](const kit::Notification& notification) {
                               if (auto self = weak.lock()) {
                                   self->jumpHeroInfo(notification);
                               }
                           });
    // A page opened before the start-up list came fills in when it comes, unless the player
    // has changed the page by then.
    if (m_store && m_store->bool_loading) {
        m_loadedObservation =
            center.addObserver(QZPersonalHerosDataManager::kCardListLoadedNotice,
                               m_store,
                               [weak = kit::weak(this)](const kit::Notification&) {
                                   auto self = weak.lock();
                                   if (self && !self->m_edited) {
                                       self->startLoadData();
                                   }
                               });
    }
    addBottomView();
    // The message panel above the grid and the bars.
    if (auto message = messageView_main.lock()) {
        view()->bringSubviewToFront(*message);
    }
}

void QZSelectedViewController::addTopView() {
    auto bar = CustomTopView::create("选择卡牌");
    bar->delegate = kit::weak(this);
    bar->addLeftButtonWithName("取消");
    bar->addRightButtonWithName("保存");
    // topView_main is a weak reference, so it is the view that keeps the bar alive; it is set
    // before the bar is moved away.
    topView_main = bar;
    // The bar places itself below the status bar, in the whole view.
    view()->addSubview(std::move(bar));
}

void QZSelectedViewController::addTableView() {
    const double d = statusBarOffset();
    const kit::Rect app = kit::Screen::main().applicationFrame();
    // Starts d above view_basic and is d taller, so the bottom edge stays in place: with d at 20
    // it runs from -20 to the application frame's height.
    view_bg = kit::View::create({0, -d, app.width(), app.height() + d});
    view_bg->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    tableView_main = kit::TableView::create({0, 0, app.width(), app.height() + d});
    tableView_main->setBackgroundColor(kit::Color::clear());
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableView_main->setRowHeight(QZSelectedTableViewCell::kRowHeight);
    // The empty header keeps the first row clear of the title bar. With d at 20 the rows start at
    // 66, and the add button, at 84 and 95 high, ends at 179, inside the first row, which ends at
    // 207.
    tableView_main->setTableHeaderView(kit::View::create({0, 0, app.width(), 46 + d}));
    tableView_main->setDelegate(kit::weak(this));
    view_bg->addSubview(tableView_main);

    button_add = bundleImageButton(
        {14, 64 + d, 80, 95}, "images/edit", "selectedAddCardsUp", "selectedAddCardsDown");
    button_add->addTarget(kit::weak(this),
                          &QZSelectedViewController::jumpSelectingView,
                          kit::ControlEvent::TouchUpInside);
    // As a subview of the table, the button scrolls with the grid and stays over the first slot,
    // which cellForRowAtIndexPath leaves empty.
    tableView_main->addSubview(button_add);
}

void QZSelectedViewController::addBottomView() {
    const kit::Rect content = view_basic->bounds();
    bottomView_main = CustomBottomView::initWithSelectedStycle(
        {0, content.height() - kBottomHeight, content.width(), kBottomHeight});
    bottomView_main->delegate = kit::weak(this);
    view_basic->addSubview(bottomView_main);
    // The bar starts with the count of the moment; loadingSuccess sets it again when the build
    // lands.
    changeValue();
}

void QZSelectedViewController::addEmptyView() {
    view_empty = kit::View::create({0, 46, 320, 503});
    auto top = kit::ImageView::create(bundleImage("images/edit/selectedMainBG.png"));
    top->setFrame({0, 0, 320, 303.5});
    view_empty->addSubview(std::move(top));
    auto bottom = kit::ImageView::create(bundleImage("images/edit/selectedAnimationBG.png"));
    bottom->setFrame({0, 303.5, 320, 299.5});
    view_empty->addSubview(std::move(bottom));
    view_empty->addSubview(
        centredLabel({0, 184, 320, 19}, 17, kit::Color::fromRGB255(165, 163, 162), "添加卡牌"));
    view_empty->addSubview(
        centredLabel({0, 245, 320, 28}, 27, kit::Color::fromRGB255(255, 206, 34), "智能组队系统"));
    auto choose = bundleImageButton({109, 64, 105, 120},
                                    "images/edit",
                                    "selectedWOCChooseButtonUp",
                                    "selectedWOCChooseButtonDown");
    // The same action as the grid's add button, so the picker opens from whichever of the two was
    // pressed.
    choose->addTarget(kit::weak(this),
                      &QZSelectedViewController::jumpSelectingView,
                      kit::ControlEvent::TouchUpInside);
    view_empty->addSubview(std::move(choose));
    // Below the title bar and the bottom bar.
    view_basic->insertSubviewAbove(view_empty, *view_bg);
}

void QZSelectedViewController::startLoadData() {
    // Without a store an empty list is still built, so loadingSuccess runs and the empty state
    // appears.
    dataManager_main->startLoading(m_store ? m_store->mutArray_peraonalData()
                                           : QZPersonalHerosDataManager::CardList());
}

void QZSelectedViewController::loadingSuccess(bool,
                                              const QZLoadResult&,
                                              const std::optional<std::string>&) {
    resetViews();
    changeValue();
}

void QZSelectedViewController::resetViews() {
    // The table and the empty state both follow array_main, so this has to run after each change
    // to that list.
    tableView_main->reloadData();
    const bool empty = dataManager_main->array_main.empty();
    if (empty && !view_empty) {
        addEmptyView();
    }
    if (view_empty) {
        view_empty->setHidden(!empty);
    }
    // The empty state's own button stands for it; its pictures would let this one show.
    button_add->setHidden(empty);
}

void QZSelectedViewController::changeValue() {
    // Either part may still be missing while the page is being set up; viewDidLoad calls this
    // again through addBottomView once both exist. Families marked for removal are left out of the
    // number.
    if (bottomView_main && dataManager_main) {
        bottomView_main->updateWithNumber(int(dataManager_main->getChooseHeroInfo().size()));
    }
}

void QZSelectedViewController::jumpHeroInfo(const kit::Notification& notification) {
    // The notice carries the card as its object; an object of another type gives null and the
    // notice is ignored.
    const auto card = std::dynamic_pointer_cast<QZHeroAppElement>(notification.object);
    auto navigation = navigationController();
    if (!card || !m_opener || !navigation) {
        return;
    }
    if (auto screen = m_opener->cardPage(card->string_id)) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void QZSelectedViewController::jumpSelectingView(kit::Button& sender) {
    const kit::Rect bounds = sender.bounds();
    // The button's centre, converted from its own coordinates to those of the page's view, where
    // the picker is placed: it is the point the picker's animation is given.
    openPicker(sender.convertPointToView({bounds.midX(), bounds.midY()}, view().get()));
}

void QZSelectedViewController::openPicker(kit::Point point) {
    // Tested before dragging back is turned off, so a page without a store doesn't stay locked
    // with no picker to close.
    if (!m_store) {
        return;
    }
    if (auto navigation = navigationController()) {
        // Off while the picker is up; didCloseView turns it on again.
        navigation->setDragBackEnabled(false);
    }
    // The limit lives in the store that the picker shares, so it is set at each opening and not
    // just when the picker is made.
    m_store->integer_number = kLimitNumber;
    if (!selectingVC_Main) {
        selectingVC_Main = QZSelectingViewController::create(m_cards, m_store);
        selectingVC_Main->delegate = kit::weak(this);
    }
    // Over this page's whole view, whatever frame the overlay's own loading gave it.
    selectingVC_Main->view()->setFrame(view()->bounds());
    view()->addSubview(selectingVC_Main->view());
    selectingVC_Main->setBGImageWith(*view_basic);
    selectingVC_Main->showAnimationWithPoint(point);
}

void QZSelectedViewController::willShowView(QZSelectingViewController&) {
    if (!window_shadow) {
        window_shadow = kit::StatusBarOverlay::create({0, 0, 320, kit::StatusBar::kHeight});
        window_shadow->view()->setBackgroundColor(kit::Color::black());
    }
    // Each opening gets its own number, which lets the end of an older fade see that it is out of
    // date. The alpha is set again because such a fade may already have lowered it.
    ++m_shadeShowing;
    window_shadow->view()->setAlpha(kShadeAlpha);
    window_shadow->show();
}

void QZSelectedViewController::didShowView(QZSelectingViewController&) {
    if (m_store) {
        // Gives the picker the kept cards to start from. Cards marked for removal are not among
        // them, so they are gone from the page if the picker closes with edits.
        m_store->resetTemporaryArrayWithArray(dataManager_main->getChooseHeroInfo());
    }
}

void QZSelectedViewController::willCloseView(QZSelectingViewController&) {
    if (!window_shadow) {
        return;
    }
    const auto shade = window_shadow;
    kit::Animation::animate(
        0.3,
        0,
        kit::AnimationCurve::EaseOut,
        [shade] { shade->view()->setAlpha(0); },
        [weak = kit::weak(this), shade, showing = m_shadeShowing](bool) {
            auto self = weak.lock();
            // A new opening during the fade keeps its shade.
            if (self && self->m_shadeShowing != showing) {
                return;
            }
            shade->hide();
            // Restored once hidden, so the shade is ready at its normal strength.
            shade->view()->setAlpha(kShadeAlpha);
        });
}

void QZSelectedViewController::didCloseView(QZSelectingViewController&) {
    if (auto navigation = navigationController()) {
        navigation->setDragBackEnabled(true);
    }
    if (!m_store) {
        return;
    }
    if (m_store->bool_edit && m_store->mutArray_temporary) {
        m_edited = true;
        // startLoading takes its list by value, so the temporary list can be dropped below while
        // the build runs. Without edits the families on show stay, with their marks.
        dataManager_main->startLoading(*m_store->mutArray_temporary);
    }
    m_store->mutArray_temporary.reset();
}

void QZSelectedViewController::touchWithButton(kit::Button&) {
    auto alert = kit::AlertView::create("是否清空", "", kit::weak(this), "取消", {"确定"});
    alert->show();
}

void QZSelectedViewController::clickedButtonAtIndex(kit::AlertView&, int buttonIndex) {
    // Index 1 is "确定"; any other answer leaves the page as it is.
    if (buttonIndex != 1) {
        return;
    }
    m_edited = true;
    // The list is emptied before saveAllInfo reads it, so an empty list is saved at once: leaving
    // with "取消" afterwards doesn't bring the cards back.
    dataManager_main->clearAll();
    saveAllInfo();
    resetViews();
    changeValue();
}

void QZSelectedViewController::saveAllInfo() {
    if (!m_store) {
        return;
    }
    // The store's list is replaced first, then the store is told to save it.
    m_store->resetWithArray(dataManager_main->getChooseHeroInfo());
    m_store->srartStorePersonal();
}

void QZSelectedViewController::leftTouchDown(kit::Button&) {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    // Leaves without saving. The kept cards on the page decide how far back it goes, not the saved
    // ones: with 4 kept it returns to the root, with 5 to the page before.
    if (dataManager_main->getChooseHeroInfo().size() < kFewestCards) {
        (void)navigation->popToRootViewControllerAnimated(true);
    } else {
        (void)navigation->popViewControllerAnimated(true);
    }
}

void QZSelectedViewController::rightTouchDown(kit::Button&) {
    // The families on show are not yet the newest: their build is still to land.
    if (dataManager_main->isLoading()) {
        return;
    }
    const auto kept = dataManager_main->getChooseHeroInfo();
    // 4 kept cards bring up the message and leave the store untouched; 5 go through.
    if (kept.size() < kFewestCards) {
        if (auto message = messageView_main.lock()) {
            message->showMessage("小伙伴不够5人 系统无法给出推荐", 2);
        }
        return;
    }
    if (m_store) {
        m_store->resetWithArray(kept);
        m_store->srartStorePersonal();
    }
    // The pop lets go of this page and may let go of its navigation controller's last
    // holder: both stay until the push is done.
    const auto self = kit::retain(this);
    const auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    // Counted before the pop, with this page included. With three or more pages it returns to the
    // one below; from a root and this page, the line-ups take this page's place above the root.
    if (navigation->viewControllers().size() >= 3) {
        (void)navigation->popViewControllerAnimated(true);
        return;
    }
    (void)navigation->popViewControllerAnimated(false);
    // Without an opener or a line-ups screen the pop stands alone and the page below is shown.
    if (auto lineUps = m_opener ? m_opener->lineUps() : nullptr) {
        navigation->pushViewController(std::move(lineUps), true);
    }
}

void QZSelectedViewController::scrollViewDidScroll(kit::ScrollView&) {
    // The bar is drawn anew from the background, which holds the table, so it follows what has
    // scrolled beneath it.
    if (auto bar = topView_main.lock(); bar && view_bg) {
        bar->renderLayerWithView(*view_bg);
    }
}
