#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/ConditionsView.h"
#include "cards/screens/CustomEditBottomVIew.h"
#include "cards/screens/CustomSearchBar.h"
#include "cards/screens/QZDataBaseDataManager.h"
#include "cards/screens/QZSearchDataManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"
#include "ui/ZUBRefreshTableHeaderView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class ScrollView;
class View;
}  // namespace kit
class QZPersonalHerosDataManager;
class QZSelectingViewController;

// What the card picker tells its opener; each phase is optional.
class QZSelectingViewControllerDelegate {
public:
    virtual ~QZSelectingViewControllerDelegate() = default;

    struct WillShowView {
        virtual ~WillShowView() = default;
        // The opening starts.
        virtual void willShowView(QZSelectingViewController& picker) = 0;
    };
    struct DidShowView {
        virtual ~DidShowView() = default;
        // The opening has ended: the scratch list is the opener's to fill.
        virtual void didShowView(QZSelectingViewController& picker) = 0;
    };
    struct WillCloseView {
        virtual ~WillCloseView() = default;
        virtual void willCloseView(QZSelectingViewController& picker) = 0;
    };
    struct DidCloseView {
        virtual ~DidCloseView() = default;
        // The overlay is gone.
        virtual void didCloseView(QZSelectingViewController& picker) = 0;
    };
};

// The card picker: an overlay an opener lays over itself, showing the card library as a grid
// of picker tiles that edit the personal store's scratch list (capped by the store's
// integer_number), with the library's filter bar, keyword search, kind switch and paging. It
// closes keeping or discarding and never writes the card list or the teams itself: the opener
// takes the scratch list over when the store's bool_edit says so. The overlay takes touches
// only while fully open. Main thread only.
class QZSelectingViewController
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
      public kit::TableViewDataSource,
      public kit::TableViewDelegate,
      public kit::ScrollViewDelegate::ScrollViewDidScroll,
      public kit::ScrollViewDelegate::ScrollViewDidEndDragging {
public:
    static constexpr const char* kLimitNumberNotice = "QZSelectingLimitNumberNotice";
    // Where the overlay grows from when the opener names no control.
    static constexpr kit::Point kDefaultOpeningPoint{53, 131};

    static std::shared_ptr<QZSelectingViewController> create(
        CardStoreProvider cards, std::shared_ptr<QZPersonalHerosDataManager> store);
    ~QZSelectingViewController() override;

    std::weak_ptr<QZSelectingViewControllerDelegate> delegate;
    std::shared_ptr<QZDataBaseDataManager> datamanager_basic;
    std::shared_ptr<QZSearchDataManager> datamanager_search;
    std::shared_ptr<kit::View> view_blackBG;
    std::shared_ptr<kit::TableView> tableView_main;
    std::shared_ptr<ConditionsView> chooseView_main;
    std::shared_ptr<CustomSearchBar> searchBar_main;
    std::shared_ptr<CustomEditBottomVIew> custombottom;
    std::shared_ptr<ZUBRefreshTableHeaderView> theRefreshFooterView;
    std::shared_ptr<kit::View> view_scrollShadow;
    // Tag 0 closes discarding, tag 1 keeping.
    std::shared_ptr<kit::Button> button_close;
    std::shared_ptr<kit::Button> button_save;

    // From the start of the opening until the closing starts.
    [[nodiscard]] bool isShown() const { return m_shown; }
    // A next page is loading.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isSearching() const;
    // The cards the grid shows: the list's, or the search's while searching.
    [[nodiscard]] const HomeDataManager::CardList& shownCards() const;

    // A blurred picture of `view` (in the opener's coordinates) behind the overlay's content.
    void setBGImageWith(kit::View& view);
    // Opens from the point (the opener's view coordinates); nothing while shown.
    void showAnimationWithPoint(kit::Point point);
    // Closes, keeping the scratch list's edits for a button of tag 1; nothing while closed.
    void showCloseAnimation(kit::Button& sender);
    // The limit message with the store's cap.
    void showLimitNumber();

    // ConditionsViewDelegate::ChangeConditions:
    void changeConditions(const std::shared_ptr<chooseElement>& condition) override;
    // ConditionsViewDelegate::ShowConditionsViewWithHeight:
    void showConditionsViewWithHeight(double height, double lastHeight) override;
    // ConditionsViewDelegate::CloseConditionsView:
    void closeConditionsView() override;
    // CustomSearchBarDelegate::StartShowWith:
    void startShowWith(CustomSearchBar& bar) override;
    // CustomSearchBarDelegate::EndShowWith:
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
    // kit::TableViewDataSource: three cards a row.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // kit::ScrollViewDelegate::ScrollViewDidEndDragging:
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

protected:
    QZSelectingViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void addTableView();
    void addChooseView();
    void addSearch();
    void addBottom();
    void addButtons();
    void placeFooter();
    void didOpen(std::uint64_t opening);
    void didClose(std::uint64_t opening);
    [[nodiscard]] double gridHeight() const;

    CardStoreProvider m_cards;
    std::shared_ptr<QZPersonalHerosDataManager> m_store;
    kit::Observation m_limitObservation;
    kit::Point m_point = kDefaultOpeningPoint;
    kit::Point m_center;
    bool m_shown = false;
    bool m_loading = false;
    bool m_searching = false;
    // Counts openings and closings: an animation's end or a blur for an earlier one is dropped.
    std::uint64_t m_opening = 0;
    std::uint64_t m_blur = 0;
    // A closing whose end has not come yet; a new opening finishes it first.
    bool m_closing = false;
};
