/*
 * Shows one card as a column of boxes inside view_basic, the body that scrolls as a whole.
 * initWithFrame builds the boxes empty, reSetWithElement fills them from the card and the store's
 * text tables, and addMaterialView makes the material entries the first time. relayoutBoxes then
 * stacks the boxes whose height varies; it places the combination box and the content's end only
 * after resetWithCombinationHeight has given a height. A level chosen in the switch comes back
 * through touchWithNumber, which replaces the attack and blood figures, while taps on the buttons
 * are passed to delegate_detail.
 */
#include "cards/screens/QZDetailScrollView.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "cards/screens/CustomDetailMaterial.h"
#include "cards/screens/CustomQZChooseButton.h"
#include "cards/screens/CustomQZDetailView.h"
#include "cards/screens/QZInfoButton.h"
#include "cards/screens/QZInfoView.h"
#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "ui/dvkCustomView.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kBackgroundTag = 1234;
// Holds until the first full layout, when the height of the combination box is known.
constexpr double kInitialContentHeight = 868;
// The skill box ends at 266 + 153 = 419, and a gap of 5 follows.
constexpr double kEvolutionTop = 424;
constexpr double kEvolutionHeight = 75;
// Top while the evolution box has its least height: 424 + 75 + 5. relayoutBoxes adds whatever that
// box grows by.
constexpr double kMaterialTop = 504;
// Spaces the entries in addMaterialView and sizes the boxes in relayoutBoxes, so rows and boxes
// stay in step.
constexpr double kEntryRowHeight = 49;
// Room above the first row of entries (the header) and below the last.
constexpr double kMaterialPadding = 41;
constexpr double kBoxGap = 5;
// The content's end lies this far below the combination box.
constexpr double kBottomMargin = 45;

double screenWidth() {
    return kit::Screen::main().applicationFrame().width();
}

// An id the table does not know gives empty text, which clears the field instead of leaving the
// previous card's.
std::string lookup(const kit::Json& table, const std::string& key) {
    return kit::json::text(table, key).value_or("");
}

// The box and its stretched background (tag 1234) take the new height.
void setBoxFrame(kit::View& box, const kit::Rect& frame) {
    box.setFrame(frame);
    if (auto background = box.viewWithTag(kBackgroundTag)) {
        background->setFrame({0, 0, frame.width(), frame.height()});
    }
}

// least + (full - least) * (level - 1) / (max - 1), truncating towards zero, without overflow.
std::int64_t interpolate(std::int64_t least,
                         std::int64_t full,
                         std::int64_t level,
                         std::int64_t maxLevel) {
    // Widened before the subtraction, as a large difference times the level could overflow 64
    // bits. From 100 to 1000 at level 10 of 40 this gives 100 + 900 * 9 / 39 = 307. maxLevel must
    // not be 1, which would divide by zero; figuresAtLevel sees to that.
    __extension__ using Wide = __int128;
    const Wide value =
        Wide(least) + (Wide(full) - Wide(least)) * (Wide(level) - 1) / (Wide(maxLevel) - 1);
    const Wide top = std::numeric_limits<std::int64_t>::max();
    const Wide bottom = std::numeric_limits<std::int64_t>::min();
    // A level outside 1 to maxLevel extrapolates and may leave the 64-bit range, so the value is
    // held at its limits before the cast.
    return std::int64_t(std::clamp(value, bottom, top));
}

}  // namespace

std::shared_ptr<QZDetailScrollView> QZDetailScrollView::create(const kit::Rect& frame,
                                                               CardStoreProvider cards) {
    std::shared_ptr<QZDetailScrollView> self(new QZDetailScrollView);
    self->m_cards = std::move(cards);
    // Runs once the shared pointer owns the object, as the builders hand out kit::weak(this) to
    // buttons and the level switch.
    self->initWithFrame(frame);
    return self;
}

void QZDetailScrollView::initWithFrame(const kit::Rect& frame) {
    kit::ScrollView::initWithFrame(frame);
    setBackgroundColor(kit::Color::clear());
    // The body must exist before the calls below, which size it and add their boxes to it. It
    // starts 45 down, so positions in the boxes' frames are 45 less than in the scroll view.
    view_basic = kit::View::create({0, 45, frame.width(), frame.height()});
    addSubview(view_basic);
    resetHeight();
    addBasicInfoView();
    addSkillInfoView();
    addMaterialInfoView();
    addCombinationView();
    // Added last so that the star button and the list it opens lie over the boxes built before.
    addHeroInfoView();
}

void QZDetailScrollView::resetHeight() {
    const double width = screenWidth();
    setContentSize({width, kInitialContentHeight});
    const kit::Rect frame = view_basic->frame();
    view_basic->setFrame({frame.x(), frame.y(), width, kInitialContentHeight});
}

void QZDetailScrollView::addHeroInfoView() {
    imageView_arrow = kit::RemoteImageView::create({200, 4, 115, 130});
    view_basic->addSubview(imageView_arrow);

    label_name = kit::Label::create({6, 8, 180, 25});
    label_name->setFont(kit::Font::systemFont(22));
    label_name->setTextColor(kit::Color::white());
    label_name->setBackgroundColor(kit::Color::clear());
    view_basic->addSubview(label_name);

    switchView_main = CustomSwtichLevelView::create({6, 47});
    // Weak, because this view owns the switch and a strong reference back would keep both alive
    // for good.
    switchView_main->delegate = kit::weak(this);
    view_basic->addSubview(switchView_main);

    // The list panel stays in the body, so it opens over every box.
    button_star = CustomQZChooseButton::create({6, 98}, *this, "卡牌星级");
    button_star->removeFromSuperview();
    view_basic->addSubview(button_star);
}

// The fields sit in two columns, at x 0 and 160, and in rows 32 apart, with the origin button
// below the line. Their values stay empty until reSetWithElement.
void QZDetailScrollView::addBasicInfoView() {
    const double width = screenWidth();
    auto box = dvkCustomView::CreatBlackBGWithFrame({6, 160, width - 12, 101});
    infoview_profession = QZInfoView::create("职业：", "", {0, 0});
    box->addSubview(infoview_profession);
    infoview_leadership = QZInfoView::create("领导力：", "", {160, 0});
    box->addSubview(infoview_leadership);
    infoview_attack = QZInfoView::create("攻击：", "", {0, 32});
    box->addSubview(infoview_attack);
    infoview_blood = QZInfoView::create("生命：", "", {160, 32});
    box->addSubview(infoview_blood);
    box->addSubview(dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({2, 67, width - 16, 2}));
    button_comeFrom = QZInfoButton::createComeFromButton({0, 68});
    button_comeFrom->addTarget(
        kit::weak(this), &QZDetailScrollView::jumpComeFrome, kit::ControlEvent::TouchUpInside);
    box->addSubview(button_comeFrom);
    // The box itself is not kept in a member, since its frame stays as it is; only the fields to
    // be refilled are.
    view_basic->addSubview(std::move(box));
}

// The lines at 42 and 105 cut the box into three rows, one for each kind of skill, and the upright
// line at 78 parts the captions from the texts. The passive skill gets a label 40 high against 15
// for the ordinary one.
void QZDetailScrollView::addSkillInfoView() {
    const double width = screenWidth();
    auto box = dvkCustomView::CreatBlackBGWithFrame({6, 266, width - 12, 153});
    box->addSubview(dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({2, 42, width - 16, 2}));
    box->addSubview(dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({2, 105, width - 16, 2}));
    box->addSubview(dvkCustomView::CreatNomalVerticalLine2ViewWithFrame({78, 2, 1, 149}));
    box->addSubview(CustomQZDetailView::CreateDeepLabelWithPoint({11, 13}, "普通技能"));
    label_generalSkill = CustomQZDetailView::CreateShallowLabelWithFrame({88, 13, 212, 15},
                                                                         kit::TextAlignment::Left);
    box->addSubview(label_generalSkill);
    box->addSubview(CustomQZDetailView::CreateDeepLabelWithPoint({11, 64}, "主动技能"));
    button_skill = QZInfoButton::createSkillButton({80, 44});
    button_skill->addTarget(
        kit::weak(this), &QZDetailScrollView::jumpSkill, kit::ControlEvent::TouchUpInside);
    box->addSubview(button_skill);
    box->addSubview(CustomQZDetailView::CreateDeepLabelWithPoint({11, 120}, "被动技能"));
    label_passiveSkill = CustomQZDetailView::CreateShallowLabelWithFrame({88, 109, 212, 40},
                                                                         kit::TextAlignment::Left);
    box->addSubview(label_passiveSkill);
    view_basic->addSubview(std::move(box));
}

// Both boxes are kept in members because relayoutBoxes moves or resizes them once the number of
// entries is known.
void QZDetailScrollView::addMaterialInfoView() {
    const double width = screenWidth();
    view_evolution =
        dvkCustomView::CreatBlackBGWithFrame({6, kEvolutionTop, width - 12, kEvolutionHeight});
    view_evolution->addSubview(
        dvkCustomView::CreatHeaderViewWithTitle("进化到下一级需要", {0, -5}));
    view_evolution->addSubview(
        dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({2, 25, width - 16, 2}));
    // The height of 43 is the one relayoutBoxes starts from; change both together.
    button_detailMaterial = CustomDetailMaterial::create({0, 28, width - 12, 43});
    button_detailMaterial->addTarget(kit::weak(this),
                                     &QZDetailScrollView::jumpAtMaterialWithButton,
                                     kit::ControlEvent::TouchUpInside);
    view_evolution->addSubview(button_detailMaterial);
    view_basic->addSubview(view_evolution);

    // The height of 90 is that of a single row of entries, 41 + 49, as relayoutBoxes works it out.
    view_materialInfo = dvkCustomView::CreatBlackBGWithFrame({6, kMaterialTop, width - 12, 90});
    view_materialInfo->addSubview(
        dvkCustomView::CreatHeaderViewWithTitle("主角卡升紫材料", {0, 0}));
    view_materialInfo->addSubview(
        dvkCustomView::CreatNomalHorizontalLine2ViewWithFrame({2, 33, width - 16, 2}));
    view_basic->addSubview(view_materialInfo);
}

void QZDetailScrollView::addCombinationView() {
    const double width = screenWidth();
    // Starts below a material box of one row: 504 + 90 + 5 = 599. The height of 153 is replaced by
    // the one given to resetWithCombinationHeight.
    view_combination = dvkCustomView::CreatBlackBGWithFrame({6, 599, width - 12, 153});
    tableview_combination = kit::TableView::create({2, 0, width - 16, 153});
    tableview_combination->setBackgroundColor(kit::Color::clear());
    // The page scrolls in place of the table, so the table has to be made as high as all its rows
    // together.
    tableview_combination->setScrollEnabled(false);
    tableview_combination->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    view_combination->addSubview(tableview_combination);
    view_basic->addSubview(view_combination);
}

// Fills the page with a card; a null card leaves the page as it is. It can be called again for
// another card, and then refreshes the texts and pictures but not the material entries.
void QZDetailScrollView::reSetWithElement(std::shared_ptr<QZHeroAppElement> card) {
    if (!card) {
        return;
    }
    // Stored before the rest, since addMaterialView and touchWithNumber read the card from here.
    heroAppElement_main = std::move(card);
    const QZHeroAppElement& shown = *heroAppElement_main;
    HomeDataManager& cards = m_cards();
    label_name->setText(shown.string_name);
    imageView_arrow->setImageUrl(kit::url::escapeAddress(shown.string_imageUrl));
    // Attack and blood appear as the card gives them, which are the figures of the highest level,
    // until touchWithNumber writes those of a chosen level.
    infoview_attack->resetWithInfo(shown.string_attack);
    infoview_blood->resetWithInfo(shown.string_blood);
    infoview_leadership->resetWithInfo(shown.string_leadership);
    infoview_profession->resetWithInfo(lookup(cards.mutDict_tags(), shown.string_profession));
    label_generalSkill->setText(lookup(cards.mutDict_tags_des(), shown.string_skillOrdinaryID));
    label_passiveSkill->setText(lookup(cards.mutDict_tags_des(), shown.string_skillPassiveID));
    button_skill->label_name->setText(
        lookup(cards.mutDict_iniSkill(), shown.string_skillInitiativeID));
    button_skill->label_info->setText(
        lookup(cards.mutDict_iniSkill_des(), shown.string_skillInitiativeID));
    button_comeFrom->label_info->setText(shown.string_originate);
    addMaterialView();
}

// Makes the entry buttons once. The optional is set even when no entries are found, so a later
// call returns at once and adds no second set of buttons. The entries are looked up by group, so
// cards with the same string_groupID share them.
void QZDetailScrollView::addMaterialView() {
    if (mutArray_main) {
        return;
    }
    mutArray_main.emplace();
    if (const auto entries =
            kit::json::array(m_cards().mutDict_upPurple(), heroAppElement_main->string_groupID)) {
        for (const auto& entry : *entries) {
            // Other values are dropped before the buttons are made, so that a button's tag and its
            // place in mutArray_main agree.
            if (entry.is_object()) {
                mutArray_main->push_back(entry);
            }
        }
    }
    // Two entries go in a row: entry 3 lands at x 160 in row 1, at y 35 + 49 = 84 in the material
    // box and 49 - 5 = 44 in the evolution box. Each entry needs two buttons, as a view can have
    // only one parent.
    for (std::size_t i = 0; i < mutArray_main->size(); ++i) {
        const double x = 160.0 * double(i % 2);
        const double row = double(i / 2);
        const kit::Json& entry = (*mutArray_main)[i];
        auto inBox = mtinfoButtonResetWithDictionary(entry, {x, 35 + kEntryRowHeight * row});
        // The tag is the index by which jumpHeroWithButton finds the entry again.
        inBox->setTag(int(i));
        view_materialInfo->addSubview(std::move(inBox));
        auto inEvolution = mtinfoButtonResetWithDictionary(entry, {x, kEntryRowHeight * row - 5});
        inEvolution->setTag(int(i));
        button_detailMaterial->view_upgrade->addSubview(std::move(inEvolution));
    }
    // The number of rows is known only now, and the box heights depend on it.
    relayoutBoxes();
}

// Makes one entry's button; a field missing from the entry becomes empty text. The caller sets the
// tag, without which a tap could not be matched to its entry.
std::shared_ptr<QZInfoButton> QZDetailScrollView::mtinfoButtonResetWithDictionary(
    const kit::Json& entry, kit::Point point) {
    auto button = QZInfoButton::createJumpHero(point);
    button->imageview_main->setImageUrl(
        kit::url::escapeAddress(kit::json::text(entry, "Icon").value_or("")));
    button->label_name->setText(kit::json::text(entry, "Title").value_or(""));
    button->label_info->setText(kit::json::text(entry, "instanceName").value_or(""));
    button->addTarget(
        kit::weak(this), &QZDetailScrollView::jumpHeroWithButton, kit::ControlEvent::TouchUpInside);
    return button;
}

int QZDetailScrollView::purpleRows() const {
    const std::size_t count = mutArray_main ? mutArray_main->size() : 0;
    // Rounds up, so 3 entries take 2 rows; without entries the result is 0.
    return int((count + 1) / 2);
}

// Takes the height of the combination table and whether the material box shows. From the first
// call on, relayoutBoxes also places the combination box and sets the content height.
void QZDetailScrollView::resetWithCombinationHeight(double height, bool showsMaterialInfo) {
    m_combinationHeight = height;
    m_showsMaterialInfo = showsMaterialInfo;
    m_laidOutForCard = true;
    relayoutBoxes();
}

// Stacks the boxes from the evolution box down, each top derived from the height above it. Three
// entries with the upgrade part open make 2 rows: the evolution box grows to 75 + 49 = 124, the
// material box starts at 553 and is 139 high, and the combination box starts at 697. It computes
// from the constants, not from earlier frames, so repeated calls do not add up.
void QZDetailScrollView::relayoutBoxes() {
    const double width = screenWidth();
    const int rows = purpleRows();
    // An empty list counts as one row, which keeps the boxes at their least height instead of
    // shrinking them by 49.
    const double extraRows = double(std::max(rows, 1) - 1) * kEntryRowHeight;
    // The evolution box grows only while it shows the entries.
    const bool upgrade = button_detailMaterial->part() == CustomDetailMaterial::Part::Upgrade;
    const double evolutionExtra = upgrade ? extraRows : 0;
    setBoxFrame(*view_evolution, {6, kEvolutionTop, width - 12, kEvolutionHeight + evolutionExtra});
    // The button and its upgrade panel grow with the box, so that the added rows lie within their
    // bounds.
    const kit::Rect button = button_detailMaterial->frame();
    button_detailMaterial->setFrame({button.x(), button.y(), button.width(), 43 + evolutionExtra});
    button_detailMaterial->view_upgrade->setFrame({0, 0, button.width(), 43 + evolutionExtra});

    const double materialTop = kMaterialTop + evolutionExtra;
    const double materialHeight = kMaterialPadding + kEntryRowHeight * double(std::max(rows, 1));
    setBoxFrame(*view_materialInfo, {6, materialTop, width - 12, materialHeight});
    view_materialInfo->setHidden(!m_showsMaterialInfo);

    // addMaterialView may get here before the combination height is known; the combination box and
    // the content then keep their initial size.
    if (!m_laidOutForCard) {
        return;
    }
    // A hidden material box takes up no room: the combination box moves up to 5 below the place
    // where it would start.
    const double combinationTop =
        materialTop + (m_showsMaterialInfo ? materialHeight : 0) + kBoxGap;
    const kit::Rect box = view_combination->frame();
    setBoxFrame(*view_combination, {box.x(), combinationTop, box.width(), m_combinationHeight});
    const kit::Rect table = tableview_combination->frame();
    tableview_combination->setFrame({table.x(), table.y(), table.width(), m_combinationHeight});

    // The body lies 45 down in the scroll view, so the margin of 45 brings the content's end level
    // with the bottom of the combination box.
    const double contentHeight = combinationTop + m_combinationHeight + kBottomMargin;
    setContentSize({width, contentHeight});
    const kit::Rect content = view_basic->frame();
    view_basic->setFrame({content.x(), content.y(), width, contentHeight});
}

// Serves the buttons of both boxes, as the two made for an entry carry the same tag. A tag outside
// the list is ignored, and an entry without an id passes empty text on.
void QZDetailScrollView::jumpHeroWithButton(kit::Button& sender) {
    if (!mutArray_main || sender.tag() < 0 || sender.tag() >= int(mutArray_main->size())) {
        return;
    }
    const std::string heroId =
        kit::json::text((*mutArray_main)[std::size_t(sender.tag())], "id").value_or("");
    if (auto d = kit::answering<QZDetailScrollViewDelegate::JumpToAppelementWithHeroId>(
            delegate_detail)) {
        d->jumpToAppelementWithHeroId(heroId);
    }
}

void QZDetailScrollView::jumpAtMaterialWithButton(kit::Button&) {
    if (auto d =
            kit::answering<QZDetailScrollViewDelegate::JumpAtMaterialWithButton>(delegate_detail)) {
        // Hands over the CustomDetailMaterial itself rather than the plain button, so its part()
        // is at hand. A change of part affects the box heights only at the next relayoutBoxes.
        d->jumpAtMaterialWithButton(*button_detailMaterial);
    }
}

void QZDetailScrollView::jumpSkill(kit::Button& sender) {
    if (auto d = kit::answering<QZDetailScrollViewDelegate::JumpSkill>(delegate_detail)) {
        d->jumpSkill(sender);
    }
}

void QZDetailScrollView::jumpComeFrome(kit::Button& sender) {
    if (auto d = kit::answering<QZDetailScrollViewDelegate::JumpComeFrome>(delegate_detail)) {
        d->jumpComeFrome(sender);
    }
}

// Closes the star list whichever button was tapped.
void QZDetailScrollView::clearAllViewWithButton(kit::Button&) {
    button_star->hiddenTableView();
}

// Keeps the highest level for touchWithNumber, which needs it to work out the figures, and gives
// the same bounds to the switch. Call it before a level is chosen.
void QZDetailScrollView::resetWithMaxNumber(std::int64_t maxNumber, std::int64_t leastNumber) {
    m_number_maxLevel = maxNumber;
    m_number_leastLevel = leastNumber;
    switchView_main->resetWithMaxNumber(maxNumber, leastNumber);
}

// Level 1 gives the card's least figures and maxLevel its full ones, with a straight line between.
QZDetailScrollView::Figures QZDetailScrollView::figuresAtLevel(const QZHeroAppElement& card,
                                                               std::int64_t level,
                                                               std::int64_t maxLevel) {
    const std::int64_t fa = kit::json::intValue(card.string_attack);
    const std::int64_t fb = kit::json::intValue(card.string_blood);
    // With a single level there is nothing to interpolate, and the division by maxLevel - 1 would
    // fail at 1.
    if (maxLevel <= 1) {
        return {fa, fb};
    }
    const std::int64_t la = kit::json::intValue(card.string_leastAttack);
    const std::int64_t lb = kit::json::intValue(card.string_leastBlood);
    return {interpolate(la, fa, level, maxLevel), interpolate(lb, fb, level, maxLevel)};
}

// Overwrites only the two fields on screen; the card keeps its full figures, so each level is
// worked out afresh and rounding does not build up.
void QZDetailScrollView::touchWithNumber(std::int64_t number) {
    Figures figures;
    if (heroAppElement_main) {
        figures = figuresAtLevel(*heroAppElement_main, number, m_number_maxLevel);
    }
    infoview_attack->resetWithInfo(std::to_string(figures.attack));
    infoview_blood->resetWithInfo(std::to_string(figures.blood));
}

void QZDetailScrollView::touchWrongWithString(const std::string& text) {
    if (auto d = kit::answering<QZDetailScrollViewDelegate::ShowWithMessage>(delegate_detail)) {
        d->showWithMessage(text);
    }
}
