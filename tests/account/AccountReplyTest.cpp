/*
 * Checks how a server reply is turned into an outcome, an error text and a list of remembered
 * accounts. The first three tests parse literal JSON, so they need no server; the last sends real
 * requests to a fake server that spoils its replies in a chosen way. A reply travels as an
 * optional JSON value, and an empty optional is itself a case to be read, not an error to be
 * raised.
 */
#include "account/AccountReply.h"

#include "account/AccountRequest.h"
#include "account/Pardelle_Element.h"
#include "tests/account/AccountTestEnvironment.h"
#include "tests/support/FakeAccountServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Outcome = AccountReply::Outcome;

// A null pointer stands for a request that got no reply and becomes an empty optional without
// reaching the parser.
std::optional<kit::Json> envelope(const char* json) {
    return json == nullptr ? std::nullopt : kit::json::parse(json);
}

}  // namespace

// The plain outcome looks at the code alone, while the login outcome also needs a user id inside
// an object result. Hence a reply with code 0 and no usable id is Success in one column and
// NoReply in the other.
TEST(AccountReply, ReadsCodeAsTheScreensDo) {
    struct Case {
        const char* name;
        const char* json;  // null: no reply at all
        Outcome outcome;
        Outcome loginOutcome;
    };
    // A code counts as success when it is the number 0 or exactly the text "0". A missing, null or
    // boolean code is as good as no reply, and other numbers or texts, such as 2001 or "00", are
    // server failures.
    const Case cases[] = {
        {"no reply", nullptr, Outcome::NoReply, Outcome::NoReply},
        {"no code", R"({"result":{"user_id":1}})", Outcome::NoReply, Outcome::NoReply},
        {"null code",
         R"({"code":null,"result":{"user_id":1}})",
         Outcome::NoReply,
         Outcome::NoReply},
        {"boolean code is of the wrong kind",
         R"({"code":false,"result":{"user_id":1}})",
         Outcome::NoReply,
         Outcome::NoReply},
        {"number 0", R"({"code":0,"result":{"user_id":1}})", Outcome::Success, Outcome::Success},
        {"text 0", R"({"code":"0","result":{"user_id":"1"}})", Outcome::Success, Outcome::Success},
        {"other number",
         R"({"code":2001,"error_description":"x"})",
         Outcome::ServerFailure,
         Outcome::ServerFailure},
        {"text 00 is not 0", R"({"code":"00"})", Outcome::ServerFailure, Outcome::ServerFailure},
        {"success without a user id",
         R"({"code":0,"result":{"username":"hero01"}})",
         Outcome::Success,
         Outcome::NoReply},
        {"success with a null user id",
         R"({"code":0,"result":{"user_id":null}})",
         Outcome::Success,
         Outcome::NoReply},
        {"success whose result is a list",
         R"({"code":0,"result":[{"user_id":1}]})",
         Outcome::Success,
         Outcome::NoReply},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the rows share the same two checks.
        SCOPED_TRACE(c.name);
        const auto reply = envelope(c.json);
        EXPECT_EQ(AccountReply::outcome(reply), c.outcome);
        EXPECT_EQ(AccountReply::loginOutcome(reply), c.loginOutcome);
    }
}

TEST(AccountReply, ShowsAnyErrorDescriptionAsText) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A description need not be text: 404 is shown as "404" and an object as its JSON. Null and a
    // missing key both give an empty string.
    const Case cases[] = {
        {R"({"error_description":"用户名或密码错误"})", "用户名或密码错误"},
        {R"({"error_description":404})", "404"},
        {R"({"error_description":true})", "true"},
        {R"({"error_description":{"a":1}})", R"({"a":1})"},
        {R"({"error_description":null})", ""},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(AccountReply::errorDescription(*kit::json::parse(c.json)), c.expected);
    }
}

TEST(AccountReply, KeepsOnlyObjectEntriesOfTheRememberedList) {
    // Of the five entries only the first and the last are objects. The last therefore moves from
    // index 4 to index 1, and its missing "remember" does not exclude it.
    const auto accounts = AccountReply::rememberedAccounts(kit::json::parse(
        R"({"result":[{"username":"a","remember":true},"b",3,null,{"username":"c"}]})"));
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(kit::json::string(accounts[1], "username"), "c");
    EXPECT_TRUE(AccountReply::rememberedAccounts(std::nullopt).empty());
    // A result that is an object instead of a list gives no accounts, just as a missing reply
    // does.
    EXPECT_TRUE(
        AccountReply::rememberedAccounts(kit::json::parse(R"({"result":{"a":1}})")).empty());
}

TEST(AccountReply, ReadsEveryServerFaultAsNoReplyOrItsEnvelope) {
    using Fault = test::FakeAccountServer::Fault;
    // The server must exist before the environment, which is given its address.
    test::FakeAccountServer server(AccountTestEnvironment::keys());
    AccountTestEnvironment environment(&server);
    server.addAccount("hero01", "abc123");
    struct Case {
        const char* name;
        Fault fault;
        Outcome loginOutcome;
    };
    // The faults fall into two groups: packings and statuses that still leave a readable envelope,
    // such as a zlib header or status 500, and bodies or codes that cannot be read, which end as
    // NoReply.
    const Case cases[] = {
        {"gzip", Fault::None, Outcome::Success},
        {"zlib header", Fault::ZlibHeader, Outcome::Success},
        {"far beyond one and a half times", Fault::LargeInflation, Outcome::Success},
        {"status 500 with an envelope", Fault::Http500, Outcome::Success},
        {"plain JSON", Fault::PlainJson, Outcome::NoReply},
        {"empty body", Fault::EmptyBody, Outcome::NoReply},
        {"truncated gzip", Fault::TruncatedGzip, Outcome::NoReply},
        {"raw deflate", Fault::RawDeflate, Outcome::NoReply},
        {"beyond the inflate cap", Fault::BeyondInflateCap, Outcome::NoReply},
        {"code missing", Fault::CodeMissing, Outcome::NoReply},
        {"code null", Fault::CodeNull, Outcome::NoReply},
        {"code false", Fault::CodeFalse, Outcome::NoReply},
        {"code text 0", Fault::CodeTextZero, Outcome::Success},
        {"result of the wrong kind", Fault::ResultWrongKind, Outcome::NoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault stays set until it is replaced, so it has to be chosen before each send.
        server.setFault(c.fault);
        const auto reply =
            AccountRequest::uid(AccountSigning::current(), "hero01", "abc123").send();
        EXPECT_EQ(AccountReply::loginOutcome(reply), c.loginOutcome);
    }

    // The account is remembered under this device's uuid, the one the signed list request carries,
    // so the list has one entry. The fault left by the last row must be cleared first.
    server.rememberAccount(Pardelle_AppUtil::uuid(), "hero01", true);
    server.setFault(Fault::None);
    EXPECT_EQ(
        AccountReply::rememberedAccounts(AccountRequest::getulist(AccountSigning::current()).send())
            .size(),
        1u);
    // The same remembered account is still there; only the kind of the result changes, and the
    // list is read as empty.
    server.setFault(Fault::ResultWrongKind);
    EXPECT_TRUE(
        AccountReply::rememberedAccounts(AccountRequest::getulist(AccountSigning::current()).send())
            .empty());
}
