/*
 * Joins the chooser panel to a table of cards. viewDidLoad gathers the conditions from the card
 * store, builds the list, buttons, chooser and skin picker, and starts the first load. From then
 * on a changed condition goes from the chooser to the data source, which asks isCurConditions
 * whether a load still matters and updateTableView to redraw. A tapped row and a card picked in
 * the chooser both end in open, which pushes the card's page.
 */
#include "tools/gallery/GalleryChooserScreen.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "cards/screens/DermaUtil.h"
#include "cards/screens/QZSearchTableVIewCell.h"
#include "cards/screens/professionalView.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "ui/ScreenOpener.h"

#include <algorithm>
#include <utility>

namespace gallery {

namespace {

// Cells are made and looked up under this one identifier; the two uses must agree for rows to be
// reused.
constexpr const char* kRowIdentifier = "tableviewCells";
// Below the panel's title bar and filter bar.
constexpr double kListTop = 77;
constexpr double kButtonsHeight = 40;

}  // namespace

std::shared_ptr<GalleryChooserScreen> GalleryChooserScreen::create(
    CardStoreProvider cards,
    std::shared_ptr<ScreenOpener> opener,
    std::shared_ptr<DermaUtil> skins) {
    std::shared_ptr<GalleryChooserScreen> self(new GalleryChooserScreen);
    self->m_cards = std::move(cards);
    self->m_opener = std::move(opener);
    self->m_skins = std::move(skins);
    return self;
}

void GalleryChooserScreen::viewDidLoad() {
    QZBasicViewController::viewDidLoad();
    addDetailBG();
    const kit::Rect bounds = view_basic->bounds();
    HomeDataManager& store = m_cards();
    auto conditions = store.copyFilterConditions();
    // This condition comes from a separate call and may be absent; when present it goes after the
    // others.
    if (auto kinds = store.chooseConditionAtFirstOption()) {
        conditions.push_back(std::move(kinds));
    }

    cards = HomeDataSource::create(m_cards);
    cards->delegate = kit::weak(this);
    // Fills the space between the panel and the button strip. In a view 480 points high it is 480
    // - 77 - 40 = 363 high and ends at 440.
    tableView = kit::TableView::create(
        {0, kListTop, bounds.width(), bounds.height() - kListTop - kButtonsHeight});
    tableView->setBackgroundColor(kit::Color::clear());
    tableView->setRowHeight(72);
    tableView->setDataSource(kit::weak(this));
    tableView->setDelegate(kit::weak(this));
    view_basic->addSubview(tableView);

    // Four points into the 40-point strip, so a 32-point button has the same margin above and
    // below.
    const double y = bounds.height() - kButtonsHeight + 4;
    auto sort = makeButton("排序", {20, y, 100, 32});
    sort->addTarget(
        kit::weak(this), &GalleryChooserScreen::sortTouchDown, kit::ControlEvent::TouchUpInside);
    view_basic->addSubview(std::move(sort));
    auto skin = makeButton("换肤", {bounds.width() - 120, y, 100, 32});
    skin->addTarget(
        kit::weak(this), &GalleryChooserScreen::skinTouchDown, kit::ControlEvent::TouchUpInside);
    view_basic->addSubview(std::move(skin));

    // Last, so its drop-down lists and search panel lie over the list.
    chooser = ChooseView::create(
        {0, 0, bounds.width(), kListTop}, std::move(conditions), view_basic, m_cards, m_skins);
    chooser->delegate = kit::weak(this);
    // The skin's title picture, between the buttons, shows which skin is chosen.
    chooser->imageView_professional =
        kit::ImageView::create(kit::Rect{(bounds.width() - 80) / 2, y + 8, 80, 15});
    chooser->imageView_professional->setImage(m_skins->getImageWithURL("title_image.png", false));
    view_basic->addSubview(chooser->imageView_professional);
    // Of the conditions the chooser holds, just the one keyed Star is given a select view here.
    for (const auto& condition : chooser->theConditions) {
        if (condition->key == "Star") {
            chooser->addSelectView(condition);
        }
    }

    // The skins are dressed up as one more condition, since that is the form the picker takes.
    auto skins = chooseElement::create();
    skins->key = "Skin";
    const auto current = m_skins->prefix();
    for (const auto& name : m_skins->theImageArray) {
        skins->values.push_back(kit::Json{{"value", name}});
        // The current option is a copy of the value just added, so it equals an entry in the list.
        // With no prefix, or one that matches no name, no current option is set here.
        if (current && *current == name) {
            skins->curVale = skins->values.back();
        }
    }
    // Starts with a height of 0, which this screen treats as closed; skinTouchDown opens it by
    // giving it a height.
    skinPicker = professionalView::create({0, 64, bounds.width(), 0}, skins, *m_skins);
    skinPicker->delegate = chooser;
    chooser->theprofessView = skinPicker;
    view_basic->addSubview(skinPicker);

    // Comes last, when the table, the delegate and the chooser's conditions that the answer
    // depends on are all in place.
    cards->updateDataWithChoose(chooser->theConditions);
}

void GalleryChooserScreen::sortTouchDown(kit::Button&) {
    chooser->changePrefess(nullptr);
}

void GalleryChooserScreen::skinTouchDown(kit::Button&) {
    // The frame's height is the record of whether the picker is open, so there is no separate flag
    // to keep in step.
    const bool open = skinPicker->frame().height() == 0;
    if (!open) {
        chooser->closePrefessAndCon();
        return;
    }
    kit::Rect frame = skinPicker->frame();
    frame.size.height = 130;
    // The closure holds the picker itself and a copy of the frame, and so doesn't depend on this
    // screen or on the local variable.
    kit::Animation::animate(0.3, [picker = skinPicker, frame] { picker->setFrame(frame); });
}

// The picker is created near the end of viewDidLoad, after the chooser has its delegate, so a
// change reported before that finds it null.
void GalleryChooserScreen::changeConditionsWithArray(
    const HomeDataManager::Conditions& conditions) {
    // A skin choice also closes the picker.
    if (skinPicker && skinPicker->frame().height() > 0) {
        chooser->closePrefessAndCon();
    }
    cards->updateDataWithChoose(conditions);
}

void GalleryChooserScreen::touchLeftWithButton(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

void GalleryChooserScreen::touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>& card) {
    open(card);
}

bool GalleryChooserScreen::isCurConditions(const HomeDataManager::Conditions& conditions) {
    // The load is wanted when every condition it read still has the option it read.
    return std::all_of(conditions.begin(), conditions.end(), [this](const auto& asked) {
        // Matched by key and option, not by position or pointer. If a load read Star as 4 and the
        // chooser now has Star at 5, no entry matches and the answer is false. An empty list of
        // conditions gives true.
        return std::any_of(chooser->theConditions.begin(),
                           chooser->theConditions.end(),
                           [&asked](const auto& current) {
                               return current->key == asked->key &&
                                      current->curVale == asked->curVale;
                           });
    });
}

// This page starts its loads from conditions, never from a keyword, so no keyword is the current
// one.
bool GalleryChooserScreen::isCurConditions(const std::string&) {
    return false;
}

void GalleryChooserScreen::updateTableView() {
    tableView->reloadData();
}

int GalleryChooserScreen::numberOfRowsInSection(kit::TableView&, int) {
    return cards ? int(cards->theDataArray.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> GalleryChooserScreen::cellForRowAtIndexPath(
    kit::TableView& table, const kit::IndexPath& indexPath) {
    // The array can change between two reloads, so the row is checked against its present size
    // before it is used.
    if (!cards || indexPath.row < 0 || indexPath.row >= int(cards->theDataArray.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZSearchTableVIewCell>(
        table.dequeueReusableCellWithIdentifier(kRowIdentifier));
    // Reached when there is no cell to reuse, or when the one found is of another class and the
    // cast gave null.
    if (!cell) {
        cell = QZSearchTableVIewCell::create(kRowIdentifier);
    }
    // A reused cell still carries its former card, so it is filled again for each row.
    cell->resetWithAppelement(*cards->theDataArray[std::size_t(indexPath.row)]);
    return cell;
}

void GalleryChooserScreen::didSelectRowAtIndexPath(kit::TableView& table,
                                                   const kit::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (cards && indexPath.row >= 0 && indexPath.row < int(cards->theDataArray.size())) {
        open(cards->theDataArray[std::size_t(indexPath.row)]);
    }
}

void GalleryChooserScreen::open(const std::shared_ptr<QZHeroAppElement>& card) {
    // A null card, a missing opener and an opener that has no page for this id all leave page
    // null, and nothing is pushed.
    auto page = card && m_opener ? m_opener->cardPage(card->string_id) : nullptr;
    auto navigation = navigationController();
    if (page && navigation) {
        navigation->pushViewController(std::move(page), true);
    }
}

}  // namespace gallery
