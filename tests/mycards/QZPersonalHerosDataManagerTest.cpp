/*
 * Exercises a player's card list, two teams, scratch list and login state through
 * QZPersonalHerosDataManager, with a fake content server and player files supplied by
 * PlayerStoreFixture. Files, replies and logins are put in place before the store is created,
 * because creation reads the login file and queues the loads. Tests that use startStore check the
 * loaded state at once, while those that call createStore or createForTesting run settle before
 * they look at loaded lists. Several tests start a second store on the same fixture to see what a
 * save left behind. Notices travel through the shared default NotificationCenter, so observers are
 * kept in locals that end with their test.
 */
#include "mycards/QZPersonalHerosDataManager.h"

#include "account/AccountEntry.h"
#include "account/Pardelle_Element.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/foundation/NotificationCenter.h"
#include "tests/support/PlayerStoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using mycardstest::idsOf;
using mycardstest::PlayerStoreFixture;
using Ids = std::vector<std::string>;

// Crosses login state, server behaviour and saved file, then checks the list and the number of
// requests. A successful server reply wins outright, even when its list is empty. A failure code,
// a reply that is no object or no JSON, and a server that is down lead back to the file. With 1,
// 2, 2 in the file, the reply "3,1,3" gives 3, 1, 3, while code 1 gives 1, 2, 2.
TEST(QZPersonalHerosDataManager, StartUpCardListComesFromServerOrFile) {
    enum class Server { Json, NotJson, Down };
    struct Case {
        const char* name;
        std::optional<std::string> userId;
        Server server;
        // Used only with Server::Json. The other two server states ignore it, so their cases pass
        // nullptr.
        kit::Json reply;
        // Left empty, no file is written at all, which is a different start from a file holding an
        // empty list.
        std::optional<kit::Json> savedList;
        Ids expected;
        // Also false for a logged-in user when the server is down, since the fake server then has
        // no request on record.
        bool expectsRequest;
    };
    // Card 2 stands twice so that a load dropping repeats would fail the cases that read the file.
    const kit::Json saved = kit::Json::array({"1", "2", "2"});
    // In the mixed file case the number 3 is read as the id "3" and card 1 loads as usual, while
    // "99", the empty text and the object give no card, which leaves 1, 3.
    const Case cases[] = {
        {"logged out reads the file, repeats kept",
         {},
         Server::Json,
         nullptr,
         saved,
         {"1", "2", "2"},
         false},
        {"logged out without a file", {}, Server::Json, nullptr, {}, {}, false},
        {"file ids of unknown cards and other kinds are skipped",
         {},
         Server::Json,
         nullptr,
         kit::Json::array({"1", "99", "", kit::Json::object(), 3}),
         {"1", "3"},
         false},
        {"file of the wrong kind", {}, Server::Json, nullptr, kit::Json{{"1", "2"}}, {}, false},
        {"server list",
         "u7",
         Server::Json,
         {{"code", 0}, {"ret", "3,1,3"}},
         saved,
         {"3", "1", "3"},
         true},
        {"server list empty wins over the file",
         "u7",
         Server::Json,
         {{"code", 0}, {"ret", ""}},
         saved,
         {},
         true},
        {"missing code reads as success", "u7", Server::Json, {{"ret", "4"}}, saved, {"4"}, true},
        {"code as text", "u7", Server::Json, {{"code", "0"}, {"ret", "4"}}, saved, {"4"}, true},
        {"code of the wrong kind reads as missing",
         "u7",
         Server::Json,
         {{"code", kit::Json::array({1})}, {"ret", "4"}},
         saved,
         {"4"},
         true},
        {"ret as a number", "u7", Server::Json, {{"code", 0}, {"ret", 5}}, saved, {"5"}, true},
        {"ret of the wrong kind reads as missing",
         "u7",
         Server::Json,
         {{"code", 0}, {"ret", kit::Json::array({"5"})}},
         saved,
         {},
         true},
        {"failure code falls back to the file",
         "u7",
         Server::Json,
         {{"code", 1}, {"ret", "4"}},
         saved,
         {"1", "2", "2"},
         true},
        {"reply not an object falls back",
         "u7",
         Server::Json,
         kit::Json::array({"4"}),
         saved,
         {"1", "2", "2"},
         true},
        {"reply not JSON falls back", "u7", Server::NotJson, nullptr, saved, {"1", "2", "2"}, true},
        {"server down falls back", "u7", Server::Down, nullptr, saved, {"1", "2", "2"}, false},
        {"server down without a file", "u7", Server::Down, nullptr, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps logins, files, replies and recorded requests from
        // leaking into the next one.
        PlayerStoreFixture fixture;
        // This has to come before startStore, because the store picks up its user at creation.
        if (c.userId) {
            fixture.logIn(*c.userId);
        }
        if (c.savedList) {
            fixture.writePlayerFile("PersonalInfo", *c.savedList);
        }
        switch (c.server) {
            case Server::Json:
                // Set for the logged-out cases too; the expected count of 0 requests then shows
                // that the store does not ask without a user.
                fixture.server().setReply("api/mycards", c.reply);
                break;
            case Server::NotJson:
                fixture.server().setFault("api/mycards", test::FakeContentServer::Fault::NotJson);
                break;
            case Server::Down:
                fixture.takeServerDown();
                break;
        }
        auto store = fixture.startStore();
        EXPECT_EQ(idsOf(store->mutArray_peraonalData()), c.expected);
        EXPECT_FALSE(store->bool_loading);
        const auto requests = fixture.server().requestsTo("api/mycards");
        // Asserted rather than expected, because requests[0] below would read past the end of an
        // empty vector.
        ASSERT_EQ(requests.size(), c.expectsRequest ? 1u : 0u);
        if (c.expectsRequest) {
            EXPECT_EQ(requests[0].method, "POST");
            EXPECT_EQ(requests[0].formField("user_id"), c.userId);
        }
        // The server's list is never written to the file.
        if (c.savedList) {
            EXPECT_EQ(fixture.playerFile("PersonalInfo"), c.savedList);
        }
    }
}

// Compares the entries themselves, not their ids: a card listed twice must give two separate
// records rather than one shared by both places.
TEST(QZPersonalHerosDataManager, CardStandingTwiceLoadsAsTwoRecords) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"2", "2"}));
    auto store = fixture.startStore();
    ASSERT_EQ(store->mutArray_peraonalData().size(), 2u);
    EXPECT_NE(store->mutArray_peraonalData()[0], store->mutArray_peraonalData()[1]);
}

// The user is checked before settle runs, so it must come from the login file during creation and
// not from a queued load. The id goes in as the number 42 and comes back as the text "42".
TEST(QZPersonalHerosDataManager, LoginInfoGivesTheUserAtCreation) {
    PlayerStoreFixture fixture;
    {
        auto store = fixture.startStore();
        EXPECT_EQ(store->element_main, nullptr);
        auto user = Pardelle_Element::create(kit::Json{{"user_id", 42}, {"username", "ann"}});
        store->element_main = user;
        store->storeLoginInfo();
    }
    // Lets any write still queued by storeLoginInfo finish before the second store reads the file.
    fixture.settle();
    auto store = fixture.createStore();
    ASSERT_NE(store->element_main, nullptr);
    EXPECT_EQ(store->element_main->userID, "42");
    EXPECT_EQ(store->element_main->userName, "ann");
    fixture.settle();
    // The first store started without a user and asked for nothing, so the single request belongs
    // to the second store.
    EXPECT_EQ(fixture.server().requestsTo("api/mycards").size(), 1u);
}

// storeLoginInfo and logout run back to back with no settle between them. A login write that
// landed after the removal would leave a file behind and log the user in again at the next start,
// which the last check rules out.
TEST(QZPersonalHerosDataManager, LogoutRightAfterLoginLeavesNoLoginFile) {
    PlayerStoreFixture fixture;
    auto store = fixture.startStore();
    std::vector<kit::Json> notices;
    // Declared after notices, so it is destroyed first, while the vector its handler writes to
    // still exists.
    auto observation = kit::NotificationCenter::defaultCenter().addObserver(
        "QZLogoutNotice", nullptr, [&](const kit::Notification& n) {
            notices.push_back(n.userInfo);
        });
    store->element_main = Pardelle_Element::create(kit::Json{{"user_id", "9"}});
    store->storeLoginInfo();
    EXPECT_TRUE(store->logout());
    EXPECT_EQ(store->element_main, nullptr);
    EXPECT_EQ(fixture.playerFile("LoginInfo"), std::nullopt);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (kit::Json{{"success", "1"}}));
    EXPECT_EQ(fixture.createStore()->element_main, nullptr);
}

// A login container that only records what its opener asks of it.
class FakeEntry : public AccountEntry {
public:
    // Keeps the pointer weak, so the fake does not hold the store alive. Passing an empty pointer
    // clears it, which is how the login test sees the store detach.
    void setNavDelegate(std::weak_ptr<Pardelle_NavViewControllerDelegate> navDelegate) override {
        delegate = std::move(navDelegate);
    }
    void showView() override { ++shown; }

    std::weak_ptr<Pardelle_NavViewControllerDelegate> delegate;
    // A count rather than a flag, so that showing the same container twice would be noticed.
    int shown = 0;
};

// The "success" texts of the login notices, "+" when a user came with one.
class LoginNotices {
public:
    // Each notice becomes one text: success "1" with a user attached gives "1+", "0" without one
    // gives "0", and a notice lacking the field gives "?". The handler captures this, so the
    // object must stay where it was built.
    LoginNotices()
        : m_observation(kit::NotificationCenter::defaultCenter().addObserver(
              "QZLoginNotice", nullptr, [this](const kit::Notification& n) {
                  texts.push_back(kit::json::string(n.userInfo, "success").value_or("?") +
                                  (n.object ? "+" : ""));
              })) {}
    std::vector<std::string> texts;

private:
    // Declared after texts on purpose: the vector exists before the handler can run and is
    // destroyed only after the observation is gone.
    kit::Observation m_observation;
};

// Follows the login from opening to outcome: no maker, then a maker and two login calls, then one
// of three callbacks. Only a record with a user id gives "1+", a user and a login file. An empty
// id or a close gives "0" and neither of them. In all three cases the store lets go of the
// container.
TEST(QZPersonalHerosDataManager, LoginOpensOneContainerAndTurnsItsCallbacksIntoNotices) {
    const struct {
        const char* name;
        // Stands in for the container reporting back to its delegate, here called directly on the
        // store.
        std::function<void(QZPersonalHerosDataManager&)> outcome;
        std::vector<std::string> notices;
        bool loggedIn;
    } cases[] = {
        {"a login",
         [](QZPersonalHerosDataManager& store) {
             store.LoginSucess(
                 Pardelle_Element::create(kit::Json{{"user_id", 42}, {"username", "ann"}}));
         },
         {"1+"},
         true},
        {"a record without a user id",
         [](QZPersonalHerosDataManager& store) {
             store.LoginSucess(Pardelle_Element::create(kit::Json{{"user_id", ""}}));
         },
         {"0"},
         false},
        {"a close", [](QZPersonalHerosDataManager& store) { store.closeSucess(); }, {"0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        auto store = fixture.startStore();
        store->login();  // No maker yet: nothing opens.
        EXPECT_EQ(store->navViewController, nullptr);
        int made = 0;
        // The test's own share of the container, so its delegate and counter can still be read
        // after the store has dropped navViewController.
        std::shared_ptr<FakeEntry> entry;
        store->setLoginContainerMaker([&]() -> std::shared_ptr<AccountEntry> {
            ++made;
            entry = std::make_shared<FakeEntry>();
            return entry;
        });
        LoginNotices notices;
        store->login();
        // The first container is still open, so this call must neither make nor show another one;
        // made and shown both stay at 1.
        store->login();
        EXPECT_EQ(made, 1);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->shown, 1);
        EXPECT_EQ(entry->delegate.lock(), store);

        c.outcome(*store);
        EXPECT_EQ(notices.texts, c.notices);
        EXPECT_EQ(store->navViewController, nullptr);
        // The store is still alive here, so an expired delegate means that the store cleared it,
        // not that its target died.
        EXPECT_TRUE(entry->delegate.expired());
        EXPECT_EQ(store->element_main != nullptr, c.loggedIn);
        EXPECT_EQ(fixture.playerFile("LoginInfo").has_value(), c.loggedIn);
    }
}

// An empty userID counts as no user even though a name stands beside it, so the store asks the
// server for nothing. The file uses the keys userID and userName, while records in the other tests
// are created from user_id and username.
TEST(QZPersonalHerosDataManager, ALoginFileWithoutAUserIdStartsLoggedOut) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("LoginInfo", kit::Json{{"userID", ""}, {"userName", "ann"}});
    auto store = fixture.startStore();
    EXPECT_EQ(store->element_main, nullptr);
    EXPECT_TRUE(fixture.server().requestsTo("api/mycards").empty());
}

// Edits made between creation and settle must survive the loads already queued, and each list is
// judged on its own. The card list keeps 7 and team 2 keeps 8, while the untouched team 1 still
// takes 1 from the file. The recommend reload runs once even though the loaded card list was not
// used.
TEST(QZPersonalHerosDataManager, CardListEditedBeforeTheHandOverIsKept) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1", "2"}));
    fixture.writePlayerFile("CombinationInfo", kit::Json::array({"1", "tremolanth", "2"}));
    int reloads = 0;
    auto wiring = fixture.wiring();
    // Hooks have to be in the wiring before createForTesting, which takes it and queues the loads.
    wiring.recommendReloader = [&] { ++reloads; };
    auto store = QZPersonalHerosDataManager::createForTesting(wiring);
    // The loads are queued; their hand-overs wait for this thread.
    store->resetWithArray(fixture.cardList({"7"}));
    store->mutArray_combination2 = fixture.cardList({"8"});
    fixture.settle();
    EXPECT_EQ(idsOf(store->mutArray_peraonalData()), Ids{"7"});
    EXPECT_EQ(idsOf(store->mutArray_combination1), Ids{"1"});
    EXPECT_EQ(idsOf(store->mutArray_combination2), Ids{"8"});
    EXPECT_EQ(reloads, 1);
}

// The reload hook must run first and already find the one card from the file in the list; the
// teams hook follows it.
TEST(QZPersonalHerosDataManager, HandOversRunInOrderOnMain) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"1"}));
    std::vector<std::string> events;
    auto wiring = fixture.wiring();
    // The hook is wired before the store exists, so it reaches the store through this pointer,
    // filled in right after creation. That works because the hand-overs wait for settle; if they
    // ran during creation, lock() would give null and the hook would dereference it.
    std::weak_ptr<QZPersonalHerosDataManager> weakStore;
    wiring.recommendReloader = [&] {
        auto store = weakStore.lock();
        events.push_back("reload with " + std::to_string(store->mutArray_peraonalData().size()));
    };
    wiring.afterTeamsLoaded = [&] { events.push_back("teams"); };
    auto store = QZPersonalHerosDataManager::createForTesting(wiring);
    weakStore = store;
    fixture.settle();
    EXPECT_EQ(events, (Ids{"reload with 1", "teams"}));
}

// A save needs at least five cards, counted with repeats: 5, 1, 2, 1, 9 holds only four different
// cards and is still saved. With four cards both the file and the server are left alone, whether
// or not a user is logged in. An upload also needs a user, so a logged-out save touches only the
// file.
TEST(QZPersonalHerosDataManager, SaveFollowsTheFiveCardRule) {
    struct Case {
        const char* name;
        bool loggedIn;
        Ids list;
        bool saves;
    };
    const Case cases[] = {
        {"four cards logged in", true, {"1", "2", "3", "4"}, false},
        {"four cards logged out", false, {"1", "2", "3", "4"}, false},
        {"five cards logged in, one twice", true, {"5", "1", "2", "1", "9"}, true},
        {"five cards logged out", false, {"5", "4", "3", "2", "1"}, true},
    };
    // Differs from the list in each case, so a file left alone cannot be mistaken for one that was
    // written.
    const kit::Json previous = kit::Json::array({"9", "8", "7", "6", "5"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        if (c.loggedIn) {
            fixture.logIn("u1");
        }
        fixture.writePlayerFile("PersonalInfo", previous);
        auto store = fixture.startStore();
        // Drops the start-up traffic, so that what the server has on record afterwards comes from
        // the save.
        fixture.server().clearRequests();
        store->resetWithArray(fixture.cardList(c.list));
        store->srartStorePersonal();
        // The save works on what the list held at the call.
        store->resetWithArray({});
        fixture.settle();
        const auto uploads = fixture.server().requestsTo("api/mycardsupdate");
        std::string joined;
        for (const auto& cardId : c.list) {
            // Repeats and order are kept, so 5, 1, 2, 1, 9 has to be uploaded as "5,1,2,1,9".
            joined += (joined.empty() ? "" : ",") + cardId;
        }
        if (c.saves) {
            EXPECT_EQ(fixture.playerFile("PersonalInfo"), kit::Json(c.list));
            ASSERT_EQ(uploads.size(), c.loggedIn ? 1u : 0u);
            if (c.loggedIn) {
                EXPECT_EQ(uploads[0].formField("user_id"), "u1");
                EXPECT_EQ(uploads[0].formField("ids"), joined);
            }
        } else {
            EXPECT_EQ(fixture.playerFile("PersonalInfo"), previous);
            EXPECT_TRUE(uploads.empty());
        }
        // What the next start reads.
        auto next = fixture.startStore();
        // A logged-in start asks the server first, so its list would say nothing certain about the
        // file. Only the logged-out cases are checked this way.
        if (!c.loggedIn) {
            EXPECT_EQ(idsOf(next->mutArray_peraonalData()), c.saves ? c.list : Ids(previous));
        }
    }
}

// Both saves are queued before anything settles. The file must end with the second list, and the
// second upload must carry it too, or an older list could replace a newer one.
TEST(QZPersonalHerosDataManager, SavesReachTheFileInCallOrder) {
    PlayerStoreFixture fixture;
    fixture.logIn("u1");
    auto store = fixture.startStore();
    store->resetWithArray(fixture.cardList({"1", "2", "3", "4", "5"}));
    store->srartStorePersonal();
    store->resetWithArray(fixture.cardList({"6", "7", "8", "9", "1", "2"}));
    store->srartStorePersonal();
    fixture.settle();
    EXPECT_EQ(fixture.playerFile("PersonalInfo"), kit::Json::array({"6", "7", "8", "9", "1", "2"}));
    const auto uploads = fixture.server().requestsTo("api/mycardsupdate");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].formField("ids"), "6,7,8,9,1,2");
}

// The file is one flat array in which the text "tremolanth" divides the teams. Only the first one
// divides; a later one adds no card, so 1, tremolanth, 2, tremolanth, 3 gives team 1 the card 1
// and team 2 the cards 2 and 3. Without a separator all cards go to team 1, and team 2 is set but
// empty.
TEST(QZPersonalHerosDataManager, TeamFileSplitsAtTheFirstSeparator) {
    struct Case {
        const char* name;
        std::optional<kit::Json> file;
        Ids team1;
        Ids team2;
    };
    const Case cases[] = {
        {"no file", {}, {"<none>"}, {"<none>"}},
        {"two separators",
         kit::Json::array({"1", "tremolanth", "2", "tremolanth", "3"}),
         {"1"},
         {"2", "3"}},
        {"no separator", kit::Json::array({"1", "2"}), {"1", "2"}, {}},
        {"separator alone", kit::Json::array({"tremolanth"}), {}, {}},
        {"only team 2", kit::Json::array({"tremolanth", "4", "4"}), {}, {"4", "4"}},
        {"unknown ids skipped", kit::Json::array({"99", "1", "tremolanth", "", "2"}), {"1"}, {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        if (c.file) {
            fixture.writePlayerFile("CombinationInfo", *c.file);
        }
        auto store = fixture.startStore();
        EXPECT_EQ(idsOf(store->mutArray_combination1), c.team1);
        EXPECT_EQ(idsOf(store->mutArray_combination2), c.team2);
    }
}

// A team that was never set is written like an empty one, and the separator is written even when
// no cards are. With team 1 unset and 4, 5 in team 2 the file holds tremolanth, 4, 5, and the next
// store reads team 1 back as set and empty.
TEST(QZPersonalHerosDataManager, TeamsRoundTripThroughTheirFile) {
    struct Case {
        const char* name;
        std::optional<Ids> team1;
        std::optional<Ids> team2;
        kit::Json file;
    };
    const Case cases[] = {
        {"both teams",
         Ids{"1", "2", "1"},
         Ids{"3"},
         kit::Json::array({"1", "2", "1", "tremolanth", "3"})},
        {"team 1 never set", {}, Ids{"4", "5"}, kit::Json::array({"tremolanth", "4", "5"})},
        {"both empty", Ids{}, {}, kit::Json::array({"tremolanth"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        auto store = fixture.startStore();
        if (c.team1) {
            store->mutArray_combination1 = fixture.cardList(*c.team1);
        }
        if (c.team2) {
            store->mutArray_combination2 = fixture.cardList(*c.team2);
        }
        store->startStoreCombination();
        // The save took its snapshot at the call.
        store->mutArray_combination1 = fixture.cardList({"9"});
        EXPECT_EQ(fixture.playerFile("CombinationInfo"), c.file);
        auto next = fixture.startStore();
        EXPECT_EQ(idsOf(next->mutArray_combination1), c.team1.value_or(Ids{}));
        EXPECT_EQ(idsOf(next->mutArray_combination2), c.team2.value_or(Ids{}));
    }
}

// Cleaning must not create a team: an unset one stays unset, while a team holding 1, 2 becomes an
// empty list that is still set.
TEST(QZPersonalHerosDataManager, CleanAllArrayEmptiesOnlyTeamsThatExist) {
    PlayerStoreFixture fixture;
    auto store = fixture.startStore();
    store->cleanAllArray();
    EXPECT_FALSE(store->mutArray_combination1.has_value());
    EXPECT_FALSE(store->mutArray_combination2.has_value());
    store->mutArray_combination2 = fixture.cardList({"1", "2"});
    store->cleanAllArray();
    EXPECT_FALSE(store->mutArray_combination1.has_value());
    EXPECT_EQ(idsOf(store->mutArray_combination2), Ids{});
}

// A card is refused once the scratch list has reached integer_number, and each refusal posts one
// notice. With cap 5 the fifth card goes in and the sixth does not; with cap 0 even the first is
// refused. The size check shows that a refused card is not added.
TEST(QZPersonalHerosDataManager, ScratchListKeepsItsCap) {
    PlayerStoreFixture fixture;
    auto store = fixture.startStore();
    int limitNotices = 0;
    auto observation = kit::NotificationCenter::defaultCenter().addObserver(
        "QZSelectingLimitNumberNotice", nullptr, [&](const kit::Notification&) { ++limitNotices; });
    struct Case {
        const char* name;
        // Signed, yet compared as unsigned: -1 turns into the largest value, so a list of one card
        // is far below it.
        std::int32_t cap;
        Ids before;
        bool accepted;
    };
    const Case cases[] = {
        {"below the cap", 5, {"1", "2", "3", "4"}, true},
        {"sixth card with cap 5", 5, {"1", "2", "3", "4", "5"}, false},
        {"cap never set", 0, {}, false},
        {"negative cap compares as a huge one", -1, {"1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store and the observer serve all the cases, so without this the notice from the
        // second case would be counted again in the third.
        limitNotices = 0;
        store->integer_number = c.cap;
        store->resetTemporaryArrayWithArray(fixture.cardList(c.before));
        EXPECT_EQ(store->addNewElement(fixture.card("6")), c.accepted);
        EXPECT_EQ(limitNotices, c.accepted ? 0 : 1);
        EXPECT_EQ(store->mutArray_temporary->size(), c.before.size() + (c.accepted ? 1 : 0));
    }
}

// From 3, 1, 3, 3 one removal takes the first 3 and leaves 1, 3, 3. findElement then gives 2 for
// the two copies still there, and removing a card that is not in the list returns false.
TEST(QZPersonalHerosDataManager, RemoveOldElementTakesOneCopy) {
    PlayerStoreFixture fixture;
    auto store = fixture.startStore();
    auto card = fixture.card("3");
    store->resetTemporaryArrayWithArray(
        QZPersonalHerosDataManager::CardList{card, fixture.card("1"), card, card});
    EXPECT_TRUE(store->removeOldElement(*card));
    EXPECT_EQ(store->findElement(*card), 2);
    EXPECT_EQ(idsOf(store->mutArray_temporary), (Ids{"1", "3", "3"}));
    // An equal id counts, whichever record carries it.
    EXPECT_EQ(store->findElement(*fixture.card("3")), 2);
    EXPECT_FALSE(store->removeOldElement(*fixture.card("9")));
    store->resetTemporaryArrayWithArray(std::nullopt);
    EXPECT_EQ(idsOf(store->mutArray_temporary), Ids{});
}

// bool_edit decides whether the scratch list is taken over. While it is false the call changes
// nothing and the scratch list stays. Once it is true the cards reach the card list, the scratch
// list is unset and the flag is cleared, so the next take-over needs a new edit.
TEST(QZPersonalHerosDataManager, AddFromTemporaryArrayOnlyAfterAnEdit) {
    PlayerStoreFixture fixture;
    auto store = fixture.startStore();
    store->resetTemporaryArrayWithArray(fixture.cardList({"1", "2"}));
    store->addFromTemporaryArray();
    EXPECT_TRUE(store->mutArray_peraonalData().empty());
    EXPECT_TRUE(store->mutArray_temporary.has_value());
    store->bool_edit = true;
    store->addFromTemporaryArray();
    EXPECT_EQ(idsOf(store->mutArray_peraonalData()), (Ids{"1", "2"}));
    EXPECT_FALSE(store->mutArray_temporary.has_value());
    EXPECT_FALSE(store->bool_edit);

    // Despite its name, cleaning the personal data keeps the card list.
    store->cleanPersonalData();
    EXPECT_EQ(idsOf(store->mutArray_peraonalData()), (Ids{"1", "2"}));
}

}  // namespace
