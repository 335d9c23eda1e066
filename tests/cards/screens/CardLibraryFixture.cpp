/*
 * Puts the card library screen in a window of its own and gives tests the means to drive it. A
 * bundle folder of links with its own nav.json is swapped in first, then the card database goes
 * into the documents folder, and only then are the store, the screen and the window made, since
 * they read what was put there. Worker threads reach the store through a gate that a test can
 * close to freeze a load halfway. Time moves only as far as the driver is told to advance, and
 * teardown opens the gate before it waits for work.
 */
#include "tests/cards/screens/CardLibraryFixture.h"

#include "carddb/QZHeroAppElement.h"
#include "cards/screens/ConditionsView.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/views/Button.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/ViewController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace librarytest {

// Both halves of "Choose" exclude each other, so a card of Class 1 falls under "Class < 9" only.
// Some options name a key of "Colors" and others, such as "2星", have no colour, so both cases
// occur.
std::string navJson() {
    return R"({
  "iniSkill": {"s1": "烈焰斩", "s2": "冰封"},
  "iniSkill_desc": {"s1": "对前排敌人造成大量伤害并附带灼烧效果，持续三回合", "s2": "冻结一名敌人"},
  "Colors": {"gray": "141,141,141", "gold": "255,201,38", "green": "82,180,40"},
  "Star": [{"value": "星级", "where": ""},
           {"value": "1星", "where": "Star = 1", "color": "gray"},
           {"value": "2星", "where": "Star = 2"},
           {"value": "3星", "where": "Star = 3", "color": "gold"}],
  "Star_ex": [{"value": "进阶", "where": ""},
              {"value": "未进阶", "where": "Star_ex = 0"},
              {"value": "进阶+", "where": "Star_ex > 0", "color": "green"}],
  "Class": [{"value": "职业", "where": ""},
            {"value": "剑士", "where": "Class = 1"},
            {"value": "术士", "where": "Class = 2"}],
  "Choose": [{"value": "主角卡", "where": "Class < 9"},
             {"value": "非主角卡", "where": "Class = 9"}]
})";
}

NavBundle::NavBundle(const std::string& nav)
    : m_previous(kit::Paths::bundle()) {
    // The process id keeps parallel test processes apart and the counter keeps bundles within one
    // process apart.
    static std::atomic<int> s_count{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("cardguide-nav-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
    // A process id can come round again, so a folder left by an earlier run is cleared before
    // links are made in it.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    std::error_code error;
    // With the error code, a bundle folder that cannot be opened yields no entries, and the new
    // folder then holds just nav.json.
    for (const auto& entry : std::filesystem::directory_iterator(m_previous, error)) {
        const auto name = entry.path().filename();
        // A link named nav.json would occupy the path the test's own file is written to below. The
        // database is left out so that the bundle offers none.
        if (name == "nav.json" || name == "cards.sqlite") {
            continue;
        }
        std::filesystem::create_symlink(entry.path(), m_folder / name, error);
    }
    cardtest::writeFile(m_folder / "nav.json", nav);
    kit::Paths::setBundle(m_folder);
}

// The old path comes back before the folder goes, so the bundle never points at a deleted folder.
// Nested bundles must end in reverse order, as each restores the path it found.
NavBundle::~NavBundle() {
    kit::Paths::setBundle(m_previous);
    std::error_code error;
    // Takes the links, not what they point at.
    std::filesystem::remove_all(m_folder, error);
}

void CardGate::close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
}

void CardGate::open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    // Workers waiting for the gate and a main thread waiting for workers share this one condition
    // variable, so everyone is woken and checks their own condition.
    m_changed.notify_all();
}

// The worker counts itself as waiting before it sleeps, which is what waitForWaiting() looks for.
// With the gate open the wait returns without releasing the lock, so a worker passing straight
// through is never seen as waiting. A pass is counted on the way out: a held query is not yet in
// passes().
void CardGate::pass() {
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
    --m_waiting;
    ++m_passes;
}

// Blocks without a time limit, so the gate must be closed and the loads started beforehand. With a
// count of 2 it returns once a second worker has raised m_waiting to 2.
void CardGate::waitForWaiting(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, count] { return m_waiting >= count; });
}

int CardGate::passes() {
    std::lock_guard lock(m_mutex);
    return m_passes;
}

std::shared_ptr<kit::ViewController> RecordingOpener::cardPage(const std::string& cardId) {
    ids.push_back(cardId);
    return kit::ViewController::create();
}

// The settings are written first because the screen profile is then read back from them.
void applyProfile(const Profile& profile) {
    kit::Settings::shared().set("screen.height", profile.height);
    kit::Settings::shared().set("screen.systemVersion", profile.systemVersion);
    kit::Screen::main().setProfile(kit::ScreenProfile::fromSettings(kit::Settings::shared()));
}

LibraryScreen::LibraryScreen(const std::vector<cardtest::Card>& cards,
                             Profile profile,
                             const std::string& nav)
    : bundle(nav) {
    cardtest::writeDatabase(kit::Paths::documents() / "cards.sqlite",
                            cardtest::schemaSql() + cardtest::insertSql(cards));
    open(profile);
}

LibraryScreen::LibraryScreen(const std::filesystem::path& database, const std::string& nav)
    : bundle(nav) {
    std::filesystem::create_directories(kit::Paths::documents());
    // The copy does not create folders, hence the step before it, and it throws if the target
    // already exists.
    std::filesystem::copy_file(database, kit::Paths::documents() / "cards.sqlite");
    open({});
}

void LibraryScreen::open(Profile profile) {
    applyProfile(profile);
    store = HomeDataManager::createForTesting(false);
    kit::RunLoop::main().runUntilIdle();
    // The provider holds its own references to the store and the gate, so a load still running
    // keeps both alive. The main thread skips the gate because it is the one that opens it and
    // would otherwise wait for itself.
    CardStoreProvider provider = [store = store, gate = gate]() -> HomeDataManager& {
        if (!kit::RunLoop::isMainThread()) {
            gate->pass();
        }
        return *store;
    };
    screen = QZDataBaseViewController::create(std::move(provider), opener);
    navigation = kit::NavigationController::create(kit::ViewController::create());
    navigation->setNavigationBarHidden(true, false);
    window = kit::Window::create(kit::Screen::main().bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    driver = std::make_unique<kit::TestDriver>(window);
    navigation->pushViewController(screen, false);
    settle(0.5);
}

LibraryScreen::~LibraryScreen() {
    // A failed check may leave a load held.
    gate->open();
    // Must follow the opening of the gate, as this waits for background work that a closed gate
    // would hold. The screens are then released and the run loop drained while the store, the
    // clock and the data root still exist.
    settle();
    driver.reset();
    window.reset();
    navigation.reset();
    screen.reset();
    kit::RunLoop::main().runUntilIdle();
    applyProfile({});
}

// The run loop is drained again after the clock moves, because timers that fire may post new work.
// Layout comes last to show the result of both.
void LibraryScreen::settle(double seconds) {
    kit::RunLoop::main().runUntilIdle();
    if (seconds > 0) {
        driver->advance(seconds);
        kit::RunLoop::main().runUntilIdle();
    }
    window->layoutIfNeeded();
}

void LibraryScreen::advance(double seconds) {
    driver->advance(seconds);
    window->layoutIfNeeded();
}

// Searching fills a separate data manager, so the rows come from whichever one is in use now.
std::vector<std::string> LibraryScreen::rowNames() const {
    const auto& cards = screen->isSearching() ? screen->datamanager_search->mutArray_main
                                              : screen->datamanager_basic->mutArray_main;
    return namesOf(cards);
}

void LibraryScreen::pullUp() {
    librarytest::pullUp(*driver, *screen->tablewview_main);
}

// The drag starts four fifths of the way down the table, in window coordinates, and moves up 120
// points. A table at y 64 and 500 high would be touched at 464 and released at 344.
void pullUp(kit::TestDriver& driver, kit::TableView& table) {
    table.setContentOffset(table.maximumContentOffset());
    const kit::Rect frame = table.convertRectToView(table.bounds(), nullptr);
    const kit::Point from{frame.midX(), frame.y() + frame.height() * 0.8};
    driver.drag(from, {from.x, from.y - 120}, 0.25);
}

// A failed check returns from this method only and the calling test runs on. The clock moves
// between the taps without draining the run loop, and nothing is awaited after the second tap, so
// the caller settles or, with the gate closed, advances.
void LibraryScreen::chooseOption(int condition, int option) {
    const auto& bar = *screen->chooseView_main;
    ASSERT_LT(condition, int(bar.buttonsArray.size()));
    ASSERT_TRUE(driver->tap(*bar.buttonsArray[std::size_t(condition)]));
    advance(0.31);
    const auto& grid = *bar.tableViewsArray[std::size_t(condition)];
    ASSERT_LT(option, int(grid.mutArray_buttons.size()));
    ASSERT_TRUE(driver->tap(*grid.mutArray_buttons[std::size_t(option)]));
}

std::vector<std::string> namesOf(const HomeDataManager::CardList& cards) {
    std::vector<std::string> names;
    for (const auto& card : cards) {
        names.push_back(card->string_name);
    }
    return names;
}

std::vector<cardtest::Card> plainCards(int count) {
    std::vector<cardtest::Card> cards;
    for (int n = 1; n <= count; ++n) {
        char name[16];
        // Padding to two digits keeps name order equal to number order up to card99; 7 gives
        // "card07" and 100 gives "card100".
        std::snprintf(name, sizeof name, "card%02d", n);
        cards.emplace_back(n, name, name, 3, 0, "", "", 1);
    }
    return cards;
}

}  // namespace librarytest
