#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/CustomDuplicateButton.h"
#include "cards/screens/QZDoubleDataManager.h"
#include "cards/screens/QZDuplicateRightViewController.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <optional>
#include <string>

class ScreenOpener;

// The dungeon guides: in card-farming mode ("自杀刷卡") the farming entries grouped by stage;
// otherwise ("难点boss攻略") the stages of one difficulty that have a guide page, grouped by
// area, with a selector for the difficulty. A chosen group's entries slide in on a side panel,
// and an entry opens its guide page. No screen of the app opens it. Main thread only.
class QZDuplicateViewController : public QZBasicViewController,
                                  public QZDuplicateDataManagaerDelegate,
                                  public QZDuplicateRightViewControllerDelegate,
                                  public QZDuplicateRightViewControllerDelegate::TouchWithString,
                                  public CustomDuplicateButtonDelegate,
                                  public CustomDuplicateButtonDelegate::SwitchTableViewWithIndex,
                                  public kit::TableViewDelegate,
                                  public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                                  public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    static constexpr int kSuicide = 1;
    static constexpr int kBoss = 0;
    // The loader's `type` for the selector's first option; the others follow it.
    static constexpr int kFirstDifficulty = 2;

    // `type_double`: kSuicide for card farming, anything else for the boss guides.
    static std::shared_ptr<QZDuplicateViewController> create(CardStoreProvider cards,
                                                             std::shared_ptr<ScreenOpener> opener,
                                                             int type_double);

    int type_double = kBoss;
    std::shared_ptr<QZDoubleDataManager> datamanager_main;
    std::shared_ptr<QZDuplicateRightViewController> rightVC_main;
    std::shared_ptr<kit::TableView> tableView_main;
    // Boss guides only.
    std::shared_ptr<CustomDuplicateButton> duplicateButton_main;
    int lastTouch = -1;

    ~QZDuplicateViewController() override;

    // QZDuplicateDataManagaerDelegate:
    void loadingSuccess(bool success, const std::optional<std::string>& error) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // CustomDuplicateButtonDelegate::SwitchTableViewWithIndex: 0 elite, 1 hero.
    void switchTableViewWithIndex(int index) override;
    // QZDuplicateRightViewControllerDelegate::TouchWithString: the opener's web page, for http
    // and https addresses only.
    void touchWithString(const std::string& url) override;
    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZDuplicateViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void addTopView();
    void addRightView();
    void addTableView();

    CardStoreProvider m_cards;
    std::shared_ptr<ScreenOpener> m_opener;
};
