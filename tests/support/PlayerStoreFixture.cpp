/*
 * Supplies a test with a card database, player files and a loopback content server, and makes
 * player stores on top of them. The constructor writes the database before creating the card
 * store, then points the settings at the fake server. createStore() leaves a store's start-up work
 * queued, while startStore() also runs it. Both tests and helpers rely on settle() to bring posted
 * work and file writes to an end.
 */
#include "tests/support/PlayerStoreFixture.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "mycards/PlayerFiles.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

namespace mycardstest {

namespace {

// settle() flushes just these names, so a player file added to the app needs an entry here too.
const char* const kPlayerFiles[] = {"LoginInfo",
                                    "PersonalInfo",
                                    "CombinationInfo",
                                    "FinishEventInfo",
                                    "PersonalEventInfo",
                                    "PersonalEditInfo",
                                    "QZEventInfo"};

}  // namespace

PlayerStoreFixture::PlayerStoreFixture(const std::string& sql) {
    // The schema goes in front of the caller's SQL, so its inserts find their tables.
    cardtest::writeDatabase(kit::Paths::documents() / "cards.sqlite", cardtest::schemaSql() + sql);
    m_cards = HomeDataManager::createForTesting(false);
    kit::Settings::shared().set("contentServer", m_server.url(""));
    // Long enough for a loopback answer on a busy machine under the sanitizers.
    kit::Settings::shared().set("timeouts.form", 2 * test::kTimeScale);
    settle();
}

PlayerStoreFixture::~PlayerStoreFixture() {
    settle();
}

// Nine cards, with ids 1 to 9; the third, for example, has "card3" and "g3".
std::string PlayerStoreFixture::defaultCardsSql() {
    std::vector<cardtest::Card> cards;
    for (int n = 1; n <= 9; ++n) {
        cards.emplace_back(n, "card" + std::to_string(n), "", n, 0, "g" + std::to_string(n));
    }
    return cardtest::insertSql(cards);
}

// The lambda holds its own shared pointer, so the card store lives as long as any player store
// wired to it.
QZPersonalHerosDataManager::Wiring PlayerStoreFixture::wiring() {
    return {[cards = m_cards]() -> HomeDataManager& { return *cards; }, {}, {}};
}

std::shared_ptr<QZPersonalHerosDataManager> PlayerStoreFixture::startStore() {
    auto store = createStore();
    settle();
    return store;
}

std::shared_ptr<QZPersonalHerosDataManager> PlayerStoreFixture::createStore() {
    return QZPersonalHerosDataManager::createForTesting(wiring());
}

void PlayerStoreFixture::takeServerDown() {
    // Port 1 on the loopback refuses at once.
    kit::Settings::shared().set("contentServer", "http://127.0.0.1:1/");
}

// The first run lets posted work hand its writes over, the flushes finish those, and the second
// run handles whatever was posted meanwhile.
void PlayerStoreFixture::settle() {
    kit::RunLoop::main().runUntilIdle();
    for (const char* name : kPlayerFiles) {
        PlayerFiles::flush(name);
    }
    kit::RunLoop::main().runUntilIdle();
}

// Flushed at once, so a store created afterwards starts from this content.
void PlayerStoreFixture::writePlayerFile(std::string_view name, const kit::Json& content) {
    PlayerFiles::write(name, content);
    PlayerFiles::flush(name);
}

// Settles first, so that the read includes writes still waiting.
std::optional<kit::Json> PlayerStoreFixture::playerFile(std::string_view name) {
    settle();
    return PlayerFiles::read(name);
}

void PlayerStoreFixture::logIn(const std::string& userId, const std::string& userName) {
    writePlayerFile("LoginInfo", {{"userID", userId}, {"userName", userName}});
}

// An unknown id fails the test without stopping it and gives null, which cardList() then keeps as
// an entry.
std::shared_ptr<QZHeroAppElement> PlayerStoreFixture::card(const std::string& cardId) {
    auto found = m_cards->selectWhereInfo("where id=?", {cardId});
    EXPECT_FALSE(found.empty()) << "no card " << cardId;
    return found.empty() ? nullptr : found.front();
}

QZPersonalHerosDataManager::CardList PlayerStoreFixture::cardList(
    const std::vector<std::string>& ids) {
    QZPersonalHerosDataManager::CardList list;
    for (const auto& cardId : ids) {
        list.push_back(card(cardId));
    }
    return list;
}

// Each entry is dereferenced, so the list must hold no null cards.
std::vector<std::string> idsOf(const QZPersonalHerosDataManager::CardList& cards) {
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        ids.push_back(card->string_id);
    }
    return ids;
}

std::vector<std::string> idsOf(const std::optional<QZPersonalHerosDataManager::CardList>& cards) {
    return cards ? idsOf(*cards) : std::vector<std::string>{"<none>"};
}

}  // namespace mycardstest
