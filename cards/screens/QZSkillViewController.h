#pragma once

#include "carddb/CardStoreProvider.h"
#include "kit/views/TableView.h"
#include "ui/QZBasicViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScreenOpener;

// The initiative-skill guide ("主动技能升级攻略"): the name of every initiative skill, in the
// lookup table's order; a tapped one opens its skill card list. No screen of the app opens it.
// Main thread only.
class QZSkillViewController : public QZBasicViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    static std::shared_ptr<QZSkillViewController> create(CardStoreProvider cards,
                                                         std::shared_ptr<ScreenOpener> opener);

    std::shared_ptr<kit::TableView> tablewview_main;

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZSkillViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    CardStoreProvider m_cards;
    std::shared_ptr<ScreenOpener> m_opener;
    // Skill id and name, read once so a row's name and the list it opens stay one skill.
    std::vector<std::pair<std::string, std::string>> m_skills;
};
