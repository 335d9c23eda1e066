/*
 * Drives the card picker overlay: builds its grid, filter bar, search bar and bottom switch,
 * animates it in and out, and turns callbacks from those views into loads on two data managers.
 * The grid reads its rows through shownCards, so m_searching decides which manager's list is on
 * screen. Opening and closing are two-step animations tied together by m_opening: starting either
 * one raises the counter, and a completion holding an older number does nothing. Touches are off
 * from the start of an opening until didOpen, and again from the start of a closing.
 */
#include "mycards/screens/QZSelectingViewController.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "kit/base/Time.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TextField.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZSelectingTableViewCell.h"
#include "ui/BundleImage.h"
#include "ui/CustomMessageView.h"
#include "ui/dvkCustomView.h"

#include <cstdio>
#include <utility>

namespace {

// The filter bar sits at y 44 and is 45 high, so the grid starts at 44 + 45 = 89.
constexpr double kGridTop = 89;
constexpr double kBottomHeight = 35;
constexpr double kFooterHeight = 650;
constexpr double kAnimationSeconds = 0.3;
// showCloseAnimation fades the backdrop to 0 and the same view is used again, so didClose sets
// this value back.
constexpr double kBackdropAlpha = 0.78;

void setY(kit::View& view, double y) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.x(), y, frame.width(), frame.height()});
}

}  // namespace

std::shared_ptr<QZSelectingViewController> QZSelectingViewController::create(
    CardStoreProvider cards, std::shared_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<QZSelectingViewController> self(new QZSelectingViewController);
    self->m_cards = std::move(cards);
    self->m_store = std::move(store);
    return self;
}

// The managers are shared and can outlive this object, so their link back is cut here. Both are
// null if the view was never loaded, because addTableView makes them.
QZSelectingViewController::~QZSelectingViewController() {
    if (datamanager_basic) {
        datamanager_basic->delegate.reset();
    }
    if (datamanager_search) {
        datamanager_search->delegate.reset();
    }
}

// The build order matters: addTableView makes datamanager_basic, which addChooseView then writes
// to, and views added later lie above earlier ones, which puts the two corner buttons on top.
void QZSelectingViewController::viewDidLoad() {
    QZBasicViewController::viewDidLoad();
    m_shown = false;
    // The handler holds a weak pointer, so being registered does not keep the picker alive.
    m_limitObservation = kit::NotificationCenter::defaultCenter().addObserver(
        kLimitNumberNotice, nullptr, [weak = kit::weak(this)](const kit::Notification&) {
            if (auto self = weak.lock()) {
                self->showLimitNumber();
            }
        });
    // Insets the content by 6.5 at each side, 8 at the top and 10 at the bottom. A width of 320
    // becomes 307, the width of the line addTableView draws across the grid.
    const kit::Rect frame = view_basic->frame();
    view_basic->setFrame({frame.x() + 6.5, frame.y() + 8, frame.width() - 13, frame.height() - 18});
    view_basic->setCornerRadius(5);
    view_basic->setClipsToBounds(true);
    view_basic->setBackgroundColor(kit::Color::clear());
    // The pattern is a subview of its own because setBGImageWith puts the blurred picture into the
    // contents of view_basic; the pattern is drawn above that picture.
    auto pattern = kit::View::create(view_basic->bounds());
    pattern->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/selectingBg.png")));
    view_basic->addSubview(std::move(pattern));
    view()->setBackgroundColor(kit::Color::clear());
    addTableView();
    addChooseView();
    addSearch();
    addBottom();
    addButtons();
    // The message panel above everything the content view holds.
    if (auto message = messageView_main.lock()) {
        view()->bringSubviewToFront(*message);
    }
}

// 124 is kGridTop plus kBottomHeight, 89 + 35, so the grid ends where the bottom bar starts. With
// bounds 480 high the grid is 356 high and runs from 89 to 445. Change the three numbers together.
double QZSelectingViewController::gridHeight() const {
    return view_basic->bounds().height() - 124;
}

// Both managers are made before the table gets its data source, since shownCards dereferences the
// active one without a test.
void QZSelectingViewController::addTableView() {
    const double width = view_basic->bounds().width();
    datamanager_basic = QZDataBaseDataManager::create(m_cards);
    datamanager_basic->delegate = kit::weak(this);
    datamanager_search = QZSearchDataManager::create(m_cards);
    datamanager_search->delegate = kit::weak(this);

    tableView_main = kit::TableView::create({0, kGridTop, width, gridHeight()});
    tableView_main->setBackgroundColor(kit::Color::clear());
    tableView_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableView_main->setRowHeight(QZSelectingTableViewCell::kRowHeight);
    tableView_main->setDataSource(kit::weak(this));
    tableView_main->setDelegate(kit::weak(this));
    tableView_main->addSubview(dvkCustomView::CreatHorizontalEditShadowViewFrame({0, 0, 307, 1}));
    view_basic->addSubview(tableView_main);

    // The shadow is a sibling of the table, not a child, so it stays at the grid's top edge while
    // rows move under it. It takes no touches, and scrollViewDidScroll shows and hides it.
    view_scrollShadow = kit::View::create({0, kGridTop, width, 6});
    view_scrollShadow->setBackgroundColor(
        kit::Color::pattern(bundleImage("images/edit/editScrollShadow.png")));
    view_scrollShadow->setUserInteractionEnabled(false);
    view_scrollShadow->setHidden(true);
    view_basic->addSubview(view_scrollShadow);

    // The footer starts with an empty frame and hidden: placeFooter gives it a place once the
    // content height is known, and loadingSuccess reveals it when there is more to load.
    theRefreshFooterView =
        ZUBRefreshTableHeaderView::create({}, ZUBRefreshTableHeaderView::kTypeFooter);
    theRefreshFooterView->delegate = kit::weak(this);
    theRefreshFooterView->setHidden(true);
    tableView_main->addSubview(theRefreshFooterView);
}

// Without a card store the bar is built from empty conditions and chooseelement_main stays null, a
// case SwitchBarDidSelectedChange tests for.
void QZSelectingViewController::addChooseView() {
    HomeDataManager::Conditions conditions;
    std::shared_ptr<chooseElement> choose;
    std::map<std::string, kit::Color> colors;
    if (m_cards) {
        HomeDataManager& store = m_cards();
        conditions = store.copyFilterConditions();
        choose = store.chooseConditionAtFirstOption();
        colors = store.mutDict_colors();
    }
    chooseView_main = ConditionsView::create(
        {0, 44, view_basic->bounds().width(), 45}, conditions, view_basic, std::move(colors));
    chooseView_main->delegate = kit::weak(this);
    view_basic->addSubview(chooseView_main);
    datamanager_basic->chooseelement_main = std::move(choose);
}

void QZSelectingViewController::addSearch() {
    searchBar_main = CustomSearchBar::create({75, 0});
    searchBar_main->delegate = kit::weak(this);
    view_basic->addSubview(searchBar_main);
}

void QZSelectingViewController::addBottom() {
    const kit::Rect content = view_basic->bounds();
    custombottom = CustomEditBottomVIew::create(
        {0, content.height() - kBottomHeight, content.width(), kBottomHeight}, 0);
    // The order counts: the index of the selected title is used in SwitchBarDidSelectedChange as
    // the position in the choice's values.
    custombottom->setMutArray_string({"主角卡", "非主角卡"});
    custombottom->delegate = kit::weak(this);
    custombottom->customTabBar();
    view_basic->addSubview(custombottom);
}

// Both buttons call showCloseAnimation, which tells them apart by tag alone. Each is 60 by 60 but
// hangs 15 over a corner of view_basic, which clips, so a 45 by 45 part remains visible.
void QZSelectingViewController::addButtons() {
    const double width = view_basic->bounds().width();
    button_close = bundleImageButton(
        {-15, -15, 60, 60}, "images/edit", "selectingCloseUp", "selectingCloseDown");
    button_close->setTag(0);
    button_close->addTarget(kit::weak(this),
                            &QZSelectingViewController::showCloseAnimation,
                            kit::ControlEvent::TouchUpInside);
    view_basic->addSubview(button_close);
    button_save = bundleImageButton(
        {width - 45, -15, 60, 60}, "images/edit", "selectingSaveUp", "selectingSaveDown");
    button_save->setTag(1);
    button_save->addTarget(kit::weak(this),
                           &QZSelectingViewController::showCloseAnimation,
                           kit::ControlEvent::TouchUpInside);
    view_basic->addSubview(button_save);
}

bool QZSelectingViewController::isSearching() const {
    return m_searching;
}

// Returns a reference into the active manager's list, not a copy, so don't hold it across a load
// or a switch of m_searching.
const HomeDataManager::CardList& QZSelectingViewController::shownCards() const {
    return m_searching ? datamanager_search->mutArray_main : datamanager_basic->mutArray_main;
}

// view() is called first for its side effect: it loads the view, and view_basic is read straight
// after. If no snapshot can be taken, the current backdrop stays and m_blur is not raised.
void QZSelectingViewController::setBGImageWith(kit::View& source) {
    (void)view();
    const kit::Rect content = view_basic->frame();
    auto picture = source.snapshot(
        {content.x(), content.y() - 20, content.width(), content.height()}, 1, false);
    if (!picture) {
        return;
    }
    // Numbers the request so that a slow blur can't replace a newer one. If requests 1 and 2
    // overlap and 1 finishes last, m_blur is already 2 and picture 1 is dropped.
    const std::uint64_t request = ++m_blur;
    // The blur runs off the main thread. The worker carries the weak pointer without locking it,
    // so the picker can't end up being destroyed there.
    kit::GlobalQueue::get(kit::QueuePriority::Background)
        .async([weak = kit::weak(this), request, picture = std::move(picture)]() mutable {
            auto blurred = picture->boxBlurred(3, 1);
            // Frees the sharp picture before the blurred one waits for the main thread.
            picture.reset();
            kit::RunLoop::main().post([weak, request, blurred = std::move(blurred)]() mutable {
                // Only the newest backdrop lands.
                auto self = weak.lock();
                if (self && self->m_blur == request) {
                    self->view_basic->setContents(std::move(blurred));
                }
            });
        });
}

// Grows the overlay from a tenth of its size at the point to 1.05 in 0.2 s, then settles it to
// full size in 0.1 s and calls didOpen. didClose takes the overlay out of its superview, so the
// opener has to add it for every opening, at the latest in willShowView, or the backdrop is not
// inserted.
void QZSelectingViewController::showAnimationWithPoint(kit::Point point) {
    if (m_shown) {
        return;
    }
    auto overlay = view();
    // A closing still sliding away ends now, so its end never hides this opening.
    if (m_closing) {
        // Passing the current number makes the check in didClose succeed, so this must come before
        // m_opening is raised. The delegate therefore gets didCloseView before the new
        // willShowView.
        didClose(m_opening);
    }
    m_shown = true;
    const std::uint64_t opening = ++m_opening;
    overlay->setUserInteractionEnabled(false);
    // Starts with the flag down, so one left from an earlier use is not read as an edit of this
    // one.
    if (m_store) {
        m_store->bool_edit = false;
    }
    if (auto answer = std::dynamic_pointer_cast<QZSelectingViewControllerDelegate::WillShowView>(
            delegate.lock())) {
        answer->willShowView(*this);
    }
    m_point = point;
    // m_center has to be read before setCenter(point) overwrites it: it is the resting place that
    // both the opening animation and didClose return to.
    kit::Animation::performWithoutAnimation([&] {
        overlay->setTransform(kit::AffineTransform::identity());
        m_center = overlay->center();
        overlay->setTransform(kit::AffineTransform::scale(0.1, 0.1));
        overlay->setCenter(point);
        overlay->setAlpha(1);
    });
    // Made at the first opening and kept; didClose only takes it out of its superview.
    if (!view_blackBG) {
        const kit::Rect app = kit::Screen::main().applicationFrame();
        view_blackBG = kit::View::create({0, 0, app.width(), app.height() + 20});
        view_blackBG->setBackgroundColor(kit::Color::black());
        view_blackBG->setAlpha(kBackdropAlpha);
    }
    if (auto parent = overlay->superview()) {
        parent->insertSubviewBelow(view_blackBG, *overlay);
    }
    view_blackBG->setHidden(false);
    kit::Animation::animate(
        0.2,
        0,
        kit::AnimationCurve::EaseOut,
        [overlay, center = m_center] {
            overlay->setTransform(kit::AffineTransform::scale(1.05, 1.05));
            overlay->setCenter(center);
        },
        [weak = kit::weak(this), overlay, opening](bool) {
            auto self = weak.lock();
            // If opening 1 is followed by a closing during the first step, m_opening is 2 and this
            // completion stops, leaving the transform to the closing.
            if (!self || self->m_opening != opening) {
                return;
            }
            kit::Animation::animate(
                0.1,
                0,
                kit::AnimationCurve::EaseOut,
                [overlay] { overlay->setTransform(kit::AffineTransform::identity()); },
                [weak, opening](bool) {
                    if (auto me = weak.lock()) {
                        me->didOpen(opening);
                    }
                });
        });
}

// The opener is told first, then touches are allowed, then the load starts. A closing begun in the
// meantime fails the check, so touches stay off.
void QZSelectingViewController::didOpen(std::uint64_t opening) {
    if (m_opening != opening || !m_shown) {
        return;
    }
    if (auto answer = std::dynamic_pointer_cast<QZSelectingViewControllerDelegate::DidShowView>(
            delegate.lock())) {
        answer->didShowView(*this);
    }
    // Touches only now: no tile is tapped before the opener has filled the scratch list.
    view()->setUserInteractionEnabled(true);
    // The managers are public members and may have been cleared since viewDidLoad, while the load
    // and the table below need them.
    if (!datamanager_basic) {
        datamanager_basic = QZDataBaseDataManager::create(m_cards);
        datamanager_basic->delegate = kit::weak(this);
    }
    if (!datamanager_search) {
        datamanager_search = QZSearchDataManager::create(m_cards);
        datamanager_search->delegate = kit::weak(this);
    }
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
    tableView_main->reloadData();
}

// Swells the overlay to 1.05 in 0.1 s, then shrinks and fades it into the opening point in 0.2 s.
// m_shown drops at once, so a second tap does nothing, while m_closing stays up until didClose.
void QZSelectingViewController::showCloseAnimation(kit::Button& sender) {
    if (!m_shown) {
        return;
    }
    m_shown = false;
    m_closing = true;
    const std::uint64_t opening = ++m_opening;
    auto overlay = view();
    // Nothing changes from here on: edits during the closing are never kept.
    overlay->setUserInteractionEnabled(false);
    chooseView_main->closeSelf(sender);
    searchBar_main->hiddenKeyBoardButton(sender);
    // Saving does not raise bool_edit, it just leaves it as the edits set it; any other tag clears
    // it. This comes before willCloseView so the delegate sees the final value.
    if (sender.tag() != 1 && m_store) {
        m_store->bool_edit = false;
    }
    if (auto answer = std::dynamic_pointer_cast<QZSelectingViewControllerDelegate::WillCloseView>(
            delegate.lock())) {
        answer->willCloseView(*this);
    }
    kit::Animation::animate(
        0.1,
        0,
        kit::AnimationCurve::EaseOut,
        [overlay] { overlay->setTransform(kit::AffineTransform::scale(1.05, 1.05)); },
        [weak = kit::weak(this), overlay, opening](bool) {
            auto self = weak.lock();
            if (!self || self->m_opening != opening) {
                return;
            }
            auto backdrop = self->view_blackBG;
            kit::Animation::animate(
                0.2,
                0,
                kit::AnimationCurve::EaseIn,
                [overlay, backdrop, point = self->m_point] {
                    if (backdrop) {
                        backdrop->setAlpha(0);
                    }
                    // 0.105 is a tenth of the swollen 1.05.
                    overlay->setTransform(kit::AffineTransform::scale(0.105, 0.105));
                    overlay->setCenter(point);
                    overlay->setAlpha(0);
                },
                [weak, opening](bool) {
                    if (auto me = weak.lock()) {
                        me->didClose(opening);
                    }
                });
        });
}

// Reached from the end of the animation or early from showAnimationWithPoint; clearing m_closing
// makes whichever comes second return.
void QZSelectingViewController::didClose(std::uint64_t opening) {
    // A closing finished early by a new opening has nothing left to do.
    if (!m_closing || m_opening != opening) {
        return;
    }
    m_closing = false;
    if (view_blackBG) {
        view_blackBG->removeFromSuperview();
        view_blackBG->setAlpha(kBackdropAlpha);
    }
    // During this call the overlay is still in its superview; it is restored and removed
    // afterwards.
    if (auto answer = std::dynamic_pointer_cast<QZSelectingViewControllerDelegate::DidCloseView>(
            delegate.lock())) {
        answer->didCloseView(*this);
    }
    auto overlay = view();
    // Puts back the resting place and size. Otherwise the next opening would record the shrink
    // point as m_center and settle there.
    kit::Animation::performWithoutAnimation([&] {
        overlay->setTransform(kit::AffineTransform::identity());
        overlay->setCenter(m_center);
        overlay->setAlpha(1);
    });
    overlay->removeFromSuperview();
}

// The notice can arrive at any time in the picker's life, so it is ignored unless the picker is
// shown.
void QZSelectingViewController::showLimitNumber() {
    if (!m_shown || !m_store) {
        return;
    }
    // In UTF-8 the text takes 14 characters of 3 bytes, a space, up to 11 bytes for a 32-bit
    // number and the terminator: 55 bytes at most.
    char text[96];
    std::snprintf(
        text, sizeof text, "无法添加更多 每队最多%d个小伙伴", int(m_store->integer_number));
    if (auto message = messageView_main.lock()) {
        message->showMessage(text, 1);
    }
}

// Puts the footer right below the last row. Call it after reloadData, as the content height
// depends on the list shown.
void QZSelectingViewController::placeFooter() {
    theRefreshFooterView->setFrame(
        {0, tableView_main->contentSize().height, tableView_main->bounds().width(), kFooterHeight});
}

// The argument is ignored, since the filter bar already holds the full set of conditions. The
// index goes back to 0 because a changed filter starts a new list.
void QZSelectingViewController::changeConditions(const std::shared_ptr<chooseElement>&) {
    datamanager_basic->setNumber_index(0);
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
}

void QZSelectingViewController::SwitchBarDidSelectedChange(CustomEditBottomVIew& bar) {
    if (const auto& choose = datamanager_basic->chooseelement_main) {
        const int index = bar.currentSelectedIndex();
        // With two values, index 1 picks the second, while -1 or 2 empties the choice. The element
        // is shared with the manager, so it is changed before the load begins.
        if (index >= 0 && index < int(choose->values.size())) {
            choose->curVale = choose->values[std::size_t(index)];
        } else {
            choose->curVale.reset();
        }
    }
    datamanager_basic->setNumber_index(0);
    datamanager_basic->startLoadingWith(chooseView_main->theConditionsArray);
}

// Jumps to the layout for lastHeight, then animates to the one for height, with the bottom edge
// fixed. For a grid 356 high, lastHeight 40 and height 100, the top goes from 129 to 189 and the
// height from 316 to 256; both end at 445.
void QZSelectingViewController::showConditionsViewWithHeight(double height, double lastHeight) {
    const kit::Rect frame = tableView_main->frame();
    tableView_main->setFrame(
        {frame.x(), kGridTop + lastHeight, frame.width(), gridHeight() - lastHeight});
    kit::Animation::animate(kAnimationSeconds, [self = kit::retain(this), height] {
        const kit::Rect now = self->tableView_main->frame();
        self->tableView_main->setFrame(
            {now.x(), kGridTop + height, now.width(), self->gridHeight() - height});
    });
}

void QZSelectingViewController::closeConditionsView() {
    kit::Animation::animate(kAnimationSeconds, [self = kit::retain(this)] {
        const kit::Rect now = self->tableView_main->frame();
        self->tableView_main->setFrame({now.x(), kGridTop, now.width(), self->gridHeight()});
    });
}

// Switches the grid to the search results and slides it up over the filter bar. m_searching is set
// before reloadData because shownCards depends on it. With save hidden, the button left to tap is
// close, which discards.
void QZSelectingViewController::startShowWith(CustomSearchBar&) {
    m_searching = true;
    button_save->setHidden(true);
    chooseView_main->reductionView();
    // No page to load while the search shows.
    theRefreshFooterView->delegate.reset();
    theRefreshFooterView->setHidden(true);
    tableView_main->reloadData();
    const double height = view_basic->bounds().height();
    kit::Animation::animate(
        kAnimationSeconds,
        [self = kit::retain(this), height] {
            const kit::Rect now = self->tableView_main->frame();
            // 80 is the new top, 45, plus the bottom bar's 35, so the lower edge does not move.
            self->tableView_main->setFrame({now.x(), 45, now.width(), height - 80});
            self->chooseView_main->setAlpha(0);
        },
        [self = kit::retain(this)](bool) {
            setY(*self->view_scrollShadow, self->tableView_main->frame().y());
            // The search may have ended during the 0.3 s; hiding the bars then would take them
            // away from the list.
            if (self->m_searching) {
                self->chooseView_main->setHidden(true);
                self->custombottom->setHidden(true);
            }
        });
}

// Undoes startShowWith. Pages that arrived during the search did not touch the grid or the
// footer's visibility, so both are brought up to date here, and the footer is placed after the
// reload has changed the content height.
void QZSelectingViewController::endShowWith(CustomSearchBar&) {
    m_searching = false;
    button_save->setHidden(false);
    theRefreshFooterView->delegate = kit::weak(this);
    theRefreshFooterView->zubRefreshScrollViewDataSourceDidFinishedLoading(*tableView_main);
    theRefreshFooterView->setHidden(datamanager_basic->isComplete());
    tableView_main->reloadData();
    placeFooter();
    // Unhidden but transparent, so that the animation can fade it in.
    chooseView_main->setHidden(false);
    chooseView_main->setAlpha(0);
    kit::Animation::animate(
        kAnimationSeconds,
        [self = kit::retain(this)] {
            const kit::Rect now = self->tableView_main->frame();
            self->tableView_main->setFrame({now.x(), kGridTop, now.width(), self->gridHeight()});
            self->chooseView_main->setAlpha(1);
        },
        [self = kit::retain(this)](bool) {
            setY(*self->view_scrollShadow, self->tableView_main->frame().y());
            if (!self->m_searching) {
                self->custombottom->setHidden(false);
            }
        });
}

void QZSelectingViewController::changeWithString(const std::string& text) {
    datamanager_search->startLoadingWithKey(text);
}

// A true result means the list is complete, so the footer is hidden. After a failure the rows and
// the footer's visibility stay as they were.
void QZSelectingViewController::loadingSuccess(bool success,
                                               bool result,
                                               const std::optional<std::string>&) {
    // Cleared on failure too, or the footer would go on being told that a load is running.
    m_loading = false;
    if (success && !m_searching) {
        tableView_main->reloadData();
        theRefreshFooterView->setHidden(result);
    }
    theRefreshFooterView->refreshLastUpdatedDate();
    theRefreshFooterView->zubRefreshScrollViewDataSourceDidFinishedLoading(*tableView_main);
    placeFooter();
}

void QZSelectingViewController::searchLoadingSuccess(bool success) {
    // Results that come in after the search has ended are not shown, as the grid is back on the
    // list.
    if (success && m_searching) {
        tableView_main->reloadData();
    }
}

void QZSelectingViewController::zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView&) {
    // The flag goes up only if the load was accepted, since it is loadingSuccess that takes it
    // down again.
    if (!m_searching && datamanager_basic->startLoading()) {
        m_loading = true;
    }
}

bool QZSelectingViewController::zubRefreshTableHeaderDataSourceIsLoading(
    ZUBRefreshTableHeaderView&) {
    return m_loading;
}

double QZSelectingViewController::zubRefreshTableHeaderDataSourceLastUpdated(
    ZUBRefreshTableHeaderView&) {
    return kit::time::now();
}

int QZSelectingViewController::numberOfRowsInSection(kit::TableView&, int) {
    // Rounds up to whole rows of three: 0 cards give 0 rows, 6 give 2 and 7 give 3.
    return int((shownCards().size() + 2) / 3);
}

// Row r shows cards 3r to 3r + 2. With 7 cards, row 2 starts at index 6 and gets one card and two
// nulls. All three places are passed each time, so a reused cell is also told which are empty.
std::shared_ptr<kit::TableViewCell> QZSelectingViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QZSelectingTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(QZSelectingTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell =
            QZSelectingTableViewCell::create(QZSelectingTableViewCell::kReuseIdentifier, m_store);
    }
    const auto& cards = shownCards();
    const auto at = [&cards](std::size_t i) {
        return i < cards.size() ? cards[i] : std::shared_ptr<QZHeroAppElement>();
    };
    const std::size_t first = std::size_t(indexPath.row) * 3;
    cell->updateWithFrist(at(first), at(first + 1), at(first + 2), int(first));
    return cell;
}

void QZSelectingViewController::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // Only a drag by the user ends text editing; an offset changed by code, as after a reload,
    // leaves it alone.
    if (scrollView.isDragging()) {
        searchBar_main->textField_main->endEditing(true);
    }
    if (!m_searching && !datamanager_basic->isComplete()) {
        theRefreshFooterView->zubRefreshScrollViewDidScroll(scrollView);
    }
    // At the top, or pulled down past it, the offset is 0 or less and the shadow is hidden.
    view_scrollShadow->setHidden(scrollView.contentOffset().y <= 0);
}

// Uses the same test as scrollViewDidScroll, so the footer follows a drag and its release under
// the same conditions.
void QZSelectingViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool) {
    if (!m_searching && !datamanager_basic->isComplete()) {
        theRefreshFooterView->zubRefreshScrollViewDidEndDragging(scrollView);
    }
}
