#pragma once

#include "cards/QZSetDataManager.h"
#include "cards/screens/CustomTopSwitchView.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZSetStageTableSource;

// The item-set drop query: the player picks an item set in the header's list and an item in
// its row of icons, and sees the dungeon stages that drop the item, grouped by dungeon area
// with the area's difficulty. Main thread.
class QZSetViewController : public QZBasicViewController,
                            public QZSetDataManagerDelegate,
                            public CustomTopSwitchViewDelegate,
                            public CustomTopSwitchViewDelegate::TouchTableViewWithIndex,
                            public CustomTopSwitchViewDelegate::TouchSwitchViewWithIndex,
                            public CustomTopSwitchViewDelegate::TouchLeftWithButton,
                            public kit::TableViewDelegate,
                            public kit::TableViewDelegate::HeightForRowAtIndexPath,
                            public kit::TableViewDelegate::HeightForHeaderInSection,
                            public kit::TableViewDelegate::ViewForHeaderInSection,
                            public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                            public kit::ScrollViewDelegate::ScrollViewDidScroll,
                            public kit::TableViewDataSource {
public:
    // On the item-set store, opening on the set of `setId` once it is loaded (the first set
    // without one, or when no set has that id).
    static std::shared_ptr<QZSetViewController> create(std::shared_ptr<QZSetDataManager> store,
                                                       std::optional<std::string> setId);
    ~QZSetViewController() override;

    std::shared_ptr<QZSetDataManager> dataManager_main;
    std::shared_ptr<CustomTopSwitchView> switchview_main;
    // The stage table, inside the background that the header's backdrop blurs.
    std::shared_ptr<kit::TableView> tableview_main;
    std::shared_ptr<kit::View> view_bg;

    void addTableView();
    void addSwitchView();
    void resetWithName(const std::string& name, const std::string& info);

    // QZSetDataManagerDelegate:
    void loadingSuccess(bool success, const std::optional<std::string>& error) override;
    void loadingDuplicateSuccess(bool success, const std::optional<std::string>& error) override;
    // CustomTopSwitchViewDelegate::TouchTableViewWithIndex: the player chose a set.
    void touchTableViewWithIndex(int index) override;
    // CustomTopSwitchViewDelegate::TouchSwitchViewWithIndex: the player chose an item.
    void touchSwitchViewWithIndex(int index) override;
    // CustomTopSwitchViewDelegate::TouchLeftWithButton: back.
    void touchLeftWithButton(kit::Button& sender) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath: the stage rows.
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForHeaderInSection: room for the header, then the areas.
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    // kit::TableViewDelegate::ViewForHeaderInSection: an area's name and difficulty.
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath: a stage row only closes the list.
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll: the stage table closes the list and
    // refreshes the backdrop.
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // kit::TableViewDataSource: the header's list of sets.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // The text of an area's header: its name, with the difficulty unless it has several.
    [[nodiscard]] static std::string areaTitle(const std::string& name, std::int64_t difficulty);

protected:
    QZSetViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    // Shows set `index` of the store: its name, its icons and the stages of its first item.
    void showSet(std::size_t index);
    // The set the screen opens on, in the store's current list.
    [[nodiscard]] std::size_t initialSet() const;

    std::shared_ptr<QZSetStageTableSource> m_stageSource;
    std::optional<std::string> m_initialSetId;
    // The id of the set shown, and whether the player chose it or one of its items: a set load
    // that ends later then keeps it.
    std::string m_shownSetId;
    bool m_playerChose = false;
};
