/*
 * Declares a screen that stands between a filter panel, a card data source and a table, and is the
 * delegate of each. The three don't know this class, only the interfaces it implements, so their
 * calls meet here. create stores the collaborators first; the views follow when the screen's view
 * loads.
 */
#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/HomeDataSource.h"
#include "cards/screens/ChooseView.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <string>

class DermaUtil;
class ScreenOpener;
class professionalView;

namespace gallery {

// A page for the hero chooser panel, which no screen of the app opens: the panel over the
// cards its conditions find, with buttons for its sort list and its skin picker.
class GalleryChooserScreen : public QZBasicViewController,
                             public ChooseViewDelegate,
                             public HomeDataSourceDelegate,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    static std::shared_ptr<GalleryChooserScreen> create(CardStoreProvider cards,
                                                        std::shared_ptr<ScreenOpener> opener,
                                                        std::shared_ptr<DermaUtil> skins);

    // This and the next three are null until viewDidLoad has built them.
    std::shared_ptr<ChooseView> chooser;
    std::shared_ptr<HomeDataSource> cards;
    std::shared_ptr<kit::TableView> tableView;
    // Open while its frame has a height above 0.
    std::shared_ptr<professionalView> skinPicker;

    void sortTouchDown(kit::Button& sender);
    void skinTouchDown(kit::Button& sender);

    // ChooseViewDelegate:
    void changeConditionsWithArray(const HomeDataManager::Conditions& conditions) override;
    void touchLeftWithButton(kit::Button& sender) override;
    void touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>& card) override;
    // HomeDataSourceDelegate:
    bool isCurConditions(const HomeDataManager::Conditions& conditions) override;
    // Answers false for every keyword.
    bool isCurConditions(const std::string& keyword) override;
    void updateTableView() override;
    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

protected:
    // Not public, so that instances come from create, which puts them under the shared ownership
    // that the weak delegates and targets rely on.
    GalleryChooserScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void open(const std::shared_ptr<QZHeroAppElement>& card);

    // Called to obtain the store, and also handed on to the data source and the chooser.
    CardStoreProvider m_cards;
    // May be null; cards then open no page.
    std::shared_ptr<ScreenOpener> m_opener;
    // Must not be null: viewDidLoad uses it unchecked.
    std::shared_ptr<DermaUtil> m_skins;
};

}  // namespace gallery
