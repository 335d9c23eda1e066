#pragma once

#include "carddb/HomeDataManager.h"
#include "kit/base/Json.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "tests/support/CardStoreFixture.h"
#include "tests/support/FakeContentServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mycardstest {

// A temporary data root with a small card database, a manual-clock run loop and a fake content
// server that the app's "contentServer" points at. Every thread a store starts has finished
// when it goes.
class PlayerStoreFixture {
public:
    // `sql` adds rows to the empty tables; by default cards 1 to 9, card n in family "g<n>" at
    // n stars.
    explicit PlayerStoreFixture(const std::string& sql = defaultCardsSql());
    ~PlayerStoreFixture();
    PlayerStoreFixture(const PlayerStoreFixture&) = delete;
    PlayerStoreFixture& operator=(const PlayerStoreFixture&) = delete;

    [[nodiscard]] static std::string defaultCardsSql();

    test::FakeContentServer& server() { return m_server; }
    HomeDataManager& cards() { return *m_cards; }
    [[nodiscard]] std::shared_ptr<HomeDataManager> cardStore() const { return m_cards; }
    // The wiring of a test store: this fixture's card database, nothing else.
    [[nodiscard]] QZPersonalHerosDataManager::Wiring wiring();
    // A new store, its start-up load finished.
    std::shared_ptr<QZPersonalHerosDataManager> startStore();
    // A new store, its start-up tasks queued but not handed over.
    std::shared_ptr<QZPersonalHerosDataManager> createStore();
    // A content server address where nothing listens.
    void takeServerDown();
    // Runs posted work, waits for background work and the player's file writers.
    void settle();

    void writePlayerFile(std::string_view name, const kit::Json& content);
    // After settle(): the file's JSON, none when it is missing or unreadable.
    [[nodiscard]] std::optional<kit::Json> playerFile(std::string_view name);
    void logIn(const std::string& userId, const std::string& userName = "player");

    [[nodiscard]] std::shared_ptr<QZHeroAppElement> card(const std::string& cardId);
    [[nodiscard]] QZPersonalHerosDataManager::CardList cardList(
        const std::vector<std::string>& ids);

private:
    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    test::FakeContentServer m_server;
    std::shared_ptr<HomeDataManager> m_cards;
};

[[nodiscard]] std::vector<std::string> idsOf(const QZPersonalHerosDataManager::CardList& cards);
[[nodiscard]] std::vector<std::string> idsOf(
    const std::optional<QZPersonalHerosDataManager::CardList>& cards);

}  // namespace mycardstest
