/*
 * Shows a list of skill names and opens a card list for the one tapped. viewDidLoad() copies ids
 * and names from the store into m_skills, then builds the title bar and the table; the row
 * callbacks read that copy and not the store. A tap pushes a new screen that is given the same
 * store provider and opener, and the back button pops this one.
 */
#include "cards/screens/QZSkillViewController.h"

#include "carddb/HomeDataManager.h"
#include "cards/screens/QZCommonSkillViewController.h"
#include "cards/screens/QZSkillTableViewCell.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/CustomTopView.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

// Used both to ask the table for a spare cell and to create one; the two must match for cells to
// be reused.
constexpr const char* kRowIdentifier = "SettingTableViewCell";

}  // namespace

std::shared_ptr<QZSkillViewController> QZSkillViewController::create(
    CardStoreProvider cards, std::shared_ptr<ScreenOpener> opener) {
    std::shared_ptr<QZSkillViewController> self(new QZSkillViewController);
    self->m_cards = std::move(cards);
    self->m_opener = std::move(opener);
    return self;
}

void QZSkillViewController::viewDidLoad() {
    addDetailBG();
    // Filled before the table gets its data source, so the first row count already covers the
    // whole list. A name that does not read as text becomes an empty string and keeps its row.
    for (const auto& [id, name] : m_cards().mutDict_iniSkill().items()) {
        m_skills.emplace_back(id, kit::json::text(name).value_or(""));
    }
    auto bar = CustomTopView::create("主动技能升级攻略");
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    view()->addSubview(std::move(bar));

    const kit::Rect app = kit::Screen::main().applicationFrame();
    // The 45 at the top is also taken off the height: in a 480-high frame the table is 435 high
    // and runs from 45 to 480.
    tablewview_main = kit::TableView::create({0, 45, app.width(), app.height() - 45});
    tablewview_main->setBackgroundColor(kit::Color::clear());
    tablewview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tablewview_main->setRowHeight(74);
    tablewview_main->setDataSource(kit::weak(this));
    tablewview_main->setDelegate(kit::weak(this));
    view_basic->addSubview(tablewview_main);
    addPan();
    QZBasicViewController::viewDidLoad();
}

int QZSkillViewController::numberOfRowsInSection(kit::TableView&, int) {
    return int(m_skills.size());
}

std::shared_ptr<kit::TableViewCell> QZSkillViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(m_skills.size())) {
        return nullptr;
    }
    // No spare cell and a spare cell of another type both give null here, and a new cell is made
    // for either.
    auto cell = std::dynamic_pointer_cast<QZSkillTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = QZSkillTableViewCell::create(kRowIdentifier);
    }
    cell->resetWithString(m_skills[std::size_t(indexPath.row)].second);
    return cell;
}

void QZSkillViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                    const kit::IndexPath& indexPath) {
    // Done before the range check, so the highlight is cleared even when the row opens nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(m_skills.size())) {
        return;
    }
    const auto& [id, name] = m_skills[std::size_t(indexPath.row)];
    if (auto navigation = navigationController()) {
        navigation->pushViewController(
            QZCommonSkillViewController::create(m_cards, m_opener, id, name), true);
    }
}

void QZSkillViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
