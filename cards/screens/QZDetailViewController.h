#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/CustomQZChooseButton.h"
#include "cards/screens/QZDetailDataManager.h"
#include "cards/screens/QZDetailScrollView.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit {
class View;
}
class QZHeroAppElement;
class QZSetDataManager;
class ScreenOpener;

// The card detail page: one card with its family's stages, level figures, skills, evolution
// needs, purple-upgrade materials and combinations. Its one load reads the family and the
// combinations on a thread; stage switches and level steps work on what it loaded. It opens the
// skill card list itself, and cards, item sets and web pages through its opener. Main thread.
class QZDetailViewController : public QZBasicViewController,
                               public QZDetailDataManagerDelegate,
                               public QZDetailDataManagerDelegate::LoadingSuccess,
                               public CustomQZChooseButtonDelegate,
                               public CustomQZChooseButtonDelegate::SwitchTableViewWithIndex,
                               public QZDetailScrollViewDelegate,
                               public QZDetailScrollViewDelegate::JumpSkill,
                               public QZDetailScrollViewDelegate::JumpComeFrome,
                               public QZDetailScrollViewDelegate::JumpToAppelementWithHeroId,
                               public QZDetailScrollViewDelegate::JumpAtMaterialWithButton,
                               public QZDetailScrollViewDelegate::ShowWithMessage,
                               public kit::TableViewDelegate,
                               public kit::TableViewDelegate::HeightForRowAtIndexPath,
                               public kit::TableViewDelegate::HeightForHeaderInSection,
                               public kit::TableViewDelegate::ViewForHeaderInSection,
                               public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    using SetStoreProvider = std::function<QZSetDataManager&()>;

    // A page for the card.
    static std::shared_ptr<QZDetailViewController> create(CardStoreProvider cards,
                                                          SetStoreProvider sets,
                                                          std::shared_ptr<ScreenOpener> opener,
                                                          std::shared_ptr<QZHeroAppElement> card);
    // Looks the card up at once, on this thread; an id that matches no card (a stale link)
    // gives a page with an empty card that runs no load.
    static std::shared_ptr<QZDetailViewController> createWithHeroId(
        CardStoreProvider cards,
        SetStoreProvider sets,
        std::shared_ptr<ScreenOpener> opener,
        const std::string& heroId);
    ~QZDetailViewController() override;

    // None when the id matched no card.
    std::shared_ptr<QZHeroAppElement> hearAppElement_main;
    std::shared_ptr<QZDetailDataManager> datamanager_main;
    std::weak_ptr<QZDetailScrollView> detailScrollView_main;
    std::shared_ptr<kit::View> view_bg;

    void addTopView();
    void addScrollView();
    void resetScrollView();
    [[nodiscard]] std::int64_t findLeastNumber() const;

    // QZDetailDataManagerDelegate::LoadingSuccess:
    void loadingSuccess(bool success, const std::optional<std::string>& error) override;
    // CustomQZChooseButtonDelegate::SwitchTableViewWithIndex:
    void switchTableViewWithIndex(int index) override;
    // QZDetailScrollViewDelegate::JumpSkill: the cards sharing the shown card's skill.
    void jumpSkill(kit::Button& sender) override;
    // QZDetailScrollViewDelegate::JumpComeFrome: the origin's web page.
    void jumpComeFrome(kit::Button& sender) override;
    // QZDetailScrollViewDelegate::JumpToAppelementWithHeroId:
    void jumpToAppelementWithHeroId(const std::string& heroId) override;
    // QZDetailScrollViewDelegate::JumpAtMaterialWithButton: the item-set query, while the box
    // shows a set.
    void jumpAtMaterialWithButton(CustomDetailMaterial& button) override;
    // QZDetailScrollViewDelegate::ShowWithMessage:
    void showWithMessage(const std::string& text) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath: 0 for a combination without bonuses at
    // the shown star.
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForHeaderInSection:
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    // kit::TableViewDelegate::ViewForHeaderInSection:
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll: the title bar's backdrop follows the body.
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZDetailViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    bool push(std::shared_ptr<kit::ViewController> screen);
    // The card the body shows: the loader's current stage, or the opened card.
    [[nodiscard]] std::shared_ptr<QZHeroAppElement> shownCard() const;

    CardStoreProvider m_cards;
    SetStoreProvider m_sets;
    std::shared_ptr<ScreenOpener> m_opener;
};
