#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/views/AlertView.h"
#include "kit/views/TableView.h"
#include "mycards/screens/CustomBottomView.h"
#include "mycards/screens/QZSelectingViewController.h"
#include "ui/QZBasicViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class ScrollView;
class StatusBarOverlay;
class View;
}  // namespace kit
class QZPersonalHerosDataManager;
class QZSelectedDataManager;
class ScreenOpener;

// The my-cards page: the player's own cards as a grid of tiles, one per card with its
// evolution family, behind an add button that opens the card picker. Cards are marked for
// removal, stepped to another form, cleared, or opened on their card page; nothing reaches the
// store until "保存", which keeps five or more cards and goes on to the line-ups. Main thread.
class QZSelectedViewController : public QZBasicViewController,
                                 public CustomTopViewDelegate::RightTouchDown,
                                 public QZBasicDataManagerDelegate,
                                 public QZBasicDataManagerDelegate::LoadingSuccess,
                                 public CustomBottomViewDelegate,
                                 public CustomBottomViewDelegate::TouchWithButton,
                                 public kit::AlertViewDelegate,
                                 public kit::AlertViewDelegate::ClickedButtonAtIndex,
                                 public QZSelectingViewControllerDelegate,
                                 public QZSelectingViewControllerDelegate::WillShowView,
                                 public QZSelectingViewControllerDelegate::DidShowView,
                                 public QZSelectingViewControllerDelegate::WillCloseView,
                                 public QZSelectingViewControllerDelegate::DidCloseView,
                                 public kit::TableViewDelegate,
                                 public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    // The picker's cap on this page.
    static constexpr int kLimitNumber = 100;
    // The fewest cards the line-ups can work with.
    static constexpr std::size_t kFewestCards = 5;

    static std::shared_ptr<QZSelectedViewController> create(
        CardStoreProvider cards,
        std::shared_ptr<QZPersonalHerosDataManager> store,
        std::shared_ptr<ScreenOpener> opener);
    ~QZSelectedViewController() override;

    std::shared_ptr<QZSelectedDataManager> dataManager_main;
    // Made on first use.
    std::shared_ptr<QZSelectingViewController> selectingVC_Main;
    std::shared_ptr<kit::StatusBarOverlay> window_shadow;
    std::shared_ptr<kit::View> view_bg;
    std::shared_ptr<kit::TableView> tableView_main;
    std::shared_ptr<kit::Button> button_add;
    std::shared_ptr<CustomBottomView> bottomView_main;
    // Made the first time the grid is empty.
    std::shared_ptr<kit::View> view_empty;

    void startLoadData();
    void resetViews();
    // The bottom bar counts the kept cards.
    void changeValue();
    // Opens the picker from the control.
    void jumpSelectingView(kit::Button& sender);
    // The store's list becomes the kept cards, and is saved.
    void saveAllInfo();

    // CustomTopViewDelegate::LeftTouchDown: "取消".
    void leftTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::RightTouchDown: "保存".
    void rightTouchDown(kit::Button& sender) override;
    // QZBasicDataManagerDelegate::LoadingSuccess:
    void loadingSuccess(bool success,
                        const QZLoadResult& result,
                        const std::optional<std::string>& error) override;
    // CustomBottomViewDelegate::TouchWithButton: asks before clearing everything.
    void touchWithButton(kit::Button& sender) override;
    // kit::AlertViewDelegate::ClickedButtonAtIndex:
    void clickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;
    // QZSelectingViewControllerDelegate:
    void willShowView(QZSelectingViewController& picker) override;
    void didShowView(QZSelectingViewController& picker) override;
    void willCloseView(QZSelectingViewController& picker) override;
    void didCloseView(QZSelectingViewController& picker) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    QZSelectedViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void addTopView();
    void addTableView();
    void addBottomView();
    void addEmptyView();
    void jumpHeroInfo(const kit::Notification& notification);
    void openPicker(kit::Point point);

    CardStoreProvider m_cards;
    std::shared_ptr<QZPersonalHerosDataManager> m_store;
    std::shared_ptr<ScreenOpener> m_opener;
    kit::Observation m_numberObservation;
    kit::Observation m_jumpObservation;
    kit::Observation m_loadedObservation;
    // The player changed the page: a late start-up list no longer replaces it.
    bool m_edited = false;
    // Counts the shade's showings: a fade's end after a new showing leaves it shown.
    std::uint64_t m_shadeShowing = 0;
};
