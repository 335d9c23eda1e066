/*
 * Exercises the filter chooser, its keyword search, the skin choice and the paged card source,
 * over the shipped cards. Taps and typed text go through the fixture's driver, and the results are
 * read from the views' own fields and from recording delegates. Expected card lists are not
 * written out: they come from asking the card store directly with the same conditions or keyword,
 * so they follow the shipped data. Loads run asynchronously, so a test settles the fixture before
 * it looks at rows, except where it checks what happens while a load is running.
 */
#include "cards/screens/ChooseView.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "cards/HomeDataSource.h"
#include "cards/screens/DermaUtil.h"
#include "cards/screens/professionalView.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/TableView.h"
#include "kit/views/TextField.h"
#include "tests/cards/screens/CardPageFixture.h"
#include "ui/QZBasicViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using cardpagetest::CardPageFixture;

// Counts the change calls and keeps the last argument of each callback, so a test can tell a
// missing call from a repeated one.
struct ChooserEvents : ChooseViewDelegate {
    void changeConditionsWithArray(const HomeDataManager::Conditions& conditions) override {
        ++changes;
        last = conditions;
    }
    void touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>& card) override {
        touched = card;
    }
    int changes = 0;
    HomeDataManager::Conditions last;
    std::shared_ptr<QZHeroAppElement> touched;
};

// Lists are compared by id and in order, since two queries may build separate objects for one
// card.
std::vector<std::string> idsOf(const HomeDataManager::CardList& cards) {
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        ids.push_back(card->string_id);
    }
    return ids;
}

// The chooser on a plain screen over the shipped cards.
class ChooserTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the views and destroyed after them.
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    std::shared_ptr<QZBasicViewController> screen = QZBasicViewController::create();
    std::shared_ptr<ChooserEvents> events = std::make_shared<ChooserEvents>();
    std::shared_ptr<DermaUtil> skins;
    std::shared_ptr<ChooseView> chooser;

    void SetUp() override {
        fixture.push(screen);
        skins = DermaUtil::create();
        auto conditions = fixture.cards->copyFilterConditions();
        // The kind condition is appended to the bar's filter conditions; tests find it by its key,
        // "Choose".
        conditions.push_back(fixture.cards->chooseConditionAtFirstOption());
        const auto& display = screen->view_basic;
        chooser = ChooseView::create(
            display->bounds(), std::move(conditions), display, fixture.cardProvider(), skins);
        chooser->delegate = events;
        fixture.settle();
    }
    // Gives the first condition with this key, or null when there is none, so callers assert the
    // result before they read it.
    std::shared_ptr<chooseElement> condition(const std::string& key) const {
        for (const auto& c : chooser->theConditions) {
            if (c->key == key) {
                return c;
            }
        }
        return nullptr;
    }
    void tapRow(kit::TableView& table, int row) {
        // The row's rectangle is in table coordinates, so its middle is converted before the tap;
        // settling then gives time for what the tap started.
        const kit::Rect rect = table.rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        fixture.driver->tap(table.convertPointToView({40, rect.midY()}, nullptr));
        fixture.settle(0.5);
    }
};

}  // namespace

TEST_F(ChooserTest, FilterBarAndKindSwitchSetTheirConditionsAndTellTheOwner) {
    ASSERT_EQ(chooser->theConditView->buttonsArray.size(), 3u);
    EXPECT_EQ(fixture.driver->unknownGlyphCount(), 0);

    // The class list drops down; its second option is chosen.
    ASSERT_TRUE(fixture.driver->tap(*chooser->theConditView->buttonsArray[0]));
    fixture.settle(0.5);
    const auto& grid = *chooser->theConditView->tableViewsArray[0];
    ASSERT_GT(grid.mutArray_buttons.size(), 1u);
    ASSERT_TRUE(fixture.driver->tap(*grid.mutArray_buttons[1]));
    fixture.settle(0.5);
    const auto classes = condition(chooser->theConditView->theConditionsArray[0]->key);
    ASSERT_TRUE(classes);
    ASSERT_TRUE(classes->curVale);
    EXPECT_EQ(*classes->curVale, classes->values[1]);
    EXPECT_EQ(events->changes, 1);
    // The vectors hold shared pointers, so equality means the owner was given the chooser's own
    // condition objects and not equal copies.
    EXPECT_EQ(events->last, chooser->theConditions);

    ASSERT_TRUE(chooser->button_select);
    auto& kinds = *chooser->button_select;
    ASSERT_TRUE(fixture.driver->tap(kinds));
    fixture.settle(0.5);
    tapRow(*kinds.tableView_main, 1);
    const auto choose = condition("Choose");
    ASSERT_TRUE(choose && choose->curVale);
    EXPECT_EQ(*choose->curVale, choose->values[1]);
    EXPECT_EQ(kinds.label_name->text(), "非主角");
    EXPECT_EQ(events->changes, 2);

    // An index past the options changes nothing.
    chooser->switchTableViewWithIndex(5);
    EXPECT_EQ(*choose->curVale, choose->values[1]);
    EXPECT_EQ(events->changes, 2);
}

TEST_F(ChooserTest, KeywordTypedDuringALoadIsSearchedWhenItEnds) {
    chooser->clickSearch(nullptr);
    fixture.settle();
    auto& search = *chooser->searchView;
    ASSERT_TRUE(search.superview());
    ASSERT_TRUE(search.searchBar->isFirstResponder());
    // "h" comes while the load for "c" runs: its answer is stale, and "ch" is searched next.
    fixture.driver->typeText("c");
    // No settle between the two letters: the load for "c" must still hold the lock when "h"
    // arrives, or the stale answer would never arise.
    ASSERT_TRUE(search.dataSource->lock_thread());
    fixture.driver->typeText("h");
    fixture.settle();
    EXPECT_EQ(search.searchBar->text(), "ch");
    // The same query made directly gives the ids, their order and the count the view must show; an
    // empty answer would leave no row to tap below, so it stops the test.
    const auto expected = fixture.cards->selectDataWithkeyWord("ch");
    ASSERT_TRUE(expected);
    ASSERT_FALSE(expected->empty());
    EXPECT_EQ(idsOf(search.dataSource->theDataArray), idsOf(*expected));
    EXPECT_EQ(search.dataSource->total, fixture.cards->getTotalWithKey("ch"));
    EXPECT_EQ(search.theTableView->numberOfRowsInSection(0), int(expected->size()));

    tapRow(*search.theTableView, 0);
    ASSERT_TRUE(events->touched);
    EXPECT_EQ(events->touched->string_id, expected->front()->string_id);
}

TEST_F(ChooserTest, SearchKeyWithNothingFoundShowsTheNotice) {
    chooser->clickSearch(nullptr);
    fixture.settle();
    auto& search = *chooser->searchView;
    fixture.driver->typeText("zzq");
    fixture.settle();
    EXPECT_TRUE(search.dataSource->theDataArray.empty());
    fixture.driver->pressReturn();
    fixture.settle();
    ASSERT_TRUE(search.messageView);
    EXPECT_EQ(search.messageView->text(), "无查询结果");
    EXPECT_FALSE(search.searchBar->isFirstResponder());

    ASSERT_TRUE(fixture.driver->tap(*search.button_cancel));
    fixture.settle();
    EXPECT_FALSE(search.superview());
}

TEST_F(ChooserTest, ProfessionChoiceStoresTheSkinAndItIsReadBack) {
    auto skinsCondition = chooseElement::create();
    skinsCondition->key = "Skin";
    // The two values stand in the order of the skin folders, so button 1 means "night".
    skinsCondition->values = {kit::Json{{"value", "classic"}}, kit::Json{{"value", "night"}}};
    auto picker = professionalView::create({0, 64, 320, 360}, skinsCondition, *skins);
    picker->delegate = chooser;
    // A tap on the picker goes to the chooser as its delegate, and from there to the stored skin
    // and the owner; that is why one tap shows up both in the preferences and in the recorded
    // events.
    chooser->theprofessView = picker;
    screen->view_basic->addSubview(picker);
    fixture.settle();
    ASSERT_EQ(picker->buttons.size(), 2u);
    ASSERT_TRUE(fixture.driver->tap(*picker->buttons[1]));
    fixture.settle();
    EXPECT_TRUE(picker->buttons[1]->isSelected());
    EXPECT_FALSE(picker->buttons[0]->isSelected());
    EXPECT_EQ(events->changes, 1);
    EXPECT_EQ(kit::Preferences::standard().string(DermaUtil::kPrefixKey), "night");
    // A new chooser reads the stored skin.
    EXPECT_EQ(DermaUtil::create()->prefix(), "night");
    EXPECT_TRUE(skins->getImageWithURL("title_image.png", false));
}

TEST(DermaUtil, ChoosesOnlyTheFoldersOfItsFile) {
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    auto skins = DermaUtil::create();
    ASSERT_EQ(skins->theImageArray, (std::vector<std::string>{"classic", "night"}));
    // With none stored, the first folder is.
    EXPECT_EQ(kit::Preferences::standard().string(DermaUtil::kPrefixKey), "classic");
    const struct {
        const char* name;
        int index;
        const char* stored;
        const char* prefix;
    } indexes[] = {{"second folder", 1, "night", "night"},
                   {"before the first", -1, "night", "night"},
                   {"past the last", 2, "night", "night"},
                   {"first folder", 0, "classic", "classic"}};
    // The rows build on each other: the first stores "night", the two bad indexes must leave it
    // there, and index 0 then goes back to "classic". In another order the bad indexes would prove
    // less.
    for (const auto& c : indexes) {
        SCOPED_TRACE(c.name);
        skins->setPrefixWithIndex(c.index);
        EXPECT_EQ(kit::Preferences::standard().string(DermaUtil::kPrefixKey), c.stored);
        EXPECT_EQ(skins->prefix(), c.prefix);
    }
    const char* const foreign[] = {"../images", "finalImage", "", "summer"};
    for (const char* name : foreign) {
        SCOPED_TRACE(name);
        // Names are written straight into the preferences, past setPrefixWithIndex and its range
        // check; a new object must answer with the first folder for a name that is not in
        // theImageArray.
        kit::Preferences::standard().setString(DermaUtil::kPrefixKey, name);
        EXPECT_EQ(DermaUtil::create()->prefix(), "classic");
        EXPECT_TRUE(skins->getImageWithURL("professional_btn.png", false));
    }
    EXPECT_TRUE(skins->getImageWithURL("select_btn_bg.png", true));
    EXPECT_FALSE(skins->getImageWithURL("missing.png", true));
}

namespace {

// Wants only the conditions and keyword it was last asked for.
struct PagedOwner : HomeDataSourceDelegate {
    // Only a flag and emptiness are looked at; the conditions themselves are not compared, so a
    // test turns them off with wantsConditions.
    bool isCurConditions(const HomeDataManager::Conditions& conditions) override {
        return !conditions.empty() && wantsConditions;
    }
    bool isCurConditions(const std::string& keyword) override { return keyword == wantedKeyword; }
    void updateTableView() override { ++updates; }
    bool wantsConditions = true;
    std::string wantedKeyword;
    int updates = 0;
};

}  // namespace

TEST(HomeDataSource, PagesByConditionsOrKeywordAndDropsWhatTheOwnerNoLongerWants) {
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    auto owner = std::make_shared<PagedOwner>();
    auto source = HomeDataSource::create(fixture.cardProvider());
    source->delegate = owner;
    const auto conditions = fixture.cards->copyFilterConditions();

    source->updateDataWithChoose(conditions);
    // A second start while the first runs is dropped.
    source->updateDataWithKeyword("ch");
    fixture.settle();
    EXPECT_EQ(owner->updates, 1);
    // The list holds the first kPage cards of the conditions, which shows that the keyword started
    // in between neither replaced them nor mixed into them.
    EXPECT_EQ(idsOf(source->theDataArray),
              idsOf(fixture.cards->selectDataWithArray(conditions, 0, HomeDataSource::kPage)));
    EXPECT_EQ(source->total, fixture.cards->getTotalWithArray(conditions));
    source->addDataWithChoose(conditions);
    fixture.settle();
    EXPECT_EQ(owner->updates, 2);
    auto expected = fixture.cards->selectDataWithArray(conditions, 0, HomeDataSource::kPage);
    // The second page starts at offset kPage; joined to the first it gives what the source must
    // hold, in order and without a gap or repeat.
    for (auto& card : fixture.cards->selectDataWithArray(
             conditions, HomeDataSource::kPage, HomeDataSource::kPage)) {
        expected.push_back(std::move(card));
    }
    EXPECT_EQ(idsOf(source->theDataArray), idsOf(expected));

    // The owner moved on to a keyword: the conditions' page is not taken.
    owner->wantsConditions = false;
    owner->wantedKeyword = "ch";
    source->addDataWithChoose(conditions);
    fixture.settle();
    // The answer for the conditions was refused, so no update is reported and the count stays at
    // 2.
    EXPECT_EQ(owner->updates, 2);
    // An update replaces the list where an add extends it: afterwards only the keyword's cards are
    // left.
    source->updateDataWithKeyword("ch");
    fixture.settle();
    EXPECT_EQ(owner->updates, 3);
    EXPECT_EQ(idsOf(source->theDataArray), idsOf(*fixture.cards->selectDataWithkeyWord("ch")));
}
