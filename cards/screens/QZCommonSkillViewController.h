/*
 * Ties one skill's loader to a table: the page is the loader's delegate and the table's data
 * source and delegate, and it refers to the opener for the page behind a tapped row.
 */
#pragma once

#include "carddb/CardStoreProvider.h"
#include "common/QZBasicDataManager.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <string>

class QZCommonSkillDataManager;
class ScreenOpener;

// The skill card list: every card that carries one initiative skill, a 72-point row each; a
// tapped row opens that card's page through the opener. Main thread only.
class QZCommonSkillViewController : public QZBasicViewController,
                                    public QZBasicDataManagerDelegate,
                                    public QZBasicDataManagerDelegate::LoadingSuccess,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate,
                                    public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    // The cards of skill `key`, titled `title`.
    static std::shared_ptr<QZCommonSkillViewController> create(CardStoreProvider cards,
                                                               std::shared_ptr<ScreenOpener> opener,
                                                               std::string key,
                                                               std::string title);
    // Takes the page off the loader, which a running load can keep alive longer than the page.
    ~QZCommonSkillViewController() override;

    // Made in create(), before the view loads. Its array_main is the list that row counts, cells
    // and taps all index.
    std::shared_ptr<QZCommonSkillDataManager> datamanager_main;
    // Null until viewDidLoad; loadingSuccess checks for that.
    std::shared_ptr<kit::TableView> tableview_main;
    // Read when viewDidLoad builds the title bar, so it has to be set before then.
    std::string string_name;

    // QZBasicDataManagerDelegate::LoadingSuccess:
    void loadingSuccess(bool success,
                        const QZLoadResult& result,
                        const std::optional<std::string>& error) override;
    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    // Null for a row outside the loaded list.
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZCommonSkillViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    // May be null: a tap then clears the row's selection and opens nothing.
    std::shared_ptr<ScreenOpener> m_opener;
};
