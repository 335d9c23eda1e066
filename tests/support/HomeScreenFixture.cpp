/*
 * Puts the app's home page into a test window, on stores built over the player-store fixture, and
 * plays touches into it. The constructor goes from stores to screen, navigation controller, window
 * and driver, then settles; the destructor lets the driver, window and screens go in the opposite
 * order. Row lookups and gestures reach the list through panel(), swipeTable() and table(), each
 * built on the one before. Posted work and layout catch up in settle(), so tests call it between
 * an action and a check.
 */
#include "tests/support/HomeScreenFixture.h"

#include "app/AppScreens.h"
#include "cards/QZSetDataManager.h"
#include "home/screens/CustomHomeTopView.h"
#include "home/screens/QZHomeEventTableViewCell.h"
#include "home/screens/dvkLeftDeleteTableView.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/TableView.h"
#include "kit/views/Touch.h"
#include "ui/VokPlaceHolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace hometest {

namespace {

// Began, Moved and Ended carry the same id, which ties them to one finger.
constexpr int kFinger = 7;

}  // namespace

// The personal store comes first because the home store and the screen factory take it. The home
// store's lambda refers to the fixture itself, so the fixture must outlive these stores; the other
// lambdas hold shared pointers of their own.
AppStores makeAppStores(mycardstest::PlayerStoreFixture& fixture) {
    AppStores stores;
    stores.personal = fixture.createStore();
    stores.home = QZHomeDataManager::createForTesting(
        stores.personal, [&cards = fixture]() -> HomeDataManager& { return cards.cards(); });
    auto cardStore = fixture.cardStore();
    stores.sets = QZSetDataManager::create(cardStore);
    stores.screens = AppScreens::create(
        AppScreens::Stores{[cardStore]() -> HomeDataManager& { return *cardStore; },
                           stores.personal,
                           stores.home,
                           [sets = stores.sets]() -> QZSetDataManager& { return *sets; }});
    return stores;
}

// m_screen is initialised before the body runs, so the profile is in place when the window takes
// the main screen's bounds.
HomeScreen::HomeScreen(mycardstest::PlayerStoreFixture& storeFixture, Profile profile)
    : fixture(storeFixture)
    , m_screen(profile.height, profile.systemVersion) {
    // As the app starts.
    kit::StatusBar::shared().setStyle(kit::StatusBarStyle::BlackOpaque);
    VokPlaceHolder::install();
    AppStores stores = makeAppStores(fixture);
    personal = std::move(stores.personal);
    home = std::move(stores.home);
    sets = std::move(stores.sets);
    screens = std::move(stores.screens);
    screen = std::dynamic_pointer_cast<QZHomeViewController>(screens->homePage());
    navigation = QZMainNavigationController::create(screen);
    window = kit::Window::create(kit::Screen::main().bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    driver = std::make_unique<kit::TestDriver>(window);
    settle();
}

HomeScreen::~HomeScreen() {
    settle();
    driver.reset();
    window.reset();
    navigation.reset();
    screen.reset();
    screens.reset();
    // `personal`, `home` and `sets` are still held here and go only after the body, as members, so
    // work posted while the screens went away still finds its stores.
    fixture.settle();
    VokPlaceHolder::uninstall();
    kit::StatusBar::shared().setStyle(kit::StatusBarStyle::Default);
}

// Draining before the clock moves lets posted work set its timers from the current time; draining
// afterwards runs what those timers posted. Layout comes last, so it sees the final data. With
// zero seconds the clock stays put and the driver isn't touched.
void HomeScreen::settle(double seconds) {
    fixture.settle();
    if (seconds > 0) {
        driver->advance(seconds);
        fixture.settle();
    }
    if (window) {
        window->layoutIfNeeded();
    }
}

CustomHomeTopView& HomeScreen::panel() const {
    return *screen->homeTopView_main;
}

dvkLeftDeleteTableView& HomeScreen::swipeTable() const {
    return *panel().dvkLeftDeleteTableView_main();
}

kit::TableView& HomeScreen::table() const {
    return *swipeTable().tableView_main();
}

std::vector<std::string> HomeScreen::rowTitles() const {
    std::vector<std::string> titles;
    for (const auto& cell : table().visibleCells()) {
        const auto event = std::dynamic_pointer_cast<QZHomeEventTableViewCell>(cell);
        titles.push_back(event ? event->label_main->text() : "<blank>");
    }
    return titles;
}

// EXPECT lets the test run on after the failure, so the caller then receives a null pointer.
std::shared_ptr<kit::TableViewCell> HomeScreen::cell(int row) const {
    auto found = table().cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    EXPECT_TRUE(found) << "no cell for row " << row;
    return found;
}

kit::Point HomeScreen::rowPoint(int row, double x) const {
    const kit::Rect rect = table().rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    const kit::Point inTable{x, rect.midY()};
    return table().convertPointToView(inTable, nullptr);
}

// From x = 250 with a distance of -60 the finger goes to 239, then 179: 71 points in all, of which
// the first 11 only get the pan started. m_finger keeps the last point, so the lift happens where
// the finger stopped.
void HomeScreen::swipe(kit::Point from, double distance, bool lift) {
    window->sendTouch(kFinger, kit::TouchPhase::Began, from);
    driver->advance(1.0 / 60);
    m_finger = {from.x - 11, from.y};
    window->sendTouch(kFinger, kit::TouchPhase::Moved, m_finger);
    driver->advance(1.0 / 60);
    m_finger = {m_finger.x + distance, from.y};
    window->sendTouch(kFinger, kit::TouchPhase::Moved, m_finger);
    driver->advance(1.0 / 60);
    if (lift) {
        // The parameter hides the method of the same name, hence `this->`.
        this->lift(m_finger);
    }
}

void HomeScreen::lift(kit::Point at) {
    window->sendTouch(kFinger, kit::TouchPhase::Ended, at);
}

// The check on indexPath_edit makes sure the swipe opened this very row before its button is
// tapped. A failed ASSERT leaves only this method, not the calling test. Nothing settles after the
// tap, so that is left to the caller.
void HomeScreen::finishRow(int row) {
    swipe(rowPoint(row), -60);
    settle(0.31);
    ASSERT_EQ(swipeTable().indexPath_edit(), kit::IndexPath::forRow(row, 0));
    ASSERT_TRUE(driver->tap(*swipeTable().button_edit));
}

// The content follows from the title: "A" gives "A的内容".
kit::Json item(const std::string& id,
               const std::string& title,
               std::int64_t start,
               std::int64_t end) {
    return {{"id", id},
            {"title", title},
            {"content", title + "的内容"},
            {"msg", ""},
            {"s_time", start},
            {"e_time", end}};
}

}  // namespace hometest
