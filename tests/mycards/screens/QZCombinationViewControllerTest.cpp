/*
 * Drives the two-team combination simulator through the running app: a home tile opens it, slots
 * open a picker or remove a card, and title buttons go back or clear. Teams live in the shared
 * store, so a test can set them there directly and have the screen redraw, or fill them by taps.
 * The lists under the teams are computed afterwards, which is why the helpers settle the run loop
 * before anything is read. The checks cover the store, the slots, the lists with their heights,
 * and the saved player file.
 */
#include "mycards/screens/QZCombinationViewController.h"

#include "app/QZMainNavigationController.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/ScrollView.h"
#include "kit/views/StatusBarOverlay.h"
#include "kit/views/TableView.h"
#include "kit/views/TableViewCell.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/CustomHeroEditView.h"
#include "mycards/screens/QZCombinationGroupTableViewCell.h"
#include "tests/mycards/screens/MyCardsPageFixture.h"
#include "tests/support/CardStoreFixture.h"
#include "ui/CustomMessageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mycardspagetest::MyCards;
using mycardstest::idsOf;
using Ids = std::vector<std::string>;

// Over the my-cards cards (card n in family "g<n>" at n % 7 + 1 stars, 41 to 43 in "evo" at 7):
// {g1, g8} at 2 stars, {evo, g6} and {g13, g20} at 7, {g2, g9, g16} at 3 with three bonuses,
// and six one-family combinations of g10 at 4 stars with three bonuses each.
std::string combinationsSql() {
    // The stars must match the cards': card 1 has 1 % 7 + 1 = 2 stars like 8, and 6, 13 and 20
    // come to 7, the star of evo. With bonuses at another star these cards would not activate the
    // combination.
    std::string sql =
        cardtest::combinationSql(500, ",g1,g8,", {{5001, 2, "攻击+5%", "red"}}) +
        cardtest::combinationSql(
            600, ",evo,g6,", {{6001, 7, "生命+10%", "red"}, {6002, 7, "速度+8", "none"}}) +
        cardtest::combinationSql(610, ",g13,g20,", {{6101, 7, "防御+6%", "red"}}) +
        cardtest::combinationSql(700,
                                 ",g2,g9,g16,",
                                 {{7001, 3, "攻击+3%", "red"},
                                  {7002, 3, "生命+3%", "red"},
                                  {7003, 3, "暴击+3%", "red"}});
    // Ids run from 801 to 806 and bonus ids from 8011 to 8063, so none meets those above.
    for (int n = 0; n < 6; ++n) {
        const int id = 801 + n;
        sql += cardtest::combinationSql(id,
                                        ",g10,",
                                        {{id * 10 + 1, 4, "命中+" + std::to_string(n), "red"},
                                         {id * 10 + 2, 4, "闪避+" + std::to_string(n), "red"},
                                         {id * 10 + 3, 4, "格挡+" + std::to_string(n), "red"}});
    }
    return sql;
}

// A view counts as shown when neither it nor a view above it is hidden and it hangs in a window;
// its own flag says nothing about a hidden parent.
bool isShown(const kit::View& view) {
    for (const kit::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden()) {
            return false;
        }
    }
    return view.window() != nullptr;
}

std::string messageText(const QZBasicViewController& screen) {
    const auto message = screen.messageView_main.lock();
    return message && !message->isHidden() ? message->messageLabel()->text() : "";
}

// The addresses a panel's slots show, "" for an empty slot.
std::vector<std::string> slotPictures(const QZCombinationGroupView& panel) {
    std::vector<std::string> urls;
    for (const auto& picture : panel.mutArray_images) {
        // The slot's place is kept with an empty text, so a gap in the middle of a team would
        // show.
        urls.push_back(picture->isHidden() ? "" : picture->imageUrl());
    }
    return urls;
}

// The bonus lines each row of a list shows, top to bottom.
std::vector<Ids> rowLines(kit::TableView& list) {
    std::vector<Ids> rows;
    const int count = list.numberOfRowsInSection(0);
    for (int row = 0; row < count; ++row) {
        const auto cell = list.cellForRowAtIndexPath({0, row});
        Ids lines;
        // A row without a cell still adds an empty entry, which keeps the row count and order
        // comparable.
        if (cell) {
            for (const auto& view : cell->contentView()->subviews()) {
                const auto label = std::dynamic_pointer_cast<kit::Label>(view);
                if (label && !label->isHidden()) {
                    lines.push_back(label->text());
                }
            }
        }
        rows.push_back(lines);
    }
    return rows;
}

// The home page on the my-cards cards and the combinations above, nothing owned.
struct Simulator {
    explicit Simulator(hometest::Profile profile = {})
        : app({}, profile) {
        // Runs before the simulator is opened, so its first computation finds the combinations. An
        // ASSERT cannot stand in a constructor, as it returns from the function.
        EXPECT_TRUE(app.fixture.cards().execSql(combinationsSql()));
    }

    // Taps the home page's second tile and lets the push end.
    std::shared_ptr<QZCombinationViewController> openFromHome() {
        const auto tile = app.home.screen->scrollview_main->viewWithTag(2);
        EXPECT_TRUE(tile && app.home.driver->tap(*tile));
        app.settle(0.5);
        return std::dynamic_pointer_cast<QZCombinationViewController>(
            app.home.navigation->topViewController());
    }
    // The store's teams become these, and the screen shows them and their lists.
    void setTeams(QZCombinationViewController& screen, const Ids& team1, const Ids& team2) {
        personal().mutArray_combination1 = app.fixture.cardList(team1);
        personal().mutArray_combination2 = app.fixture.cardList(team2);
        // Redraws the slots from the store and starts the computation; the settling after it
        // brings the lists.
        screen.resetCombinationView();
        app.settle();
        app.home.window->layoutIfNeeded();
    }
    // Empty slots open the picker and filled ones remove their card. A fatal failure here leaves
    // only this helper, so callers wrap it to stop as well.
    void tapSlot(QZCombinationGroupView& panel, int slot, double seconds = 0.5) {
        ASSERT_TRUE(app.home.driver->tap(*panel.mutArray_buttons[std::size_t(slot)]));
        app.settle(seconds);
    }
    // Taps the picker's tiles of the cards, each one a first copy.
    void addInPicker(const Ids& ids) {
        for (const auto& cardId : ids) {
            SCOPED_TRACE(cardId);
            const auto tile = app.pickerTile(cardId);
            ASSERT_TRUE(tile);
            ASSERT_TRUE(app.home.driver->tap(*tile));
            app.settle(0.2);
        }
    }
    // The right button clears both teams, the left one goes back. Bar and buttons are held weakly,
    // hence the locks.
    void tapTitleButton(QZCombinationViewController& screen, bool right) {
        const auto bar = screen.topView_main.lock();
        ASSERT_TRUE(bar);
        const auto button = right ? bar->button_right.lock() : bar->button_left.lock();
        ASSERT_TRUE(button && app.home.driver->tap(*button));
        app.settle(0.5);
    }
    QZPersonalHerosDataManager& personal() { return *app.home.personal; }

    MyCards app;
};

}  // namespace

TEST(QZCombinationViewController, SecondHomeTileOpensTheSimulatorWithNothingActivated) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    EXPECT_EQ(sim.app.home.navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(sim.app.home.driver->findByText("团队激活模拟器"));
    EXPECT_TRUE(isShown(*screen->view_noneFirst));
    EXPECT_TRUE(isShown(*screen->view_noneSecond));
    EXPECT_EQ(slotPictures(*screen->groupView_first), Ids(5, ""));
    EXPECT_EQ(screen->groupView_first->tag(), 1);
    EXPECT_EQ(screen->groupView_second->tag(), 2);
}

TEST(QZCombinationViewController, BothTeamsFillThroughThePickerAtCapFive) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    // Team 1 is filled to the limit and team 2 left with three free slots for the second half of
    // the test. The three evo forms are split over the teams, 41 in the first and 42 and 43 in the
    // second.
    const struct {
        const char* name;
        std::shared_ptr<QZCombinationGroupView> panel;
        Ids added;
    } teams[] = {{"team 1", screen->groupView_first, {"6", "13", "20", "27", "41"}},
                 {"team 2", screen->groupView_second, {"42", "43"}}};
    for (const auto& t : teams) {
        SCOPED_TRACE(t.name);
        ASSERT_NO_FATAL_FAILURE(sim.tapSlot(*t.panel, 0));
        ASSERT_TRUE(screen->selectingVC_Main && screen->selectingVC_Main->isShown());
        EXPECT_EQ(sim.personal().integer_number, 5);
        // While the picker is open the page must not be dragged away beneath it; the save below
        // gives the drag back.
        EXPECT_FALSE(sim.app.home.navigation->canDragBack);
        ASSERT_TRUE(screen->window_shadow);
        EXPECT_TRUE(screen->window_shadow->isVisible());
        ASSERT_NO_FATAL_FAILURE(sim.addInPicker(t.added));
        ASSERT_TRUE(sim.app.home.driver->tap(*screen->selectingVC_Main->button_save));
        sim.app.settle(0.5);
        EXPECT_FALSE(screen->window_shadow->isVisible());
        EXPECT_TRUE(sim.app.home.navigation->canDragBack);
    }
    EXPECT_EQ(idsOf(sim.personal().mutArray_combination1), teams[0].added);
    EXPECT_EQ(idsOf(sim.personal().mutArray_combination2), teams[1].added);
    EXPECT_EQ(slotPictures(*screen->groupView_second), (Ids{"small42", "small43", "", "", ""}));

    // A full team's slots all remove; team 2's empty slot opens the picker on its three.
    ASSERT_NO_FATAL_FAILURE(sim.tapSlot(*screen->groupView_second, 4));
    ASSERT_TRUE(screen->selectingVC_Main->isShown());
    // The picker works on a temporary list that starts with the team's cards, so the team itself
    // stays unchanged until a save.
    EXPECT_EQ(idsOf(sim.personal().mutArray_temporary), (Ids{"42", "43"}));
    ASSERT_NO_FATAL_FAILURE(sim.addInPicker({"6", "13", "20"}));
    EXPECT_EQ(sim.personal().mutArray_temporary->size(), 5u);
    // The sixth is refused.
    const auto sixth = sim.app.pickerTile("27");
    ASSERT_TRUE(sixth && sim.app.home.driver->tap(*sixth));
    // Short, so that the message is read while it is still up.
    sim.app.settle(0.1);
    EXPECT_EQ(messageText(*screen->selectingVC_Main), "无法添加更多 每队最多5个小伙伴");
    EXPECT_EQ(sim.personal().mutArray_temporary->size(), 5u);
    // Closed discarding: the team stays as it was.
    ASSERT_TRUE(sim.app.home.driver->tap(*screen->selectingVC_Main->button_close));
    sim.app.settle(0.5);
    EXPECT_EQ(idsOf(sim.personal().mutArray_combination2), (Ids{"42", "43"}));
    EXPECT_TRUE(sim.app.home.navigation->canDragBack);
    // The limit message's fade ends before the run loop goes.
    sim.app.settle(1);
}

TEST(QZCombinationViewController, RemovingTheThirdOfFourMovesTheFourthUp) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    // Four cards leave one slot empty, so the shift shows in two places: 4 moves into the third
    // slot and the fourth becomes empty.
    sim.setTeams(*screen, {"1", "2", "3", "4"}, {"5"});
    ASSERT_NO_FATAL_FAILURE(sim.tapSlot(*screen->groupView_first, 2));
    // No picker has been opened on this screen, so the pointer is tested first.
    EXPECT_FALSE(screen->selectingVC_Main && screen->selectingVC_Main->isShown());
    EXPECT_EQ(idsOf(sim.personal().mutArray_combination1), (Ids{"1", "2", "4"}));
    EXPECT_EQ(slotPictures(*screen->groupView_first), (Ids{"small1", "small2", "small4", "", ""}));
    EXPECT_EQ(idsOf(sim.personal().mutArray_combination2), (Ids{"5"}));
}

TEST(QZCombinationViewController, ActivationListsShowEachTeamsCombinations) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    // Cards 16 and 2 agree at 3 stars but lack g9, so that team fails by its members, whereas 1
    // and 9 differ, 2 against 3 stars, and belong to no common combination. In the last case 13
    // pairs with 20 and 6 with 41, giving rows in the order of the anchors 13 and 6.
    const struct {
        const char* name;
        Ids team1, team2;
        std::vector<Ids> rows1, rows2;
    } cases[] = {
        {"nothing activated", {"3"}, {}, {}, {}},
        {"a pair in either order", {"1", "8"}, {"8", "1"}, {{"攻击+5%"}}, {{"攻击+5%"}}},
        // Anchored on the first evo card and again on g6, the later evo card counting for both.
        {"a combination twice",
         {"41", "6", "42"},
         {"2", "9", "16"},
         {{"生命+10%", "速度+8"}, {"生命+10%", "速度+8"}},
         {{"攻击+3%", "生命+3%", "暴击+3%"}}},
        {"stars that differ", {"1", "9"}, {"16", "2"}, {}, {}},
        {"two combinations",
         {"13", "6", "20", "41"},
         {},
         {{"防御+6%"}, {"生命+10%", "速度+8"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setTeams(*screen, c.team1, c.team2);
        EXPECT_EQ(rowLines(*screen->tableView_first), c.rows1);
        EXPECT_EQ(rowLines(*screen->tableView_second), c.rows2);
        EXPECT_EQ(isShown(*screen->view_noneFirst), c.rows1.empty());
        EXPECT_EQ(isShown(*screen->view_noneSecond), c.rows2.empty());
    }
}

TEST(QZCombinationViewController, ThreeBonusesMakeARowOneHundredAndTwoHigh) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    sim.setTeams(*screen, {"1", "8"}, {"2", "9", "16"});
    const struct {
        const char* name;
        std::shared_ptr<kit::TableView> list;
        // Lines start at 42 and take 20 points each: 42 + 20 = 62 for one bonus and 42 + 60 = 102
        // for three.
        double height;
    } cases[] = {{"one bonus", screen->tableView_first, 62},
                 {"three bonuses", screen->tableView_second, 102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = c.list->visibleCells();
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells.front()->frame().height(), c.height);
        EXPECT_EQ(cells.front()->frame().y(), QZCombinationViewController::kListHeaderHeight);
    }
}

TEST(QZCombinationViewController, OverflowingListGrowsTheScrollContentSoEveryRowIsReachable) {
    Simulator sim;
    const auto screen = sim.openFromHome();
    ASSERT_TRUE(screen);
    auto& scroll = *screen->scrollView_main;
    // Kept to show at the end that the sizes shrink again and do not only grow.
    const kit::Size before = scroll.contentSize();
    const kit::Rect listBefore = screen->tableView_first->frame();

    // Six rows of 102 under the 33-point header overflow the list's own height.
    sim.setTeams(*screen, {"10"}, {"1", "8"});
    // Card 10 alone completes the six g10 combinations at 4 stars, as 10 % 7 + 1 = 4.
    ASSERT_EQ(screen->tableView_first->numberOfRowsInSection(0), 6);
    auto& list = *screen->tableView_first;
    // The list grows to its full content, 33 + 612 = 645, and leaves the scrolling to the page
    // around it.
    EXPECT_EQ(list.frame().height(), 33 + 6 * 102);
    // Team 2 has a single row, yet its list grows along so both keep one height.
    EXPECT_EQ(screen->tableView_second->frame().height(), list.frame().height());
    EXPECT_EQ(int(list.visibleCells().size()), 6);
    // The furthest offset is the content height less the visible height; a last row still cut off
    // there could not be reached by scrolling.
    scroll.setContentOffset({0, scroll.contentSize().height - scroll.bounds().height()});
    sim.app.home.window->layoutIfNeeded();
    const auto last = list.cellForRowAtIndexPath({0, 5});
    ASSERT_TRUE(last);
    // Compares in window coordinates, since the row's own frame does not move when the page
    // scrolls.
    const kit::Rect inWindow = last->convertRectToView(last->bounds(), sim.app.home.window.get());
    EXPECT_LE(inWindow.maxY(), sim.app.home.window->bounds().height());
    EXPECT_GE(inWindow.y(), 0);

    // Short lists again: the lists and the content are back to their own size.
    sim.setTeams(*screen, {"1", "8"}, {});
    EXPECT_EQ(scroll.contentSize(), before);
    EXPECT_EQ(screen->tableView_first->frame(), listBefore);
}

TEST(QZCombinationViewController, ClearingIsSavedByTheBackButtonOnly) {
    const struct {
        const char* name;
        bool dragBack;
        // The file holds team 1, a marker, then team 2; with both teams cleared the marker alone
        // is left.
        kit::Json saved;
    } cases[] = {{"back button", false, kit::Json::array({"tremolanth"})},
                 {"drag-back", true, kit::Json::array({"1", "tremolanth", "2", "3"})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        auto screen = sim.openFromHome();
        ASSERT_TRUE(screen);
        sim.setTeams(*screen, {"1"}, {"2", "3"});
        ASSERT_NO_FATAL_FAILURE(sim.tapTitleButton(*screen, false));
        ASSERT_EQ(sim.app.home.navigation->viewControllers().size(), 1u);
        sim.app.fixture.settle();
        ASSERT_EQ(sim.app.fixture.playerFile("CombinationInfo"),
                  kit::Json::array({"1", "tremolanth", "2", "3"}));

        screen = sim.openFromHome();
        ASSERT_TRUE(screen);
        EXPECT_EQ(slotPictures(*screen->groupView_second), (Ids{"small2", "small3", "", "", ""}));
        // Clears the teams in memory; what differs between the cases from here is only how the
        // screen is left.
        ASSERT_NO_FATAL_FAILURE(sim.tapTitleButton(*screen, true));
        EXPECT_EQ(idsOf(sim.personal().mutArray_combination1), Ids{});
        EXPECT_EQ(slotPictures(*screen->groupView_second), Ids(5, ""));
        EXPECT_TRUE(isShown(*screen->view_noneFirst));
        if (c.dragBack) {
            sim.app.home.driver->drag({5, 300}, {250, 300}, 0.3);
            sim.app.settle(0.5);
        } else {
            ASSERT_NO_FATAL_FAILURE(sim.tapTitleButton(*screen, false));
        }
        EXPECT_EQ(sim.app.home.navigation->viewControllers().size(), 1u);
        sim.app.fixture.settle();
        // After the drag the store's teams are empty but the file still has the old ones, as
        // leaving that way saves nothing.
        EXPECT_EQ(sim.app.fixture.playerFile("CombinationInfo"), c.saved);
    }
}

TEST(QZCombinationViewController, OpenedBeforeTheTeamsArriveShowsThemWhenTheyDo) {
    Simulator sim;
    // Written before the new store is made, so that store finds it when it loads.
    sim.app.fixture.writePlayerFile("CombinationInfo", kit::Json::array({"1", "8", "tremolanth"}));
    const auto store = sim.app.fixture.createStore();
    const auto cards = sim.app.fixture.cardStore();
    // The callback copies the shared pointer, which keeps the card store alive as long as the
    // screen may ask for it.
    const auto screen = QZCombinationViewController::create(
        [cards]() -> HomeDataManager& { return *cards; }, store);
    sim.app.home.navigation->pushViewController(screen, false);
    sim.app.home.window->layoutIfNeeded();
    // Not loaded yet is an absent list, unlike a loaded empty team; the screen has to draw empty
    // slots for it.
    EXPECT_FALSE(store->mutArray_combination1);
    EXPECT_EQ(slotPictures(*screen->groupView_first), Ids(5, ""));

    // Nothing but the run loop acts here: the load ends, and the screen fills and computes without
    // another call.
    sim.app.settle();
    EXPECT_EQ(slotPictures(*screen->groupView_first), (Ids{"small1", "small8", "", "", ""}));
    EXPECT_EQ(rowLines(*screen->tableView_first), (std::vector<Ids>{{"攻击+5%"}}));
    EXPECT_FALSE(isShown(*screen->view_noneFirst));
}

TEST(QZCombinationViewController, SnapshotsOfTwoFilledTeamsAndTheirLists) {
    for (const hometest::Profile profile : {hometest::Profile{568, 7.0}, {480, 6.1}}) {
        const std::string suffix = std::to_string(int(profile.height)) + "-" +
                                   (profile.systemVersion >= 7 ? "7.0" : "6.1");
        SCOPED_TRACE(suffix);
        Simulator sim(profile);
        // The small pictures too are the served one.
        ASSERT_TRUE(sim.app.fixture.cards().execSql("update cards set ImageLittle = Image;"));
        const auto screen = sim.openFromHome();
        ASSERT_TRUE(screen);
        // Team 1 gives {evo, g6} twice, anchored on 41 and on 6, and {g13, g20} once, three rows;
        // team 2 gives {g2, g9, g16} and {g1, g8}, two.
        sim.setTeams(*screen, {"41", "6", "42", "13", "20"}, {"2", "9", "16", "1", "8"});
        sim.app.settle(0.5);
        EXPECT_EQ(screen->tableView_first->numberOfRowsInSection(0), 3);
        EXPECT_EQ(screen->tableView_second->numberOfRowsInSection(0), 2);
        EXPECT_EQ(sim.app.home.driver->unknownGlyphCount(), 0);
        sim.app.home.driver->saveSnapshot("QZCombinationViewController.TwoTeams-" + suffix);
    }
}
