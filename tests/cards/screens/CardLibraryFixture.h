#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "cards/screens/QZDataBaseViewController.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Window.h"
#include "tests/support/CardStoreFixture.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "ui/ScreenOpener.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace librarytest {

// The filter conditions of these tests: "Star" with four options (two rows), "Star_ex" and
// "Class" with three, "Choose" splitting the cards at Class 9.
[[nodiscard]] std::string navJson();

// The current bundle seen through a folder of links, with a nav.json of the test's own and no
// shipped card database, set as kit::Paths' bundle until it goes.
class NavBundle {
public:
    explicit NavBundle(const std::string& nav = navJson());
    ~NavBundle();
    NavBundle(const NavBundle&) = delete;
    NavBundle& operator=(const NavBundle&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

// Holds the card queries of worker threads while closed; the main thread passes always.
class CardGate {
public:
    void close();
    void open();
    // Worker side.
    void pass();
    // Main: waits until `count` workers wait at the gate.
    void waitForWaiting(int count);
    [[nodiscard]] int passes();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_waiting = 0;
    int m_passes = 0;
};

// Records the card pages asked for and gives a plain screen for each.
class RecordingOpener : public ScreenOpener {
public:
    std::shared_ptr<kit::ViewController> cardPage(const std::string& cardId) override;
    std::vector<std::string> ids;
};

struct Profile {
    double height = 568;
    double systemVersion = 7.0;
};

void applyProfile(const Profile& profile);

// The card library alone in a window on a card store of its own, behind a gate, with a
// recording opener. The first page has loaded when the constructor returns.
class LibraryScreen {
public:
    explicit LibraryScreen(const std::vector<cardtest::Card>& cards,
                           Profile profile = {},
                           const std::string& nav = navJson());
    // On a copy of a database file and the given nav.json.
    LibraryScreen(const std::filesystem::path& database, const std::string& nav);
    ~LibraryScreen();
    LibraryScreen(const LibraryScreen&) = delete;
    LibraryScreen& operator=(const LibraryScreen&) = delete;

    // Background work, posted work, then the clock by `seconds`. Never while the gate is closed.
    void settle(double seconds = 0);
    // Only the clock: for while the gate holds a load.
    void advance(double seconds);
    // The names of the loaded rows of the table's data, top to bottom.
    [[nodiscard]] std::vector<std::string> rowNames() const;
    // Drags the list up from its end until the footer asks for the next page.
    void pullUp();
    // Taps a condition's button, then an option of its grid.
    void chooseOption(int condition, int option);

private:
    void open(Profile profile);

public:
    NavBundle bundle;
    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<HomeDataManager> store;
    std::shared_ptr<CardGate> gate = std::make_shared<CardGate>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<QZDataBaseViewController> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;
};

// The names of a list of cards.
[[nodiscard]] std::vector<std::string> namesOf(const HomeDataManager::CardList& cards);
// Pulls the table up from its end until the footer asks for a page (for any library screen).
void pullUp(kit::TestDriver& driver, kit::TableView& table);

// Cards "card01" … of the given count, all of kind main (Class 1), 3 stars, ids descending in
// list order.
[[nodiscard]] std::vector<cardtest::Card> plainCards(int count);

}  // namespace librarytest
