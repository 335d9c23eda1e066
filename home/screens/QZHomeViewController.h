#pragma once

#include "home/QZHomeDataManager.h"
#include "home/screens/CustomHomeEditView.h"
#include "home/screens/CustomHomeShowView.h"
#include "home/screens/CustomTopBasicView.h"
#include "kit/graphics/Color.h"
#include "kit/views/TableView.h"
#include "ui/CustomTopView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ScrollView;
}  // namespace kit
class CustomHomeTopView;
class QZHomeEventAppElement;
class QZPersonalHerosDataManager;
class ScreenOpener;

// The root screen: the pull-down event panel with the card-exchange recommendations and the
// unfinished official events and notes, four feature tiles under it, and a title bar. A tap on
// an event shows it in a pop-up; swiping it and tapping "完成" finishes it. Loading the view
// starts the my-cards store and the event store. Main thread only.
class QZHomeViewController : public QZBasicViewController,
                             public CustomTopViewDelegate::RightTouchDown,
                             public QZHomeDataManagerDelegate,
                             public QZHomeDataManagerDelegate::LoadSuccess,
                             public CustomTopBasicViewDelegate,
                             public CustomTopBasicViewDelegate::TouchTableViewWithIndex,
                             public CustomTopBasicViewDelegate::WillScrollWithTableWith,
                             public CustomTopBasicViewDelegate::ScrollWithTableWith,
                             public kit::TableViewDataSource,
                             public kit::TableViewDataSource::CanEditRowAtIndexPath,
                             public kit::TableViewDataSource::CommitEditingStyle,
                             public CustomHomeShowViewDelegate,
                             public CustomHomeShowViewDelegate::CustomHomeTouchEditButtonWithView,
                             public CustomHomeShowViewDelegate::CustomHomeTouchRemoveButtonWithView,
                             public CustomHomeEditViewDelegate,
                             public CustomHomeEditViewDelegate::AddNewWithName,
                             public CustomHomeEditViewDelegate::ResetWithElement {
public:
    // A feature tile: its title, its icon in "images/home/" and its title's colour.
    struct Tile {
        std::string name;
        std::string icon;
        kit::Color color;
    };

    // On the given stores; what it opens comes from the opener.
    static std::shared_ptr<QZHomeViewController> create(
        std::shared_ptr<QZPersonalHerosDataManager> personal,
        std::shared_ptr<QZHomeDataManager> home,
        std::shared_ptr<ScreenOpener> opener);
    ~QZHomeViewController() override;

    void addViews();
    void addScrollViews();
    [[nodiscard]] static std::vector<Tile> addScrollArray();
    void addTopView();

    // The my-cards page.
    void jumpSelectView();
    // A feature tile, by its tag.
    void jumpWebView(kit::Button& sender);

    // CustomTopViewDelegate::LeftTouchDown: the More page.
    void leftTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::RightTouchDown: the my-cards page.
    void rightTouchDown(kit::Button& sender) override;
    // QZHomeDataManagerDelegate::LoadSuccess:
    void loadSuccess() override;
    // CustomTopBasicViewDelegate::TouchTableViewWithIndex:
    void touchTableViewWithIndex(int index) override;
    // CustomTopBasicViewDelegate::WillScrollWithTableWith:
    void willScrollWithTableWith(dvkLeftDeleteTableView& tableView) override;
    // CustomTopBasicViewDelegate::ScrollWithTableWith:
    void scrollWithTableWith(dvkLeftDeleteTableView& tableView) override;
    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDataSource::CanEditRowAtIndexPath: the table's own editing stays off.
    bool canEditRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDataSource::CommitEditingStyle: a row's "完成", whatever the style.
    void commitEditingStyle(kit::TableView& tableView,
                            kit::TableViewCellEditingStyle editingStyle,
                            const kit::IndexPath& indexPath) override;
    // CustomHomeShowViewDelegate::CustomHomeTouchEditButtonWithView:
    void customHomeTouchEditButtonWithView(CustomHomeShowView& view) override;
    // CustomHomeShowViewDelegate::CustomHomeTouchRemoveButtonWithView:
    void customHomeTouchRemoveButtonWithView(CustomHomeShowView& view) override;
    // CustomHomeEditViewDelegate::AddNewWithName:
    void addNewWithName(const std::string& name, const std::string& context) override;
    // CustomHomeEditViewDelegate::ResetWithElement:
    void resetWithElement(const std::shared_ptr<QZHomePerosnalEventAppElement>& element) override;

    std::shared_ptr<CustomHomeTopView> homeTopView_main;
    // While true the title bar's backdrop is not re-rendered: from a tile tap until the screen
    // is about to appear again.
    bool lock_fuzzy = false;
    // Made on first use.
    std::shared_ptr<CustomHomeShowView> customHomeShowView_main;
    std::shared_ptr<CustomHomeEditView> customHomeEditView_main;
    std::shared_ptr<kit::ScrollView> scrollview_main;

protected:
    QZHomeViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // The tile area's frame in the content view: its top meets the closed panel's bottom edge,
    // and while the panel is open it lies wholly under it.
    [[nodiscard]] static kit::Rect tileAreaFrame(bool panelOpen);
    // R recommendations, then U unfinished official items, then the blank row.
    [[nodiscard]] int recommendCount() const;
    [[nodiscard]] int unfinishedCount() const;
    // The item a row shows; none for the blank row.
    [[nodiscard]] std::shared_ptr<QZHomeEventAppElement> itemAtRow(int row) const;
    void reloadRows();
    // Removes a finished item's row, or reloads when the lists did not shrink by one.
    void removeRowAfterFinish(int row, int rowsBefore);
    // Pushes a screen the opener made, animated; nothing when it made none.
    bool push(std::shared_ptr<kit::ViewController> screen);

    std::shared_ptr<QZPersonalHerosDataManager> m_personalStore;
    std::shared_ptr<QZHomeDataManager> m_homeStore;
    std::shared_ptr<ScreenOpener> m_opener;
};
