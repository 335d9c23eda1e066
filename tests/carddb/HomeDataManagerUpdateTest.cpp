/*
 * Checks what opening a card store does with the reply of an update server: which version it
 * stores, whether it fetches a file, and which cards it shows afterwards. The tests lay down a
 * database, set the fake server's replies and then call open(true); the replies must be in place
 * first because the request goes out during that call. A type 1 file is an SQL script run on the
 * working copy at once, a type 2 file a whole database taken up at the next opening. Results are
 * read both through the store and from the files on disk.
 */
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Settings.h"
#include "tests/support/CardStoreFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using cardtest::CardStoreFixture;
using test::FakeHttpServer;
using test::FakeReply;

constexpr const char* kVersionKey = "version_Cardinfo";

// The server's address is known only once the server member exists, so it goes into the shared
// settings in SetUp. Tests that build further CardStoreFixtures in a loop depend on these settings
// still holding for them.
class HomeDataManagerUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& settings = kit::Settings::shared();
        settings.set("contentServer", server.url("/"));
        settings.set("timeouts.form", 2 * test::kTimeScale);
        settings.set("timeouts.download", 2 * test::kTimeScale);
    }

    // A working copy holding card 1 "Old".
    void writeWorkingCopy() { cardtest::writeDatabase(fixture.workingDatabase(), oldCardsSql()); }
    static std::string oldCardsSql() {
        return cardtest::schemaSql() + cardtest::insertSql({{1, "Old"}, {2, "Other"}});
    }

    void answerUpdate(const std::string& reply) {
        server.setReply("POST", "/api/update", FakeReply::json(reply));
    }
    // needupdate goes out as text and type as a number: offerFile(1) yields needupdate "1", type
    // 1, a file address ending in /sql.db and version "8". The arguments are pasted in without
    // escaping, so they must hold no quotes or backslashes.
    void offerFile(int type, const std::string& needupdate = "1", const char* version = "8") {
        answerUpdate(R"({"needupdate":")" + needupdate + R"(","type":)" + std::to_string(type) +
                     R"(,"file":")" + server.url("/sql.db") + R"(","version":")" + version + "\"}");
    }
    void serveDownload(std::string bytes, int status = 200) {
        FakeReply reply;
        reply.status = status;
        reply.body = std::move(bytes);
        reply.contentType = "application/octet-stream";
        server.setReply("GET", "/sql.db", reply);
    }
    static std::optional<std::string> storedVersion() {
        return kit::Preferences::standard().string(kVersionKey);
    }
    static std::string titleOf(HomeDataManager& store, std::int64_t id) {
        const auto cards = store.selectWhereInfo("where id=?", {id});
        return cards.empty() ? "<none>" : cards.front()->string_name;
    }
    [[nodiscard]] std::filesystem::path download() const { return fixture.documents() / "sql.db"; }

    FakeHttpServer server;
    CardStoreFixture fixture;
};

// An empty stored version counts as none: it sends "1" just as a missing key does, while "42" is
// sent unchanged.
TEST_F(HomeDataManagerUpdateTest, AsksWithTheStoredVersionOrOne) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string sent;
    };
    const Case cases[] = {
        {"absent", std::nullopt, "1"}, {"empty", "", "1"}, {"stored", "42", "42"}};
    writeWorkingCopy();
    answerUpdate(R"({"needupdate":0})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Preferences::standard().remove(kVersionKey);
        if (c.stored) {
            kit::Preferences::standard().setString(kVersionKey, *c.stored);
        }
        server.clearRequests();
        (void)fixture.open(true);
        const auto requests = server.requestsTo("/api/update");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().method, "POST");
        EXPECT_EQ(requests.front().formField("version"), c.sent);
    }
}

// A version is stored when the reply is an object with a non-empty text version and needupdate is
// 0, "0" or absent: "9" is kept, the number 9 is not. When an update is due but its file is
// missing or empty, nothing is stored, since keeping "9" would mark as done an update that never
// ran.
TEST_F(HomeDataManagerUpdateTest, RepliesWithoutADownloadOnlyMoveTheVersion) {
    struct Case {
        const char* name;
        std::string reply;
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {"up to date with a version", R"({"needupdate":0,"version":"9"})", "9"},
        {"needupdate as text", R"({"needupdate":"0","version":"9"})", "9"},
        {"needupdate missing", R"({"version":"9"})", "9"},
        {"up to date, empty version", R"({"needupdate":0,"version":""})", std::nullopt},
        {"version of the wrong kind", R"({"needupdate":0,"version":9})", std::nullopt},
        {"not JSON", "<html>busy</html>", std::nullopt},
        {"an array", R"([{"needupdate":0,"version":"9"}])", std::nullopt},
        {"update without a file", R"({"needupdate":1,"type":1,"version":"9"})", std::nullopt},
        {"update with an empty file",
         R"({"needupdate":"1","file":"","version":"9"})",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows expecting no stored version follow rows that store "9", so the test relies on a new
        // fixture starting with the version key unset.
        CardStoreFixture fresh;
        cardtest::writeDatabase(fresh.workingDatabase(), oldCardsSql());
        answerUpdate(c.reply);
        server.clearRequests();
        const auto store = fresh.open(true);
        EXPECT_EQ(storedVersion(), c.version);
        EXPECT_TRUE(server.requestsTo("/sql.db").empty());
        EXPECT_EQ(titleOf(*store, 1), "Old");
    }
}

TEST_F(HomeDataManagerUpdateTest, ScriptUpdateShowsAtOnce) {
    writeWorkingCopy();
    offerFile(1);
    serveDownload(
        "update cards set Title='New' where id=1;\ninsert into cards (id, Title) values "
        "(3, 'Added');");
    const auto store = fixture.open(true);

    EXPECT_EQ(titleOf(*store, 1), "New");
    EXPECT_EQ(titleOf(*store, 3), "Added");
    EXPECT_EQ(storedVersion(), "8");
    EXPECT_FALSE(std::filesystem::exists(download()));
    // Reading the file by its path shows that the script's change was committed and is not just
    // pending on the store's connection.
    EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), "select Title from cards where id=1"),
              "New");
}

// SQLite refuses BEGIN while a transaction is open, so a script with its own BEGIN and COMMIT
// cannot simply be run inside the one that makes a failing script undoable. These scripts must
// still succeed in full.
TEST_F(HomeDataManagerUpdateTest, ScriptInDumpFormIsApplied) {
    struct Case {
        const char* name;
        std::string script;
    };
    // END is SQLite's synonym for COMMIT. The last row also ends in a comment with no statement
    // after it, and its second change must arrive although it stands behind the first COMMIT.
    const Case cases[] = {
        {"begin transaction and commit",
         "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nupdate cards set Title='New' where "
         "id=1;\ninsert into cards (id, Title) values (3, 'Added');\nCOMMIT;\n"},
        {"begin and end",
         "pragma defer_foreign_keys = on; BEGIN; update cards set Title='New' where id=1; insert "
         "into cards (id, Title) values (3, 'Added'); END;"},
        {"two transactions and a comment",
         "BEGIN IMMEDIATE; update cards set Title='New' where id=1; COMMIT; -- next\nBEGIN; "
         "insert into cards (id, Title) values (3, 'Added'); COMMIT TRANSACTION; -- done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fresh;
        cardtest::writeDatabase(fresh.workingDatabase(), oldCardsSql());
        offerFile(1, "1", "6");
        serveDownload(c.script);
        const auto store = fresh.open(true);

        EXPECT_EQ(titleOf(*store, 1), "New");
        EXPECT_EQ(titleOf(*store, 3), "Added");
        EXPECT_EQ(storedVersion(), "6");
        EXPECT_EQ(
            cardtest::queryFile(fresh.workingDatabase(), "select Title from cards where id=3"),
            "Added");
    }
}

TEST_F(HomeDataManagerUpdateTest, ScriptUpdateOnTheFirstRunChangesTheWorkingCopy) {
    cardtest::writeDatabase(fixture.shippedDatabase(), oldCardsSql());
    const auto shippedBytes = cardtest::readFile(fixture.shippedDatabase());
    offerFile(1);
    serveDownload("update cards set Title='New' where id=1;");
    const auto store = fixture.open(true);

    EXPECT_EQ(titleOf(*store, 1), "New");
    EXPECT_EQ(cardtest::queryFile(fixture.workingDatabase(), "select Title from cards where id=1"),
              "New");
    EXPECT_EQ(cardtest::readFile(fixture.shippedDatabase()), shippedBytes);
}

// Apart from the last row, each script changes card 1 before the statement that gets it refused,
// so reading "Old" proves that the earlier change was undone as well.
TEST_F(HomeDataManagerUpdateTest, FailingScriptIsRolledBackAndTheCardsStay) {
    const auto outside = fixture.documents() / "outside.db";
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"a syntax error after a change", "update cards set Title='New' where id=1; not sql;"},
        {"attach",
         "update cards set Title='New' where id=1; attach database '" + outside.string() +
             "' as other; create table other.t (x);"},
        {"vacuum into",
         "update cards set Title='New' where id=1; vacuum into '" + outside.string() + "';"},
        {"leaving the transaction",
         "update cards set Title='New' where id=1; commit; vacuum into '" + outside.string() +
             "';"},
        {"a pragma", "update cards set Title='New' where id=1; pragma writable_schema=1;"},
        {"a pragma that writes the file",
         "PRAGMA foreign_keys=OFF; update cards set Title='New' where id=1; pragma "
         "user_version=9;"},
        {"its own rollback", "begin; update cards set Title='New' where id=1; rollback;"},
        {"releasing a savepoint",
         "update cards set Title='New' where id=1; release card_update; vacuum into '" +
             outside.string() + "';"},
        {"an extension", "update cards set Title='New' where id=1; select load_extension('libz');"},
        {"a virtual table",
         "update cards set Title='New' where id=1; create virtual table v using "
         "fts4(x);"},
        {"not UTF-8", "update cards set Title='\xff\xfe' where id=1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fresh;
        cardtest::writeDatabase(fresh.workingDatabase(), oldCardsSql());
        offerFile(1, "1", "5");
        serveDownload(c.script);
        const auto store = fresh.open(true);

        EXPECT_EQ(titleOf(*store, 1), "Old");
        EXPECT_EQ(titleOf(*store, 2), "Other");
        // Not stored, so the next start asks again and takes a corrected script.
        EXPECT_EQ(storedVersion(), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(download()));
        EXPECT_FALSE(std::filesystem::exists(outside));
        EXPECT_EQ(
            cardtest::queryFile(fresh.workingDatabase(), "select Title from cards where id=1"),
            "Old");
        // The connection is still usable for a sound script.
        EXPECT_TRUE(store->execSql("update cards set Title='Later' where id=2;"));
        EXPECT_EQ(titleOf(*store, 2), "Later");
    }
}

// The opening that fetches the database keeps showing the old cards yet already stores version
// "12"; the new cards appear with the opening after it.
TEST_F(HomeDataManagerUpdateTest, ReplacementDatabaseIsUsedFromTheNextStart) {
    writeWorkingCopy();
    const auto replacement = fixture.bundle().parent_path() / "replacement.sqlite";
    cardtest::writeDatabase(replacement,
                            cardtest::schemaSql() + cardtest::insertSql({{1, "Replaced"}}));
    offerFile(2, "1", "12");
    serveDownload(cardtest::readFile(replacement));
    const auto store = fixture.open(true);

    EXPECT_EQ(titleOf(*store, 1), "Old");
    EXPECT_EQ(storedVersion(), "12");
    EXPECT_FALSE(std::filesystem::exists(download()));

    const auto next = fixture.open(false);
    EXPECT_EQ(titleOf(*next, 1), "Replaced");
    // Card 2 exists only in the old database, so its absence shows that the file was exchanged and
    // its rows were not merged.
    EXPECT_EQ(titleOf(*next, 2), "<none>");
}

TEST_F(HomeDataManagerUpdateTest, UnsoundReplacementChangesNothing) {
    std::string truncated;
    {
        CardStoreFixture scratch;
        std::vector<cardtest::Card> cards;
        // 300 titles of 300 characters make 90000 bytes of text, so the file spans many pages: its
        // first half still starts with a valid SQLite header but lacks the pages that follow.
        for (int id = 1; id <= 300; ++id) {
            cards.push_back({id, std::string(300, 'r')});
        }
        cardtest::writeDatabase(scratch.workingDatabase(),
                                cardtest::schemaSql() + cardtest::insertSql(cards));
        const auto bytes = cardtest::readFile(scratch.workingDatabase());
        truncated = bytes.substr(0, bytes.size() / 2);
    }
    std::string withoutCards;
    {
        CardStoreFixture scratch;
        cardtest::writeDatabase(scratch.workingDatabase(), "create table other (id integer);");
        withoutCards = cardtest::readFile(scratch.workingDatabase());
    }
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"not found", "no such file", 404},
        {"server error", "oops", 500},
        {"garbage", "this is not a database", 200},
        {"empty", "", 200},
        {"truncated", truncated, 200},
        {"no cards table", withoutCards, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fresh;
        cardtest::writeDatabase(fresh.workingDatabase(), oldCardsSql());
        // A first opening adds the store's own indexes; the refusal must change nothing after.
        (void)fresh.open(false);
        const auto before = cardtest::readFile(fresh.workingDatabase());
        offerFile(2);
        serveDownload(c.body, c.status);
        const auto store = fresh.open(true);

        EXPECT_EQ(titleOf(*store, 1), "Old");
        EXPECT_EQ(storedVersion(), std::nullopt);
        EXPECT_EQ(cardtest::readFile(fresh.workingDatabase()), before);
        // A replacement takes effect at the following opening, so one more is needed to show that
        // no refused file was kept for it.
        EXPECT_EQ(titleOf(*fresh.open(false), 1), "Old");
    }
}

// A file of another type is fetched but neither used nor deleted, in contrast to types 1 and 2,
// and the version stays unstored.
TEST_F(HomeDataManagerUpdateTest, OtherTypesLeaveTheDownloadInPlace) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"type 3",
         R"({"needupdate":1,"type":3,"file":")" + server.url("/sql.db") + R"(","version":"4"})"},
        {"no type", R"({"needupdate":1,"file":")" + server.url("/sql.db") + R"(","version":"4"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fresh;
        cardtest::writeDatabase(fresh.workingDatabase(), oldCardsSql());
        answerUpdate(c.reply);
        // The bytes are a valid script, so card 1 staying "Old" is due to the type and not to the
        // content.
        serveDownload("update cards set Title='New' where id=1;");
        const auto store = fresh.open(true);

        EXPECT_EQ(titleOf(*store, 1), "Old");
        EXPECT_EQ(storedVersion(), std::nullopt);
        EXPECT_TRUE(std::filesystem::exists(fresh.documents() / "sql.db"));
    }
}

}  // namespace
