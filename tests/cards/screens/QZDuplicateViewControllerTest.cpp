/*
 * Drives the guide screen in its boss and card-farming modes through taps, drags and direct calls
 * on a fixture's card data. A test pushes the screen with open(), which settles until the first
 * load and the panel's slide are over, then compares the left list, the loaded stages and the side
 * panel's entries with the names expected. Guide pages go to a recording opener, so a test can
 * check both the address asked for and whether a screen was pushed. One test holds a worker at a
 * gate so that an old load answers after a newer one.
 */
#include "cards/screens/QZDuplicateViewController.h"

#include "cards/QZBossElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/screens/CustomDuplicateButton.h"
#include "cards/screens/QZDuplicateRightViewController.h"
#include "cards/screens/QZDuplicateTableViewCell.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "tests/cards/screens/CardPageFixture.h"
#include "ui/ScreenOpener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using cardpagetest::CardPageFixture;

// Records the guide pages asked for and opens a blank screen, so no test reaches a page server.
class GuideOpener : public ScreenOpener {
public:
    std::shared_ptr<kit::ViewController> webPage(const std::string& url) override {
        urls.push_back(url);
        // A real, empty controller gives the screen something to push, so a test sees an opened
        // guide as a change of fixture.top().
        return kit::ViewController::create();
    }
    std::vector<std::string> urls;
};

class GuideTest : public ::testing::Test {
protected:
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    std::shared_ptr<GuideOpener> opener = std::make_shared<GuideOpener>();

    // An empty provider means the fixture's own cards; a test passes its own to count or delay the
    // loads. The screen comes back already pushed and settled.
    std::shared_ptr<QZDuplicateViewController> open(int mode, CardStoreProvider cards = {}) {
        auto screen = QZDuplicateViewController::create(
            cards ? std::move(cards) : fixture.cardProvider(), opener, mode);
        fixture.push(screen);
        // The side panel slides in with the first group.
        fixture.settle(1);
        return screen;
    }
    // At `x` in the row: the side panel's rows reach past the screen's edge.
    void tapRow(kit::TableView& table, int row, double x = 60) {
        // The row's rectangle is in the table's coordinates and the driver taps in window
        // coordinates, hence the conversion with a null target view.
        const kit::Rect rect = table.rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        fixture.driver->tap(table.convertPointToView({x, rect.midY()}, nullptr));
        fixture.settle(1);
    }
    // The selector's list unfolds on a tap; then its row.
    void chooseDifficulty(CustomDuplicateButton& selector, int row) {
        ASSERT_TRUE(fixture.driver->tap(selector));
        fixture.settle(0.5);
        tapRow(*selector.tableView_main, row);
    }
};

// Asks the data source for each row instead of reading the visible cells, so rows below the fold
// are included. A cell of another type gives an empty text, which shows up as a mismatch in the
// comparison.
std::vector<std::string> rowTexts(kit::TableView& table) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        auto cell = std::dynamic_pointer_cast<QZDuplicateTableViewCell>(
            table.dataSource().lock()->cellForRowAtIndexPath(table,
                                                             kit::IndexPath::forRow(row, 0)));
        texts.push_back(cell ? cell->label_name->text() : "");
    }
    return texts;
}

std::vector<std::string> entryNames(const QZDuplicateRightViewController& panel) {
    std::vector<std::string> names;
    for (const auto& entry : panel.array_main) {
        names.push_back(entry->string_name);
    }
    return names;
}

// Flattens areas into one list of difficulties, in area order. Comparing it with n copies of one
// value checks the number of stages and their difficulty at once.
std::vector<std::int64_t> stageDifficulties(const QZDuplicateViewController& screen) {
    std::vector<std::int64_t> types;
    for (const auto& area : screen.datamanager_main->mutArray_main) {
        for (const auto& stage : area->mutArray) {
            types.push_back(stage->type_duplicate);
        }
    }
    return types;
}

// Holds a worker until the test opens it; it opens when it goes, so no worker is left waiting.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        {
            // The inner scope frees the mutex before the notify, so a woken worker can take it
            // straight away.
            std::scoped_lock lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Worker.
    void wait() {
        std::unique_lock lock(m_mutex);
        // The predicate covers both a wake-up without a notify and a gate opened before the worker
        // arrived; in the second case the wait returns at once.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    // Guards m_open.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The panel's left edge when it is fully shown, flush with the screen's right edge. Hidden, its
// left edge is at the full screen width.
double panelShownX() {
    return kit::Screen::main().applicationFrame().width() - QZDuplicateRightViewController::kWidth;
}

}  // namespace

TEST_F(GuideTest, BossGuidesListTheStagesWithGuidesOfTheChosenDifficultyByArea) {
    auto screen = open(QZDuplicateViewController::kBoss);
    ASSERT_TRUE(screen->duplicateButton_main);
    auto& selector = *screen->duplicateButton_main;
    EXPECT_EQ(selector.label_name->text(), "精英");
    EXPECT_TRUE(fixture.driver->findByText("难点boss攻略"));
    // Areas in the order of their richest elite stage; 要塞大门 has no guide page.
    EXPECT_EQ(rowTexts(*screen->tableView_main),
              (std::vector<std::string>{"天空之城", "熔岩要塞", "迷雾森林", "落日峡谷"}));
    EXPECT_EQ(stageDifficulties(*screen), std::vector<std::int64_t>(7, QZBossElement::kElite));
    // Nothing has been tapped yet: the screen chooses the first area by itself, so these are the
    // entries of 天空之城.
    EXPECT_EQ(entryNames(*screen->rightVC_main),
              (std::vector<std::string>{"风暴回廊", "浮空庭院"}));
    EXPECT_DOUBLE_EQ(screen->rightVC_main->view()->frame().x(), panelShownX());

    // Row 1 of the selector is the hero difficulty and row 0 elite. The choice reloads the stages,
    // and the panel follows to the first hero area.
    chooseDifficulty(selector, 1);
    EXPECT_EQ(selector.label_name->text(), "英雄");
    EXPECT_EQ(selector.number_index, 1);
    EXPECT_EQ(stageDifficulties(*screen), std::vector<std::int64_t>(5, QZBossElement::kHero));
    EXPECT_EQ(entryNames(*screen->rightVC_main),
              (std::vector<std::string>{"苍穹之巅", "天空神殿"}));
    // The list folds away after a choice.
    EXPECT_DOUBLE_EQ(selector.view_list->frame().height(), 0);
    EXPECT_EQ(fixture.driver->unknownGlyphCount(), 0);
}

TEST_F(GuideTest, CardFarmingGroupsEntriesByStageAndOpensOnlyEntriesWithAnAddress) {
    auto screen = open(QZDuplicateViewController::kSuicide);
    // Card farming has no difficulty selector; the difficulty is part of each row's text instead.
    EXPECT_FALSE(screen->duplicateButton_main);
    EXPECT_TRUE(fixture.driver->findByText("自杀刷卡"));
    EXPECT_EQ(rowTexts(*screen->tableView_main),
              (std::vector<std::string>{"断崖栈道(普通)",
                                        "雾林深处(普通)",
                                        "雾林深处(精英)",
                                        "炎魔巢穴(精英)",
                                        "天空神殿(英雄)",
                                        "落日王座(英雄)"}));
    auto& panel = *screen->rightVC_main;
    EXPECT_EQ(entryNames(panel), (std::vector<std::string>{"刷金龙幼崽", "刷经验精灵"}));

    // Row 3 is 炎魔巢穴(精英). The tap replaces the panel's entries and leaves the panel shown in its
    // place.
    tapRow(*screen->tableView_main, 3);
    EXPECT_EQ(entryNames(panel), (std::vector<std::string>{"刷幻彩灵蝶", "刷高级经验精灵"}));
    EXPECT_DOUBLE_EQ(panel.view()->frame().x(), panelShownX());

    // The second entry has no address: nothing opens.
    tapRow(*panel.tableView_main, 1);
    EXPECT_TRUE(opener->urls.empty());
    EXPECT_EQ(fixture.top(), screen);
    tapRow(*panel.tableView_main, 0);
    EXPECT_EQ(opener->urls, (std::vector<std::string>{"http://127.0.0.1:8470/pages/farm/5.html"}));
    EXPECT_NE(fixture.top(), screen);
}

TEST_F(GuideTest, OnlyWebAddressesOpenAGuidePage) {
    auto screen = open(QZDuplicateViewController::kSuicide);
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://example.org/guide.html", true},
                 {"HTTP://example.org/guide.html", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"pages/farm/1.html", false}};
    // The cases share one screen, so each must leave it on top for the next. The scheme is
    // compared without regard to case, and a relative path counts as no web address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, the addresses of earlier cases would add to the count below.
        opener->urls.clear();
        screen->touchWithString(c.url);
        fixture.settle(1);
        EXPECT_EQ(opener->urls.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(fixture.top() == screen, !c.opens);
        // Pops only when a guide was pushed; after a refused address the same call would take the
        // tested screen itself off the stack.
        if (fixture.top() != screen) {
            fixture.navigation->popViewControllerAnimated(false);
            fixture.settle();
        }
    }
}

TEST_F(GuideTest, SidePanelTakesDragsNearItsEdgeAndHidesPastThirtyPoints) {
    const double width = kit::Screen::main().applicationFrame().width();
    // The pan takes its first 10 points to begin, and its drag counts from there.
    const struct {
        const char* name;
        double grip;
        double finger;
        bool hidden;
    } cases[] = {{"short drag slides back", 20, 30, false},
                 {"long drag hides", 20, 50, true},
                 {"long drag far from the edge is not taken", 70, 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case, because a panel hidden by one drag would spoil the
        // starting position of the next.
        auto screen = open(QZDuplicateViewController::kSuicide);
        auto& panel = *screen->rightVC_main;
        ASSERT_DOUBLE_EQ(panel.view()->frame().x(), panelShownX());
        const kit::Point from = panel.view()->convertPointToView({c.grip, 200}, nullptr);
        fixture.driver->drag(from, {from.x + c.finger, from.y}, 0.3);
        fixture.settle(1);
        EXPECT_EQ(panel.bool_hidden, c.hidden);
        EXPECT_DOUBLE_EQ(panel.view()->frame().x(), c.hidden ? width : panelShownX());
        fixture.navigation->popViewControllerAnimated(false);
        fixture.settle();
    }
}

TEST_F(GuideTest, ListScrollAndAnEmptyResultHideTheSidePanel) {
    auto screen = open(QZDuplicateViewController::kBoss);
    auto& panel = *screen->rightVC_main;
    ASSERT_FALSE(panel.array_main.empty());
    // No stage has this difficulty.
    screen->datamanager_main->type = 9;
    // The load is started on the data manager directly, past the selector, since no row of the
    // selector stands for this difficulty.
    screen->datamanager_main->startLoadWithDictionary();
    fixture.settle(1);
    EXPECT_EQ(screen->tableView_main->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(panel.array_main.empty());
    // The panel's table must be reloaded along with its array, or it would keep counting rows for
    // entries that are gone.
    EXPECT_EQ(panel.tableView_main->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(panel.bool_hidden);
    EXPECT_DOUBLE_EQ(panel.view()->frame().x(), kit::Screen::main().applicationFrame().width());
}

TEST_F(GuideTest, QuickDifficultySwitchesKeepTheListOfTheLastChoice) {
    // The second load the screen starts (back to elite) waits until the third (hero) has been
    // shown, so the stale answer arrives last.
    auto gate = std::make_shared<Gate>();
    // Opens the gate even when an assertion ends the test early, before the fixture waits for
    // every worker.
    const std::unique_ptr<Gate, void (*)(Gate*)> openOnExit(gate.get(), [](Gate* g) { g->open(); });
    // Shared and atomic because the provider runs on the workers while the test reads the count on
    // its own thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto cards = fixture.cards;
    auto screen =
        open(QZDuplicateViewController::kBoss, [cards, gate, calls]() -> HomeDataManager& {
            // fetch_add returns the count before the call, so 1 marks the second load; the first
            // and third pass straight through.
            if (calls->fetch_add(1) == 1) {
                gate->wait();
            }
            return *cards;
        });
    ASSERT_EQ(calls->load(), 1);

    // Not the run loop's idle wait: that would wait for the held load too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    screen->switchTableViewWithIndex(0);
    // The elite load is held before the hero load starts, so the hero load is not the one held.
    while (calls->load() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    screen->switchTableViewWithIndex(1);
    // The switch above was called on the screen and not by a tap, so the selector is set to the
    // same choice here.
    screen->duplicateButton_main->resetAtIndex(1);
    // Looks only at the first stage of the first area, which is enough to tell the hero list from
    // the elite one.
    const auto isHero = [&screen] {
        const auto& groups = screen->datamanager_main->mutArray_main;
        return !groups.empty() &&
               groups.front()->mutArray.front()->type_duplicate == QZBossElement::kHero;
    };
    while (!isHero() && std::chrono::steady_clock::now() < deadline) {
        // Results reach the screen through the main run loop, so it has to be turned by hand while
        // the workers run.
        kit::RunLoop::main().runOnce();
        std::this_thread::yield();
    }
    ASSERT_TRUE(isHero());
    // The elite answer arrives only now, with the hero list on show. The screen must drop it, or
    // the checks below would find elite stages under the hero label.
    gate->open();
    fixture.settle(1);
    // One load from opening, one held for elite and one for hero: the late answer started no
    // further load.
    EXPECT_EQ(calls->load(), 3);
    EXPECT_EQ(screen->duplicateButton_main->label_name->text(), "英雄");
    EXPECT_EQ(stageDifficulties(*screen), std::vector<std::int64_t>(5, QZBossElement::kHero));
    EXPECT_EQ(entryNames(*screen->rightVC_main),
              (std::vector<std::string>{"苍穹之巅", "天空神殿"}));
}
