#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/SearchDataSource.h"
#include "kit/views/TableView.h"
#include "kit/views/TextField.h"
#include "kit/views/View.h"
#include "ui/ZUBRefreshTableHeaderView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit
class QZHeroAppElement;

class SearchViewDelegate {
public:
    virtual ~SearchViewDelegate() = default;
    // A found card was tapped.
    virtual void touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>&) {}
};

// The chooser's full-screen keyword search: a black strip with the search field and its cancel
// button, and the cards found below, a page more as the list is pulled up. A page is taken only
// while its keyword is still the field's text. Main thread only.
class SearchView : public kit::View,
                   public SearchDataSourceDelegate,
                   public kit::TextFieldDelegate,
                   public kit::TextFieldDelegate::TextFieldDidBeginEditing,
                   public kit::TextFieldDelegate::ShouldChangeCharactersInRange,
                   public kit::TextFieldDelegate::TextFieldShouldReturn,
                   public kit::TableViewDelegate,
                   public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                   public kit::ScrollViewDelegate::ScrollViewDidScroll,
                   public kit::ScrollViewDelegate::ScrollViewDidEndDragging,
                   public ZUBRefreshTableHeaderDelegate {
public:
    static constexpr int kFooterTag = -1001;

    // The panel goes on `displayView` when opened.
    static std::shared_ptr<SearchView> create(const kit::Rect& frame,
                                              CardStoreProvider cards,
                                              const std::shared_ptr<kit::View>& displayView);

    std::shared_ptr<kit::TextField> searchBar;
    std::shared_ptr<kit::Button> button_cancel;
    std::shared_ptr<kit::TableView> theTableView;
    std::shared_ptr<SearchDataSource> dataSource;
    std::shared_ptr<ZUBRefreshTableHeaderView> footerView;
    // The "无查询结果" notice; none until a search key finds nothing.
    std::shared_ptr<kit::Label> messageView;
    std::weak_ptr<SearchViewDelegate> delegate;

    void setSearch();
    void openView();
    void closeView();
    void cancelTouchDown(kit::Button& sender);
    void updateTableView();

    // SearchDataSourceDelegate:
    void endloadData(HomeDataManager::CardList data,
                     const std::string& key,
                     std::int64_t total) override;
    void endloadMoreData(HomeDataManager::CardList data,
                         const std::string& key,
                         std::int64_t total) override;
    // kit::TextFieldDelegate::TextFieldDidBeginEditing:
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    // kit::TextFieldDelegate::ShouldChangeCharactersInRange: every edit searches its new text.
    bool shouldChangeCharactersInRange(kit::TextField& textField,
                                       kit::Range range,
                                       const std::string& replacementString) override;
    // kit::TextFieldDelegate::TextFieldShouldReturn: the search key.
    bool textFieldShouldReturn(kit::TextField& textField) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // kit::ScrollViewDelegate::ScrollViewDidEndDragging:
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    // ZUBRefreshTableHeaderDelegate:
    void zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView& view) override;
    bool zubRefreshTableHeaderDataSourceIsLoading(ZUBRefreshTableHeaderView& view) override;

protected:
    SearchView() = default;
    void initWithFrame(const kit::Rect& frame,
                       CardStoreProvider cards,
                       const std::shared_ptr<kit::View>& displayView);

private:
    void showCancel(bool shown);
    [[nodiscard]] bool isCurrent(const std::string& key) const;

    std::weak_ptr<kit::View> m_displayView;
    // The field's text after the last edit, which the field shows only once the edit returns.
    std::string m_text;
};
