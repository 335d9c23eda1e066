/*
 * Drives the card library as a user does: paging by dragging, filtering, switching between the two
 * kinds, searching and opening a row. One table serves two sources, the paged list and the search
 * results, and the list's controls are hidden while the search is open. Reads of the store can be
 * held at a gate, which lets a test choose a filter or type a letter while a load is running and
 * then see whose rows win. Generated cards take star, class and skill from their number, so
 * expected rows can be worked out by hand.
 */
#include "cards/screens/QZDataBaseViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "cards/screens/QZDataBaseTableViewCell.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/foundation/Paths.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TextField.h"
#include "tests/cards/screens/CardLibraryFixture.h"
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryScreen;
using librarytest::namesOf;
using librarytest::plainCards;
using Names = std::vector<std::string>;

// The bar's order: "Class" and "Star" go to the front as the file names them.
constexpr int kClass = 0;
constexpr int kStar = 1;

// The names "cardNN" from `from` down to `to`, as the list orders them.
Names namesDown(int from, int to) {
    // Both ends are included, and the number is padded to two digits: 12 down to 9 gives card12,
    // card11, card10, card09. When from is below to, the result is empty.
    Names names;
    for (int n = from; n >= to; --n) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d", n);
        names.push_back(name);
    }
    return names;
}

// Cards of two kinds and three star levels: 1 to 30 main cards (star n % 3 + 1, class n % 2
// + 1), 31 to 34 other cards (class 9).
std::vector<cardtest::Card> mixedCards() {
    std::vector<cardtest::Card> cards;
    // Card 25, for example, gets star 25 % 3 + 1 = 2, skill "s1" as a multiple of 5, and class 25
    // % 2 + 1 = 2; card 32 gets star 3 and class 9.
    for (int n = 1; n <= 34; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d", n);
        const int cls = n > 30 ? 9 : n % 2 + 1;
        cards.emplace_back(n, name, name, n % 3 + 1, 0, "", n % 5 == 0 ? "s1" : "", cls);
    }
    return cards;
}

// A set drops repeats, so a smaller size means that some page brought a card twice.
bool allDistinct(const Names& names) {
    return std::set<std::string>(names.begin(), names.end()).size() == names.size();
}

TEST(QZDataBaseViewController, FourthHomeTileOpensTheLibraryAndPagesUpToTheShortPage) {
    // 29 cards: a page of 18, then one of exactly 11 that does not end the list, then an empty
    // one that does.
    librarytest::NavBundle bundle;
    mycardstest::PlayerStoreFixture fixture(cardtest::insertSql(plainCards(29)));
    hometest::HomeScreen home(fixture);
    const auto tile = home.screen->scrollview_main->viewWithTag(4);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(home.driver->tap(*tile));
    home.settle(0.5);
    const auto library =
        std::dynamic_pointer_cast<QZDataBaseViewController>(home.navigation->topViewController());
    ASSERT_TRUE(library);
    auto& loader = *library->datamanager_basic;
    // The highest number comes first, so the first page of 18 runs from 29 down to 12 and leaves
    // 11 for the next.
    EXPECT_EQ(namesOf(loader.mutArray_main), namesDown(29, 12));
    EXPECT_FALSE(library->theRefreshFooterView->isHidden());
    EXPECT_EQ(library->tablewview_main->numberOfRowsInSection(0), 18);

    struct Step {
        int rows;
        bool complete;
    };
    // The first drag brings 11 cards, 18 + 11 = 29, and the list stays open; the second brings
    // none, which ends it. The flag and the footer tell the two steps apart, as the row count is
    // the same.
    for (const Step& step : {Step{29, false}, Step{29, true}}) {
        SCOPED_TRACE(step.rows);
        librarytest::pullUp(*home.driver, *library->tablewview_main);
        home.settle(1);
        EXPECT_EQ(loader.mutArray_main.size(), std::size_t(step.rows));
        EXPECT_EQ(loader.isComplete(), step.complete);
        EXPECT_EQ(library->theRefreshFooterView->isHidden(), step.complete);
        EXPECT_FALSE(library->lock);
    }
    EXPECT_EQ(namesOf(loader.mutArray_main), namesDown(29, 1));
    // After the end a drag starts nothing and leaves no gap under the list.
    librarytest::pullUp(*home.driver, *library->tablewview_main);
    // Nothing has been settled yet, so a load started by the drag would still hold these locks.
    EXPECT_FALSE(loader.lock());
    EXPECT_FALSE(library->lock);
    home.settle(1);
    EXPECT_EQ(library->tablewview_main->contentInset().bottom, 0);
    EXPECT_EQ(loader.mutArray_main.size(), 29u);

    // Back to the home page.
    ASSERT_TRUE(home.driver->tap(*library->topView_main.lock()->button_left.lock()));
    home.settle(0.5);
    EXPECT_EQ(home.navigation->topViewController(), home.screen);
}

TEST(QZDataBaseDataManager, AShortPageEndsTheList) {
    struct Case {
        int cards;
        std::vector<int> pages;
    };
    // Each page reads from the cards held on; it ends the list with fewer than 11 cards.
    const Case cases[] = {{20, {18, 20}}, {29, {18, 29, 29}}, {5, {5}}, {0, {0}}};
    // With 20 cards the second page brings 2, fewer than 11, and ends the list; with 29 it brings
    // 11, so a third, empty page is needed; 5 or 0 cards end it on the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        LibraryScreen screen(plainCards(c.cards));
        auto& loader = *screen.screen->datamanager_basic;
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            // The screen loads the first page by itself, so startLoading is asked from the second
            // on.
            if (i > 0) {
                ASSERT_TRUE(loader.startLoading());
                screen.settle();
            }
            EXPECT_EQ(int(loader.mutArray_main.size()), c.pages[i]);
            // The index equals the number of cards held, and so the row at which the next page
            // starts.
            EXPECT_EQ(loader.number_index(), c.pages[i]);
            EXPECT_EQ(loader.isComplete(), i + 1 == c.pages.size());
        }
        EXPECT_FALSE(loader.startLoading());
        EXPECT_TRUE(allDistinct(screen.rowNames()));
    }
}

TEST(QZDataBaseViewController, FilterOptionRestartsTheList) {
    LibraryScreen screen(mixedCards());
    ASSERT_EQ(screen.rowNames().size(), 18u);
    screen.pullUp();
    screen.settle(1);
    // Only the 30 main cards of the 34 are listed at first: 18 and then 12, which is enough to
    // keep the list open.
    ASSERT_EQ(screen.rowNames().size(), 30u);

    // 1 star: cards whose number leaves 0 by 3, of the main kind.
    screen.chooseOption(kStar, 1);
    screen.settle(0.5);
    EXPECT_EQ(screen.rowNames(),
              (Names{"card30",
                     "card27",
                     "card24",
                     "card21",
                     "card18",
                     "card15",
                     "card12",
                     "card09",
                     "card06",
                     "card03"}));
    // The label belongs to the bar's button and stays the same object, so this reference can be
    // read again after the next choice.
    const auto& label = *std::dynamic_pointer_cast<kit::Label>(
        screen.screen->chooseView_main->buttonsArray[kStar]->viewWithTag(
            ConditionsView::kLabelTag));
    EXPECT_EQ(label.text(), "1星");
    // Every list is closed again, and so is the title bar's backdrop.
    for (const auto& grid : screen.screen->chooseView_main->tableViewsArray) {
        EXPECT_EQ(grid->frame().height(), 0);
    }
    EXPECT_EQ(screen.screen->chooseView_main->closingButton()->frame().height(), 0);

    // "全部" lifts the restriction and its label comes back.
    screen.chooseOption(kStar, 0);
    screen.settle(0.5);
    EXPECT_EQ(screen.rowNames().size(), 18u);
    EXPECT_EQ(label.text(), "星级");
}

TEST(QZDataBaseViewController, FilterChosenWhilePageTwoLoadsShowsOnlyItsOwnRowsFromRowZero) {
    LibraryScreen screen(mixedCards());
    // The closed gate holds the read that the drag starts. Waiting until one reader stands there
    // makes sure that page two is truly under way when the filter is chosen.
    screen.gate->close();
    screen.pullUp();
    auto& loader = *screen.screen->datamanager_basic;
    ASSERT_TRUE(loader.lock());
    screen.gate->waitForWaiting(1);

    // Class 2: the odd numbers of the main kind.
    screen.chooseOption(kClass, 2);
    // The clock is advanced and not settled while the gate is shut; settling comes after it opens,
    // when both the old page and the new query can finish.
    screen.advance(0.5);
    screen.gate->open();
    screen.settle(1);
    // Class 2 has 15 cards, the odd numbers from 1 to 29. They come by star and then by number,
    // both falling: 29 to 5 have three stars, 25 to 1 have two and 27 to 3 have one. Rows of the
    // held page must not appear among them.
    const Names expected{"card29",
                         "card23",
                         "card17",
                         "card11",
                         "card05",
                         "card25",
                         "card19",
                         "card13",
                         "card07",
                         "card01",
                         "card27",
                         "card21",
                         "card15",
                         "card09",
                         "card03"};
    EXPECT_EQ(screen.rowNames(), expected);
    EXPECT_EQ(loader.number_index(), int(expected.size()));
    // 15 is not fewer than 11: the next drag asks again.
    EXPECT_FALSE(loader.isComplete());
    // The table shows the same rows.
    EXPECT_EQ(screen.screen->tablewview_main->numberOfRowsInSection(0), int(expected.size()));
}

TEST(QZDataBaseViewController, KindSwitchChoosesTheOtherCardsAndBack) {
    LibraryScreen screen(mixedCards());
    auto& bottom = *screen.screen->custombottom;
    ASSERT_TRUE(screen.driver->tap(*bottom.mutArray_buttons[1]));
    screen.settle(0.5);
    // Class 9 is cards 31 to 34, with 2, 3, 1 and 2 stars: 32 leads with three, 34 and 31 follow
    // with two, the higher number first, and 33 is last.
    EXPECT_EQ(screen.rowNames(), (Names{"card32", "card34", "card31", "card33"}));
    EXPECT_EQ(bottom.currentSelectedIndex(), 1);
    ASSERT_TRUE(screen.driver->tap(*bottom.mutArray_buttons[0]));
    screen.settle(0.5);
    EXPECT_EQ(screen.rowNames().size(), 18u);
}

TEST(QZDataBaseViewController, MissingOrShortConditionsRestrictNothing) {
    struct Case {
        const char* name;
        const char* nav;
        std::size_t rowsAfterSwitch;
    };
    const Case cases[] = {{"no Choose at all", R"({"Star": [{"value": "星级"}], "Class": []})", 18},
                          {"a Choose with one option",
                           R"({"Choose": [{"value": "主角卡", "where": "Class < 9"}]})",
                           18},
                          {"a Choose without options", R"({"Choose": [], "Star_ex": []})", 18}};
    // In each case the second button has no option behind it, so the switch must still leave a
    // full first page of 18 cards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryScreen screen(mixedCards(), {}, c.nav);
        EXPECT_EQ(screen.rowNames().size(), 18u);
        ASSERT_TRUE(screen.driver->tap(*screen.screen->custombottom->mutArray_buttons[1]));
        screen.settle(0.5);
        EXPECT_EQ(screen.rowNames().size(), c.rowsAfterSwitch);
        // A condition without options: an empty label, and its grid opens one empty row.
        for (const auto& button : screen.screen->chooseView_main->buttonsArray) {
            ASSERT_TRUE(screen.driver->tap(*button));
            screen.settle(0.31);
            ASSERT_TRUE(screen.driver->tap(*button));
            screen.settle(0.31);
        }
    }
}

TEST(QZDataBaseViewController, SearchListsMatchesAndCancelReturnsToTheList) {
    auto cards = mixedCards();
    // The two cards differ in kind, class 1 and class 9, and the search for "中" must find both: it
    // is not bound to the kind the list shows.
    cards.emplace_back(40, "中锋", "zhongfeng", 5, 0, "", "s2", 1);
    cards.emplace_back(41, "中军", "zhongjun", 4, 0, "", "", 9);
    LibraryScreen screen(cards);
    auto& bar = *screen.screen->searchBar_main;
    ASSERT_TRUE(screen.driver->tap(*bar.button_show));
    screen.settle(0.5);
    EXPECT_TRUE(screen.screen->isSearching());
    EXPECT_TRUE(bar.textField_main->isFirstResponder());
    EXPECT_TRUE(screen.screen->chooseView_main->isHidden());
    EXPECT_TRUE(screen.screen->custombottom->isHidden());
    EXPECT_TRUE(screen.screen->theRefreshFooterView->isHidden());

    screen.driver->typeText("card1");
    screen.settle();
    const Names card1{"card17",
                      "card14",
                      "card11",
                      "card19",
                      "card16",
                      "card13",
                      "card10",
                      "card18",
                      "card15",
                      "card12"};
    EXPECT_EQ(screen.rowNames(), card1);

    // An input method's composition reaches the search only as its result.
    bar.textField_main->setText("");
    // The two added cards carry "zhong" in their third field, so a search for the unfinished
    // composition could show up here as changed rows.
    screen.driver->setMarkedText("zhong");
    screen.settle();
    EXPECT_EQ(screen.rowNames(), card1);
    screen.driver->paste("中");
    screen.settle();
    EXPECT_EQ(screen.rowNames(), (Names{"中锋", "中军"}));
    EXPECT_EQ(screen.screen->tablewview_main->numberOfRowsInSection(0), 2);

    // Deleting the whole text keeps the last results.
    screen.driver->backspace();
    screen.settle();
    EXPECT_EQ(bar.textField_main->text(), "");
    EXPECT_EQ(screen.rowNames(), (Names{"中锋", "中军"}));

    ASSERT_TRUE(screen.driver->tap(*bar.button_cancel));
    screen.settle(0.5);
    EXPECT_FALSE(screen.screen->isSearching());
    EXPECT_FALSE(bar.textField_main->isFirstResponder());
    EXPECT_FALSE(screen.screen->chooseView_main->isHidden());
    EXPECT_EQ(screen.screen->chooseView_main->alpha(), 1);
    EXPECT_FALSE(screen.screen->custombottom->isHidden());
    // The paged list was kept during the search: its first page is shown again without a new drag.
    EXPECT_EQ(screen.screen->tablewview_main->numberOfRowsInSection(0), 18);
    EXPECT_FALSE(screen.screen->theRefreshFooterView->isHidden());
}

TEST(QZDataBaseViewController, KeywordTypedDuringASearchIsSearchedWhenItEnds) {
    LibraryScreen screen(mixedCards());
    auto& bar = *screen.screen->searchBar_main;
    ASSERT_TRUE(screen.driver->tap(*bar.button_show));
    screen.settle(0.5);
    screen.gate->close();
    // Only the passes from here on count, so loads made while the screen opened do not matter.
    const int before = screen.gate->passes();
    // The first letter starts a search that stops at the gate; "ard" and then "2" arrive while it
    // is held. When it ends, the field's newest text, "card2", is searched, and the texts between
    // are skipped.
    screen.driver->typeText("card");
    screen.gate->waitForWaiting(1);
    screen.driver->typeText("2");
    screen.advance(0.1);
    EXPECT_TRUE(screen.screen->datamanager_search->lock_thread());
    screen.gate->open();
    screen.settle();
    EXPECT_EQ(bar.textField_main->text(), "card2");
    EXPECT_EQ(screen.rowNames(),
              (Names{"card29",
                     "card26",
                     "card23",
                     "card20",
                     "card28",
                     "card25",
                     "card22",
                     "card27",
                     "card24",
                     "card21"}));
    // One search for the first letter, one for the newest text; none in between.
    EXPECT_EQ(screen.gate->passes() - before, 2);
    EXPECT_FALSE(screen.screen->datamanager_search->lock_thread());
}

TEST(QZDataBaseViewController, PageEndingWhileSearchingChangesOnlyTheData) {
    LibraryScreen screen(mixedCards());
    screen.gate->close();
    screen.pullUp();
    screen.gate->waitForWaiting(1);
    auto& bar = *screen.screen->searchBar_main;
    ASSERT_TRUE(screen.driver->tap(*bar.button_show));
    screen.advance(0.5);
    screen.gate->open();
    screen.settle(0.5);
    // The held page still lands in the list's data, 18 + 12 = 30, but the table shows the search,
    // where nothing has been typed, so it has no rows and the footer stays hidden.
    EXPECT_EQ(screen.screen->datamanager_basic->mutArray_main.size(), 30u);
    EXPECT_TRUE(screen.screen->theRefreshFooterView->isHidden());
    EXPECT_EQ(screen.screen->tablewview_main->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen.screen->lock);

    ASSERT_TRUE(screen.driver->tap(*bar.button_cancel));
    screen.settle(0.5);
    EXPECT_EQ(screen.screen->tablewview_main->numberOfRowsInSection(0), 30);
}

TEST(QZDataBaseViewController, RowTapAsksTheOpenerForThatCardsPage) {
    LibraryScreen screen(mixedCards());
    auto& table = *screen.screen->tablewview_main;
    const kit::Rect row = table.rectForRowAtIndexPath(kit::IndexPath::forRow(1, 0));
    screen.driver->tap(table.convertPointToView({160, row.midY()}, nullptr));
    screen.settle(0.5);
    // Three-star cards lead, 29, 26, 23 and so on, so row 1 is card 26.
    EXPECT_EQ(screen.opener->ids, (std::vector<std::string>{"26"}));
    EXPECT_EQ(screen.navigation->viewControllers().size(), 3u);
}

TEST(QZDataBaseTableViewCell, ReusedRowShowsOnlyItsOwnCard) {
    LibraryScreen screen(mixedCards());
    auto cell = QZDataBaseTableViewCell::create(kit::TableViewCellStyle::Default, "r");
    // Card 25 is a multiple of 5 and has a skill, 26 has none; shown in this order in one cell,
    // anything left from 25 would be seen.
    const auto withSkill = screen.store->selectWhereInfo("where id=?", {std::string("25")});
    const auto without = screen.store->selectWhereInfo("where id=?", {std::string("26")});
    ASSERT_EQ(withSkill.size(), 1u);
    ASSERT_EQ(without.size(), 1u);
    cell->resetWithAppelement(*withSkill[0], *screen.store);
    EXPECT_EQ(cell->label_name->text(), "card25");
    EXPECT_EQ(cell->label_skillName->text(), "烈焰斩");
    // Wider than the label on one line: two lines.
    EXPECT_EQ(cell->label_skillInfo->frame().height(), 38);
    EXPECT_EQ(cell->imageview_main->imageUrl(), "img25");

    cell->prepareForReuse();
    EXPECT_EQ(cell->imageview_main->imageUrl(), "");
    EXPECT_EQ(cell->label_name->text(), "");
    // A card without a skill has to end with both skill labels empty, or the row would show the
    // skill of the card before it.
    cell->resetWithAppelement(*without[0], *screen.store);
    EXPECT_EQ(cell->label_name->text(), "card26");
    EXPECT_EQ(cell->label_skillName->text(), "");
    EXPECT_EQ(cell->label_skillInfo->text(), "");
    EXPECT_EQ(cell->imageview_main->imageUrl(), "img26");
}

TEST(QZDataBaseViewController, SnapshotsWithTheFilterGridOpenAndInSearchMode) {
    const librarytest::Profile profiles[] = {{568, 7.0}, {480, 6.1}};
    for (const auto& profile : profiles) {
        // Gives names such as QZDataBaseViewController.Snapshot.568-7.0; the version is spelled
        // out because std::to_string would print 7.000000.
        const std::string name = "QZDataBaseViewController.Snapshot." +
                                 std::to_string(int(profile.height)) + "-" +
                                 (profile.systemVersion >= 7 ? "7.0" : "6.1");
        SCOPED_TRACE(name);
        LibraryScreen screen(mixedCards(), profile);
        screen.settle(0.1);
        EXPECT_TRUE(screen.driver->saveSnapshot(name + ".list"));
        EXPECT_EQ(screen.driver->unknownGlyphCount(), 0);

        ASSERT_TRUE(screen.driver->tap(*screen.screen->chooseView_main->buttonsArray[kStar]));
        screen.settle(0.4);
        EXPECT_TRUE(screen.driver->saveSnapshot(name + ".grid"));
        EXPECT_EQ(screen.driver->unknownGlyphCount(), 0);
        ASSERT_TRUE(screen.driver->tap(*screen.screen->chooseView_main->buttonsArray[kStar]));
        screen.settle(0.4);

        ASSERT_TRUE(screen.driver->tap(*screen.screen->searchBar_main->button_show));
        screen.driver->typeText("card1");
        screen.settle(0.4);
        EXPECT_TRUE(screen.driver->saveSnapshot(name + ".search"));
        EXPECT_EQ(screen.driver->unknownGlyphCount(), 0);
    }
}

}  // namespace

namespace {

TEST(QZDataBaseViewController, ShippedCardsFilterSwitchPageAndSearch) {
    const auto database = kit::Paths::bundlePath("cards.sqlite");
    // The shipped database may be absent, and then the test is skipped and not failed.
    if (!std::filesystem::exists(database)) {
        GTEST_SKIP() << "no shipped card database at " << database;
    }
    LibraryScreen screen(database, cardtest::readFile(kit::Paths::bundlePath("nav.json")));
    auto& loader = *screen.screen->datamanager_basic;
    EXPECT_EQ(loader.mutArray_main.size(), 18u);
    // Pages until the list reports its end, whatever the size of the shipped data; the number held
    // then has to match the store's own count without conditions.
    while (!loader.isComplete()) {
        screen.pullUp();
        screen.settle(1);
    }
    const auto all = loader.mutArray_main.size();
    EXPECT_EQ(std::int64_t(all), screen.store->getTotalWithArray({}));
    EXPECT_TRUE(allDistinct(screen.rowNames()));

    // Every option of every filter lists only cards the same query finds.
    const auto& bar = *screen.screen->chooseView_main;
    for (std::size_t c = 0; c < bar.theConditionsArray.size(); ++c) {
        const auto& condition = bar.theConditionsArray[c];
        SCOPED_TRACE(condition->key);
        ASSERT_FALSE(condition->values.empty());
        // The last option of each filter is tried on its own: option 0 is put back before the next
        // filter, so the restrictions do not add up.
        screen.chooseOption(int(c), int(condition->values.size()) - 1);
        screen.settle(0.5);
        // The condition object is the one the bar has just changed, so the store is asked with the
        // chosen option; 0 and 18 ask for the first page alone.
        const auto expected = screen.store->selectDataWithArray({condition}, 0, 18);
        EXPECT_EQ(screen.rowNames(), namesOf(expected));
        // Two empty lists would be equal, so the match above counts only if rows were found.
        EXPECT_FALSE(screen.rowNames().empty());
        screen.chooseOption(int(c), 0);
        screen.settle(0.5);
    }

    // The other kind: material cards only.
    ASSERT_TRUE(screen.driver->tap(*screen.screen->custombottom->mutArray_buttons[1]));
    screen.settle(0.5);
    ASSERT_FALSE(loader.mutArray_main.empty());
    EXPECT_LT(loader.mutArray_main.size(), all);

    ASSERT_TRUE(screen.driver->tap(*screen.screen->searchBar_main->button_show));
    screen.driver->paste("苍");
    screen.settle(0.5);
    EXPECT_EQ(screen.rowNames(), (Names{"苍岚剑姬·天衡", "苍岚剑姬·觉醒", "苍岚剑姬"}));
}

}  // namespace
