/*
 * Runs the card page around one piece of shared state, the loader's element_now, which says which
 * stage of the family is on show. Loading the view builds the title bar, then the body and its
 * loader; loadingSuccess then fills the stage chooser, draws the card and sizes the combination
 * box. Choosing a stage replaces element_now and draws again from the family already in memory.
 * The tap handlers and row heights read the same card through shownCard, so they follow the chosen
 * stage.
 */
#include "cards/screens/QZDetailViewController.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/QZSetDataManager.h"
#include "cards/QZSetElement.h"
#include "cards/screens/CustomDetailMaterial.h"
#include "cards/screens/DetailImage.h"
#include "cards/screens/QZCommonSkillViewController.h"
#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "ui/CustomMessageView.h"
#include "ui/ScreenOpener.h"
#include "ui/dvkCustomView.h"

#include <utility>
#include <vector>

namespace {

constexpr double kCombinationRowHeight = 85;
constexpr double kCombinationHeaderHeight = 36;

// Never returns an empty vector: text without a separator, even empty text, comes back as one
// piece, so callers may use front() unchecked. "7,7,9" gives three pieces, and a trailing
// separator adds an empty last one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // On the last piece end is npos, so the count is huge and substr cuts it at the end of the
        // text.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

}  // namespace

// Only stores what it is given; the views and the loader are made in viewDidLoad. A null card is
// allowed and leads to the empty page.
std::shared_ptr<QZDetailViewController> QZDetailViewController::create(
    CardStoreProvider cards,
    SetStoreProvider sets,
    std::shared_ptr<ScreenOpener> opener,
    std::shared_ptr<QZHeroAppElement> card) {
    std::shared_ptr<QZDetailViewController> self(new QZDetailViewController);
    self->m_cards = std::move(cards);
    self->m_sets = std::move(sets);
    self->m_opener = std::move(opener);
    self->hearAppElement_main = std::move(card);
    return self;
}

std::shared_ptr<QZDetailViewController> QZDetailViewController::createWithHeroId(
    CardStoreProvider cards,
    SetStoreProvider sets,
    std::shared_ptr<ScreenOpener> opener,
    const std::string& heroId) {
    // The lookup has to come before cards is moved into create below. If several rows match, the
    // first is used.
    const auto found = cards().selectWhereInfo("where id=?", {heroId});
    auto card = found.empty() ? nullptr : found.front();
    return create(std::move(cards), std::move(sets), std::move(opener), std::move(card));
}

QZDetailViewController::~QZDetailViewController() {
    // The body is held weakly and may already be gone, and the loader is null if the view was
    // never loaded, so both are checked before they are detached from this page.
    if (auto body = detailScrollView_main.lock()) {
        body->setDelegate({});
        body->delegate_detail.reset();
    }
    if (datamanager_main) {
        datamanager_main->delegate.reset();
    }
}

void QZDetailViewController::viewDidLoad() {
    addTopView();
    addScrollView();
    QZBasicViewController::viewDidLoad();
}

void QZDetailViewController::addTopView() {
    auto bar = CustomTopView::create("卡牌详情");
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    // Stored before the move below empties bar.
    topView_main = bar;
    view()->addSubview(std::move(bar));
}

void QZDetailViewController::addScrollView() {
    const kit::Screen& screen = kit::Screen::main();
    const kit::Rect app = screen.applicationFrame();
    const double c = screen.extendsUnderStatusBar() ? 20 : 0;
    // With c = 20 and an application height of 460, the background runs from -20 to 460 in
    // view_basic, and the body, placed at 20 inside it, starts at 0 there. Changing one offset
    // without the other shifts the body.
    view_bg = kit::View::create({0, -c, app.width(), app.height() + c});
    view_bg->setBackgroundColor(kit::Color::pattern(detailImage("images/custom/contentBG.png")));
    view_basic->addSubview(view_bg);

    // Below the status bar on every system version, so the first box starts under the title
    // bar's lower edge rather than behind it.
    auto body = QZDetailScrollView::create({0, c, app.width(), app.height()}, m_cards);
    body->setDelegate(kit::weak(this));
    body->delegate_detail = kit::weak(this);
    body->button_star->delegate = kit::weak(this);
    detailScrollView_main = body;
    view_bg->addSubview(body);

    datamanager_main = QZDetailDataManager::create(m_cards, hearAppElement_main);
    // A page without a card shows an empty one and runs no load.
    if (!datamanager_main->element_now) {
        datamanager_main->element_now = QZHeroAppElement::create();
    }
    body->tableview_combination->setDelegate(kit::weak(this));
    body->tableview_combination->setDataSource(datamanager_main);
    // With no card the page is laid out at once by a direct call, and the loader's delegate stays
    // unset. This must follow the table and body setup above, which loadingSuccess uses.
    if (!hearAppElement_main) {
        loadingSuccess(true, std::nullopt);
        return;
    }
    datamanager_main->delegate = kit::weak(this);
}

// The loader's stage wins over the opened card, which is what makes a stage switch take effect.
// Null only when neither is set.
std::shared_ptr<QZHeroAppElement> QZDetailViewController::shownCard() const {
    if (datamanager_main && datamanager_main->element_now) {
        return datamanager_main->element_now;
    }
    return hearAppElement_main;
}

// Both arguments are ignored: the page is drawn from whatever the loader holds, and without a
// family the chooser gets no stage list.
void QZDetailViewController::loadingSuccess(bool, const std::optional<std::string>&) {
    const auto body = detailScrollView_main.lock();
    if (!body || !datamanager_main) {
        return;
    }
    const double n = double(datamanager_main->combinations().size());
    // Three combinations give 85 * 3 + 36 = 291. Rows that heightForRowAtIndexPath collapses to 0
    // are counted too.
    const double h = kCombinationRowHeight * n + kCombinationHeaderHeight;
    // Taken from the opened card, not the stage on show, so switching stages does not change it.
    const bool showsMaterial = hearAppElement_main && hearAppElement_main->int_comic != 0;
    if (const auto& group = datamanager_main->groupElement_now) {
        body->button_star->resetWithArray(group->array_group);
    }
    if (hearAppElement_main) {
        body->button_star->resetWithElement(*hearAppElement_main);
    }
    resetScrollView();
    body->resetWithCombinationHeight(h, showsMaterial);
    body->tableview_combination->reloadData();
}

// Draws the shown card after a load and after each stage switch: first its figures and level
// range, then what its evolution needs.
void QZDetailViewController::resetScrollView() {
    const auto body = detailScrollView_main.lock();
    const auto card = shownCard();
    if (!body || !card) {
        return;
    }
    body->reSetWithElement(card);
    body->resetWithMaxNumber(std::int64_t(card->number_maxLevel), findLeastNumber());

    const auto& box = body->button_detailMaterial;
    const auto& group = datamanager_main->groupElement_now;
    // Needed cards take precedence over an item set. For "12,12,12" the family is searched for id
    // 12 and the box gets that card with a count of 3; later ids only add to the count.
    if (!card->string_evolutionStarHeros.empty()) {
        const auto pieces = split(card->string_evolutionStarHeros, ',');
        std::shared_ptr<QZHeroAppElement> needed;
        if (group) {
            for (const auto& member : group->array_group) {
                if (member && member->string_id == pieces.front()) {
                    needed = member;
                    break;
                }
            }
        }
        // Stays null when the family is not loaded or lacks that id; the box then shows its
        // general upgrade form.
        if (needed) {
            box->resetWithHeros(*needed, std::int64_t(pieces.size()));
        } else {
            box->resetWithUpgrade();
        }
    } else if (card->string_evolutionMaterial.empty()) {
        box->resetWithNoneInfo();
    } else {
        // Borrowed from the store's list and used only within this call.
        const QZSetElement* set = nullptr;
        for (const auto& candidate : m_sets().mutArray_main) {
            if (candidate && candidate->string_id == card->string_evolutionMaterial) {
                set = candidate.get();
                break;
            }
        }
        if (set) {
            box->resetMaterialWithElement(*set);
        } else {
            // Not (yet) in the store: the set's name, never the previous stage's items.
            box->resetMaterialWithName(
                kit::json::text(m_cards().mutDict_Itemset(), card->string_evolutionMaterial)
                    .value_or(""));
        }
    }
    // Has to follow the branches above, since each of them changes the evolution box that the
    // boxes below are placed against.
    body->relayoutBoxes();
}

// The lowest level of the stepper. If the previous card in the family has the same star, its
// highest level is the start: with a highest level of 40 there, this card begins at 40. Otherwise,
// or before the family is loaded, it is 1.
std::int64_t QZDetailViewController::findLeastNumber() const {
    std::int64_t least = 1;
    const auto card = shownCard();
    const auto& group = datamanager_main ? datamanager_main->groupElement_now : nullptr;
    if (!card || !group) {
        return least;
    }
    for (const auto& member : group->array_group) {
        if (member && member->string_id == card->string_lastHeroID &&
            member->number_star == card->number_star) {
            least = std::int64_t(member->number_maxLevel);
        }
    }
    return least;
}

void QZDetailViewController::switchTableViewWithIndex(int index) {
    const auto& group = datamanager_main ? datamanager_main->groupElement_now : nullptr;
    if (!group || index < 0 || index >= int(group->array_group.size())) {
        return;
    }
    // The index counts in the family array given to the chooser, so that order must stay the same
    // in both.
    datamanager_main->element_now = group->array_group[std::size_t(index)];
    resetScrollView();
    if (const auto body = detailScrollView_main.lock()) {
        // Row heights depend on the star of the shown card, so the table must ask for them again.
        body->tableview_combination->reloadData();
    }
}

// Does nothing and returns false for a null screen or outside a navigation controller, so the
// handlers below pass their screens on unchecked.
bool QZDetailViewController::push(std::shared_ptr<kit::ViewController> screen) {
    auto navigation = navigationController();
    if (!screen || !navigation) {
        return false;
    }
    navigation->pushViewController(std::move(screen), true);
    return true;
}

void QZDetailViewController::jumpSkill(kit::Button&) {
    const auto card = shownCard();
    if (!card || card->string_skillInitiativeID.empty()) {
        return;
    }
    // A reference into the card, which the local shared pointer keeps alive until the push is
    // done.
    const std::string& skillId = card->string_skillInitiativeID;
    const std::string title = kit::json::text(m_cards().mutDict_iniSkill(), skillId).value_or("");
    push(QZCommonSkillViewController::create(m_cards, m_opener, skillId, title));
}

void QZDetailViewController::jumpComeFrome(kit::Button&) {
    const auto card = shownCard();
    // An origin that does not pass the http or https check leaves the tap without effect.
    if (!card || !m_opener || !kit::url::isHttpOrHttps(card->string_urlOriginate)) {
        return;
    }
    push(m_opener->webPage(card->string_urlOriginate));
}

void QZDetailViewController::jumpToAppelementWithHeroId(const std::string& heroId) {
    // The new page shares this one's providers and opener. An unknown id still pushes a page, with
    // an empty card.
    push(createWithHeroId(m_cards, m_sets, m_opener, heroId));
}

void QZDetailViewController::jumpAtMaterialWithButton(CustomDetailMaterial& button) {
    const auto card = shownCard();
    // The box also shows needed cards or nothing at all; only in its material form does the tap
    // stand for an item set.
    if (!card || !m_opener || button.part() != CustomDetailMaterial::Part::Material) {
        return;
    }
    push(m_opener->itemSetQuery(card->string_evolutionMaterial));
}

void QZDetailViewController::showWithMessage(const std::string& text) {
    if (auto message = messageView_main.lock()) {
        message->showMessage(text, 0.4);
    }
}

double QZDetailViewController::heightForRowAtIndexPath(kit::TableView&,
                                                       const kit::IndexPath& indexPath) {
    // Relies on the loader being there: addScrollView creates it before making this page the
    // table's delegate.
    const auto& combinations = datamanager_main->combinations();
    const auto card = shownCard();
    if (!card || indexPath.row < 0 || indexPath.row >= int(combinations.size())) {
        return 0;
    }
    // Bonuses are keyed by the star as text. A row without an entry for the shown star stays in
    // the table at height 0, so row numbers keep matching the combinations.
    const auto& info = combinations[std::size_t(indexPath.row)]->mutDictionary_info;
    return info.count(std::to_string(card->number_star)) != 0 ? kCombinationRowHeight : 0;
}

double QZDetailViewController::heightForHeaderInSection(kit::TableView&, int) {
    return kCombinationHeaderHeight;
}

std::shared_ptr<kit::View> QZDetailViewController::viewForHeaderInSection(kit::TableView&, int) {
    const double width = kit::Screen::main().applicationFrame().width();
    auto header = kit::View::create({0, 0, width, kCombinationHeaderHeight});
    header->setBackgroundColor(kit::Color::clear());
    auto label = kit::Label::create({6, 0, 120, kCombinationHeaderHeight});
    label->setBackgroundColor(kit::Color::clear());
    label->setFont(kit::Font::boldSystemFont(14));
    label->setTextColor(kit::Color::fromRGB255(28, 125, 156));
    label->setText("组合");
    header->addSubview(std::move(label));
    header->addSubview(
        dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({0, 34, width - 12, 2}));
    return header;
}

void QZDetailViewController::scrollViewDidScroll(kit::ScrollView&) {
    if (auto bar = topView_main.lock(); bar && view_bg) {
        bar->renderLayerWithView(*view_bg);
    }
}

void QZDetailViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
