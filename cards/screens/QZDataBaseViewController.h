#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/ConditionsView.h"
#include "cards/screens/CustomEditBottomVIew.h"
#include "cards/screens/CustomSearchBar.h"
#include "cards/screens/QZDataBaseDataManager.h"
#include "cards/screens/QZSearchDataManager.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"
#include "ui/ZUBRefreshTableHeaderView.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class ScrollView;
class View;
}  // namespace kit
class ScreenOpener;

// The card library: every card of the card database, highest star first, in pages that load as
// the list is dragged to its end, narrowed by the filter bar and the bottom switch; the search
// field in the title bar replaces the list by the cards whose name begins with the typed text.
// A row opens the card's page. Main thread only.
class QZDataBaseViewController
    : public QZBasicViewController,
      public ConditionsViewDelegate,
      public ConditionsViewDelegate::ChangeConditions,
      public ConditionsViewDelegate::ShowConditionsViewWithHeight,
      public ConditionsViewDelegate::CloseConditionsView,
      public CustomSearchBarDelegate,
      public CustomSearchBarDelegate::StartShowWith,
      public CustomSearchBarDelegate::EndShowWith,
      public CustomSearchBarDelegate::ChangeWithString,
      public CustomEditBottomViewDelegate,
      public QZDataBaseDataManagerDelegate,
      public QZDataBaseDataManagerDelegate::LoadingSuccess,
      public QZSearchDataManagerDelegate,
      public ZUBRefreshTableHeaderDelegate,
      public ZUBRefreshTableHeaderDelegate::ZubRefreshTableHeaderDataSourceLastUpdated,
      public kit::TableViewDelegate,
      public kit::TableViewDelegate::DidSelectRowAtIndexPath,
      public kit::ScrollViewDelegate::ScrollViewDidScroll,
      public kit::ScrollViewDelegate::ScrollViewDidEndDragging {
public:
    // On the card store the provider gives; card pages come from the opener.
    static std::shared_ptr<QZDataBaseViewController> create(CardStoreProvider cards,
                                                            std::shared_ptr<ScreenOpener> opener);
    ~QZDataBaseViewController() override;

    std::shared_ptr<ConditionsView> chooseView_main;
    std::shared_ptr<kit::TableView> tablewview_main;
    std::shared_ptr<QZDataBaseDataManager> datamanager_basic;
    std::shared_ptr<QZSearchDataManager> datamanager_search;
    // The loader whose cards the table shows: the list or the search.
    std::shared_ptr<kit::TableViewDataSource> datamanager_main;
    std::shared_ptr<ZUBRefreshTableHeaderView> theRefreshFooterView;
    std::shared_ptr<CustomSearchBar> searchBar_main;
    std::shared_ptr<CustomEditBottomVIew> custombottom;
    std::shared_ptr<kit::View> view_bg;
    // A page asked for by the footer is loading.
    bool lock = false;

    void addTableView();
    void addTopView();
    void addChooseView();
    void addSearchBar();
    void addBottomView();
    [[nodiscard]] bool isSearching() const;

    // CustomTopViewDelegate::LeftTouchDown: back.
    void leftTouchDown(kit::Button& sender) override;
    // ConditionsViewDelegate::ChangeConditions:
    void changeConditions(const std::shared_ptr<chooseElement>& condition) override;
    // ConditionsViewDelegate::ShowConditionsViewWithHeight: the title bar's backdrop grows
    // under the list.
    void showConditionsViewWithHeight(double height, double lastHeight) override;
    // ConditionsViewDelegate::CloseConditionsView:
    void closeConditionsView() override;
    // CustomSearchBarDelegate::StartShowWith: the search's results take the list's place.
    void startShowWith(CustomSearchBar& bar) override;
    // CustomSearchBarDelegate::EndShowWith: back to the list.
    void endShowWith(CustomSearchBar& bar) override;
    // CustomSearchBarDelegate::ChangeWithString:
    void changeWithString(const std::string& text) override;
    // CustomEditBottomViewDelegate:
    void SwitchBarDidSelectedChange(CustomEditBottomVIew& bar) override;
    // QZDataBaseDataManagerDelegate::LoadingSuccess:
    void loadingSuccess(bool success,
                        bool result,
                        const std::optional<std::string>& error) override;
    // QZSearchDataManagerDelegate:
    void searchLoadingSuccess(bool success) override;
    // ZUBRefreshTableHeaderDelegate:
    void zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView& view) override;
    bool zubRefreshTableHeaderDataSourceIsLoading(ZUBRefreshTableHeaderView& view) override;
    // ZUBRefreshTableHeaderDelegate::ZubRefreshTableHeaderDataSourceLastUpdated:
    double zubRefreshTableHeaderDataSourceLastUpdated(ZUBRefreshTableHeaderView& view) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath: the card's page.
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // kit::ScrollViewDelegate::ScrollViewDidEndDragging:
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

protected:
    QZDataBaseViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void renderBackdrop();
    void placeFooter();
    // The title bar's backdrop height without a list: 90, 110 from system version 7 on.
    [[nodiscard]] double backdropBase() const;

    CardStoreProvider m_cards;
    std::shared_ptr<ScreenOpener> m_opener;
};
