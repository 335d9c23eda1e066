#pragma once

#include "app/QZMainNavigationController.h"
#include "home/QZHomeDataManager.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/graphics/Geometry.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "tests/support/PlayerStoreFixture.h"
#include "tests/support/ScreenProfileScope.h"

#include <memory>
#include <string>
#include <vector>

class AppScreens;
class CustomHomeTopView;
class QZSetDataManager;
class dvkLeftDeleteTableView;
namespace kit {
class TableView;
class TableViewCell;
}  // namespace kit

namespace hometest {

// The stores the app starts with, made on the player-store fixture's data root, card database and
// fake content server instead of the process's shared ones, and the app's screen factory on them.
// Their start-up tasks are queued, not yet handed over.
struct AppStores {
    std::shared_ptr<QZPersonalHerosDataManager> personal;
    std::shared_ptr<QZHomeDataManager> home;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<AppScreens> screens;
};
[[nodiscard]] AppStores makeAppStores(mycardstest::PlayerStoreFixture& fixture);

// The screen profile of a test: its height and system version.
struct Profile {
    double height = 568;
    double systemVersion = 7.0;
};

// The home screen as the app starts it, on stores of its own over the player-store fixture's
// data root, card database and fake content server, in a window driven by the test driver.
// The start-up loads have published when the constructor returns. The status bar's style and the
// placeholder drawing are the app's meanwhile; they and the screen profile go back on the way
// out.
class HomeScreen {
public:
    explicit HomeScreen(mycardstest::PlayerStoreFixture& fixture, Profile profile = {});
    ~HomeScreen();
    HomeScreen(const HomeScreen&) = delete;
    HomeScreen& operator=(const HomeScreen&) = delete;

    // Runs posted work, background work and the file writers, then the clock by `seconds`.
    void settle(double seconds = 0);

    [[nodiscard]] CustomHomeTopView& panel() const;
    [[nodiscard]] dvkLeftDeleteTableView& swipeTable() const;
    [[nodiscard]] kit::TableView& table() const;
    // The titles of the rows in view, top to bottom; "<blank>" for a row without an event.
    [[nodiscard]] std::vector<std::string> rowTitles() const;
    // The cell of a row in view (fails the test when there is none).
    [[nodiscard]] std::shared_ptr<kit::TableViewCell> cell(int row) const;
    // A point of the row's middle line in window coordinates, `x` from the left.
    [[nodiscard]] kit::Point rowPoint(int row, double x = 250) const;

    // One finger: down at `from`, past the pan's slop to the left (11 points), then `distance`
    // further (negative to the left), each step a 60th of a second; lifted unless told not to.
    void swipe(kit::Point from, double distance, bool lift = true);
    void lift(kit::Point at);
    // Swipes the row open and lets it settle, then taps its action button.
    void finishRow(int row);

    mycardstest::PlayerStoreFixture& fixture;
    std::shared_ptr<QZPersonalHerosDataManager> personal;
    std::shared_ptr<QZHomeDataManager> home;
    std::shared_ptr<QZSetDataManager> sets;
    // Makes the screens the home page opens, on this fixture's stores.
    std::shared_ptr<AppScreens> screens;
    std::shared_ptr<QZHomeViewController> screen;
    std::shared_ptr<QZMainNavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;

private:
    kit::Point m_finger;
    // The destructor lets the window go before this puts the profile back.
    test::ScreenProfileScope m_screen;
};

// One event of "api/notelist".
[[nodiscard]] kit::Json item(const std::string& id,
                             const std::string& title,
                             std::int64_t start = 0,
                             std::int64_t end = 2147483647);

}  // namespace hometest
