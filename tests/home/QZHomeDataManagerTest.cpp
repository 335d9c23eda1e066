/*
 * Exercises the home event store: official items split into unfinished and finished lists, card
 * exchange recommendations and the player's notepad. Tests build it on a personal cards store,
 * with a fake server for replies and player files for saved state, then call it and let the
 * fixture settle before comparing lists, files and requests. Replies and files for the first
 * official load must be in place before the store is made, because that load starts by itself. A
 * counting delegate shows how often the store published.
 */
#include "home/QZHomeDataManager.h"

#include "account/Pardelle_Element.h"
#include "carddb/QZHeroAppElement.h"
#include "home/QZHomeOfficialEventAppElement.h"
#include "home/QZHomePerosnalEventAppElement.h"
#include "home/QZHomeRecommendEventAppElement.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "tests/support/PlayerStoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using mycardstest::idsOf;
using mycardstest::PlayerStoreFixture;
using Ids = std::vector<std::string>;
using Records = QZHomeDataManager::FinishRecords;

// The callback carries no argument, so tests can tell publishes apart only by their number.
class Delegate : public QZHomeDataManagerDelegate, public QZHomeDataManagerDelegate::LoadSuccess {
public:
    void loadSuccess() override { ++calls; }
    int calls = 0;
};

// The my-cards store loaded, then the event store made on it and its first loads published.
struct Stores {
    // Members are initialised in declaration order, so personal exists before home is made on it.
    // The lambda keeps a reference to the fixture, which must therefore outlive this object.
    explicit Stores(PlayerStoreFixture& fixture)
        : personal(fixture.startStore())
        , home(QZHomeDataManager::createForTesting(
              personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); })) {
        // Set before settling, so that the publish of the first official load is counted.
        home->setDelegate(delegate);
        fixture.settle();
        // Takes the start-up count and leaves 0 behind, so a test counts only the publishes it
        // causes itself.
        publishesAtStart = std::exchange(delegate->calls, 0);
    }
    std::shared_ptr<QZPersonalHerosDataManager> personal;
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<QZHomeDataManager> home;
    int publishesAtStart = 0;
};

// Keeps order and repeats, so comparisons cover both; two items with id 5 give {"5", "5"}.
template <typename List>
Ids itemIds(const List& list) {
    Ids ids;
    for (const auto& item : list) {
        ids.push_back(item->string_id);
    }
    return ids;
}

// The id is taken as JSON so that a case can pass a number; event(7, ...) must end up with the id
// "7".
kit::Json event(const kit::Json& id, std::int64_t start, std::int64_t end) {
    return {{"id", id},
            {"title", "t"},
            {"content", "c"},
            {"msg", "m"},
            {"s_time", start},
            {"e_time", end}};
}

// An event is finished if its recorded time lies strictly inside its window: for 100 to 200, a
// record of 150 holds, while 100 and 200 do not. Without times no record holds. A note needs only
// a record, so "note" with time 1 is finished despite its window. Records that fail the rule are
// dropped from memory, but "gone", which matches no item in the reply, is kept.
TEST(QZHomeDataManager, OfficialItemsAreFinishedWhileTheirRecordHolds) {
    struct Case {
        const char* name;
        Records file;
        kit::Json reply;
        Ids unfinished;
        Ids finished;
        Records records;
    };
    // In the second row sysnotes is an object instead of a list and counts as no events, so record
    // "a" meets no item and is kept. The text entry in notes is skipped without losing "b" behind
    // it.
    const Case cases[] = {
        {"the finish rule",
         {{"in", "150"},
          {"atStart", "100"},
          {"atEnd", "200"},
          {"noTimes", "5"},
          {"note", "1"},
          {"7", "150"},
          {"gone", "3"}},
         {{"sysnotes",
           {event("in", 100, 200),
            event("atStart", 100, 200),
            event("atEnd", 100, 200),
            {{"id", "noTimes"}},
            event("fresh", 100, 200),
            event(7, 100, 200)}},
          {"notes", {event("note", 100, 200), event("newNote", 0, 0)}}},
         {"atStart", "atEnd", "noTimes", "fresh", "newNote"},
         {"in", "7", "note"},
         {{"in", "150"}, {"note", "1"}, {"7", "150"}, {"gone", "3"}}},
        {"wrong kinds read as missing",
         {{"a", "150"}},
         {{"sysnotes", {{"id", "a"}}}, {"notes", {"not an object", event("b", 0, 0)}}},
         {"b"},
         {},
         {{"a", "150"}}},
        {"no file", {}, {{"sysnotes", {event("a", 0, 9)}}}, {"a"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        // An empty record set stands for no file at all, not for a file holding an empty object;
        // the last check of the loop relies on this.
        if (!c.file.empty()) {
            fixture.writePlayerFile("FinishEventInfo", kit::Json(c.file));
        }
        fixture.server().setReply("api/notelist", c.reply);
        Stores stores(fixture);
        EXPECT_EQ(itemIds(stores.home->mutArray_officialUnfinished), c.unfinished);
        EXPECT_EQ(itemIds(stores.home->mutArray_officialFinished), c.finished);
        EXPECT_EQ(stores.home->mutDict_finished, c.records);
        for (const auto& item : stores.home->mutArray_officialFinished) {
            EXPECT_TRUE(item->bool_complete);
        }
        // Both lists go out in a single publish.
        EXPECT_EQ(stores.publishesAtStart, 1);
        // Pruned records stay in the file until its next write.
        EXPECT_EQ(fixture.playerFile("FinishEventInfo"),
                  c.file.empty() ? std::nullopt : std::optional<kit::Json>(kit::Json(c.file)));
    }
}

// An unreadable reply yields no items, so there is nothing to hold the records against, and "a"
// stays for a later load.
TEST(QZHomeDataManager, FailedOfficialLoadPublishesEmptyListsAndKeepsRecords) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("FinishEventInfo", kit::Json{{"a", "1"}});
    fixture.server().setFault("api/notelist", test::FakeContentServer::Fault::NotJson);
    Stores stores(fixture);
    EXPECT_TRUE(stores.home->mutArray_officialUnfinished.empty());
    EXPECT_TRUE(stores.home->mutArray_officialFinished.empty());
    EXPECT_EQ(stores.home->mutDict_finished, (Records{{"a", "1"}}));
}

// The item is picked by identity, but records are keyed by id alone. Finishing the note therefore
// moves only the note now, while after the next start its record also finishes the event with the
// same id. The file is rewritten with the records of items that are not in the reply, such as
// "gone", still in it.
TEST(QZHomeDataManager, FinishingMovesTheGivenItemAndWritesEveryRecord) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("FinishEventInfo", kit::Json{{"gone", "3"}});
    // The event's window runs from 0 to the largest signed 32-bit number, so a record made at the
    // present time falls inside it.
    fixture.server().setReply("api/notelist",
                              {{"sysnotes", {event("5", 0, 2147483647)}},
                               {"notes", {event("5", 0, 0), event("6", 0, 0)}}});
    Stores stores(fixture);
    auto& home = *stores.home;
    ASSERT_EQ(home.mutArray_officialUnfinished.size(), 3u);
    // Events are listed before notes, so index 0 is the event and index 1 the note with the same
    // id.
    const auto theEvent = home.mutArray_officialUnfinished[0];
    const auto theNote = home.mutArray_officialUnfinished[1];
    stores.delegate->calls = 0;

    // The note shares the event's id; the note is the one that moves.
    EXPECT_TRUE(home.finishedElement(theNote));
    EXPECT_TRUE(theNote->bool_complete);
    ASSERT_EQ(home.mutArray_officialUnfinished.size(), 2u);
    EXPECT_EQ(home.mutArray_officialUnfinished[0], theEvent);
    ASSERT_EQ(home.mutArray_officialFinished.size(), 1u);
    EXPECT_EQ(home.mutArray_officialFinished[0], theNote);
    // If no record had been made, operator[] would insert an empty text, which then fails the
    // check on its number.
    const std::string time = home.mutDict_finished["5"];
    EXPECT_GT(kit::json::intValue(time), 1600000000);

    // Finishing again changes nothing.
    EXPECT_TRUE(home.finishedElement(theNote));
    EXPECT_EQ(home.mutArray_officialFinished.size(), 1u);
    // Still 0 after two calls: finishing an item does not publish, so a view has to refresh
    // itself.
    EXPECT_EQ(stores.delegate->calls, 0);
    EXPECT_EQ(fixture.playerFile("FinishEventInfo"), (kit::Json{{"5", time}, {"gone", "3"}}));

    // The next start reads the file back: the event lies inside its window, so both are done.
    auto next = QZHomeDataManager::createForTesting(
        stores.personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    fixture.settle();
    EXPECT_EQ(itemIds(next->mutArray_officialFinished), (Ids{"5", "5"}));
    EXPECT_EQ(itemIds(next->mutArray_officialUnfinished), Ids{"6"});
}

// A load reads the records file when it starts, so a finish made while it waits for the server is
// not in what it read. The test holds the reply back, finishes the item, then releases the reply;
// the new record and the finished state must both survive the publish.
TEST(QZHomeDataManager, FinishDuringAnOfficialLoadSurvivesItsPublish) {
    PlayerStoreFixture fixture;
    fixture.server().setReply("api/notelist", {{"sysnotes", {event("5", 0, 2147483647)}}});
    Stores stores(fixture);
    auto& home = *stores.home;
    ASSERT_EQ(home.mutArray_officialUnfinished.size(), 1u);
    const auto item = home.mutArray_officialUnfinished[0];

    // The second load has read the file and waits for the server.
    fixture.server().setFault("api/notelist", test::FakeContentServer::Fault::Stall);
    // The first load's request has to go, or the wait below would be satisfied by it at once.
    fixture.server().clearRequests();
    home.startLoadWithUid(std::nullopt);
    // The request arrives only after the file has been read. Finishing earlier could let the load
    // pick up the new record, and the test would prove nothing.
    ASSERT_TRUE(fixture.server().waitForRequests(1, 10));
    EXPECT_TRUE(home.finishedElement(item));
    // Lifted before the release, so that any further request while settling is answered instead of
    // held.
    fixture.server().setFault("api/notelist", test::FakeContentServer::Fault::None);
    fixture.server().releaseStalled();
    fixture.settle();

    EXPECT_EQ(home.mutDict_finished.count("5"), 1u);
    ASSERT_EQ(itemIds(home.mutArray_officialFinished), Ids{"5"});
    EXPECT_TRUE(home.mutArray_officialUnfinished.empty());
    // Asks the item now in the list, which need not be the object that was finished.
    EXPECT_TRUE(home.mutArray_officialFinished[0]->bool_complete);
}

// The type decides which card ids are taken over. Type 1 takes both, so entry 1 reads 1:3>5; type
// 2 takes only the card to obtain, so entry 2 reads 2:>6 although curid is set; type 5 takes
// neither and reads 3:>. If nothing usable comes back, one placeholder is published instead.
TEST(QZHomeDataManager, RecommendationRequestAndReply) {
    struct Case {
        const char* name;
        Ids cards;
        // None: the server answers with something that is not JSON.
        std::optional<kit::Json> reply;
        // None: no request is expected.
        std::optional<std::string> sentIds;
        // id:last>next per recommendation.
        Ids expected;
    };
    // Ids and types come as numbers and as texts and read the same: type "2" works as 2, and toid
    // 6 becomes "6". The entry that is no object is skipped.
    const kit::Json entries = {{"cardnotes",
                                {{{"id", 1},
                                  {"title", "a"},
                                  {"content", "c"},
                                  {"msg", "m"},
                                  {"type", 1},
                                  {"curid", 3},
                                  {"toid", "5"}},
                                 {{"id", "2"}, {"type", "2"}, {"curid", "3"}, {"toid", 6}},
                                 {{"id", "3"}, {"type", 5}, {"curid", "3"}, {"toid", "6"}},
                                 "not an object"}}};
    // The placeholder in the form described above: its own id with both card ids empty.
    const Ids placeholder = {"tremolanth:>"};
    const Case cases[] = {
        {"ids in list order, repeats kept",
         {"3", "3", "7"},
         entries,
         "3,3,7",
         {"1:3>5", "2:>6", "3:>"}},
        {"no cards sends nothing", {}, entries, std::nullopt, placeholder},
        {"empty cardnotes", {"1"}, kit::Json{{"cardnotes", kit::Json::array()}}, "1", placeholder},
        {"cardnotes of the wrong kind", {"1"}, kit::Json{{"cardnotes", "x"}}, "1", placeholder},
        {"no JSON", {"1"}, std::nullopt, "1", placeholder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        if (c.reply) {
            fixture.server().setReply("api/notecards", *c.reply);
        } else {
            fixture.server().setFault("api/notecards", test::FakeContentServer::Fault::NotJson);
        }
        Stores stores(fixture);
        // Unset until a recommendation load has published, so a caller can tell "not loaded" from
        // a loaded list.
        EXPECT_FALSE(stores.home->mutArray_recommend.has_value());
        stores.personal->resetWithArray(fixture.cardList(c.cards));
        stores.delegate->calls = 0;
        stores.home->startLoadRecommendData();
        fixture.settle();
        const auto requests = fixture.server().requestsTo("api/notecards");
        // Must stop the test on a mismatch, since the first request is indexed below.
        ASSERT_EQ(requests.size(), c.sentIds ? 1u : 0u);
        if (c.sentIds) {
            EXPECT_EQ(requests[0].formFields(), (test::HeaderList{{"ids", *c.sentIds}}));
        }
        ASSERT_TRUE(stores.home->mutArray_recommend.has_value());
        Ids got;
        for (const auto& item : *stores.home->mutArray_recommend) {
            // Holds for the placeholder too; notepad notes have type 2 instead.
            EXPECT_EQ(item->type_event, 3);
            got.push_back(item->string_id + ":" + item->string_lastId + ">" + item->string_nextId);
        }
        EXPECT_EQ(got, c.expected);
        if (got == placeholder) {
            EXPECT_EQ((*stores.home->mutArray_recommend)[0]->string_name, "你有多少卡牌?告诉我吧!");
        }
        // The recommendation publish, then the official reload it starts (nothing unfinished).
        EXPECT_EQ(stores.delegate->calls, 2);
    }
}

// A recommendation publish starts another official load only if nothing official is unfinished. An
// empty sysnotes list therefore leads to two requests, one at start and one after the publish,
// while a single unfinished event keeps it at one.
TEST(QZHomeDataManager, RecommendationPublishReloadsAnEmptyOfficialList) {
    struct Case {
        const char* name;
        kit::Json notelist;
        // Includes the load at start, so 1 means that there was no reload.
        std::size_t notelistRequests;
    };
    const Case cases[] = {
        {"nothing unfinished", {{"sysnotes", kit::Json::array()}}, 2},
        {"something unfinished", {{"sysnotes", {event("1", 0, 0)}}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        fixture.server().setReply("api/notelist", c.notelist);
        Stores stores(fixture);
        stores.home->startLoadRecommendData();
        fixture.settle();
        EXPECT_EQ(fixture.server().requestsTo("api/notelist").size(), c.notelistRequests);
    }
}

// The event store is made before the card store has settled, unlike in Stores, so it is there when
// the start-up card list load ends. It then asks for recommendations without being told to,
// sending the saved ids in file order.
TEST(QZHomeDataManager, StartUpCardListLoadAsksForRecommendations) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("PersonalInfo", kit::Json::array({"4", "2"}));
    auto personal = fixture.createStore();
    auto home = QZHomeDataManager::createForTesting(
        personal, [&fixture]() -> HomeDataManager& { return fixture.cards(); });
    fixture.settle();
    const auto requests = fixture.server().requestsTo("api/notecards");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].formField("ids"), "4,2");
    EXPECT_TRUE(home->mutArray_recommend.has_value());
}

// Applying removes the first copy of the card to give up and appends the one to obtain: 1, 2, 1
// with 1 given for 5 becomes 2, 1, 5. A card that is not owned is no obstacle, and an unknown card
// to obtain adds nothing although the other one still goes. Without a card to obtain the call
// returns false and changes nothing.
TEST(QZHomeDataManager, FinishedRecommendElementExchangesCards) {
    struct Case {
        const char* name;
        std::string lastId;
        std::string nextId;
        bool applied;
        Ids cardsAfter;
    };
    const Case cases[] = {
        {"exchange", "1", "5", true, {"2", "1", "5"}},
        {"card to give up not owned", "9", "5", true, {"1", "2", "1", "5"}},
        {"card to obtain unknown", "1", "99", true, {"2", "1"}},
        {"only a card to obtain", "", "5", true, {"1", "2", "1", "5"}},
        {"no card to obtain", "1", "", false, {"1", "2", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        // Type 1 takes over both card ids, so an empty curid or toid reaches the item as an empty
        // side.
        fixture.server().setReply(
            "api/notecards",
            {{"cardnotes",
              {{{"id", "r"}, {"type", 1}, {"curid", c.lastId}, {"toid", c.nextId}},
               {{"id", "r"}, {"type", 1}, {"curid", c.lastId}, {"toid", c.nextId}}}}});
        Stores stores(fixture);
        stores.personal->resetWithArray(fixture.cardList({"1", "2", "1"}));
        stores.home->startLoadRecommendData();
        fixture.settle();
        ASSERT_EQ(stores.home->mutArray_recommend->size(), 2u);
        const auto first = (*stores.home->mutArray_recommend)[0];
        const auto second = (*stores.home->mutArray_recommend)[1];
        EXPECT_EQ(stores.home->finishedRecommendElement(second), c.applied);
        EXPECT_EQ(idsOf(stores.personal->mutArray_peraonalData()), c.cardsAfter);
        // The applied one goes, not the first with an equal id.
        ASSERT_EQ(stores.home->mutArray_recommend->size(), c.applied ? 1u : 2u);
        EXPECT_EQ((*stores.home->mutArray_recommend)[0], first);
        // Nothing is saved or sent.
        EXPECT_TRUE(fixture.server().requestsTo("api/mycardsupdate").empty());
        EXPECT_EQ(fixture.playerFile("PersonalInfo"), std::nullopt);
    }
}

// The player has no cards here, so the placeholder is published without a request. It names no
// card to obtain, hence applying it is refused and it stays in the list.
TEST(QZHomeDataManager, PlaceholderCannotBeApplied) {
    PlayerStoreFixture fixture;
    Stores stores(fixture);
    stores.home->startLoadRecommendData();
    fixture.settle();
    ASSERT_EQ(stores.home->mutArray_recommend->size(), 1u);
    EXPECT_FALSE(stores.home->finishedRecommendElement((*stores.home->mutArray_recommend)[0]));
    EXPECT_EQ(stores.home->mutArray_recommend->size(), 1u);
}

// With a user id, title and content are posted to api/notedel; api/noteadd gets an empty post
// whether or not someone is logged in. Every row ends with the note in the list and in the file.
// Only a failure code leaves it pending in mutDict_edit, so a note added while logged out is not
// pending.
TEST(QZHomeDataManager, NotepadAddRequests) {
    struct Case {
        const char* name;
        // None: element_main is left alone, which counts as logged out.
        std::optional<std::string> userId;
        kit::Json reply;
        // Read from ret.id as text, so 12 becomes "12"; empty if the reply has no such id or no
        // request was made.
        std::string noteId;
        bool pending;
    };
    // The code alone decides success: with code 0 and ret as a plain text, the note gets no id and
    // yet is not pending.
    const Case cases[] = {
        {"logged in", "u1", {{"code", 0}, {"ret", {{"id", 12}}}}, "12", false},
        {"logged in, failure code", "u1", {{"code", 3}}, "", true},
        {"logged in, ret of the wrong kind", "u1", {{"code", 0}, {"ret", "12"}}, "", false},
        {"logged out", std::nullopt, {{"code", 0}, {"ret", {{"id", 12}}}}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStoreFixture fixture;
        fixture.server().setReply("api/notedel", c.reply);
        Stores stores(fixture);
        if (c.userId) {
            stores.personal->element_main =
                Pardelle_Element::create(kit::Json{{"user_id", *c.userId}});
        }
        // A space and an ampersand have a meaning of their own in a form body, so this content
        // comes back whole only if it was encoded.
        stores.home->addInfoWithName("标题", "a b&c");
        fixture.settle();
        const auto adds = fixture.server().requestsTo("api/notedel");
        ASSERT_EQ(adds.size(), c.userId ? 1u : 0u);
        if (c.userId) {
            EXPECT_EQ(adds[0].formFields(),
                      (test::HeaderList{
                          {"user_id", *c.userId}, {"title", "标题"}, {"content", "a b&c"}}));
        }
        const auto noteadd = fixture.server().requestsTo("api/noteadd");
        ASSERT_EQ(noteadd.size(), 1u);
        EXPECT_EQ(noteadd[0].body, "");
        ASSERT_EQ(stores.home->mutArray_perosnal.size(), 1u);
        const auto note = stores.home->mutArray_perosnal[0];
        EXPECT_EQ(note->string_id, c.noteId);
        EXPECT_EQ(note->type_event, 2);
        EXPECT_EQ(note->type_edit, 1);
        // The local id is the key in mutDict_edit, so a note can be tracked before the server has
        // given it an id.
        EXPECT_EQ(note->string_localId.size(), 32u);
        EXPECT_EQ(stores.home->mutDict_edit.count(note->string_localId), c.pending ? 1u : 0u);
        // One publish per add, however many requests it made.
        EXPECT_EQ(stores.delegate->calls, 1);
        EXPECT_EQ(fixture.playerFile("PersonalEventInfo"),
                  (kit::Json{{"mynotes",
                              {{{"localId", note->string_localId},
                                {"id", c.noteId},
                                {"content", "a b&c"},
                                {"title", "标题"}}}}}));
    }
}

// An edit is made on the element first; editInfoWithElement then posts the element's current
// fields and saves the list. Removing and editing publish once each, which gives the count of 2.
TEST(QZHomeDataManager, NotepadRemoveAndEditRequests) {
    PlayerStoreFixture fixture;
    Stores stores(fixture);
    auto& home = *stores.home;
    stores.personal->element_main = Pardelle_Element::create(kit::Json{{"user_id", "u1"}});
    auto first = QZHomePerosnalEventAppElement::create();
    auto second = QZHomePerosnalEventAppElement::create();
    second->string_name = "second";
    // Assigned directly instead of being added, so no add requests come before the ones checked
    // here.
    home.mutArray_perosnal = {first, second};

    // Both carry the empty id; the given one goes.
    home.removeInfoWithElement(second);
    fixture.settle();
    ASSERT_EQ(home.mutArray_perosnal.size(), 1u);
    EXPECT_EQ(home.mutArray_perosnal[0], first);
    // A map comparison ignores the order of the fields; the check of the update request further
    // down includes it.
    EXPECT_EQ(fixture.server().lastFields("api/notedel"),
              (std::map<std::string, std::string>{{"user_id", "u1"}, {"id", ""}}));

    first->string_id = "8";
    first->string_name = "n";
    first->string_content = "c";
    home.editInfoWithElement(first);
    fixture.settle();
    EXPECT_EQ(fixture.server().requestsTo("api/noteupdate")[0].formFields(),
              (test::HeaderList{{"id", "8"}, {"user_id", "u1"}, {"title", "n"}, {"content", "c"}}));
    EXPECT_EQ(stores.delegate->calls, 2);
    const auto saved = fixture.playerFile("PersonalEventInfo");
    ASSERT_TRUE(saved.has_value());
    auto notes = QZHomeDataManager::NoteList{};
    // Reads the file back through the store's own converter, so the check covers the round trip
    // and does not depend on the exact shape of the file.
    QZHomeDataManager::dictionaryBecomeElementWithPersonal(*saved, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->string_id, "8");
    EXPECT_EQ(notes[0]->string_name, "n");
    EXPECT_EQ(notes[0]->string_content, "c");
}

// All pending changes travel in one post, as a JSON list in the data field. A fresh note is sent
// as "add" with its title and content, type_edit 2 as "del" with only the id, and another kind
// such as 7 is left out.
TEST(QZHomeDataManager, PendingNotepadChangesAreSentByKind) {
    PlayerStoreFixture fixture;
    Stores stores(fixture);
    auto add = QZHomePerosnalEventAppElement::create();
    add->string_name = "t";
    add->string_content = "c";
    auto del = QZHomePerosnalEventAppElement::create();
    del->type_edit = 2;
    del->string_id = "4";
    auto other = QZHomePerosnalEventAppElement::create();
    other->type_edit = 7;
    const QZHomeDataManager::NoteList notes = {add, del, other};

    // Without a user or without notes there is nothing to send: the result is false and the server
    // sees no request.
    EXPECT_FALSE(QZHomeDataManager::sentOldInfoWithArray(notes, std::nullopt));
    EXPECT_FALSE(QZHomeDataManager::sentOldInfoWithArray({}, "u1"));
    EXPECT_TRUE(fixture.server().requestsTo("api/notedel").empty());
    EXPECT_TRUE(QZHomeDataManager::sentOldInfoWithArray(notes, "u1"));
    const auto fields = fixture.server().lastFields("api/notedel");
    EXPECT_EQ(fields.at("user_id"), "u1");
    // Parsed before comparing, so spacing and key order do not matter, while the order of the
    // changes does.
    EXPECT_EQ(kit::json::parse(fields.at("data")),
              (kit::Json{{{"act", "add"}, {"title", "t"}, {"content", "c"}},
                         {{"act", "del"}, {"id", "4"}}}));
    // The result tells acceptance and not sending: a reply with code 1 gives false, just like a
    // call that sent nothing.
    fixture.server().setReply("api/notedel", {{"code", 1}});
    EXPECT_FALSE(QZHomeDataManager::sentOldInfoWithArray(notes, "u1"));

    // Unlike PersonalEventInfo, this file also keeps type_edit, written as text, so the kind of a
    // pending change is not lost.
    EXPECT_TRUE(stores.home->storePersonalEditInfo({del}));
    EXPECT_EQ(fixture.playerFile("PersonalEditInfo"),
              (kit::Json{{"mynotes",
                          {{{"type_edit", "2"},
                            {"localId", del->string_localId},
                            {"id", "4"},
                            {"content", ""},
                            {"title", ""}}}}}));
}

// Nothing is settled after the call, so the emptied list and the removed file must both be in
// place when it returns.
TEST(QZHomeDataManager, CleanAllInfoRemovesTheOldEventFile) {
    PlayerStoreFixture fixture;
    fixture.writePlayerFile("QZEventInfo", kit::Json::array());
    Stores stores(fixture);
    stores.home->mutArray_perosnal = {QZHomePerosnalEventAppElement::create()};
    stores.home->cleanAllInfo();
    EXPECT_TRUE(stores.home->mutArray_perosnal.empty());
    EXPECT_EQ(fixture.playerFile("QZEventInfo"), std::nullopt);
}

// Finishing and then unfinishing does not restore the old order: the list starts as 5, 6 and ends
// as 6, 5.
TEST(QZHomeDataManager, UnfinishingPutsTheItemBackAndDropsItsRecord) {
    PlayerStoreFixture fixture;
    fixture.server().setReply(
        "api/notelist", {{"sysnotes", {event("5", 0, 2147483647)}}, {"notes", {event("6", 0, 0)}}});
    Stores stores(fixture);
    auto& home = *stores.home;
    ASSERT_EQ(home.mutArray_officialUnfinished.size(), 2u);
    const auto theEvent = home.mutArray_officialUnfinished[0];
    ASSERT_TRUE(home.finishedElement(theEvent));

    EXPECT_TRUE(home.unfinishedElment(theEvent));
    EXPECT_FALSE(theEvent->bool_complete);
    EXPECT_TRUE(home.mutArray_officialFinished.empty());
    // At the end of the list, after the note.
    EXPECT_EQ(itemIds(home.mutArray_officialUnfinished), (Ids{"6", "5"}));
    EXPECT_EQ(home.mutArray_officialUnfinished.back(), theEvent);
    EXPECT_TRUE(home.mutDict_finished.empty());
    // The remaining records are written back even if there are none, so the file holds an empty
    // object instead of disappearing.
    EXPECT_EQ(fixture.playerFile("FinishEventInfo"), kit::Json::object());

    // An item that is not finished is left as it is.
    EXPECT_TRUE(home.unfinishedElment(theEvent));
    EXPECT_EQ(home.mutArray_officialUnfinished.size(), 2u);
}

// loadingPersonalInfo reads the file anew on each call. No file gives none, an object is returned
// unchanged, and a list gives none because the top level has to be an object.
TEST(QZHomeDataManager, NotepadLeftoversReadTheNotesFileAndChangeNothingElse) {
    PlayerStoreFixture fixture;
    Stores stores(fixture);
    EXPECT_EQ(QZHomeDataManager::loadingPersonalInfo(), std::nullopt);
    const kit::Json notes{{"mynotes", {{{"id", "1"}, {"title", "t"}, {"content", "c"}}}}};
    fixture.writePlayerFile("PersonalEventInfo", notes);
    EXPECT_EQ(QZHomeDataManager::loadingPersonalInfo(), notes);
    fixture.writePlayerFile("PersonalEventInfo", kit::Json::array({"1"}));
    EXPECT_EQ(QZHomeDataManager::loadingPersonalInfo(), std::nullopt);

    EXPECT_EQ(stores.home->loadingEditInfo(), std::nullopt);
    const auto unfinished = itemIds(stores.home->mutArray_officialUnfinished);
    // Called for its lack of effect: the unfinished list stays the same and nothing is published.
    stores.home->changeLoginStatus();
    EXPECT_EQ(itemIds(stores.home->mutArray_officialUnfinished), unfinished);
    EXPECT_EQ(stores.delegate->calls, 0);
}

}  // namespace
