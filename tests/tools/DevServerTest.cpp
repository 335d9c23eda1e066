/*
 * Starts the development server inside the test process and talks to it over real HTTP, as the app
 * would. Most tests get a fresh server from the fixture class, send requests through its helpers
 * and compare the replies with the fixture files the server was started on. The account tests
 * instead point the app's own request classes at the server's address, and the last test starts
 * servers by hand to see them refuse.
 */
#include "tools/devserver/DevServer.h"

#include "account/AccountReply.h"
#include "account/AccountRequest.h"
#include "account/Pardelle_Element.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/Image.h"
#include "kit/net/Http.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// Test keys that go both to the server in options() and into the signing of the login test, so the
// two sides agree.
constexpr const char* kClientId = "0123456789abcdef0123456789abcdef";
constexpr const char* kClientSecret = "fedcba9876543210fedcba9876543210";
constexpr const char* kIvInfix = "x7q";

const std::filesystem::path kFixtures = CARDGUIDE_DEVSERVER_FIXTURES;

// Port 0 lets the system pick a free port, so test programs running side by side don't collide;
// the real one is known from the started server.
devserver::DevServerOptions options(std::filesystem::path fixtures = kFixtures) {
    devserver::DevServerOptions result;
    result.port = 0;
    result.fixtures = std::move(fixtures);
    result.bundle = kit::Paths::bundle();
    result.keys = {kClientId, kClientSecret, kIvInfix};
    return result;
}

// The development server on a free port, for one test.
class DevServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = devserver::DevServer::start(options(), &error);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests may use
        // m_server without checking it for null.
        ASSERT_NE(m_server, nullptr) << error;
    }

    // Takes the path without its leading slash, unlike get(). The form must already be
    // percent-encoded, as it is sent unchanged.
    std::optional<kit::HttpResponse> post(const std::string& path, const std::string& form = "") {
        kit::HttpRequest request;
        request.url = m_server->baseAddress() + "/" + path;
        request.method = "POST";
        request.body = form;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        request.timeoutSeconds = 2;
        return kit::Http::send(request);
    }

    std::optional<kit::HttpResponse> get(const std::string& path) {
        kit::HttpRequest request;
        request.url = m_server->baseAddress() + path;
        request.timeoutSeconds = 2;
        return kit::Http::send(request);
    }

    // A missing response, a status other than 200 and a body that isn't JSON all come back as an
    // empty result, so callers check has_value() before they look inside.
    std::optional<kit::Json> postJson(const std::string& path, const std::string& form = "") {
        const auto response = post(path, form);
        if (!response || response->status != 200) {
            return std::nullopt;
        }
        return kit::json::parse(response->body);
    }

    // Declared before the server so that it is destroyed after it: the server is gone before its
    // data root is removed and the old paths return.
    test::TempDataRoot m_root;
    std::unique_ptr<devserver::DevServer> m_server;
};

// A missing or broken file gives null instead of failing here; the mismatch then shows in the
// comparison with the server's reply.
kit::Json fixture(const std::string& name) {
    const auto bytes = kit::files::read(kFixtures / name);
    return bytes ? kit::json::parse(*bytes).value_or(nullptr) : kit::Json(nullptr);
}

}  // namespace

TEST_F(DevServerTest, AnswersTheContentEndpointsFromTheFixtures) {
    struct Case {
        const char* endpoint;
        const char* file;
    };
    const Case cases[] = {{"api/notelist", "notelist.json"},
                          {"api/notecards", "notecards.json"},
                          {"api/version", "version.json"},
                          {"api/navUpdate", "navUpdate.json"},
                          {"api/update", "update.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        // %2C is an encoded comma, so the form asks for ids 1001 and 1004. Each endpoint gets the
        // same form, and the whole fixture is expected back whatever the ids.
        const auto reply = postJson(c.endpoint, "ids=1001%2C1004");
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(*reply, fixture(c.file));
    }
    // The sample data the home page needs, so nothing downloads and the lists are filled.
    const kit::Json notes = fixture("notelist.json");
    // A list that is absent counts as empty through value_or, so it fails the check just like one
    // without entries.
    EXPECT_FALSE(kit::json::array(notes, "sysnotes").value_or(kit::Json::array()).empty());
    EXPECT_FALSE(kit::json::array(notes, "notes").value_or(kit::Json::array()).empty());
    const kit::Json nav = fixture("navUpdate.json");
    EXPECT_EQ(kit::json::intValue(nav["nav_needupdate"]), 0);
    EXPECT_EQ(kit::json::intValue(nav["tab_needupdate"]), 0);
    EXPECT_EQ(kit::json::intValue(fixture("update.json")["needupdate"]), 0);
}

TEST_F(DevServerTest, SendsTheLineUpsAsGb18030) {
    const auto response = post("api/commentCards", "ids=1001");
    ASSERT_TRUE(response.has_value());
    // ASCII text is the same bytes in UTF-8 and GB18030, so this check holds only while the
    // fixture contains other characters. Without it, a reply sent as UTF-8 could go unnoticed.
    EXPECT_FALSE(kit::text::isValidUtf8(response->body));
    const auto text = kit::text::decodeGb18030(response->body);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(kit::json::parse(*text).value_or(nullptr), fixture("commentCards.json"));
}

// The line-ups name cards of the bundle, so their slots show pictures, and the demo account's
// list fills the first line-up.
TEST_F(DevServerTest, LineUpsNameCardsOfTheBundle) {
    const kit::Json lineUps = fixture("commentCards.json");
    ASSERT_TRUE(lineUps.is_array());
    ASSERT_FALSE(lineUps.empty());
    for (const auto& lineUp : lineUps) {
        const auto ids = kit::json::string(lineUp, "ids");
        ASSERT_TRUE(ids.has_value());
        // One id without a picture in any line-up fails the test, and the trace names that id.
        for (const auto& id : kit::text::split(*ids, ',')) {
            SCOPED_TRACE(id);
            const auto picture = get("/cards/" + id + ".png");
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->status, 200);
        }
    }
    const auto owned =
        kit::text::split(kit::json::string(fixture("mycards.json"), "ret").value_or(""), ',');
    // Checks one direction only: each card of the first line-up must be owned, while the account
    // may own more. Owned 1, 2, 3 would cover a line-up of 1, 3.
    for (const auto& id :
         kit::text::split(kit::json::string(lineUps[0], "ids").value_or(""), ',')) {
        EXPECT_NE(std::find(owned.begin(), owned.end(), id), owned.end()) << id;
    }
}

TEST_F(DevServerTest, KeepsEachUsersSavedCardList) {
    // Card 1003 is sent twice on purpose: the saved list must come back with its order and its
    // duplicates kept, not as a set.
    const auto saved = postJson("api/mycardsupdate", "user_id=10001&ids=1002%2C1003%2C1003");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(kit::json::intValue((*saved)["code"]), 0);

    const auto mine = postJson("api/mycards", "user_id=10001");
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(kit::json::string(*mine, "ret"), "1002,1003,1003");
    // User 10002 has saved nothing and still gets the fixture's list, which shows that the save
    // above touched user 10001 alone.
    const auto other = postJson("api/mycards", "user_id=10002");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, fixture("mycards.json"));
}

TEST_F(DevServerTest, DrawsThePicturesTheCardDataPointsAt) {
    struct Case {
        const char* path;
        int width;
        int height;
    };
    // The sizes are those of the decoded PNG in pixels. The same card id gives a 230 by 260
    // picture, or a 100 by 100 one with the _s suffix.
    const Case cases[] = {{"/cards/1001.png", 230, 260},
                          {"/cards/1001_s.png", 100, 100},
                          {"/items/1.png", 100, 100},
                          {"/icons/profession_3.png", 60, 60},
                          {"/icons/choose_other.png", 60, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto response = get(c.path);
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, 200);
        const auto image = kit::Image::fromPngData(response->body);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
    }
    // An id without a card has to give 404 rather than a drawn placeholder.
    const auto missing = get("/cards/999999.png");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status, 404);

    // The frame's colour tells the professions apart (1001 and 1004 differ in profession).
    const auto first = get("/cards/1001.png");
    const auto second = get("/cards/1004.png");
    ASSERT_TRUE(first && second);
    const auto a = kit::Image::fromPngData(first->body);
    const auto b = kit::Image::fromPngData(second->body);
    ASSERT_TRUE(a && b);
    // Column 10 of 230 lies close to the left edge, where the frame is painted, so the comparison
    // doesn't depend on the middle of the card.
    EXPECT_NE(a->pixelAt(10, 60), b->pixelAt(10, 60));
}

TEST_F(DevServerTest, ServesPagesWithCardLinks) {
    const auto origin = get("/pages/origin/arena.html");
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->status, 200);
    // The search compares bytes, so the page has to arrive in UTF-8, the encoding of this source.
    EXPECT_NE(origin->body.find("竞技场商店"), std::string::npos);
    EXPECT_NE(origin->body.find("href=\"http://card:1004\""), std::string::npos);

    // No particular text is expected of this page, just a successful answer that is HTML.
    const auto unnamed = get("/pages/join.html");
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_EQ(unnamed->status, 200);
    EXPECT_NE(unnamed->body.find("<html>"), std::string::npos);
}

TEST_F(DevServerTest, LogsTheDemoAccountInOnTheSamePort) {
    kit::Settings::shared().set("accountServer", m_server->baseAddress());
    // The limit grows with the sanitizers' slowdown: 2 in the plain build, 6 under the address
    // sanitizer, 20 under the thread sanitizer.
    kit::Settings::shared().set("timeouts.account", 2 * test::kTimeScale);
    AccountSigning signing;
    signing.clientId = kClientId;
    signing.clientSecret = kClientSecret;
    signing.ivInfix = kIvInfix;
    // The fixed time and uuid keep these signing inputs the same on each run.
    signing.timestamp = 1400000000;
    signing.uuid = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c";
    signing.remember = "1";

    const auto reply = AccountRequest::uid(signing, "demo", "demo1234").send();
    // Must be a fatal check, because the next line dereferences the reply and its user record,
    // which a failed login need not have.
    ASSERT_EQ(AccountReply::loginOutcome(reply), AccountReply::Outcome::Success);
    EXPECT_EQ(AccountReply::userRecord(*reply)->userName, "demo");

    // Just the password differs from the login above, so the refusal can be put down to it.
    const auto refused = AccountRequest::uid(signing, "demo", "wrong123").send();
    EXPECT_EQ(AccountReply::outcome(refused), AccountReply::Outcome::ServerFailure);
}

TEST_F(DevServerTest, LogsTheCodesAndNamesItWouldHaveMailed) {
    kit::Settings::shared().set("accountServer", m_server->baseAddress());
    kit::Settings::shared().set("timeouts.account", 2 * test::kTimeScale);
    // Has to exist before the requests go out, since the server logs its mails while it answers
    // them. This works because the server runs in the same process as the test.
    kit::ScopedLogCapture log;
    ASSERT_EQ(AccountReply::outcome(AccountRequest::sendName("demo@example.com").send()),
              AccountReply::Outcome::Success);
    EXPECT_TRUE(log.contains("mail to demo@example.com: account name demo"));
    ASSERT_EQ(AccountReply::outcome(AccountRequest::checkEmail("demo@example.com", "demo").send()),
              AccountReply::Outcome::Success);
    // Compares the text up to the code and leaves the code itself open.
    EXPECT_TRUE(log.contains("mail to demo@example.com: verification code "));
}

// Uses no fixture class, because each server here needs its own options and two of the three
// starts must fail.
TEST(DevServer, RefusesToStartOnBrokenFixturesOrABusyPort) {
    test::TempDataRoot root;
    const std::filesystem::path broken = root.path() / "fixtures";
    // The JSON stops inside an array, so it can't be parsed. The error has to name the file, so
    // that whoever edits the fixtures knows where to look.
    ASSERT_TRUE(kit::files::writeAtomically(broken / "notelist.json", "{\"sysnotes\": ["));
    std::string error;
    EXPECT_EQ(devserver::DevServer::start(options(broken), &error), nullptr);
    EXPECT_NE(error.find("notelist.json"), std::string::npos);

    // Stays alive to the end of the test; if it went earlier, its port would be free again and the
    // second start could succeed.
    const auto first = devserver::DevServer::start(options(), &error);
    ASSERT_NE(first, nullptr) << error;
    auto busy = options();
    busy.port = first->port();
    // The string may still hold the message about the broken fixtures, which would let the last
    // check pass without a new error.
    error.clear();
    EXPECT_EQ(devserver::DevServer::start(busy, &error), nullptr);
    EXPECT_FALSE(error.empty());
}
