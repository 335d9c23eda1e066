/*
 * Runs the my-cards page and its card picker inside a whole app window and follows a card list
 * through its three stages. The picker works on a scratch list in the store, mutArray_temporary;
 * closing it with its save button hands that list to the page, and closing it with the close
 * button drops it. The page's own save button then puts the kept cards into the store's list and
 * the player's file, and uploads them if there is a user id. Animations and background builds lie
 * between these steps, so tests settle before they read a result and only advance the clock when
 * they want to look midway.
 */
#include "mycards/screens/QZSelectedViewController.h"

#include "app/QZMainNavigationController.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBarOverlay.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "mycards/screens/CustomHeroChooseView.h"
#include "mycards/screens/CustomHeroEditView.h"
#include "mycards/screens/QZSelectedDataManager.h"
#include "mycards/screens/QZSelectingViewController.h"
#include "tests/mycards/screens/MyCardsPageFixture.h"
#include "ui/CustomMessageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mycardspagetest::keptIds;
using mycardspagetest::MyCards;
using Ids = std::vector<std::string>;

// The whole text has to match; a longer text that merely contains it does not count.
bool showsText(kit::TestDriver& driver, const std::string& text) {
    const auto texts = driver.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A message view that is gone and one that is hidden both give "", so a match means the message is
// on display at this moment.
std::string messageText(const QZBasicViewController& screen) {
    const auto message = screen.messageView_main.lock();
    return message && !message->isHidden() ? message->messageLabel()->text() : "";
}

// Taps the tiles of the cards in the picker, each one a first copy.
void addInPicker(MyCards& app, const Ids& ids) {
    for (const auto& cardId : ids) {
        SCOPED_TRACE(cardId);
        // Looked up afresh for each id, as tiles belong to the rows now on display. A failed
        // ASSERT ends only this helper; the test that called it carries on.
        const auto tile = app.pickerTile(cardId);
        ASSERT_TRUE(tile);
        ASSERT_TRUE(app.home.driver->tap(*tile));
        app.settle(0.2);
    }
}

}  // namespace

TEST(QZSelectedViewController,
     EmptyListShowsTheEmptyStateWhoseButtonOpensThePickerAtCapOneHundred) {
    for (const hometest::Profile profile : {hometest::Profile{568, 7.0}, {480, 6.1}}) {
        SCOPED_TRACE(profile.height);
        MyCards app({}, profile);
        const auto page = app.openFromHome();
        ASSERT_TRUE(page);
        EXPECT_TRUE(showsText(*app.home.driver, "添加卡牌"));
        EXPECT_TRUE(showsText(*app.home.driver, "智能组队系统"));
        EXPECT_EQ(app.home.driver->unknownGlyphCount(), 0);
        const std::string suffix = profile.height == 568 ? "568-7.0" : "480-6.1";
        app.home.driver->saveSnapshot("QZSelectedViewController.EmptyState-" + suffix);

        ASSERT_TRUE(page->view_empty && !page->view_empty->isHidden());
        std::shared_ptr<kit::Button> button;
        for (const auto& sub : page->view_empty->subviews()) {
            // The empty view is searched by type for its button. With several buttons the last one
            // would be taken.
            if (auto b = std::dynamic_pointer_cast<kit::Button>(sub)) {
                button = b;
            }
        }
        ASSERT_TRUE(button);
        ASSERT_TRUE(app.home.driver->tap(*button));
        app.settle(0.5);
        ASSERT_TRUE(page->selectingVC_Main && page->selectingVC_Main->isShown());
        // The page itself asks for this cap on opening the picker. The store keeps it, so another
        // opener can set a different one.
        EXPECT_EQ(app.home.personal->integer_number, 100);
        // The shade lies over the status bar, and the app's window stays key.
        ASSERT_TRUE(page->window_shadow);
        EXPECT_TRUE(page->window_shadow->isVisible());
        EXPECT_EQ(kit::Window::keyWindow(), app.home.window);
        // Swiping back is off while the picker is open and has to be on again after the closing
        // below.
        EXPECT_FALSE(app.home.navigation->canDragBack);
        EXPECT_EQ(app.home.driver->unknownGlyphCount(), 0);
        app.home.driver->saveSnapshot("QZSelectedViewController.PickerWithShade-" + suffix);

        // The second argument chooses the way out: false is the close button, true the save
        // button.
        app.closePicker(*page, false);
        EXPECT_FALSE(page->window_shadow->isVisible());
        EXPECT_TRUE(app.home.navigation->canDragBack);
        // The scratch list exists only while the picker is in use; afterwards the pointer is null
        // again.
        EXPECT_FALSE(app.home.personal->mutArray_temporary);
    }
}

// Four cards come in by four routes: "41" from the first page, "7" after paging, "14" under the
// star filter and "25" through the search. The list kept at the end has them in that order, which
// shows that all routes write to the same scratch list and that changing the view does not lose
// it.
TEST(QZSelectedViewController, PickerAddsByPageFilterAndSearchAndOnlySavingKeepsThem) {
    MyCards app({});
    const auto page = app.openFromHome();
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(app.openPicker(*page));
    auto& picker = *page->selectingVC_Main;
    // The first page: the eighteen highest cards.
    EXPECT_EQ(picker.datamanager_basic->mutArray_main.size(), 18u);
    // Eighteen cards at three to a row.
    EXPECT_EQ(picker.tableView_main->numberOfRowsInSection(0), 6);
    addInPicker(app, {"41"});

    // The next page comes as the grid is dragged past its end.
    picker.tableView_main->setContentOffset(picker.tableView_main->maximumContentOffset());
    const kit::Rect frame =
        picker.tableView_main->convertRectToView(picker.tableView_main->bounds(), nullptr);
    // The drag starts four fifths of the way down the grid and goes up by 120. The grid already
    // stands at its last offset, so this pulls it past the end.
    const kit::Point from{frame.midX(), frame.y() + frame.height() * 0.8};
    app.home.driver->drag(from, {from.x, from.y - 120}, 0.25);
    app.settle(1);
    // Eighteen and fifteen: the second page is added to the first and does not replace it.
    EXPECT_EQ(picker.datamanager_basic->mutArray_main.size(), 33u);
    // The new rows lie below the old end, and a tile has to be on display before it can be found
    // and tapped.
    picker.tableView_main->setContentOffset(picker.tableView_main->maximumContentOffset());
    app.settle(0.5);
    addInPicker(app, {"7"});

    // The star filter: only one-star cards ("7", "14", "21", "28").
    auto& bar = *picker.chooseView_main;
    ASSERT_TRUE(app.home.driver->tap(*bar.buttonsArray[0]));
    // The tap unfolds the list of choices, whose entries can be tapped only once it is open.
    app.settle(0.31);
    ASSERT_TRUE(app.home.driver->tap(*bar.tableViewsArray[0]->mutArray_buttons[1]));
    app.settle(0.5);
    Ids listed;
    for (const auto& card : picker.datamanager_basic->mutArray_main) {
        listed.push_back(card->string_id);
    }
    // Here the list is replaced, not extended, and it still runs from the highest card down.
    EXPECT_EQ(listed, (Ids{"28", "21", "14", "7"}));
    // Its tile shows the copy the scratch list already holds.
    const auto seven = app.pickerTile("7");
    ASSERT_TRUE(seven);
    EXPECT_TRUE(seven->editing);
    EXPECT_EQ(seven->label_number->text(), "1");
    addInPicker(app, {"14"});

    // The search: the save button hides, the footer stays out of it.
    auto& search = *picker.searchBar_main;
    ASSERT_TRUE(app.home.driver->tap(*search.button_show));
    app.settle(0.5);
    EXPECT_TRUE(picker.isSearching());
    EXPECT_TRUE(picker.button_save->isHidden());
    // Card names follow the pattern "card1" for id 1. A part of a name is enough to match, so
    // "card2" also finds "card25", which is tapped below.
    app.home.driver->typeText("card2");
    app.settle(0.5);
    EXPECT_TRUE(picker.theRefreshFooterView->isHidden());
    // A page of the list landing meanwhile leaves the footer out of the search.
    picker.loadingSuccess(true, false, std::nullopt);
    EXPECT_TRUE(picker.theRefreshFooterView->isHidden());
    addInPicker(app, {"25"});
    ASSERT_TRUE(app.home.driver->tap(*search.button_cancel));
    app.settle(0.5);
    EXPECT_FALSE(picker.isSearching());
    EXPECT_FALSE(picker.button_save->isHidden());

    app.closePicker(*page, true);
    EXPECT_EQ(keptIds(*page), (Ids{"41", "7", "14", "25"}));
    // The footer counts the kept cards.
    EXPECT_EQ(page->bottomView_main->label_number->text(), "4");
    EXPECT_TRUE(page->view_empty->isHidden());
    // The store's list waits for "保存".
    EXPECT_TRUE(app.home.personal->mutArray_peraonalData().empty());

    // Adding and then closing with the close button changes nothing.
    ASSERT_NO_FATAL_FAILURE(app.openPicker(*page));
    app.settle(0.5);
    const auto any = app.home.driver->findAll<CustomHeroEditView>();
    // Whichever card is not yet in the list will do. Hidden tiles and tiles without a card are
    // passed over, as a tap on them would add nothing.
    const auto free = std::find_if(any.begin(), any.end(), [](const auto& tile) {
        return !tile->isHidden() && tile->number == 0 && tile->heroAppElement;
    });
    ASSERT_NE(free, any.end());
    ASSERT_TRUE(app.home.driver->tap(**free));
    app.settle(0.2);
    // The scratch list began with the page's four cards, and this is the fifth. The page is back
    // at four after the closing, so the picker never wrote to the page's list directly.
    EXPECT_EQ(app.home.personal->mutArray_temporary->size(), 5u);
    app.closePicker(*page, false);
    EXPECT_EQ(keptIds(*page), (Ids{"41", "7", "14", "25"}));
}

TEST(QZSelectingViewController, TheSixthCardAtCapFiveIsRefusedWithTheLimitMessage) {
    // Cards of the picker's first rows.
    MyCards app({"6", "13", "20", "27", "41"});
    const auto page = app.openFromHome();
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(app.openPicker(*page));
    auto& store = *app.home.personal;
    // The cap another opener sets; the page's five cards are in the scratch list.
    store.integer_number = 5;
    ASSERT_EQ(store.mutArray_temporary->size(), 5u);
    // Opening the picker set the cap to a hundred, so the tiles are set up once more under the
    // lower one.
    page->selectingVC_Main->tableView_main->reloadData();
    app.settle();

    const auto tile = app.pickerTile("43");
    ASSERT_TRUE(tile);
    ASSERT_TRUE(app.home.driver->tap(*tile));
    app.settle(0.1);
    EXPECT_EQ(messageText(*page->selectingVC_Main), "无法添加更多 每队最多5个小伙伴");
    // Still five: the card is turned away before it reaches the list, not added and taken out
    // again later.
    EXPECT_EQ(store.mutArray_temporary->size(), 5u);
    // The refused tile is as its count says: nothing held, not editing.
    EXPECT_EQ(tile->number, 0);
    EXPECT_FALSE(tile->editing);
    EXPECT_TRUE(tile->view_editing->isHidden());

    // + at the cap on a card held once: the count stays.
    const auto one = app.pickerTile("41");
    ASSERT_TRUE(one);
    ASSERT_TRUE(one->editing);
    ASSERT_TRUE(app.home.driver->tap(*one->button_add));
    // The tile keeps a count of its own beside the list, so both are checked; one could move
    // without the other.
    EXPECT_EQ(one->number, 1);
    EXPECT_EQ(store.mutArray_temporary->size(), 5u);
}

// The minimum for saving is five kept cards. Six with two marked leaves four, which is refused;
// restoring one gives five, which goes through.
TEST(QZSelectedViewController, SavingFewerThanFiveIsRefusedAndSixGoOnToTheLineUps) {
    MyCards app({"1", "2", "3", "4", "5", "6"});
    const auto page = app.pushWithRecorder();
    ASSERT_EQ(keptIds(*page), (Ids{"1", "2", "3", "4", "5", "6"}));
    const auto& save = *page->topView_main.lock()->button_right.lock();

    // Two marked: four kept.
    for (int index : {0, 1}) {
        // A marked tile stays in the grid, so index 1 is still the second card after the first has
        // been marked.
        const auto tile = app.pageTile(index);
        ASSERT_TRUE(tile);
        ASSERT_TRUE(app.home.driver->tap(*tile->button_remove));
        app.settle(0.4);
    }
    EXPECT_EQ(page->bottomView_main->label_number->text(), "4");
    app.home.driver->saveSnapshot("QZSelectedViewController.MarkedTile-568-7.0");
    ASSERT_TRUE(app.home.driver->tap(save));
    app.settle(0.1);
    EXPECT_EQ(messageText(*page), "小伙伴不够5人 系统无法给出推荐");
    // The refusal comes before anything is stored, so the list still holds all six, the marked
    // ones included.
    EXPECT_EQ(mycardstest::idsOf(app.home.personal->mutArray_peraonalData()),
              (Ids{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(app.recorder->lineUpScreens.empty());
    EXPECT_EQ(app.home.navigation->topViewController(), page);

    // One restored: a tap on a marked tile restores it without opening its page.
    const auto marked = app.pageTile(1);
    ASSERT_TRUE(marked && marked->editing);
    ASSERT_TRUE(app.home.driver->tap(*marked));
    app.settle(0.2);
    EXPECT_FALSE(marked->editing);
    EXPECT_TRUE(app.recorder->cardPages.empty());
    // Index 1 is card 2. It returns to its old place in the order, and only card 1 is still left
    // out.
    EXPECT_EQ(keptIds(*page), (Ids{"2", "3", "4", "5", "6"}));

    ASSERT_TRUE(app.home.driver->tap(save));
    app.settle(0.5);
    ASSERT_EQ(app.recorder->lineUpScreens.size(), 1u);
    // The line-ups take the place of the page and do not lie on top of it, so going back from them
    // leads home.
    const std::vector<std::shared_ptr<kit::ViewController>> stack{app.home.screen,
                                                                  app.recorder->lineUpScreens[0]};
    EXPECT_EQ(app.home.navigation->viewControllers(), stack);
    EXPECT_EQ(mycardstest::idsOf(app.home.personal->mutArray_peraonalData()),
              (Ids{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(app.fixture.playerFile("PersonalInfo"), kit::Json::array({"2", "3", "4", "5", "6"}));
}

// The count is high enough to save, as in the test above, but here a screen lies between home and
// the page. Saving then returns to that screen and opens no line-ups.
TEST(QZSelectedViewController, SavingOnADeeperStackGoesBackOneScreen) {
    MyCards app({"1", "2", "3", "4", "5"});
    auto middle = kit::ViewController::create();
    app.home.navigation->pushViewController(middle, false);
    app.settle();
    const auto page = app.pushWithRecorder();
    ASSERT_TRUE(app.home.driver->tap(*page->topView_main.lock()->button_right.lock()));
    app.settle(0.5);
    EXPECT_EQ(app.home.navigation->topViewController(), middle);
    EXPECT_TRUE(app.recorder->lineUpScreens.empty());
}

// Cards 41, 42 and 43 are forms of one family, and stepping changes which of them the tile stands
// for. The new form keeps the place of the old one, so "1,2,3,4,41" becomes "1,2,3,4,42".
TEST(QZSelectedViewController, SteppedTileSavesTheNextFormToTheFileAndTheServer) {
    MyCards app({"1", "2", "3", "4", "41"}, {}, "u7");
    ASSERT_EQ(mycardstest::idsOf(app.home.personal->mutArray_peraonalData()),
              (Ids{"1", "2", "3", "4", "41"}));
    const auto page = app.pushWithRecorder();
    const auto tile = app.pageTile(4);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->label_name->text(), "evo41");
    ASSERT_TRUE(app.home.driver->tap(*tile->button_add));
    // Above zero while a step is being played, and back at zero once it is over.
    EXPECT_GT(tile->number_index, 0);
    app.settle(0.6);
    app.settle(0.6);
    EXPECT_EQ(tile->number_index, 0);
    EXPECT_EQ(tile->label_name->text(), "evo42");
    // An earlier form than the first does not exist: "-" on it would stay; here it goes back.
    EXPECT_EQ(keptIds(*page), (Ids{"1", "2", "3", "4", "42"}));

    // Earlier requests are forgotten, so the single upload counted below can only come from the
    // save.
    app.fixture.server().clearRequests();
    ASSERT_TRUE(app.home.driver->tap(*page->topView_main.lock()->button_right.lock()));
    app.settle(0.5);
    EXPECT_EQ(app.fixture.playerFile("PersonalInfo"), kit::Json::array({"1", "2", "3", "4", "42"}));
    const auto uploads = app.fixture.server().requestsTo("api/mycardsupdate");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].formField("user_id"), "u7");
    // The same ids as in the file, but there they form a JSON array and here one comma-separated
    // field.
    EXPECT_EQ(uploads[0].formField("ids"), "1,2,3,4,42");
}

TEST(CustomHeroChooseView, StepsStopAtTheLastFormAndMinusOnTheFirstStaysIdle) {
    MyCards app({"41", "1", "2", "3", "4"});
    const auto page = app.pushWithRecorder();
    const auto tile = app.pageTile(0);
    ASSERT_TRUE(tile);
    // "-" on the first form: nothing to step to.
    ASSERT_TRUE(app.home.driver->tap(*tile->button_reduce));
    EXPECT_EQ(tile->number_index, 0);
    EXPECT_EQ(keptIds(*page)[0], "41");
    // Three quick "+": two steps, ending on the last form.
    for (int i = 0; i < 3; ++i) {
        // The taps are 0.05 seconds apart, faster than a step plays, so they pile up. From 41 the
        // family has room for two more steps, to 42 and 43, and the third tap is dropped.
        ASSERT_TRUE(app.home.driver->tap(*tile->button_add));
        app.settle(0.05);
    }
    // The waiting steps play one after the other. Three seconds in six portions lets them all
    // finish before the index is read.
    for (int i = 0; i < 6; ++i) {
        app.settle(0.5);
    }
    EXPECT_EQ(tile->number_index, 0);
    EXPECT_EQ(keptIds(*page)[0], "43");
    EXPECT_EQ(tile->label_name->text(), "evo43");
}

TEST(CustomHeroChooseView, AReusedTileDropsTheStepAndThePictureOfItsLastFamily) {
    MyCards app({"41", "1", "2", "3", "4"});
    const auto page = app.pushWithRecorder();
    const auto tile = app.pageTile(0);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(app.home.driver->tap(*tile->button_add));
    app.settle(0.2);
    // Mid-step the tile is given another family.
    const auto families = page->dataManager_main->families();
    // The step index must be back at zero as soon as this returns, with no time passing in
    // between.
    tile->resetWithInfoGroup(families[1], 7);
    EXPECT_EQ(tile->number_index, 0);
    // Long enough for the abandoned step to have ended. Its ending must not rename the tile, move
    // the picture or bring the second one back.
    app.settle(1.5);
    EXPECT_EQ(families[1]->element_now->string_id, "1");
    EXPECT_EQ(tile->label_name->text(), "card1");
    EXPECT_EQ(tile->imageView_main->frame().y(), CustomHeroBasicView::kPictureY);
    EXPECT_TRUE(tile->imageView_second->isHidden());
    // The first family stopped where the step had taken it.
    EXPECT_EQ(families[0]->element_now->string_id, "42");
}

TEST(CustomHeroBasicView, APressDraggedOffTheTileIsReleased) {
    MyCards app({"1", "2", "3", "4", "5"});
    const auto page = app.pushWithRecorder();
    const auto tile = app.pageTile(2);
    ASSERT_TRUE(tile);
    const kit::Rect frame = tile->convertRectToView(tile->bounds(), nullptr);
    const kit::Point centre{frame.midX(), frame.midY()};
    // The finger goes down on the tile and comes up 200 points lower, so no tap follows. The tile
    // has to let go of its press all the same, or it would go on looking pressed.
    app.home.driver->drag(centre, {centre.x, centre.y + 200}, 0.3);
    app.settle(0.3);
    EXPECT_FALSE(tile->isPressed());
    EXPECT_TRUE(app.recorder->cardPages.empty());
    // A tap opens the card's page through the opener, and the press is let go.
    ASSERT_TRUE(app.home.driver->tap(*tile));
    app.settle(0.5);
    EXPECT_EQ(app.recorder->cardPages, (Ids{"3"}));
    EXPECT_FALSE(tile->isPressed());
}

// Clearing empties the page and the list in memory but leaves the player's file as it was. The
// difference shows only when a store reads the file again.
TEST(QZSelectedViewController, ClearAllConfirmedEmptiesThePageButTheSavedListComesBackOnRestart) {
    MyCards app({"1", "2", "3", "4", "5"});
    const auto page = app.openFromHome();
    ASSERT_TRUE(page);
    ASSERT_TRUE(app.home.driver->tap(*page->bottomView_main->button_clean));
    app.settle(0.5);
    const auto alert = kit::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "是否清空");
    // Index 1 is the button that confirms.
    alert->clickButtonAtIndex(1);
    app.settle(0.5);
    EXPECT_TRUE(keptIds(*page).empty());
    EXPECT_FALSE(page->view_empty->isHidden());
    EXPECT_TRUE(app.home.personal->mutArray_peraonalData().empty());
    EXPECT_EQ(app.fixture.playerFile("PersonalInfo"), kit::Json::array({"1", "2", "3", "4", "5"}));
    // A second store on the same files loads them from scratch, as the app does when it starts.
    const auto restarted = app.fixture.startStore();
    EXPECT_EQ(mycardstest::idsOf(restarted->mutArray_peraonalData()),
              (Ids{"1", "2", "3", "4", "5"}));
}

// One card fewer than the five with which the same tile goes directly to the line-ups.
TEST(QZSelectedViewController, HomeTileOneWithFourCardsOpensThePage) {
    MyCards app({"1", "2", "3", "4"});
    const auto tile = app.home.screen->scrollview_main->viewWithTag(1);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(app.home.driver->tap(*tile));
    app.settle(0.5);
    const auto page = std::dynamic_pointer_cast<QZSelectedViewController>(
        app.home.navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(keptIds(*page), (Ids{"1", "2", "3", "4"}));
    // "取消" with fewer than five goes back to the root.
    ASSERT_TRUE(app.home.driver->tap(*page->topView_main.lock()->button_left.lock()));
    app.settle(0.5);
    EXPECT_EQ(app.home.navigation->topViewController(), app.home.screen);
}

TEST(QZSelectedViewController, SnapshotsOfAFilledGridWithAMarkedTile) {
    for (const hometest::Profile profile : {hometest::Profile{568, 7.0}, {480, 6.1}}) {
        SCOPED_TRACE(profile.height);
        MyCards app({"1", "2", "3", "41", "5", "6", "7"}, profile);
        const auto page = app.openFromHome();
        ASSERT_TRUE(page);
        const auto tile = app.pageTile(1);
        ASSERT_TRUE(tile);
        ASSERT_TRUE(app.home.driver->tap(*tile->button_remove));
        app.settle(0.5);
        // The text comes with the mark, so finding it shows that the snapshot below really has a
        // marked tile in it.
        EXPECT_TRUE(showsText(*app.home.driver, "恢复"));
        EXPECT_EQ(app.home.driver->unknownGlyphCount(), 0);
        app.home.driver->saveSnapshot(std::string("QZSelectedViewController.FilledGrid-") +
                                      (profile.height == 568 ? "568-7.0" : "480-6.1"));
    }
}

TEST(QZSelectingViewController, TheOverlayTakesTouchesOnlyWhileFullyOpen) {
    MyCards app({"6", "13", "20", "27", "41"});
    const auto page = app.openFromHome();
    ASSERT_TRUE(page);
    ASSERT_TRUE(app.home.driver->tap(*page->button_add));
    auto& picker = *page->selectingVC_Main;
    // Mid-opening: no scratch list yet, and no touches.
    app.home.driver->advance(0.1);
    EXPECT_FALSE(picker.view()->isUserInteractionEnabled());
    EXPECT_FALSE(app.home.personal->mutArray_temporary);
    app.settle(0.5);
    EXPECT_TRUE(picker.view()->isUserInteractionEnabled());
    const auto tile = app.pickerTile("43");
    ASSERT_TRUE(tile);
    // Taken while the picker is still open, because the later tap goes by position on the screen
    // and not by view.
    const kit::Rect frame = tile->convertRectToView(tile->bounds(), nullptr);

    // A tap during the closing changes nothing.
    ASSERT_TRUE(app.home.driver->tap(*picker.button_save));
    // Touches are off from the moment of the tap on save, not from the end of the animation.
    EXPECT_FALSE(picker.view()->isUserInteractionEnabled());
    // Whether the tap hits something is left unchecked; what counts is that the list still has
    // five cards.
    app.home.driver->tap({frame.midX(), frame.midY()});
    EXPECT_EQ(app.home.personal->mutArray_temporary->size(), 5u);
    app.settle(0.5);
    EXPECT_EQ(keptIds(*page), (Ids{"6", "13", "20", "27", "41"}));
}

TEST(QZSelectingViewController, OpeningAgainDuringTheClosingKeepsThePickerAndItsShade) {
    MyCards app({"6", "13", "20", "27", "41"});
    const auto page = app.openFromHome();
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(app.openPicker(*page));
    auto& picker = *page->selectingVC_Main;
    ASSERT_TRUE(app.home.driver->tap(*picker.button_close));
    // Only the start of the closing has played, so its end is still to come when the picker is
    // opened again.
    app.home.driver->advance(0.05);
    // Opening twice, or closing twice, does nothing more.
    page->jumpSelectingView(*page->button_add);
    page->jumpSelectingView(*page->button_add);
    // Well past the moment at which the first closing would have ended. That end must not remove
    // the picker, hide the shade or drop the scratch list of the new opening.
    app.settle(1);
    EXPECT_TRUE(picker.isShown());
    EXPECT_TRUE(picker.view()->window());
    EXPECT_TRUE(picker.view()->isUserInteractionEnabled());
    EXPECT_TRUE(page->window_shadow->isVisible());
    EXPECT_FALSE(app.home.navigation->canDragBack);
    EXPECT_TRUE(app.home.personal->mutArray_temporary);
    app.closePicker(*page, false);
    // The picker is already closed, so this call must leave the shade hidden and swiping back
    // switched on.
    picker.showCloseAnimation(*picker.button_save);
    app.settle(0.5);
    EXPECT_FALSE(picker.view()->window());
    EXPECT_FALSE(page->window_shadow->isVisible());
    EXPECT_TRUE(app.home.navigation->canDragBack);
}

// Two builds are started back to back, and the first is out of date before it can land. Only the
// second list may show, whichever finishes first.
TEST(QZSelectedDataManager, OnlyTheNewestBuildLandsAndAFamilyWithoutCardsIsLeftOut) {
    MyCards app({"1", "2", "3", "4", "5"});
    const auto page = app.pushWithRecorder();
    auto& families = *page->dataManager_main;
    families.startLoading(app.fixture.cardList({"1", "2"}));
    families.startLoading(app.fixture.cardList({"7", "8", "9", "10", "11", "12"}));
    // "保存" waits while a build is on its way.
    ASSERT_TRUE(families.isLoading());
    const auto& save = *page->topView_main.lock()->button_right.lock();
    // The tap lands but leads nowhere. Saving now would store a list that is about to be replaced.
    ASSERT_TRUE(app.home.driver->tap(save));
    EXPECT_TRUE(app.recorder->lineUpScreens.empty());
    app.settle();
    EXPECT_FALSE(families.isLoading());
    EXPECT_EQ(keptIds(*page), (Ids{"7", "8", "9", "10", "11", "12"}));

    // A card whose family the database does not know.
    auto stray = QZHeroAppElement::mtHeroElementWith(*app.fixture.card("1"));
    stray->string_groupID = "nowhere";
    const auto built =
        QZSelectedDataManager::loading(app.fixture.cards(), {app.fixture.card("2"), stray});
    // The stray card is dropped without leaving an empty family, and card 2 beside it still comes
    // through.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->element_now->string_id, "2");
}

// The page is put together by hand here, because it has to exist while the store is still reading
// its list. Unedited, it takes over the five cards when they arrive; once edited it stays at zero,
// since a late list must not overwrite the player's changes.
TEST(QZSelectedViewController, APageOpenedBeforeTheListArrivesFillsInUnlessEdited) {
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        mycardstest::PlayerStoreFixture fixture(mycardspagetest::cardsSql());
        fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1", "2", "3", "4", "5"}));
        auto store = fixture.createStore();
        // If the list were already in, both cases would pass or fail for the wrong reason.
        ASSERT_TRUE(store->bool_loading);
        auto cards = fixture.cardStore();
        // The lambda holds the card store by shared pointer, so the reference it returns stays
        // valid for as long as the page keeps the lambda.
        auto page =
            QZSelectedViewController::create([cards]() -> HomeDataManager& { return *cards; },
                                             store,
                                             std::make_shared<mycardspagetest::RecordingOpener>());
        auto navigation = QZMainNavigationController::create(page);
        auto window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        kit::TestDriver driver(window);
        if (edited) {
            // The notice alone marks the page as edited; no tile has to be touched.
            kit::NotificationCenter::defaultCenter().post(CustomHeroBasicView::kNumberChangeNotice);
        }
        fixture.settle();
        // The arriving list can start a build of the page's own, so a second pass lets that finish
        // as well.
        fixture.settle();
        EXPECT_EQ(keptIds(*page).size(), edited ? 0u : 5u);
    }
}
