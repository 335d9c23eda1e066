/*
 * Drives the card detail page the way a user would and checks what it shows: figures per level,
 * stage switching, evolution box, combinations, held step buttons and the pages its boxes open.
 * Each page test builds its own CardPageFixture, gets a page for a card id, acts through touches
 * or direct calls, lets time pass with settle or advance, and then reads labels, frames or picture
 * addresses back. The small helpers at the top do that reading and tapping. One test skips the
 * page and calls the figure calculation directly.
 */
#include "cards/screens/QZDetailViewController.h"

#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/screens/CustomDetailMaterial.h"
#include "cards/screens/CustomQZChooseButton.h"
#include "cards/screens/CustomSwtichLevelView.h"
#include "cards/screens/CustomTouchButton.h"
#include "cards/screens/QZDetailCombinationTableViewCell.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZInfoButton.h"
#include "cards/screens/QZInfoView.h"
#include "cards/screens/QZWebViewController.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/TableView.h"
#include "kit/views/Touch.h"
#include "tests/cards/screens/CardPageFixture.h"
#include "ui/CustomMessageView.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using cardpagetest::CardPageFixture;

QZDetailScrollView& bodyOf(const QZDetailViewController& page) {
    // The page holds its body weakly, so the lock owns it only inside this function. The returned
    // reference stays valid only as long as the page's view tree keeps the body alive, so callers
    // must hold the page while they use it.
    auto body = page.detailScrollView_main.lock();
    EXPECT_TRUE(body);
    return *body;
}

std::string attackOf(const QZDetailViewController& page) {
    return bodyOf(page).infoview_attack->label_info->text();
}

std::string bloodOf(const QZDetailViewController& page) {
    return bodyOf(page).infoview_blood->label_info->text();
}

std::string levelOf(const QZDetailViewController& page) {
    return bodyOf(page).switchView_main->label_main->text();
}

std::string messageOf(const QZDetailViewController& page) {
    // The message view is weak too: with no message on screen this gives an empty text instead of
    // failing, so a test that expects a message sees the mismatch.
    auto message = page.messageView_main.lock();
    return message ? message->messageLabel()->text() : "";
}

// The picture addresses of the evolution box's five item slots.
std::vector<std::string> slotUrls(const QZDetailViewController& page) {
    std::vector<std::string> urls;
    for (int k = 0; k < CustomDetailMaterial::kSlotCount; ++k) {
        // A cleared slot adds an empty string, so the result has one entry per slot whatever the
        // set's size, and a whole vector can be compared at once.
        urls.push_back(bodyOf(page).button_detailMaterial->slot(k)->imageUrl());
    }
    return urls;
}

// Gives the picture address expected for item k of a set, counted from 0: set 5, item 0 is
// items/5-0.png under the fixture's base address.
std::string setSlot(const CardPageFixture& fixture, int set, int k) {
    return fixture.url("items/" + std::to_string(set) + "-" + std::to_string(k) + ".png");
}

std::vector<double> rowHeights(QZDetailViewController& page) {
    auto& table = *bodyOf(page).tableview_combination;
    std::vector<double> heights;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        // Heights come from the table's layout, not from its cells, so rows that are scrolled away
        // are measured as well. A row that is not shown at the current star still counts as a row,
        // with height 0.
        heights.push_back(table.rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0)).height());
    }
    return heights;
}

// Opens the stage list, lets it finish opening and taps a row.
void chooseStage(CardPageFixture& fixture, QZDetailViewController& page, int row) {
    auto& chooser = *bodyOf(page).button_star;
    // Back to the top first, because an earlier scrollAndTap may have moved the chooser off the
    // screen, where a tap could not reach it.
    bodyOf(page).setContentOffset({0, 0});
    fixture.settle();
    // A fatal assertion in a helper leaves only the helper, not the calling test. The caller
    // carries on with the old stage, and its own checks then fail as well.
    ASSERT_TRUE(fixture.driver->tap(chooser));
    fixture.settle(0.31);
    ASSERT_FALSE(chooser.imageview_middle->isHidden());
    // Tall enough for its last row whole, below the panel's top margin.
    EXPECT_GE(chooser.imageview_middle->frame().height(), chooser.tableview_main->frame().maxY());
    auto& list = *chooser.tableview_main;
    // The row is tapped by position: the middle of its rectangle is converted from list to window
    // coordinates. This must come after the wait above, since the list has to be open and at its
    // final place for the point to hit the row.
    const kit::Rect rect = list.rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    fixture.driver->tap(list.convertPointToView({rect.midX(), rect.midY()}, nullptr));
    fixture.settle(0.31);
}

// Scrolls the body so the view lies in the middle of the screen, then taps it.
bool scrollAndTap(CardPageFixture& fixture, QZDetailViewController& page, const kit::View& view) {
    auto& body = bodyOf(page);
    const kit::Rect inBody = view.convertRectToView(view.bounds(), &body);
    // The rectangle is in content coordinates, so taking off the current offset gives the height
    // on screen, and 250 is the target there. With a middle at 700 and an offset of 100, 350 is
    // added and the new offset is 450. The lower bound of 0 means the body is never scrolled back
    // up: a view above the 250 line is tapped where it is.
    const double offset = std::max(0.0, inBody.midY() - body.contentOffset().y - 250);
    body.setContentOffset({0, body.contentOffset().y + offset});
    fixture.settle();
    return fixture.driver->tap(view);
}

}  // namespace

// Checks the three points that pin down the scale: the lowest level gives the least figures, the
// highest gives the full ones, and level 25 of 50 lies between them, rounded down.
TEST(QZDetailViewController, FiguresFollowTheLevelFromLowestToFull) {
    CardPageFixture fixture;
    auto page = fixture.open("102");
    // Opens at the highest level with the full figures.
    EXPECT_EQ(levelOf(*page), "Lv.50");
    EXPECT_EQ(attackOf(*page), "1000");
    EXPECT_EQ(bloodOf(*page), "2000");
    const struct {
        std::int64_t level;
        const char* attack;
        const char* blood;
    } cases[] = {{1, "100", "200"}, {25, "540", "1081"}, {50, "1000", "2000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Sets the level directly instead of through the step buttons. For level 25 the attack is
        // 100 + 900 × 24 / 49 = 100 + 440 = 540, and the blood is 200 + 1800 × 24 / 49 = 200 + 881
        // = 1081.
        bodyOf(*page).touchWithNumber(c.level);
        EXPECT_EQ(attackOf(*page), c.attack);
        EXPECT_EQ(bloodOf(*page), c.blood);
    }
}

// Calls the calculation without a page, so that figures and level limits can be used that no
// fixture card needs to have.
TEST(QZDetailScrollView, FiguresAtLevelSaturateAndNeverOverflow) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    auto card = QZHeroAppElement::create();
    // The figures are texts, as the card stores them, so the cases cover reading them as well as
    // the arithmetic: trailing text is ignored, a text without digits counts as 0, and a number
    // too large for 64 bits becomes the largest value.
    const struct {
        const char* name;
        std::string least, full;
        std::int64_t level, maxLevel, expected;
    } cases[] = {
        {"middle level", "100", "1000", 25, 50, 540},
        {"highest level 1 shows the full figure", "100", "1000", 1, 1, 1000},
        {"no level range", "100", "1000", 0, 0, 1000},
        {"text after the digits", "100abc", "1000 pts", 50, 50, 1000},
        {"not a number", "x", "y", 10, 50, 0},
        {"beyond 64 bits saturates", "0", "99999999999999999999999", 50, 50, kMax},
        {"large product", "0", "9000000000000000000", 4000000000, 4294967295, 8381903173346958669},
        {"descending figures", "1000", "100", 25, 50, 560},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One card serves every case, so both texts have to be set each time; otherwise a figure
        // from the previous case would leak into the next.
        card->string_leastAttack = c.least;
        card->string_attack = c.full;
        // Levels count from 1, so the share is (level - 1) / (maxLevel - 1). With maxLevel 1 that
        // divisor would be 0, and the full figure is expected instead. The large case multiplies 9
        // × 10^18 by about 4 × 10^9, far past 64 bits, though the result fits. Going down from
        // 1000 to 100, the change of 440.8 is cut to 440, which gives 560 and not 559.
        EXPECT_EQ(QZDetailScrollView::figuresAtLevel(*card, c.level, c.maxLevel).attack,
                  c.expected);
    }
}

// Walks one page through all four stages of a family. Each stage puts the evolution box in a
// different state, so anything left over from the stage before would show up in the next check.
TEST(QZDetailViewController, StageChooserSwitchesStagesAndTheEvolutionBoxFollows) {
    CardPageFixture fixture;
    auto page = fixture.open("103");
    auto& body = bodyOf(*page);
    auto& box = *body.button_detailMaterial;
    EXPECT_EQ(body.button_star->label_name->text(), "蓝卡+");
    // The list holds the whole family, including the stage being shown. Its order stays the same
    // after a switch, which is why the fixed row numbers below work from any stage.
    EXPECT_EQ(body.button_star->tableview_main->numberOfRowsInSection(0), 4);
    // Set "5" has seven items: five show.
    EXPECT_EQ(box.part(), CustomDetailMaterial::Part::Material);
    EXPECT_EQ(box.label_mName->text(), "秘银套组");
    EXPECT_EQ(slotUrls(*page),
              (std::vector<std::string>{setSlot(fixture, 5, 0),
                                        setSlot(fixture, 5, 1),
                                        setSlot(fixture, 5, 2),
                                        setSlot(fixture, 5, 3),
                                        setSlot(fixture, 5, 4)}));
    // 103 continues 102 at the same star: its range starts at 102's highest level.
    EXPECT_EQ(body.switchView_main->number_least(), 50);
    EXPECT_EQ(levelOf(*page), "Lv.60");

    // Rows: 104 (5 stars), 103, 102, 101.
    chooseStage(fixture, *page, 0);
    EXPECT_EQ(body.label_name->text(), "青龙王");
    EXPECT_EQ(body.button_star->label_name->text(), "紫卡");
    EXPECT_TRUE(body.button_star->imageview_middle->isHidden());
    // Set "10" has two items: the other slots are cleared, not left with set "5"'s.
    EXPECT_EQ(box.label_mName->text(), "神话套组");
    EXPECT_EQ(
        slotUrls(*page),
        (std::vector<std::string>{setSlot(fixture, 10, 0), setSlot(fixture, 10, 1), "", "", ""}));

    chooseStage(fixture, *page, 2);
    EXPECT_EQ(body.label_name->text(), "青龙");
    EXPECT_EQ(levelOf(*page), "Lv.50");
    // The lower limit has to be worked out anew for each stage: it was 50 for card 103 and is back
    // to 1 here.
    EXPECT_EQ(body.switchView_main->number_least(), 1);
    EXPECT_EQ(box.part(), CustomDetailMaterial::Part::Heros);
    EXPECT_EQ(box.label_heroName->text(), "青龙4星（3张）");

    // 101 needs a card outside the family: the purple-upgrade entries.
    chooseStage(fixture, *page, 3);
    EXPECT_EQ(box.part(), CustomDetailMaterial::Part::Upgrade);
    EXPECT_EQ(body.switchView_main->number_least(), 1);
    EXPECT_EQ(attackOf(*page), "100");
}

TEST(QZDetailViewController, ASetTheStoreLacksShowsItsNameWithEmptySlots) {
    CardPageFixture fixture;
    auto page = fixture.open("106");
    auto& box = *bodyOf(*page).button_detailMaterial;
    // Makes sure the last slot is filled before the switch. Without this, the empty slots expected
    // below could simply mean that nothing had ever been loaded.
    EXPECT_EQ(slotUrls(*page)[4], setSlot(fixture, 5, 4));
    // Rows: 106, 105.
    chooseStage(fixture, *page, 1);
    EXPECT_EQ(box.part(), CustomDetailMaterial::Part::Material);
    EXPECT_EQ(box.label_mName->text(), "幻影套组");
    EXPECT_EQ(slotUrls(*page), (std::vector<std::string>(5, "")));
}

TEST(QZDetailViewController, CombinationsShowInQueryOrderWithHeightsAtTheShownStar) {
    CardPageFixture fixture;
    auto page = fixture.open("102");
    auto& body = bodyOf(*page);
    auto& table = *body.tableview_combination;
    // First met: 10, then 2, then 1; never sorted as text.
    std::vector<std::string> names;
    for (const auto& combination : page->datamanager_main->combinations()) {
        names.push_back(combination->string_name);
    }
    // Sorting by text would give name1, name10, name2 and sorting by number would put name1 first,
    // so this order can only match if the query's own order is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"name10", "name2", "name1"}));
    EXPECT_EQ(rowHeights(*page), (std::vector<double>{85, 0, 85}));
    // 291 is 36 + 3 × 85: the panel's height matches three full rows, although the middle row is
    // laid out with height 0.
    EXPECT_EQ(body.view_combination->frame().height(), 291);
    EXPECT_EQ(body.view_combination->frame().y(), body.view_materialInfo->frame().maxY() + 5);
    // The scrollable height ends 45 below the combinations, the last panel, so it has to be
    // updated whenever that panel moves or grows.
    EXPECT_EQ(body.contentSize().height, body.view_combination->frame().maxY() + 45);

    auto row = std::dynamic_pointer_cast<QZDetailCombinationTableViewCell>(
        table.cellForRowAtIndexPath(kit::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->label_name->text(), "name1");
    // Fatal, because the next line reads the second label and would run past the end of a shorter
    // list.
    ASSERT_EQ(row->mutArray_labelInfo.size(), 2u);
    EXPECT_EQ(row->mutArray_labelInfo[1]->text(), " [生命+5%] [攻击+10%]");
    // Family g201 has no four-star card: the slot stays empty; slots past two families show
    // the placeholder.
    EXPECT_EQ(row->mutArray_imageviews[1]->imageUrl(), "");
    EXPECT_TRUE(row->mutArray_imageviews[2]->image());

    // At five stars the g202 and g203 cards show; at four the reused rows must drop them.
    chooseStage(fixture, *page, 0);
    // The star now shown decides which rows have a height: the third combination had 85 at four
    // stars and collapses to 0 at five.
    EXPECT_EQ(rowHeights(*page), (std::vector<double>{85, 0, 0}));
    auto first = std::dynamic_pointer_cast<QZDetailCombinationTableViewCell>(
        table.cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mutArray_imageviews[1]->imageUrl(), fixture.url("cards/202_s.png"));
    // Going back to four stars is the real test of row reuse: slot 1 has just shown card 202 and
    // has to be empty again, not keep the old picture.
    chooseStage(fixture, *page, 1);
    first = std::dynamic_pointer_cast<QZDetailCombinationTableViewCell>(
        table.cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mutArray_imageviews[0]->imageUrl(), fixture.url("cards/103_s.png"));
    EXPECT_EQ(first->mutArray_imageviews[1]->imageUrl(), "");
    EXPECT_EQ(first->mutArray_imageviews[2]->imageUrl(), "");
}

// Levels are counted from the top: 50 less three ticks and one release is 46, where the attack is
// 100 + 900 × 45 / 49 = 926. The same hold on the other button returns to exactly 50, so the limit
// is reached without a message.
TEST(QZDetailViewController, HoldingAStepButtonStepsOncePerTickAndOnRelease) {
    CardPageFixture fixture;
    auto page = fixture.open("102");
    auto& stepper = *bodyOf(*page).switchView_main;
    // Three ticks in 0.35 seconds, one more on release.
    fixture.hold(*stepper.button_left, 0.35);
    EXPECT_EQ(levelOf(*page), "Lv.46");
    EXPECT_EQ(attackOf(*page), "926");
    fixture.hold(*stepper.button_right, 0.35);
    EXPECT_EQ(levelOf(*page), "Lv.50");
    EXPECT_FALSE(stepper.button_right->isHeldForTesting());
    // At the limit a tap gives the message instead.
    fixture.hold(*stepper.button_right, 0.05);
    EXPECT_EQ(levelOf(*page), "Lv.50");
    EXPECT_EQ(messageOf(*page), "已是最高等级");
}

// Two fingers land on the same button, the second 5 points from the first. If each started its own
// repeat, the level would fall twice as fast and one repeat could go on running after release.
TEST(QZDetailViewController, ASecondTouchDownReplacesTheRunningRepeat) {
    CardPageFixture fixture;
    auto page = fixture.open("102");
    auto& stepper = *bodyOf(*page).switchView_main;
    const kit::Rect frame =
        stepper.button_left->convertRectToView(stepper.button_left->bounds(), nullptr);
    const kit::Point centre{frame.midX(), frame.midY()};
    fixture.window->sendTouch(5, kit::TouchPhase::Began, centre);
    fixture.window->sendTouch(6, kit::TouchPhase::Began, {centre.x + 5, centre.y});
    fixture.driver->advance(0.35);
    // One repeat of three ticks, not two.
    EXPECT_EQ(stepper.number_index(), 47);
    fixture.window->sendTouch(5, kit::TouchPhase::Ended, centre);
    fixture.window->sendTouch(6, kit::TouchPhase::Ended, {centre.x + 5, centre.y});
    // Time has to pass after both releases, so that a repeat left running would have the chance to
    // show itself.
    fixture.driver->advance(0.35);
    EXPECT_FALSE(stepper.button_left->isHeldForTesting());
}

TEST(QZDetailViewController, HeldButtonStopsWhenItsPageLeavesTheWindow) {
    CardPageFixture fixture;
    auto page = fixture.open("102");
    auto& stepper = *bodyOf(*page).switchView_main;
    const kit::Rect frame =
        stepper.button_left->convertRectToView(stepper.button_left->bounds(), nullptr);
    fixture.window->sendTouch(5, kit::TouchPhase::Began, {frame.midX(), frame.midY()});
    // Long enough for one tick, which takes the level from 50 to 49. The same 49 is expected after
    // the pop.
    fixture.driver->advance(0.15);
    EXPECT_TRUE(stepper.button_left->isHeldForTesting());
    fixture.navigation->popViewControllerAnimated(false);
    // A full second leaves room for many more ticks. An unchanged level therefore shows that
    // leaving the window stopped the repeat, although the finger was never lifted.
    fixture.settle(1);
    EXPECT_FALSE(stepper.button_left->isHeldForTesting());
    EXPECT_EQ(stepper.number_index(), 49);
    // A finger left down would keep the popped page alive through its touch.
    fixture.window->sendTouch(5, kit::TouchPhase::Cancelled, {frame.midX(), frame.midY()});
}

// With no card, the page has to fall back to neutral values everywhere: figures and level 0, no
// stages, no combinations and no group.
TEST(QZDetailViewController, UnknownIdShowsAnEmptyCardAndRunsNoLoad) {
    CardPageFixture fixture;
    auto page = fixture.open("999");
    EXPECT_FALSE(page->hearAppElement_main);
    EXPECT_FALSE(page->datamanager_main->groupElement_now);
    auto& body = bodyOf(*page);
    EXPECT_EQ(attackOf(*page), "0");
    EXPECT_EQ(bloodOf(*page), "0");
    EXPECT_EQ(levelOf(*page), "Lv.0");
    EXPECT_EQ(body.label_name->text(), "");
    EXPECT_EQ(body.button_detailMaterial->part(), CustomDetailMaterial::Part::NoneInfo);
    EXPECT_TRUE(fixture.driver->findByText("已是最高级"));
    EXPECT_EQ(body.button_star->tableview_main->numberOfRowsInSection(0), 0);
    EXPECT_EQ(body.tableview_combination->numberOfRowsInSection(0), 0);
    // Both buttons only give their messages.
    fixture.hold(*body.switchView_main->button_right, 0.05);
    EXPECT_EQ(messageOf(*page), "已是最高等级");
    fixture.hold(*body.switchView_main->button_left, 0.05);
    EXPECT_EQ(messageOf(*page), "已是最低等级");
    EXPECT_EQ(levelOf(*page), "Lv.0");
}

TEST(QZDetailViewController, PagePoppedBeforeItsLoadEndsHearsNothing) {
    CardPageFixture fixture;
    // The page is created and pushed by hand, with no settle in between, so that its load is still
    // unanswered when the page is popped.
    auto page = QZDetailViewController::createWithHeroId(
        fixture.cardProvider(), fixture.setProvider(), fixture.opener, "102");
    fixture.navigation->pushViewController(page, false);
    const std::weak_ptr<QZDetailDataManager> loader = page->datamanager_main;
    // Shows that the loader exists at this point; otherwise the final check that it is gone would
    // hold without proving anything.
    ASSERT_FALSE(loader.expired());
    // Popped and gone while the load's answer waits to be posted.
    fixture.navigation->popViewControllerAnimated(false);
    const std::weak_ptr<QZDetailViewController> gone = page;
    // Drops the test's own reference, the last one if the navigation has let go. The page must die
    // here, before settle runs, so a pending load that kept it alive would fail the next check.
    page.reset();
    EXPECT_TRUE(gone.expired());
    // Lets the waiting answer arrive with no page left to receive it. Only after this must the
    // loader be gone too, since the pending work may hold it until then.
    fixture.settle();
    EXPECT_TRUE(loader.expired());
}

TEST(QZDetailViewController, CardWithoutComicHidesThePurpleBoxAndMovesTheCombinationsUp) {
    CardPageFixture fixture;
    auto page = fixture.open("106");
    auto& body = bodyOf(*page);
    EXPECT_TRUE(body.view_materialInfo->isHidden());
    // With the purple box hidden, the combinations start at a fixed 509 instead of 5 below that
    // box. The content then ends at 509 + 36 + 45 = 590, where 36 is the panel's height without
    // rows.
    EXPECT_EQ(body.view_combination->frame().y(), 509);
    EXPECT_EQ(body.contentSize().height, 509 + 36 + 45);
}

// Card 101 lists the same three entries twice, in the purple box and in the evolution box. The
// first half checks that they fit their containers, the second that a tap on each one opens the
// right card.
TEST(QZDetailViewController, EveryPurpleUpgradeEntryLiesInsideItsBoxAndOpensItsCard) {
    CardPageFixture fixture;
    auto page = fixture.open("101");
    auto& body = bodyOf(*page);
    const auto& upgrade = *body.button_detailMaterial->view_upgrade;
    std::vector<std::shared_ptr<QZInfoButton>> inBox;
    // The box also has other subviews, so the entries are picked by type. They keep the order of
    // the subviews, which the checks by index below depend on.
    for (const auto& view : body.view_materialInfo->subviews()) {
        if (auto entry = std::dynamic_pointer_cast<QZInfoButton>(view)) {
            inBox.push_back(entry);
        }
    }
    ASSERT_EQ(inBox.size(), 3u);
    // Two columns 160 apart, with rows 49 apart: the third entry wraps to the left of the second
    // row.
    const kit::Point origins[] = {{0, 35}, {160, 35}, {0, 84}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inBox[i]->frame().origin, origins[i]);
        EXPECT_LE(inBox[i]->frame().maxY(), body.view_materialInfo->bounds().height());
        auto inEvolution = std::dynamic_pointer_cast<QZInfoButton>(upgrade.subviews()[i]);
        ASSERT_TRUE(inEvolution);
        // Follows the nesting outwards, each container within the next: entry, upgrade view,
        // evolution button, evolution panel. All heights have to grow together when an entry is
        // added.
        EXPECT_LE(inEvolution->frame().maxY(), upgrade.bounds().height());
        EXPECT_LE(upgrade.frame().maxY(), body.button_detailMaterial->bounds().height());
        EXPECT_LE(body.button_detailMaterial->frame().maxY(),
                  body.view_evolution->bounds().height());
    }
    EXPECT_LE(body.view_evolution->frame().maxY(), body.view_materialInfo->frame().y());
    EXPECT_LE(body.view_materialInfo->frame().maxY(), body.view_combination->frame().y());

    const char* ids[] = {"201", "202", "203"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        for (const auto& entry :
             {inBox[i], std::dynamic_pointer_cast<QZInfoButton>(upgrade.subviews()[i])}) {
            ASSERT_TRUE(scrollAndTap(fixture, *page, *entry));
            fixture.settle(0.5);
            auto opened = std::dynamic_pointer_cast<QZDetailViewController>(fixture.top());
            ASSERT_TRUE(opened);
            ASSERT_TRUE(opened->hearAppElement_main);
            EXPECT_EQ(opened->hearAppElement_main->string_id, ids[i]);
            // Back to the first page before the next entry, because the taps are aimed at views of
            // that page and need it on top.
            fixture.navigation->popViewControllerAnimated(false);
            fixture.settle();
        }
    }
}

// The opener records each set query it is asked for, so the test can tell both which set was
// requested and that no second request was made.
TEST(QZDetailViewController, EvolutionBoxOpensTheItemSetQueryOnlyWhileItShowsASet) {
    CardPageFixture fixture;
    auto page = fixture.open("103");
    ASSERT_TRUE(scrollAndTap(fixture, *page, *bodyOf(*page).button_detailMaterial));
    fixture.settle(0.5);
    EXPECT_EQ(fixture.opener->setIds, (std::vector<std::optional<std::string>>{"5"}));
    EXPECT_NE(fixture.top(), page);

    fixture.navigation->popViewControllerAnimated(false);
    // Row 2 is card 102, whose evolution needs copies of a card rather than an item set. The same
    // box is then tapped with nothing to query, and the record must stay at one entry.
    chooseStage(fixture, *page, 2);
    ASSERT_TRUE(scrollAndTap(fixture, *page, *bodyOf(*page).button_detailMaterial));
    fixture.settle(0.5);
    EXPECT_EQ(fixture.opener->setIds.size(), 1u);
    EXPECT_EQ(fixture.top(), page);
}

// Covers both outcomes for two boxes: card 101 has an origin page and skills, while 105 and 106
// must leave the page on top after either tap.
TEST(QZDetailViewController, OriginBoxOpensOnlyHttpPagesAndSkillBoxOnlyRealSkills) {
    const struct {
        const char* card;
        bool opensWeb;
        bool opensSkills;
    } cases[] = {{"101", true, true}, {"106", false, false}, {"105", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        CardPageFixture fixture;
        auto page = fixture.open(c.card);
        // The tap itself is asserted, so when nothing opens it is because the box declined and not
        // because the tap missed.
        ASSERT_TRUE(scrollAndTap(fixture, *page, *bodyOf(*page).button_comeFrom));
        fixture.settle(0.5);
        EXPECT_EQ(fixture.opener->urls.size(), c.opensWeb ? 1u : 0u);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<QZWebViewController>(fixture.top())), c.opensWeb);
        if (c.opensWeb) {
            EXPECT_EQ(fixture.opener->urls[0], fixture.url("origin"));
            // The web page has to go before the skill box is tapped, or it would cover the box and
            // the last comparison would see the wrong top page.
            fixture.navigation->popViewControllerAnimated(false);
            fixture.settle();
        }
        ASSERT_TRUE(scrollAndTap(fixture, *page, *bodyOf(*page).button_skill));
        fixture.settle(0.5);
        EXPECT_EQ(fixture.top() != page, c.opensSkills);
    }
}
