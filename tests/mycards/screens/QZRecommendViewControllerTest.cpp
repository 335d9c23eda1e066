/*
 * Drives the line-up screen in a real window against a fake content server and reads the rows,
 * slots and texts it ends up showing. A test sets the server's reply and fault first, then builds
 * LineUps, which writes the player's cards to file, creates the store and pushes the screen;
 * appearing makes the screen send the ids of the owned cards and turn the answer into rows.
 * Covering the screen and uncovering it starts another load, which is how tests get a second
 * request. Tests that stall the server must not settle until they release it, because settling
 * waits for background work.
 */
#include "mycards/screens/QZRecommendViewController.h"

#include "app/AppScreens.h"
#include "app/QZMainNavigationController.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/Image.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/QZRecommendAppElement.h"
#include "mycards/screens/QZRecommendDataManager.h"
#include "mycards/screens/QZRecommendTableViewCell.h"
#include "tests/support/HomeScreenFixture.h"
#include "tests/support/PlayerStoreFixture.h"
#include "tests/support/TestTime.h"
#include "ui/QZBasicViewController.h"
#include "ui/ScreenOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fault = test::FakeContentServer::Fault;
using mycardstest::PlayerStoreFixture;
using Strings = std::vector<std::string>;

// One key ties the set reply, the fault, the counted requests and the recorded fields together, so
// the requests a test counts are the ones its reply answers.
constexpr const char* kPath = "api/commentCards";

// One entry of the reply array. The position of an id in the comma-separated text decides its
// slot: in "1,9,3" card 9 belongs to the second slot. Both default texts are longer than one
// character, so a test that leaves them alone sees them unchanged and not replaced by "无".
kit::Json lineUp(const std::string& name,
                 const std::string& ids,
                 const std::string& skill = "裂空斩",
                 const std::string& item = "翠玉套组") {
    return {{"name", name},
            {"ids", ids},
            {"cskill", skill},
            {"citem", item},
            {"curl", "http://127.0.0.1/lineup.html"},
            {"ctitle", "新手推荐"},
            {"msg", ""}};
}

// The settings come first because the profile is read back from them; the other way round the
// screen would get the previous values. Both are shared by the whole process, so LineUps puts the
// defaults back when it is destroyed.
void applyProfile(const hometest::Profile& profile) {
    kit::Settings::shared().set("screen.height", profile.height);
    kit::Settings::shared().set("screen.systemVersion", profile.systemVersion);
    kit::Screen::main().setProfile(kit::ScreenProfile::fromSettings(kit::Settings::shared()));
}

// Records what the line-ups ask it to open; each screen it makes is a plain one.
class RecordingOpener : public ScreenOpener {
public:
    // Repeats are kept, so opening the same card from two slots gives {"2", "2"} and a test can
    // count the openings.
    std::shared_ptr<kit::ViewController> cardPage(const std::string& cardId) override {
        cardPages.push_back(cardId);
        return QZBasicViewController::create();
    }
    std::shared_ptr<kit::ViewController> myCardsPage() override {
        ++myCardsPages;
        return QZBasicViewController::create();
    }

    Strings cardPages;
    int myCardsPages = 0;
};

// The line-ups pushed over a plain screen, on a store of the player's own cards and a
// recording opener, in a window driven by the test driver. The first load has been answered
// when the constructor returns, unless the server was told to stall.
class LineUps {
public:
    // Appearing on the push starts the first load, so the reply and the fault have to be on the
    // server before this is constructed. Pass false for waitForTheLoad when the server stalls; the
    // closing settle would otherwise wait for an answer that the test has yet to release.
    LineUps(PlayerStoreFixture& storeFixture,
            const Strings& owned,
            hometest::Profile profile = {},
            bool waitForTheLoad = true)
        : fixture(storeFixture) {
        // The window below takes its bounds from the main screen, so the profile has to be in
        // place before it is created.
        applyProfile(profile);
        // An empty list writes no file at all, which is a different start from a file holding an
        // empty array.
        if (!owned.empty()) {
            fixture.writePlayerFile("PersonalInfo", kit::Json(owned));
        }
        auto wiring = fixture.wiring();
        // The lambda keeps this object's address, which is why LineUps can be neither copied nor
        // moved.
        wiring.recommendReloader = [this] { ++reloads; };
        personal = QZPersonalHerosDataManager::createForTesting(std::move(wiring));
        fixture.settle();
        // Work queued by creating the store has run by now. Clearing the count here leaves only
        // the reloads that come from the screen.
        reloads = 0;
        opener = std::make_shared<RecordingOpener>();
        screen = QZRecommendViewController::create(personal, opener);
        navigation = QZMainNavigationController::create(QZBasicViewController::create());
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = std::make_unique<kit::TestDriver>(window);
        // The stack is now two deep. A page opened from the line-ups makes it three, and going
        // back leaves one.
        navigation->pushViewController(screen, false);
        if (waitForTheLoad) {
            settle();
        }
    }
    // Pending work is finished first, so that nothing lands in a screen being taken apart. The
    // second settle goes to the fixture directly, because this class's own settle lays out a
    // window that no longer exists by then. A test may have let go of the screen already;
    // resetting an empty pointer does nothing.
    ~LineUps() {
        settle();
        driver.reset();
        window.reset();
        navigation.reset();
        screen.reset();
        fixture.settle();
        applyProfile({});
    }
    // A copy would leave the store's reloader counting into the original. Declaring these two also
    // suppresses the implicit moves.
    LineUps(const LineUps&) = delete;
    LineUps& operator=(const LineUps&) = delete;

    // With a time given, pending work finishes, the clock moves on, and then the work started by
    // that is finished too. Layout comes last, since titles and slots read cells, which have to
    // match the newest data. Zero seconds leaves the clock alone.
    void settle(double seconds = 0) {
        fixture.settle();
        if (seconds > 0) {
            driver->advance(seconds);
            fixture.settle();
        }
        window->layoutIfNeeded();
    }

    [[nodiscard]] kit::TableView& table() const { return *screen->tablewview_main; }
    // A missing row, or a cell of another type, records a failure and still returns null: a fatal
    // ASSERT cannot be used in a function that returns a value.
    [[nodiscard]] std::shared_ptr<QZRecommendTableViewCell> cell(int row) const {
        auto found = std::dynamic_pointer_cast<QZRecommendTableViewCell>(
            table().cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
        EXPECT_TRUE(found) << "no cell for row " << row;
        return found;
    }
    // Read from the visible cells and not from the data, so a row scrolled out of sight is
    // missing. A cell of another type stays in the list as "<other>", where a comparison will trip
    // over it.
    [[nodiscard]] Strings titles() const {
        Strings names;
        for (const auto& row : table().visibleCells()) {
            const auto lineUpCell = std::dynamic_pointer_cast<QZRecommendTableViewCell>(row);
            names.push_back(lineUpCell ? lineUpCell->label_title->text() : "<other>");
        }
        return names;
    }
    // The picture address of each slot of a row; "<none>" for the empty-slot picture.
    [[nodiscard]] Strings slots(int row) const {
        Strings addresses;
        const auto found = cell(row);
        if (!found) {
            return addresses;
        }
        for (const auto* slot : found->slotImages()) {
            // Both halves are needed. A slot without an address that shows some other picture
            // yields "" and so cannot pass for an empty one.
            const bool empty =
                slot->imageUrl().empty() && slot->image() == found->withoutCardImage();
            addresses.push_back(empty ? "<none>" : slot->imageUrl());
        }
        return addresses;
    }

    // Borrowed, not owned. The destructor still settles it, so a test declares the fixture before
    // its LineUps.
    PlayerStoreFixture& fixture;
    int reloads = 0;
    std::shared_ptr<QZPersonalHerosDataManager> personal;
    std::shared_ptr<RecordingOpener> opener;
    std::shared_ptr<QZRecommendViewController> screen;
    std::shared_ptr<QZMainNavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;
};

// Runs main-thread work, without waiting for background threads (one of them is stalled),
// until `done` holds; false after a limit that scales with the build.
bool runUntil(const std::function<bool()>& done) {
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(10 * test::kTimeScale);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        // When the loop had nothing to run, a short sleep gives the background threads time to
        // post their answer without spinning the processor.
        if (!kit::RunLoop::main().runOnce()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// The field is compared as an optional to tell a missing one from an empty one: a player without
// cards sends no ids at all. With cards, "3", "1", "3" goes out as "3,1,3", neither sorted nor
// stripped of its repeat. One request is made in both cases.
TEST(QZRecommendViewController, SendsTheOwnedCardIdsInListOrderAndNoneWithoutCards) {
    const struct {
        const char* name;
        Strings owned;
        std::optional<std::string> ids;
        int reloads;
    } cases[] = {{"no owned cards", {}, std::nullopt, 0},
                 {"a card twice, in list order", {"3", "1", "3"}, "3,1,3", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        LineUps lineUps(fixture, c.owned);
        ASSERT_EQ(fixture.server().requestsTo(kPath).size(), 1u);
        const auto fields = fixture.server().lastFields(kPath);
        const auto ids = fields.find("ids");
        EXPECT_EQ(ids != fields.end() ? std::optional<std::string>(ids->second) : std::nullopt,
                  c.ids);
        // Only a player with cards has recommendations to reload.
        EXPECT_EQ(lineUps.reloads, c.reloads);
    }
}

// Slots follow the ids of the line-up, not the order of the player's list, and an id the player
// lacks leaves a gap instead of moving the later cards up.
TEST(QZRecommendViewController, ShowsEachLineUpWithTheOwnedCardsInTheirSlots) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(kPath,
                              kit::Json::array({lineUp("均衡推图阵容", "1,9,3,20,2,1"),
                                                lineUp("没有一张", "30,31", "铁壁", "星辉套组")}));
    LineUps lineUps(fixture, {"1", "2", "3"});
    EXPECT_EQ(lineUps.titles(), (Strings{"均衡推图阵容", "没有一张"}));
    // Card 1 stands at the first and the sixth position; cards 9 and 20 are not the player's.
    EXPECT_EQ(lineUps.slots(0), (Strings{"img1", "<none>", "img3", "<none>", "img2", "img1"}));
    EXPECT_EQ(lineUps.cell(0)->label_skill->text(), "裂空斩");
    EXPECT_EQ(lineUps.cell(0)->label_equipment->text(), "翠玉套组");
    // A line-up without an owned card is still listed.
    EXPECT_EQ(lineUps.slots(1), Strings(6, "<none>"));
}

// Length is counted in UTF-16 units. "斩" has three bytes but is one unit, so it becomes "无";
// U+1F5E1 is a single character but a surrogate pair, so it has two units and stays. Counting
// bytes would break the first case, counting code points the last.
TEST(QZRecommendViewController, ACaptainSkillShorterThanTwoUnitsShowsNone) {
    const struct {
        const char* name;
        std::string skill;
        std::string shown;
    } cases[] = {{"one character of three bytes", "斩", "无"},
                 {"empty", "", "无"},
                 {"two characters", "裂空", "裂空"},
                 {"one character past U+FFFF counts two units", "\U0001F5E1", "\U0001F5E1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        fixture.server().setReply(kPath,
                                  kit::Json::array({lineUp("阵容", "1", c.skill, "翠玉套组")}));
        LineUps lineUps(fixture, {"1"});
        const auto row = lineUps.cell(0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->label_skill->text(), c.shown);
        // A long equipment text still shows beside it.
        EXPECT_EQ(row->label_equipment->text(), "翠玉套组");
    }
    // The same rule at its border, without a screen: one unit is replaced, two pass through.
    EXPECT_EQ(QZRecommendTableViewCell::textOrNone("套"), "无");
    EXPECT_EQ(QZRecommendTableViewCell::textOrNone("套组"), "套组");
}

TEST(QZRecommendViewController, OneCardNamedTwiceFillsBothSlotsAndEachOpensItsPage) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(kPath, kit::Json::array({lineUp("双刀", "2,2,5")}));
    LineUps lineUps(fixture, {"2"});
    ASSERT_EQ(lineUps.slots(0), (Strings{"img2", "img2", "<none>", "<none>", "<none>", "<none>"}));
    const auto row = lineUps.cell(0);
    ASSERT_TRUE(row);
    const auto& record = *row->element_basic;
    // Keys are positions counted from one, written as text, and only owned cards get one. From
    // "2,2,5" come "1" and "2", both pointing at the same card object, and no "3".
    ASSERT_EQ(record.mutDictionary_main.size(), 2u);
    EXPECT_EQ(record.mutDictionary_main.at("1"), record.mutDictionary_main.at("2"));

    ASSERT_TRUE(lineUps.driver->tap(*row->button2));
    lineUps.settle(0.4);
    EXPECT_EQ(lineUps.opener->cardPages, (Strings{"2"}));
    // Root, line-ups and card page.
    EXPECT_EQ(lineUps.navigation->viewControllers().size(), 3u);
    (void)lineUps.navigation->popViewControllerAnimated(false);
    lineUps.settle();

    // Coming back has loaded the rows again, so the cell is fetched anew and the earlier pointer
    // is not used.
    ASSERT_TRUE(lineUps.driver->tap(*lineUps.cell(0)->button1));
    lineUps.settle(0.4);
    EXPECT_EQ(lineUps.opener->cardPages, (Strings{"2", "2"}));
}

TEST(QZRecommendViewController, AnEmptySlotOpensNothing) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(kPath, kit::Json::array({lineUp("阵容", "1,7")}));
    LineUps lineUps(fixture, {"1"});
    // The tap itself has to succeed. If the button were not there to be hit, the empty record
    // below would prove nothing.
    ASSERT_TRUE(lineUps.driver->tap(*lineUps.cell(0)->button2));
    lineUps.settle(0.4);
    EXPECT_TRUE(lineUps.opener->cardPages.empty());
    EXPECT_EQ(lineUps.navigation->topViewController(), lineUps.screen);
}

TEST(QZRecommendViewController, EightIdsShowSixSlots) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(kPath, kit::Json::array({lineUp("八人", "1,2,3,4,5,6,7,8")}));
    LineUps lineUps(fixture, {"1", "2", "3", "4", "5", "6", "7", "8"});
    const auto row = lineUps.cell(0);
    ASSERT_TRUE(row);
    // The record keeps the seventh and eighth; the row has only six slots.
    EXPECT_EQ(row->element_basic->mutDictionary_main.size(), 8u);
    EXPECT_EQ(row->element_basic->mutDictionary_main.at("8")->string_id, "8");
    EXPECT_EQ(lineUps.slots(0), (Strings{"img1", "img2", "img3", "img4", "img5", "img6"}));
    // The view tree is checked as well as the pictures: a view tagged 1006 is there, while neither
    // 1007 nor a plain 7 has crept in for the extra cards.
    EXPECT_TRUE(row->contentView()->viewWithTag(1006));
    EXPECT_FALSE(row->contentView()->viewWithTag(1007));
    EXPECT_FALSE(row->contentView()->viewWithTag(7));
}

// The valid entry stands between bad ones of four kinds, number, text, array and null. That shows
// a bad entry neither ends the loop early nor leaves a blank row behind.
TEST(QZRecommendViewController, EntriesThatAreNoLineUpAreSkipped) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(
        kPath, kit::Json::array({1, "阵容", lineUp("唯一", "1"), kit::Json::array(), nullptr}));
    LineUps lineUps(fixture, {"1"});
    EXPECT_EQ(lineUps.titles(), (Strings{"唯一"}));
}

// Each case first loads a good row and only then spoils the server, so there is something on
// display to lose. Valid JSON whose top level is not an array is treated like no answer at all.
TEST(QZRecommendViewController, AFailedOrUnusableReplyKeepsTheRows) {
    const struct {
        const char* name;
        Fault fault;
        kit::Json reply;
    } cases[] = {{"no answer", Fault::NoAnswer, kit::Json::array()},
                 {"not JSON", Fault::NotJson, kit::Json::array()},
                 {"an object", Fault::None, kit::Json{{"code", 0}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        fixture.server().setReply(kPath, kit::Json::array({lineUp("第一次", "1")}));
        LineUps lineUps(fixture, {"1"});
        ASSERT_EQ(lineUps.titles(), (Strings{"第一次"}));
        fixture.server().setReply(kPath, c.reply);
        fixture.server().setFault(kPath, c.fault);
        // Back from the my-cards page: a new load.
        ASSERT_TRUE(lineUps.driver->tap(*lineUps.driver->findByText("编辑")));
        lineUps.settle(0.4);
        (void)lineUps.navigation->popViewControllerAnimated(false);
        lineUps.settle();
        // Proves that the second load really ran; without it, an unchanged row would say nothing
        // about failures.
        EXPECT_EQ(fixture.server().requestsTo(kPath).size(), 2u);
        EXPECT_EQ(lineUps.titles(), (Strings{"第一次"}));
        EXPECT_FALSE(lineUps.driver->findByText("网络连接错误"));
    }
}

TEST(QZRecommendViewController, ALaterLoadWinsOverAnEarlierOneThatStalls) {
    PlayerStoreFixture fixture;
    // Long enough for the stalled request to be answered, not timed out.
    kit::Settings::shared().set("timeouts.form", 60 * test::kTimeScale);
    fixture.server().setReply(kPath, kit::Json::array({lineUp("旧的", "1")}));
    fixture.server().setFault(kPath, Fault::Stall);
    LineUps lineUps(fixture, {"1"}, {}, false);
    // The first request has to reach the server before the reply and the fault are changed for the
    // second.
    ASSERT_TRUE(fixture.server().waitForRequests(1, 10 * test::kTimeScale));

    fixture.server().setReply(kPath, kit::Json::array({lineUp("新的", "1"), lineUp("第二", "1")}));
    fixture.server().setFault(kPath, Fault::None);
    // Covered and shown again, the screen loads again.
    lineUps.navigation->pushViewController(QZBasicViewController::create(), false);
    (void)lineUps.navigation->popViewControllerAnimated(false);
    // Settling would wait for the stalled request, so only main-thread work is run here. Layout is
    // part of the condition because titles reads the cells on display.
    ASSERT_TRUE(runUntil([&] {
        lineUps.window->layoutIfNeeded();
        return lineUps.titles() == Strings{"新的", "第二"};
    }));

    // The older answer arrives only now, with the newer rows already showing. If it were accepted,
    // the two rows would shrink to one.
    fixture.server().releaseStalled();
    lineUps.settle();
    EXPECT_EQ(fixture.server().requestsTo(kPath).size(), 2u);
    EXPECT_EQ(lineUps.titles(), (Strings{"新的", "第二"}));
}

// The load starts while the player owns card 1 and is answered when the store holds card 2
// instead. With ids "1,2" the starting list fills the first slot; the later list would fill the
// second.
TEST(QZRecommendViewController, EachLoadBuildsOnTheCardsOfItsOwnStart) {
    PlayerStoreFixture fixture;
    kit::Settings::shared().set("timeouts.form", 60 * test::kTimeScale);
    fixture.server().setReply(kPath, kit::Json::array({lineUp("阵容", "1,2")}));
    fixture.server().setFault(kPath, Fault::Stall);
    LineUps lineUps(fixture, {"1"}, {}, false);
    ASSERT_TRUE(fixture.server().waitForRequests(1, 10 * test::kTimeScale));
    // The player's list changes while the request waits.
    lineUps.personal->resetWithArray(fixture.cardList({"2"}));
    fixture.server().releaseStalled();
    lineUps.settle();
    EXPECT_EQ(lineUps.slots(0),
              (Strings{"img1", "<none>", "<none>", "<none>", "<none>", "<none>"}));
}

TEST(QZRecommendViewController, LeavingDuringALoadBuildsAndShowsNothing) {
    PlayerStoreFixture fixture;
    kit::Settings::shared().set("timeouts.form", 60 * test::kTimeScale);
    fixture.server().setReply(kPath, kit::Json::array({lineUp("阵容", "1")}));
    fixture.server().setFault(kPath, Fault::Stall);
    LineUps lineUps(fixture, {"1"}, {}, false);
    ASSERT_TRUE(fixture.server().waitForRequests(1, 10 * test::kTimeScale));
    // The loader is held here so that its state can be read once the screen is gone. The screen is
    // held weakly, so that the check below shows whether it was really freed.
    const auto loader = lineUps.screen->datamanager_main;
    std::weak_ptr<QZRecommendViewController> gone = lineUps.screen;

    const auto back = lineUps.screen->topView_main.lock()->button_left.lock();
    ASSERT_TRUE(back && lineUps.driver->tap(*back));
    // This helper's own reference has to go, or it would keep the screen alive after the pop.
    lineUps.screen.reset();
    // Only the clock moves, enough for the pop to finish; settling would wait for the stalled
    // request.
    lineUps.driver->advance(0.4);
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(loader->threadLock());

    fixture.server().releaseStalled();
    lineUps.settle();
    // The late answer is not even turned into line-ups, let alone shown.
    EXPECT_TRUE(loader->array_main.empty());
    EXPECT_EQ(lineUps.navigation->viewControllers().size(), 1u);
}

TEST(QZRecommendViewController, EditOpensTheMyCardsPage) {
    PlayerStoreFixture fixture;
    LineUps lineUps(fixture, {"1"});
    const auto edit = lineUps.screen->topView_main.lock()->button_right.lock();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(lineUps.driver->tap(*edit));
    lineUps.settle(0.4);
    EXPECT_EQ(lineUps.opener->myCardsPages, 1);
    EXPECT_EQ(lineUps.navigation->viewControllers().size(), 3u);
    EXPECT_NE(lineUps.navigation->topViewController(), lineUps.screen);
}

// Five cards is the number at which this tile leads straight to the line-ups; with four, the same
// tile opens the my-cards page. That is why the count in the store is asserted before the tap.
TEST(QZRecommendViewController, HomeTileOneOpensTheLineUpsWithFiveCards) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1", "2", "3", "4", "5"}));
    fixture.server().setReply(kPath, kit::Json::array({lineUp("从首页来", "1,2,3,4,5")}));
    hometest::HomeScreen home(fixture);
    ASSERT_EQ(home.personal->mutArray_peraonalData().size(), 5u);
    const auto tile = home.screen->scrollview_main->viewWithTag(1);
    ASSERT_TRUE(tile && home.driver->tap(*tile));
    home.settle(0.6);
    const auto lineUps =
        std::dynamic_pointer_cast<QZRecommendViewController>(home.navigation->topViewController());
    ASSERT_TRUE(lineUps);
    EXPECT_EQ(home.navigation->viewControllers().size(), 2u);
    EXPECT_EQ(fixture.server().lastFields(kPath).count("ids"), 1u);
    EXPECT_TRUE(home.driver->findByText("从首页来"));
}

// The reused row's slot had a card whose picture is still on its way when the row shows a
// line-up without it.
TEST(QZRecommendTableViewCell, AReusedSlotShowsTheEmptyPictureWhateverArrivesLate) {
    PlayerStoreFixture fixture;
    // Sixteen pixels for a 4 by 4 picture. It is a real image, so a late arrival would decode and
    // visibly replace the empty-slot picture.
    const auto image = kit::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xffff0000u));
    ASSERT_TRUE(image);
    fixture.server().addFile("late.png", image->pngData().value_or(""));
    fixture.server().setFault("files/late.png", Fault::Stall);
    auto card = fixture.card("1");
    card->string_imageUrl = fixture.server().fileUrl("late.png");

    auto cell = QZRecommendTableViewCell::create(kit::TableViewCellStyle::Default, "x");
    cell->updateWithElement(
        QZRecommendAppElement::create(lineUp("有", "1"), QZRecommendAppElement::CardList{card}));
    // The download must be under way before the cell is reused, or there would be nothing left to
    // arrive late.
    ASSERT_TRUE(fixture.server().waitForRequests(1, 10 * test::kTimeScale));
    cell->prepareForReuse();
    cell->updateWithElement(
        QZRecommendAppElement::create(lineUp("无", "1"), QZRecommendAppElement::CardList{}));
    fixture.server().releaseStalled();
    fixture.settle();
    EXPECT_TRUE(cell->imageView1->imageUrl().empty());
    EXPECT_EQ(cell->imageView1->image(), cell->withoutCardImage());
    // Two null pictures would also compare equal above, so the empty-slot picture itself has to
    // exist.
    ASSERT_TRUE(cell->withoutCardImage());
}

TEST(QZRecommendViewController, SnapshotsDrawEveryGlyph) {
    const hometest::Profile profiles[] = {{568, 7.0}, {480, 6.1}};
    for (const auto& profile : profiles) {
        const std::string name = "QZRecommendViewController.Snapshot." +
                                 std::to_string(int(profile.height)) + "-" +
                                 (profile.systemVersion >= 7 ? "7.0" : "6.1");
        SCOPED_TRACE(name);
        PlayerStoreFixture fixture;
        // Card pictures from the fake server, one colour each.
        for (int id = 1; id <= 6; ++id) {
            // The product wraps at 32 bits and the shift leaves 24 of them, so the fixed top byte
            // keeps every colour opaque while neighbouring ids end up far apart.
            const std::uint32_t argb = 0xff000000u | ((std::uint32_t(id) * 2654435761u) >> 8);
            const auto image =
                kit::Image::fromPixels(65, 75, std::vector<std::uint32_t>(65 * 75, argb));
            ASSERT_TRUE(image);
            fixture.server().addFile(std::to_string(id) + ".png", image->pngData().value_or(""));
        }
        fixture.server().setReply(
            kPath,
            kit::Json::array({lineUp("均衡推图阵容", "1,2,9,3,4,5"),
                              lineUp("法术爆发阵容", "6,1,8,2,7,3", "斩", "赤金套组"),
                              lineUp("坚守反击阵容", "9,8,7", "铁壁", "星")}));
        // No ids are passed because these cards need picture addresses on the fake server, which a
        // list of ids cannot carry. The first load therefore starts without cards, and the push
        // and pop after the loop start one that has them.
        LineUps lineUps(fixture, {}, profile, false);
        for (const auto& id : Strings{"1", "2", "3", "4", "5", "6"}) {
            auto card = fixture.card(id);
            card->string_imageUrl = fixture.server().fileUrl(id + ".png");
            lineUps.personal->appendPersonalCard(card);
        }
        // Shown again, with the cards in place.
        lineUps.navigation->pushViewController(QZBasicViewController::create(), false);
        (void)lineUps.navigation->popViewControllerAnimated(false);
        lineUps.settle(0.1);
        EXPECT_TRUE(lineUps.driver->saveSnapshot(name));
        EXPECT_EQ(lineUps.driver->unknownGlyphCount(), 0);

        // The second picture covers what lay below the edge of the first, so the texts there are
        // drawn and checked too.
        lineUps.table().setContentOffset({0, 305});
        lineUps.settle(0.1);
        EXPECT_TRUE(lineUps.driver->saveSnapshot(name + ".scrolled"));
        EXPECT_EQ(lineUps.driver->unknownGlyphCount(), 0);
    }
}

}  // namespace
