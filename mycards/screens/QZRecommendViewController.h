#pragma once

#include "common/QZBasicDataManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class ScrollView;
class View;
}  // namespace kit
class QZPersonalHerosDataManager;
class QZRecommendDataManager;
class ScreenOpener;

// The recommended line-ups: the content server's line-ups for the player's cards, one row each
// with the player's own card in each slot the player can fill. A slot with a card opens the
// card's page; "编辑" opens the my-cards page. Loads every time it is about to appear. Main
// thread only.
class QZRecommendViewController : public QZBasicViewController,
                                  public CustomTopViewDelegate::RightTouchDown,
                                  public QZBasicDataManagerDelegate,
                                  public QZBasicDataManagerDelegate::LoadingSuccess,
                                  public kit::TableViewDelegate,
                                  public kit::TableViewDelegate::HeightForRowAtIndexPath,
                                  public kit::TableViewDelegate::HeightForHeaderInSection,
                                  public kit::TableViewDelegate::ViewForHeaderInSection,
                                  public kit::ScrollViewDelegate::ScrollViewDidScroll {
public:
    // On the player's cards; the card and my-cards pages come from the opener.
    static std::shared_ptr<QZRecommendViewController> create(
        std::shared_ptr<QZPersonalHerosDataManager> personal, std::shared_ptr<ScreenOpener> opener);
    ~QZRecommendViewController() override;

    std::shared_ptr<kit::TableView> tablewview_main;
    std::shared_ptr<QZRecommendDataManager> datamanager_main;
    // Under the table; the title bar's backdrop blurs it.
    std::shared_ptr<kit::View> view_bg;

    void addTopView();
    void addTableView();
    // "QZCellJumpNotice": the card's page, for a notice whose object is a card.
    void jumpView(const kit::Notification& notification);

    // CustomTopViewDelegate::LeftTouchDown: back.
    void leftTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::RightTouchDown: "编辑", the my-cards page.
    void rightTouchDown(kit::Button& sender) override;
    // QZBasicDataManagerDelegate::LoadingSuccess: a failure shows nothing.
    void loadingSuccess(bool success,
                        const QZLoadResult& result,
                        const std::optional<std::string>& error) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath:
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForHeaderInSection: room for the title bar.
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    // kit::TableViewDelegate::ViewForHeaderInSection: an empty view.
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::ScrollViewDelegate::ScrollViewDidScroll: the title bar's backdrop follows.
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    QZRecommendViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Pushes a screen the opener made, animated; nothing when it made none.
    void push(std::shared_ptr<kit::ViewController> screen);

    std::shared_ptr<QZPersonalHerosDataManager> m_personal;
    std::shared_ptr<ScreenOpener> m_opener;
    kit::Observation m_jumpObservation;
};
