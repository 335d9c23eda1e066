/*
 * Runs the whole home page against a scripted server and stored player files, and checks its rows,
 * the pop-up, swiping and finishing, the sliding panel and snapshots. The PlayerStoreFixture has
 * to be prepared first, because HomeScreen loads its data while it is built. Tests then act
 * through touches or direct calls and use settle to let animations run. Row numbers count through
 * one combined list: the recommendations or their placeholder, the unfinished official items, then
 * the blank row.
 */
#include "home/screens/QZHomeViewController.h"

#include "carddb/QZHeroAppElement.h"
#include "home/QZHomeOfficialEventAppElement.h"
#include "home/QZHomeRecommendEventAppElement.h"
#include "home/screens/CustomHomeShowView.h"
#include "home/screens/CustomHomeTopView.h"
#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/base/Time.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TableView.h"
#include "kit/views/TextView.h"
#include "kit/views/Touch.h"
#include "mycards/screens/QZSelectedViewController.h"
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The my-cards page is on top; its "取消" (fewer than five cards) leads back to the home page.
void backFromMyCards(hometest::HomeScreen& home) {
    // The cast gives null when another page is on top. A failed ASSERT leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto page =
        std::dynamic_pointer_cast<QZSelectedViewController>(home.navigation->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(home.driver->tap(*page->topView_main.lock()->button_left.lock()));
    home.settle(0.5);
    ASSERT_EQ(home.navigation->topViewController(), home.screen);
}

using hometest::HomeScreen;
using hometest::item;
using mycardstest::idsOf;
using mycardstest::PlayerStoreFixture;
using Titles = std::vector<std::string>;

// Title of the row that stands in for the recommendations when the server delivers none.
const std::string kPlaceholder = "你有多少卡牌?告诉我吧!";

// The content is derived from the title, so "随便看看" gets "随便看看的理由", which lets a test predict the
// pop-up's text. An empty take makes a recommendation without a card to obtain.
kit::Json recommendation(const std::string& id,
                         const std::string& title,
                         int type,
                         const std::string& give,
                         const std::string& take) {
    return {{"id", id},
            {"title", title},
            {"content", title + "的理由"},
            {"msg", ""},
            {"type", type},
            {"curid", give},
            {"toid", take}};
}

// A player owning cards 1 and 3, two recommendations (one without a card to obtain), two
// official events and a note, of which one event is already finished.
void scriptServer(PlayerStoreFixture& fixture) {
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1", "3"}));
    const auto now = std::int64_t(kit::time::now());
    // The record maps an item's id to the time it was finished, kept as a string. Ten seconds ago
    // lies within the span of the event "done" below, from now - 100 to now + 100000, so the
    // record still holds and the event stays off the page.
    fixture.writePlayerFile("FinishEventInfo", kit::Json{{"done", std::to_string(now - 10)}});
    fixture.server().setReply("api/notecards",
                              {{"cardnotes",
                                {recommendation("r1", "换一张二号卡", 1, "1", "2"),
                                 recommendation("r2", "随便看看", 5, "", "")}}});
    fixture.server().setReply(
        "api/notelist",
        {{"sysnotes",
          {item("e1", "周末双倍掉落"), item("done", "已经做完的活动", now - 100, now + 100000)}},
         {"notes", {item("n1", "维护公告")}}});
}

TEST(QZHomeViewController, ListsRecommendationsThenUnfinishedItemsThenTheBlankRow) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);

    // The finished event is left out although the server still sends it.
    EXPECT_EQ(home.rowTitles(),
              (Titles{"换一张二号卡", "随便看看", "周末双倍掉落", "维护公告", "<blank>"}));
    // The ids of the owned cards are sent joined by a comma.
    EXPECT_EQ(fixture.server().lastFields("api/notecards").at("ids"), "1,3");
    EXPECT_EQ(home.panel().index_all, 5);
    const kit::Rect event = home.table().rectForRowAtIndexPath(kit::IndexPath::forRow(2, 0));
    const kit::Rect blank = home.table().rectForRowAtIndexPath(kit::IndexPath::forRow(4, 0));
    EXPECT_EQ(event.height(), 54);
    EXPECT_EQ(blank.height(), 40);
    // The empty header keeps the first row below the title bar.
    EXPECT_EQ(home.table().rectForRowAtIndexPath(kit::IndexPath::forRow(0, 0)).y(), 66);
    EXPECT_TRUE(home.driver->findByText("Quillane之龙纹战记"));
}

TEST(QZHomeViewController, TapShowsTheItemInThePopUpAndAnyTapHidesIt) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);

    struct Case {
        const char* name;
        int row;
        bool shows;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"an official event", 2, true, "周末双倍掉落", "周末双倍掉落的内容"},
        {"an official note", 3, true, "维护公告", "维护公告的内容"},
        {"a recommendation with a card to obtain", 0, true, "换一张二号卡", "换一张二号卡的理由"},
        // It asks for the my-cards page instead of showing the pop-up.
        {"a recommendation without one", 1, false, "", ""},
        {"the blank row", 4, false, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 0 and 1 are the recommendations, 2 the event, 3 the note and 4 the blank row.
        home.driver->tap(home.rowPoint(c.row));
        home.settle(0.21);
        const auto& popUp = home.screen->customHomeShowView_main;
        // The page may not have created its pop-up yet, so a null pointer counts as not shown.
        const bool shown = popUp && !popUp->isHidden();
        ASSERT_EQ(shown, c.shows);
        if (!c.shows) {
            continue;
        }
        EXPECT_EQ(popUp->label_main->text(), c.title);
        EXPECT_EQ(popUp->textView->text(), c.text);
        // The server's items are not the player's own, so they can be neither edited nor removed
        // here.
        EXPECT_TRUE(popUp->button_edit->isHidden());
        EXPECT_TRUE(popUp->button_remove->isHidden());
        // The card itself takes the tap that closes it.
        EXPECT_TRUE(home.driver->tap(*popUp->imageview_bg));
        home.settle(0.21);
        EXPECT_TRUE(popUp->isHidden());
    }
}

TEST(QZHomeViewController, FinishedOfficialEventStaysHiddenAfterARestartWhileItsRecordHolds) {
    PlayerStoreFixture fixture;
    const auto now = std::int64_t(kit::time::now());
    fixture.server().setReply(
        "api/notelist",
        {{"sysnotes", {item("long", "长期活动"), item("ending", "今天结束", now - 100, now + 1)}},
         {"notes", {item("note", "公告")}}});
    {
        // The inner scope destroys this screen before the second one is built, so only what the
        // fixture holds survives the restart.
        HomeScreen home(fixture);
        ASSERT_EQ(home.rowTitles(),
                  (Titles{kPlaceholder, "长期活动", "今天结束", "公告", "<blank>"}));
        // Row 0 is the placeholder, so row 1 is the first official item.
        home.finishRow(1);
        home.settle(0.31);
        EXPECT_EQ(home.rowTitles(), (Titles{kPlaceholder, "今天结束", "公告", "<blank>"}));
        // The list has moved up: row 1 is now the event that ends today.
        home.finishRow(1);
        home.settle(0.31);
        EXPECT_EQ(home.rowTitles(), (Titles{kPlaceholder, "公告", "<blank>"}));
        // Finishing a row must also end its swiped state, or the table would still point at a row
        // that is gone.
        EXPECT_EQ(home.swipeTable().indexPath_edit(), std::nullopt);
    }
    // Both records are written under the items' ids, including the one whose event is about to
    // end.
    const auto records = fixture.playerFile("FinishEventInfo");
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->contains("long"));
    EXPECT_TRUE(records->contains("ending"));

    // The clock has moved past the end of the second event when the app starts again.
    fixture.server().setReply(
        "api/notelist",
        {{"sysnotes", {item("long", "长期活动"), item("ending", "今天结束", now - 100, now - 1)}},
         {"notes", {item("note", "公告")}}});
    HomeScreen restarted(fixture);
    // The record of "long" still holds and keeps it hidden. The end of "ending" now lies at now -
    // 1, so its record no longer counts and the event is listed again.
    EXPECT_EQ(restarted.rowTitles(), (Titles{kPlaceholder, "今天结束", "公告", "<blank>"}));
}

TEST(QZHomeViewController, FinishingARecommendationNeedsACardToObtain) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);
    // Held from the start, so that the last line can check that the very same object is left in
    // the list.
    const auto kept = (*home.home->mutArray_recommend)[1];

    // Without a card to obtain the my-cards page opens; the row stays.
    home.finishRow(1);
    home.settle(0.5);
    ASSERT_NO_FATAL_FAILURE(backFromMyCards(home));
    EXPECT_EQ(home.rowTitles(),
              (Titles{"换一张二号卡", "随便看看", "周末双倍掉落", "维护公告", "<blank>"}));
    // The refused finish has not touched the player's cards.
    EXPECT_EQ(idsOf(home.personal->mutArray_peraonalData()), (std::vector<std::string>{"1", "3"}));

    home.finishRow(0);
    home.settle(0.31);
    EXPECT_EQ(home.rowTitles(), (Titles{"随便看看", "周末双倍掉落", "维护公告", "<blank>"}));
    // The recommendation gives card 1 and takes card 2: from 1, 3 the first is removed and 2 is
    // added at the end, which leaves 3, 2.
    EXPECT_EQ(idsOf(home.personal->mutArray_peraonalData()), (std::vector<std::string>{"3", "2"}));
    ASSERT_EQ(home.home->mutArray_recommend->size(), 1u);
    EXPECT_EQ((*home.home->mutArray_recommend)[0], kept);
}

TEST(QZHomeViewController, FinishingARowFinishesItsOwnItemWhenIdsRepeat) {
    PlayerStoreFixture fixture;
    // An event and a note share the id "5", so looking an item up by its id alone could finish the
    // wrong one.
    fixture.server().setReply(
        "api/notelist", {{"sysnotes", {item("5", "活动五")}}, {"notes", {item("5", "公告五")}}});
    HomeScreen home(fixture);
    ASSERT_EQ(home.rowTitles(), (Titles{kPlaceholder, "活动五", "公告五", "<blank>"}));
    // Both items are taken now, because finishing removes the note from the list and its flag is
    // still checked afterwards.
    const auto event = home.home->mutArray_officialUnfinished[0];
    const auto note = home.home->mutArray_officialUnfinished[1];

    // Row 2 is the note, the second of the two items with this id.
    home.finishRow(2);
    home.settle(0.31);
    EXPECT_EQ(home.rowTitles(), (Titles{kPlaceholder, "活动五", "<blank>"}));
    EXPECT_TRUE(note->bool_complete);
    EXPECT_FALSE(event->bool_complete);
    ASSERT_EQ(home.home->mutArray_officialUnfinished.size(), 1u);
    EXPECT_EQ(home.home->mutArray_officialUnfinished[0], event);
}

TEST(QZHomeViewController, WithNoServerShowsThePlaceholderAndTheBlankRow) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1"}));
    // Has to come before the screen is built, since the page asks the server while loading.
    fixture.takeServerDown();
    HomeScreen home(fixture);
    EXPECT_EQ(home.rowTitles(), (Titles{kPlaceholder, "<blank>"}));

    // Tapping or finishing the placeholder opens the my-cards page; the row stays.
    home.driver->tap(home.rowPoint(0));
    home.settle(0.5);
    // Passes both when the pop-up was never created and when it exists but is hidden.
    EXPECT_FALSE(home.screen->customHomeShowView_main &&
                 !home.screen->customHomeShowView_main->isHidden());
    ASSERT_NO_FATAL_FAILURE(backFromMyCards(home));
    // Back on the home page, the same row is now finished instead of tapped; it must lead to the
    // same page.
    home.finishRow(0);
    home.settle(0.5);
    ASSERT_NO_FATAL_FAILURE(backFromMyCards(home));
    EXPECT_EQ(home.rowTitles(), (Titles{kPlaceholder, "<blank>"}));
}

TEST(QZHomeViewController, PanelOpensFromTheBarAndKeepsTheTilesUnderItAndFromTouchesWhileOpen) {
    // The last two fields are the panel's heights. For {568, 7.0} H is 548 and c is 20, which
    // gives 548 - 204 + 20 = 364 closed and 548 + 20 - 20 = 548 open. For {568, 6.1} c is 0, which
    // gives 344 and 528. The two heights lie 184 apart in all four profiles.
    struct Case {
        hometest::Profile profile;
        double closed;
        double open;
    };
    // H - 204 + c closed, H + c - 20 open, with H the application frame's height.
    const Case cases[] = {{{568, 7.0}, 364, 548},
                          {{480, 7.0}, 276, 460},
                          {{568, 6.1}, 344, 528},
                          {{480, 6.1}, 256, 440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.profile.height) + " " +
                     std::to_string(c.profile.systemVersion));
        PlayerStoreFixture fixture;
        HomeScreen home(fixture, c.profile);
        auto& panel = home.panel();
        EXPECT_EQ(panel.frame().height(), c.closed);
        // The table stops 5 points above the panel's lower edge and the bar starts 45 above it:
        // with 364 that is 359 and 319.
        EXPECT_EQ(home.swipeTable().frame().height(), c.closed - 5);
        EXPECT_EQ(panel.view_bottom->frame().y(), c.closed - 45);
        // The tiles begin where the closed panel ends.
        const auto& tiles = *home.screen->scrollview_main;
        EXPECT_EQ(tiles.convertPointToView({0, 0}, home.screen->view().get()).y, c.closed);

        // A downward swipe on the bar opens the panel; another one leaves it open.
        const kit::Point bar = panel.view_bottom->convertPointToView({160, 22}, nullptr);
        for (int i = 0; i < 2; ++i) {
            home.driver->drag(bar, {bar.x, bar.y + 60}, 0.1);
            home.settle(0.31);
            EXPECT_TRUE(panel.bool_show);
            // For {568, 7.0} the tiles' lower end at 204 must now lie at 548, so their top stands
            // at 344. That is 20 points higher than with the panel closed, and the panel covers
            // them completely.
            EXPECT_EQ(panel.frame().height(), c.open);
            // The two rows of tiles end where the open panel ends: none shows beneath it.
            EXPECT_EQ(tiles.convertPointToView({0, 204}, home.screen->view().get()).y, c.open);
        }
        EXPECT_EQ(home.swipeTable().frame().height(), c.open - 5);
        EXPECT_EQ(home.swipeTable().tableView_main()->frame().height(), c.open - 5);
        // The tiles lie under the open panel and must not take touches meant for it.
        EXPECT_FALSE(home.screen->scrollview_main->isUserInteractionEnabled());

        // The same button opens a closed panel and closes an open one; here it closes.
        ASSERT_TRUE(home.driver->tap(*panel.button_control));
        home.settle(0.31);
        EXPECT_FALSE(panel.bool_show);
        EXPECT_EQ(panel.frame().height(), c.closed);
        EXPECT_EQ(tiles.convertPointToView({0, 0}, home.screen->view().get()).y, c.closed);
        EXPECT_TRUE(home.screen->scrollview_main->isUserInteractionEnabled());
    }
}

TEST(QZHomeViewController, PanelsOwnShowAndHideTakeHalfASecond) {
    PlayerStoreFixture fixture;
    HomeScreen home(fixture);
    auto& panel = home.panel();
    panel.showTableView();
    // The flag and the tiles' touch state change at once, before the animation has moved anything.
    EXPECT_TRUE(panel.bool_show);
    EXPECT_FALSE(home.screen->scrollview_main->isUserInteractionEnabled());
    home.settle(0.4);
    // presentationFrame follows the running animation. After 0.4 s it is still short of 548, and
    // the next step, to 0.51 s, passes the half second and must land on it exactly.
    EXPECT_LT(panel.presentationFrame().height(), 548);
    home.settle(0.11);
    EXPECT_EQ(panel.presentationFrame().height(), 548);

    panel.hiddenTableView();
    EXPECT_FALSE(panel.bool_show);
    home.settle(0.4);
    // The same two steps backwards: still above 364 after 0.4 s, exactly there after 0.51 s.
    EXPECT_GT(panel.presentationFrame().height(), 364);
    home.settle(0.11);
    EXPECT_EQ(panel.presentationFrame().height(), 364);
    EXPECT_TRUE(home.screen->scrollview_main->isUserInteractionEnabled());
}

TEST(QZHomeViewController, SwipeOpensARowOnlyPastTwentyPoints) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);
    auto& table = home.swipeTable();
    // Negative distances go to the left. The limit is not symmetric: a closed row needs more than
    // 20 points to open, so exactly 20 springs back, while exactly 20 to the right is already
    // enough to close an open row.
    struct Case {
        const char* name;
        bool startOpen;
        double distance;
        bool endsOpen;
    };
    const Case cases[] = {{"closed, 20 to the left springs back", false, -20, false},
                          {"closed, 21 to the left opens", false, -21, true},
                          {"open, 19 to the right stays open", true, 19, true},
                          {"open, 20 to the right closes", true, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startOpen) {
            // 40 points is well past the limit, so the row is open when the case begins.
            home.swipe(home.rowPoint(2), -40);
            home.settle(0.31);
            ASSERT_EQ(table.moveWidth, dvkLeftDeleteTableView::kOpenOffset);
        }
        home.swipe(home.rowPoint(2), c.distance);
        home.settle(0.31);
        // An open row rests 73 points to the left of its place, however far the finger went: 21
        // points are enough to get there.
        EXPECT_EQ(home.cell(2)->frame().x(), c.endsOpen ? -73 : 0);
        EXPECT_EQ(table.button_edit->isHidden(), !c.endsOpen);
        // Vertical scrolling is switched off while a row is open and has to return once it closes.
        EXPECT_EQ(table.tableView_main()->isScrollEnabled(), !c.endsOpen);
        EXPECT_TRUE(table.button_delete->isHidden());
        // Puts the row back at once, without an animation, so that the next case starts from a
        // closed row.
        table.resetAllButton();
        EXPECT_EQ(home.cell(2)->frame().x(), 0);
    }

    // The row never goes further than -93 to the left, nor to the right of its place.
    home.swipe(home.rowPoint(2), -200, false);
    // The finger is still down after this swipe, so the row is seen at its limit before it
    // settles: 200 points are cut to 93.
    EXPECT_EQ(home.cell(2)->frame().x(), -93);
    // The button is attached to the right edge of the 320 points wide row: -93 + 320 = 227.
    EXPECT_EQ(table.button_edit->frame().x(), -93 + 320);
    home.lift(home.rowPoint(2, 39));
    home.settle(0.31);
    home.swipe(home.rowPoint(2), 200, false);
    // The row starts open, so 200 to the right would carry it far past its place; it stops at 0.
    EXPECT_EQ(home.cell(2)->frame().x(), 0);
    home.lift(home.rowPoint(2));
    home.settle(0.31);

    // The blank row cannot be swiped.
    table.resetAllButton();
    home.swipe(home.rowPoint(4), -60);
    home.settle(0.31);
    // No row is marked as being edited, so the swipe was not even begun on the blank row.
    EXPECT_EQ(table.indexPath_edit(), std::nullopt);
    EXPECT_EQ(home.cell(4)->frame().x(), 0);
}

TEST(QZHomeViewController, WhileARowIsOpenTapsAndSwipesElsewhereOnlyCloseIt) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);
    auto& table = home.swipeTable();
    struct Case {
        const char* name;
        bool swipe;
    };
    for (const Case& c : {Case{"a tap", false}, Case{"a swipe", true}}) {
        SCOPED_TRACE(c.name);
        // Row 2 is opened again in both passes; the one before has closed it.
        home.swipe(home.rowPoint(2), -40);
        home.settle(0.31);
        ASSERT_EQ(table.indexPath_edit(), kit::IndexPath::forRow(2, 0));
        if (c.swipe) {
            // With no row open, 40 points would open row 3. Here the swipe is used up by closing
            // row 2.
            home.swipe(home.rowPoint(3), -40);
        } else {
            // With no row open, this tap would bring up the pop-up for the note in row 3.
            home.driver->tap(home.rowPoint(3, 100));
        }
        home.settle(0.31);
        EXPECT_EQ(table.indexPath_edit(), std::nullopt);
        EXPECT_EQ(home.cell(2)->frame().x(), 0);
        EXPECT_EQ(home.cell(3)->frame().x(), 0);
        EXPECT_FALSE(home.screen->customHomeShowView_main &&
                     !home.screen->customHomeShowView_main->isHidden());
    }
}

TEST(QZHomeViewController, SwipeSurvivesAReloadAndALateCloseAnimation) {
    PlayerStoreFixture fixture;
    scriptServer(fixture);
    HomeScreen home(fixture);
    auto& table = home.swipeTable();

    // A reload in the middle of a swipe ends it; the rest of the swipe moves nothing.
    home.swipe(home.rowPoint(2), -30, false);
    // The finger is still down and the row follows it point for point.
    EXPECT_EQ(home.cell(2)->frame().x(), -30);
    // Called directly, as if a reply had arrived while the finger is still down.
    home.screen->loadSuccess();
    home.window->sendTouch(7, kit::TouchPhase::Moved, home.rowPoint(2, 150));
    home.lift(home.rowPoint(2, 150));
    home.settle(0.31);
    EXPECT_EQ(table.indexPath_edit(), std::nullopt);
    EXPECT_FALSE(table.isMoving);
    // Looks at all visible cells and not just row 2, since after a reload a shifted cell could
    // turn up in another row.
    for (const auto& cell : home.table().visibleCells()) {
        EXPECT_EQ(cell->frame().x(), 0);
    }

    // "完成" starts a close animation and removes the row at once; another row swiped open
    // before that animation ends stays open after it.
    home.finishRow(2);
    // Read before any time has passed: the row is gone although its close animation is still
    // pending. Row 2 is now the note.
    EXPECT_EQ(home.rowTitles(), (Titles{"换一张二号卡", "随便看看", "维护公告", "<blank>"}));
    home.swipe(home.rowPoint(2), -40);
    home.settle(0.31);
    // By now the first row's close animation has ended. Had its ending reset the table, the newly
    // opened row would have lost its state, its button and its offset.
    EXPECT_EQ(table.indexPath_edit(), kit::IndexPath::forRow(2, 0));
    EXPECT_EQ(table.moveWidth, dvkLeftDeleteTableView::kOpenOffset);
    EXPECT_FALSE(table.button_edit->isHidden());
    EXPECT_EQ(home.cell(2)->frame().x(), -73);
}

TEST(QZHomeViewController, SnapshotsOfEveryProfileDrawEveryGlyph) {
    const hometest::Profile profiles[] = {{568, 7.0}, {480, 7.0}, {568, 6.1}, {480, 6.1}};
    for (const auto& profile : profiles) {
        // Gives names such as "QZHomeViewController.Snapshot.568-7.0", to which the state of the
        // page is added, so that no picture overwrites another.
        const std::string name = "QZHomeViewController.Snapshot." +
                                 std::to_string(int(profile.height)) + "-" +
                                 (profile.systemVersion >= 7 ? "7.0" : "6.1");
        SCOPED_TRACE(name);
        PlayerStoreFixture fixture;
        scriptServer(fixture);
        HomeScreen home(fixture, profile);
        // The backdrop's blur comes back from a worker.
        home.settle(0.1);
        EXPECT_TRUE(home.driver->saveSnapshot(name + ".closed"));
        // Counts the characters that had no glyph to draw; any text on the page that the fonts do
        // not cover fails here.
        EXPECT_EQ(home.driver->unknownGlyphCount(), 0);

        ASSERT_TRUE(home.driver->tap(*home.panel().button_control));
        home.settle(0.4);
        EXPECT_TRUE(home.driver->saveSnapshot(name + ".open"));
        EXPECT_EQ(home.driver->unknownGlyphCount(), 0);
        // Closes the panel again, so that the swipe below starts from the normal layout.
        ASSERT_TRUE(home.driver->tap(*home.panel().button_control));
        home.settle(0.4);

        home.swipe(home.rowPoint(2), -40);
        home.settle(0.31);
        EXPECT_TRUE(home.driver->saveSnapshot(name + ".swiped"));
        // The row has to be closed first, since a tap while a row is open would only close it and
        // the pop-up would not appear.
        home.swipeTable().resetAllButton();

        home.driver->tap(home.rowPoint(2));
        home.settle(0.3);
        EXPECT_TRUE(home.driver->saveSnapshot(name + ".popUp"));
        EXPECT_EQ(home.driver->unknownGlyphCount(), 0);
    }
}

}  // namespace
