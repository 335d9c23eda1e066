#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TableView.h"
#include "mycards/screens/QZCombinationGroupView.h"
#include "mycards/screens/QZSelectingViewController.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class ScrollView;
class StatusBarOverlay;
class View;
}  // namespace kit
class QZCombinationDataManager;
class QZHeroAppElement;
class QZPersonalHerosDataManager;

// The team-activation simulator: the store's two teams of up to five cards and, below them, the
// combinations each team activates. An empty slot opens the card picker for its team, a filled
// one removes its card; "清空" empties both teams. The teams are saved only by the back button.
// Main thread.
class QZCombinationViewController : public QZBasicViewController,
                                    public CustomTopViewDelegate::RightTouchDown,
                                    public QZBasicDataManagerDelegate,
                                    public QZBasicDataManagerDelegate::LoadingSuccess,
                                    public QZCombinationGroupViewDelegate,
                                    public QZSelectingViewControllerDelegate,
                                    public QZSelectingViewControllerDelegate::WillShowView,
                                    public QZSelectingViewControllerDelegate::DidShowView,
                                    public QZSelectingViewControllerDelegate::WillCloseView,
                                    public QZSelectingViewControllerDelegate::DidCloseView,
                                    public kit::TableViewDelegate,
                                    public kit::TableViewDelegate::HeightForRowAtIndexPath,
                                    public kit::TableViewDelegate::HeightForHeaderInSection,
                                    public kit::TableViewDelegate::ViewForHeaderInSection,
                                    public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    // The picker's cap: a team holds five cards.
    static constexpr int kLimitNumber = 5;
    static constexpr double kListHeaderHeight = 33;

    // On the store's teams; the computation's queries go to the card database.
    static std::shared_ptr<QZCombinationViewController> create(
        CardStoreProvider cards, std::shared_ptr<QZPersonalHerosDataManager> personal);
    ~QZCombinationViewController() override;

    std::shared_ptr<QZCombinationDataManager> dataManager_main;
    // Made on first use.
    std::shared_ptr<QZSelectingViewController> selectingVC_Main;
    std::shared_ptr<kit::StatusBarOverlay> window_shadow;
    // The team the picker is editing: 1 or 2.
    int type_combination = 1;
    std::shared_ptr<kit::View> view_bg;
    std::shared_ptr<kit::ScrollView> scrollView_main;
    // The panels, the lists and the "vs" mark.
    std::shared_ptr<kit::View> view_content;
    std::shared_ptr<QZCombinationGroupView> groupView_first;
    std::shared_ptr<QZCombinationGroupView> groupView_second;
    std::shared_ptr<kit::TableView> tableView_first;
    std::shared_ptr<kit::TableView> tableView_second;
    // "无团队激活属性", one inside each list.
    std::shared_ptr<kit::View> view_noneFirst;
    std::shared_ptr<kit::View> view_noneSecond;

    // The panels show the store's teams, and the computation starts.
    void resetCombinationView();
    // Opens the picker from the slot, for the team in type_combination.
    void jumpSelectingView(kit::Button& sender);

    // CustomTopViewDelegate::LeftTouchDown: saves both teams and goes back.
    void leftTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::RightTouchDown: "清空", saved only by the back button.
    void rightTouchDown(kit::Button& sender) override;
    // QZBasicDataManagerDelegate::LoadingSuccess:
    void loadingSuccess(bool success,
                        const QZLoadResult& result,
                        const std::optional<std::string>& error) override;
    // QZCombinationGroupViewDelegate:
    void touchHerosWithButton(kit::Button& sender, QZCombinationGroupView& basicView) override;
    // QZSelectingViewControllerDelegate:
    void willShowView(QZSelectingViewController& picker) override;
    void didShowView(QZSelectingViewController& picker) override;
    void willCloseView(QZSelectingViewController& picker) override;
    void didCloseView(QZSelectingViewController& picker) override;
    // kit::TableViewDelegate: a row per combination, one line per bonus.
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    QZCombinationViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addScrollView();
    void addTopView();
    void addButtons();
    void addTableView();
    // The lists as tall as their rows, and the scroll content with them.
    void layoutLists();
    [[nodiscard]] double listContentHeight(kit::TableView& tableView);
    // The store's team of a panel's tag: 1 is team 1, anything else team 2.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<QZHeroAppElement>>>& team(int tag);

    CardStoreProvider m_cards;
    std::shared_ptr<QZPersonalHerosDataManager> m_store;
    kit::Observation m_teamsObservation;
    // The lists' and the scroll content's heights as laid out, before any growth.
    double m_listHeight = 0;
    double m_contentHeight = 0;
};
