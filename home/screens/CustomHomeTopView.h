#pragma once

#include "home/screens/CustomTopBasicView.h"
#include "kit/views/TableView.h"

#include <memory>

// The home page's event panel: closed it shows the first rows above the feature tiles, open it
// reaches nearly to the bottom of the screen. It steers its swipe table's rows (heights, the
// empty header under the title bar, taps); the owner supplies them. Main thread only.
class CustomHomeTopView : public CustomTopBasicView,
                          public kit::TableViewDelegate,
                          public kit::TableViewDelegate::HeightForRowAtIndexPath,
                          public kit::TableViewDelegate::HeightForHeaderInSection,
                          public kit::TableViewDelegate::ViewForHeaderInSection,
                          public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                          public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    static constexpr double kRowHeight = 54;
    static constexpr double kLastRowHeight = 40;

    static std::shared_ptr<CustomHomeTopView> create(kit::Point origin);

    // kit::TableViewDelegate::HeightForRowAtIndexPath:
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForHeaderInSection:
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    // kit::TableViewDelegate::ViewForHeaderInSection:
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    CustomHomeTopView() = default;
    void initWithPoint(kit::Point origin);

    // CustomTopBasicView:
    void resetData() override;
    void addViews() override;
};
