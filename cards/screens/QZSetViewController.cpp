/*
 * Shows the item sets in a drop-down header and, below it, the stages found for the chosen item.
 * When the store has its sets, loadingSuccess picks one; showSet puts it in the header and sends
 * the drop query for its first item, and loadingDuplicateSuccess redraws the stage table when the
 * answer is there. The player's choices come back through the two touch callbacks. Two tables are
 * involved: the stage table gets its rows from m_stageSource and its heights and section headers
 * from this object, while the header's list gets its rows from this object.
 */
#include "cards/screens/QZSetViewController.h"

#include "cards/QZDetailSetElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/QZSetElement.h"
#include "cards/screens/QZSetStageTableSource.h"
#include "cards/screens/QZSetTopTableViewCell.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kListCellIdentifier = "RJMyordersCell";
constexpr double kStageRowHeight = 46;
constexpr double kRoomHeight = 110;
constexpr double kAreaHeaderHeight = 34;

// Shared by the background, the stage table and the room above the first area, which have to shift
// by the same amount.
[[nodiscard]] double statusBarOffset() {
    return kit::Screen::main().extendsUnderStatusBar() ? 20 : 0;
}

}  // namespace

std::shared_ptr<QZSetViewController> QZSetViewController::create(
    std::shared_ptr<QZSetDataManager> store, std::optional<std::string> setId) {
    std::shared_ptr<QZSetViewController> self(new QZSetViewController);
    self->dataManager_main = std::move(store);
    self->m_initialSetId = std::move(setId);
    return self;
}

QZSetViewController::~QZSetViewController() {
    // The table is missing if the screen is destroyed before viewDidLoad has run.
    if (tableview_main) {
        tableview_main->setDelegate({});
    }
    // Our own registration has expired by now; a newer screen's must stay.
    if (dataManager_main && dataManager_main->delegate.expired()) {
        dataManager_main->delegate.reset();
    }
}

// Both views come before the data: loadingSuccess uses the header and the stage table, and
// addTableView registers this object with the store, so a load started earlier could end without
// reaching it.
void QZSetViewController::viewDidLoad() {
    addTableView();
    addSwitchView();
    // A store that is already filled is shown at once by calling its callback directly. A null
    // store takes the same branch, and loadingSuccess returns without doing anything.
    if (dataManager_main && dataManager_main->mutArray_main.empty()) {
        dataManager_main->startLoadWithDictionary();
    } else {
        loadingSuccess(true, std::nullopt);
    }
    QZBasicViewController::viewDidLoad();
}

void QZSetViewController::addTableView() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double c = statusBarOffset();
    // Begins c points higher and is c points taller, so the lower edge stays put: with an offset
    // of 20 and a frame height of 460 it runs from -20 to 460.
    view_bg = kit::View::create({0, -c, app.width(), app.height() + c});
    view_bg->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    tableview_main = kit::TableView::create({0, 0, app.width(), app.height() + c});
    tableview_main->setBackgroundColor(kit::Color::clear());
    tableview_main->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    tableview_main->setBackgroundView(nullptr);
    tableview_main->setRowHeight(kStageRowHeight);
    m_stageSource = QZSetStageTableSource::create(dataManager_main);
    tableview_main->setDataSource(m_stageSource);
    tableview_main->setDelegate(kit::weak(this));
    view_bg->addSubview(tableview_main);

    if (dataManager_main) {
        // The store has a single delegate, so the screen loaded last receives the answers. The
        // reference is weak because the store is shared and may outlive this screen.
        dataManager_main->delegate = kit::weak(this);
    }
}

void QZSetViewController::addSwitchView() {
    switchview_main = CustomTopSwitchView::create({0, 46});
    switchview_main->tableView_main->setDataSource(kit::weak(this));
    // Before the button: it is wired to the delegate it finds when added.
    switchview_main->delegate = kit::weak(this);
    switchview_main->addleftBackButton();
    view()->addSubview(switchview_main);
}

void QZSetViewController::resetWithName(const std::string& name, const std::string& info) {
    switchview_main->resetWithName(name, info);
}

// Finds the set requested at creation, and falls back to 0 when none was requested or the list
// does not hold it. The store must not be null here, and 0 is returned for an empty list too,
// which loadingSuccess rules out beforehand.
std::size_t QZSetViewController::initialSet() const {
    const auto& sets = dataManager_main->mutArray_main;
    if (m_initialSetId) {
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (sets[i] && sets[i]->string_id == *m_initialSetId) {
                return i;
            }
        }
    }
    return 0;
}

// Callers make sure the store exists. An index past the end or a null entry leaves the screen as
// it was.
void QZSetViewController::showSet(std::size_t index) {
    const auto& sets = dataManager_main->mutArray_main;
    if (index >= sets.size() || !sets[index]) {
        return;
    }
    const QZSetElement& set = *sets[index];
    // The id is kept rather than the index, so that loadingSuccess can find the set again when a
    // new list has it at another place.
    m_shownSetId = set.string_id;
    // The two indexes are read as a pair by touchSwitchViewWithIndex. If the item index were left
    // at 4 from a set of five items, it would point past the end of a set of three.
    switchview_main->index_all = int(index);
    switchview_main->index_item = 0;
    resetWithName(set.string_name, set.string_info);

    const auto& items = set.mutArray_detailSetElements;
    if (!items.empty() && items.front()) {
        // The query takes the string_setId of an item, not the id of the set itself. The first
        // item is used to agree with index_item, just set to 0.
        dataManager_main->startWithDuplicateWithSetId(items.front()->string_setId);
    } else {
        // Nothing to ask; the stages of the set before, or a query still running for it,
        // would be shown under this one's name.
        dataManager_main->clearDropQuery();
        // No query was started, so there is no answer to wait for and the table is redrawn here
        // instead of in loadingDuplicateSuccess.
        tableview_main->reloadData();
    }

    std::vector<std::string> images;
    for (const auto& item : items) {
        // A null item adds an empty address instead of being skipped, so each picture keeps the
        // position of its item in the set.
        images.push_back(item ? item->string_imageUrl : std::string());
    }
    switchview_main->switchView_main->setArray_normalImages(std::move(images));
    switchview_main->switchView_main->customTabBar();
}

void QZSetViewController::touchLeftWithButton(kit::Button&) {
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}

// QZSetDataManagerDelegate:

void QZSetViewController::loadingSuccess(bool success, const std::optional<std::string>&) {
    // A failed load changes nothing on screen.
    if (!success || !dataManager_main) {
        return;
    }
    // Reloaded ahead of the returns below, so the list matches the store even when it is empty or
    // the player's choice is kept.
    switchview_main->tableView_main->reloadData();
    const auto& sets = dataManager_main->mutArray_main;
    if (sets.empty()) {
        return;
    }
    if (m_playerChose) {
        // A load that ends after the player's choice keeps it, wherever the set now stands.
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (sets[i] && sets[i]->string_id == m_shownSetId) {
                // Only the index is corrected; the header's texts, the chosen item and the stages
                // stay, and no new query is sent. If two sets were added in front of a chosen set
                // at 2, its index becomes 4.
                switchview_main->index_all = int(i);
                return;
            }
        }
        // The chosen set is no longer in the list, so the screen starts over with the initial one.
        m_playerChose = false;
    }
    showSet(initialSet());
}

void QZSetViewController::loadingDuplicateSuccess(bool success, const std::optional<std::string>&) {
    if (success) {
        tableview_main->reloadData();
    }
}

// CustomTopSwitchViewDelegate:

void QZSetViewController::touchTableViewWithIndex(int index) {
    // Tested before the choice is recorded, so an index out of range does not count as one.
    if (!dataManager_main || index < 0 || index >= int(dataManager_main->mutArray_main.size())) {
        return;
    }
    m_playerChose = true;
    showSet(std::size_t(index));
}

// The argument is ignored: the position is read from the header's index_all and index_item, which
// must be up to date when this is called.
void QZSetViewController::touchSwitchViewWithIndex(int) {
    if (!dataManager_main) {
        return;
    }
    const auto& sets = dataManager_main->mutArray_main;
    const int set = switchview_main->index_all;
    const int item = switchview_main->index_item;
    if (set < 0 || set >= int(sets.size()) || !sets[std::size_t(set)]) {
        return;
    }
    const auto& items = sets[std::size_t(set)]->mutArray_detailSetElements;
    if (item < 0 || item >= int(items.size()) || !items[std::size_t(item)]) {
        return;
    }
    // Choosing an item also fixes its set, so a load that ends later does not jump back to the
    // initial set and its first item.
    m_playerChose = true;
    dataManager_main->startWithDuplicateWithSetId(items[std::size_t(item)]->string_setId);
}

// kit::TableViewDelegate: the stage table.

double QZSetViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return kStageRowHeight;
}

// Section 0 is 110 points high, or 130 with the status bar offset; each area's header is 34.
double QZSetViewController::heightForHeaderInSection(kit::TableView&, int section) {
    // From system version 7 on the table begins under the status bar, 20 points higher, and the
    // first area would slip under the icon row.
    return section == 0 ? kRoomHeight + statusBarOffset() : kAreaHeaderHeight;
}

// Difficulties 1 to 3 add a suffix in brackets, and any other value leaves the name as it is: "A"
// with 2 becomes "A(精英)", with 0 it stays "A".
std::string QZSetViewController::areaTitle(const std::string& name, std::int64_t difficulty) {
    switch (difficulty) {
        case 1:
            return name + "(普通)";
        case 2:
            return name + "(精英)";
        case 3:
            return name + "(英雄)";
        default:
            return name;
    }
}

std::shared_ptr<kit::View> QZSetViewController::viewForHeaderInSection(kit::TableView& tableView,
                                                                       int section) {
    const QZDuplicateSetElement* area =
        dataManager_main ? dataManager_main->areaOfSection(section) : nullptr;
    // Section 0 ends up here, since it stands for no area: it gets an empty view, without title or
    // background picture, in the room left for the header.
    if (!area) {
        return kit::View::create();
    }
    auto header = kit::View::create({0, 0, tableView.bounds().width(), kAreaHeaderHeight});
    header->setBackgroundColor(
        kit::Color::pattern(bundleImage("images/set/setTableViewHeaderBG.png")));
    auto label = kit::Label::create({13, 0, 200, kAreaHeaderHeight});
    label->setBackgroundColor(kit::Color::clear());
    label->setFont(kit::Font::systemFont(20));
    label->setTextColor(kit::Color::fromRGB255(211, 167, 49));
    label->setText(areaTitle(area->string_name, area->type_duplicate));
    header->addSubview(std::move(label));
    return header;
}

void QZSetViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    // Tapping a stage only closes the drop-down list; no other screen is opened.
    switchview_main->hiddenTableView();
}

void QZSetViewController::scrollViewDidScroll(kit::ScrollView&) {
    switchview_main->hiddenTableView();
    // view_bg holds the stage table, whose content has just moved, so it is handed to the header
    // again at each scroll step. The header itself was added to view(), not to view_bg, and so is
    // not inside the view it is given.
    switchview_main->renderLayerWithView(*view_bg);
}

// kit::TableViewDataSource: the header's list.

int QZSetViewController::numberOfRowsInSection(kit::TableView&, int) {
    // Only the header's list uses this object as its data source, so the table passed in needs no
    // test; the stage table asks m_stageSource.
    return dataManager_main ? int(dataManager_main->mutArray_main.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> QZSetViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (!dataManager_main) {
        return nullptr;
    }
    const auto& sets = dataManager_main->mutArray_main;
    if (indexPath.row < 0 || indexPath.row >= int(sets.size()) ||
        !sets[std::size_t(indexPath.row)]) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZSetTopTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kListCellIdentifier));
    if (!cell) {
        cell = QZSetTopTableViewCell::create(kListCellIdentifier);
        // The cell shows its own dark band when pressed, so the built-in selection look is turned
        // off. Once at creation is enough, as reused cells come from here too.
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    }
    // New and reused cells are both filled here, since create leaves the texts and pictures empty.
    cell->resetWithElement(*sets[std::size_t(indexPath.row)]);
    return cell;
}
