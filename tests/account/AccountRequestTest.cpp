/*
 * Checks the account requests at two levels. With a fixed signing, the bodies and encrypted fields
 * are compared character by character with known answers, so a change in field order, padding or
 * initialization vector shows at once. With a fake server, the same requests are sent, matched
 * against the server's templates and their replies read through AccountReply. A signing is a
 * snapshot of client, time and device values; the vector comes from its timestamp, so equal
 * signings give equal bodies.
 */
#include "account/AccountRequest.h"

#include "account/AccountReply.h"
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "kit/base/Log.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Preferences.h"
#include "tests/account/AccountTestEnvironment.h"
#include "tests/support/FakeAccountServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kUuid = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c";

// Known answers, computed apart from this code (openssl enc -aes-256-cbc with the secret's ASCII
// bytes as key and the IV's ASCII bytes), at timestamp 1400000000 unless named otherwise.
constexpr const char* kIv = "d1612ba77673d7b0";
// Empty text still encrypts to one full block of padding: 16 bytes, or 24 Base64 characters.
constexpr const char* kEmpty = "b+LBnHVly5+sAbVCdJ3AnQ==";
// The same empty text as above, but encrypted under the timestamp 1394882655 that getulist puts in
// its body, so the vector and the result differ.
constexpr const char* kEmptyAtGetulist = "ru5cT6PcjkQTi7wrqdtVww==";
constexpr const char* kAbc123 = "EuOdVS231Fw3hDYcY3Mm1Q==";
constexpr const char* kNewpass99 = "3lIRentCS9c7ihuwCzxEMg==";
constexpr const char* kUser10001 = "eXjiCGo+rnluJ0JZuzGR4g==";

// Fills in every value by hand instead of reading the clock, the preferences or the device, so
// that the expected bodies can be written as constants.
AccountSigning fixedSigning() {
    AccountSigning signing;
    signing.clientId = kTestClientId;
    signing.clientSecret = kTestClientSecret;
    signing.ivInfix = kTestIvInfix;
    signing.timestamp = 1400000000;
    signing.uuid = kUuid;
    signing.unique = "";
    signing.idfa = std::nullopt;
    signing.remember = "1";
    return signing;
}

// The opening field of most signed bodies. The updatepsw body has it second, after the old
// password.
std::string signedPrefix() {
    return std::string("client_id=") + kTestClientId;
}

}  // namespace

TEST(AccountRequest, BuildsEveryBodyExactlyAsTheServerReadsIt) {
    const AccountSigning s = fixedSigning();
    const std::string c = signedPrefix();
    const std::string t = "timestamp=1400000000";
    const std::string u = std::string("uuid=") + kUuid;
    // In these bodies Unique is written as the bare empty value, and an absent idfa is written as
    // the text "(null)".
    const std::string tail = "Unique=&idfa=(null)";
    const std::string email = "a.b@example.com";
    struct Case {
        const char* name;
        AccountRequest request;
        const char* path;
        std::string body;
    };
    // Field order is part of the contract, so whole bodies are compared. Note the two forms of
    // Unique: uid2, getulist and delname carry the encrypted empty text, while the other signed
    // bodies carry nothing after the equals sign. The last five rows take no signing and have
    // neither client id, timestamp nor uuid.
    const Case cases[] = {
        {"uid, login form",
         AccountRequest::uid(s, "hero01", "abc123"),
         "uid",
         c + "&name=hero01&password=" + kAbc123 + "&" + t + "&" + u + "&" + tail + "&remember=1"},
        {"uid without remember",
         AccountRequest::uidWithoutRemember(s, "hero01", "abc123"),
         "uid",
         c + "&name=hero01&password=" + kAbc123 + "&" + t + "&" + u + "&" + tail},
        {"uid2",
         AccountRequest::uid2(s, "hero01"),
         "uid2",
         c + "&name=hero01&" + t + "&" + u + "&Unique=" + kEmpty + "&idfa=(null)&remember=1"},
        {"getulist keeps its own timestamp",
         AccountRequest::getulist(s),
         "getulist",
         c + "&timestamp=1394882655&" + u + "&Unique=" + kEmptyAtGetulist + "&idfa=(null)"},
        {"delname",
         AccountRequest::delname(s, "hero01"),
         "delname",
         c + "&" + t + "&" + u + "&Unique=" + kEmpty + "&idfa=(null)&name=hero01"},
        {"uinfo",
         AccountRequest::uinfo(s, "10001"),
         "uinfo",
         c + "&user_id=" + kUser10001 + "&" + t + "&" + u + "&" + tail},
        {"signup",
         AccountRequest::signup(s, "hero01", "abc123"),
         "signup",
         c + "&name=hero01&password=" + kAbc123 + "&" + t + "&" + u + "&" + tail},
        {"resetpsw",
         AccountRequest::resetpsw(s, "hero01", "abc123", email, "482913"),
         "resetpsw",
         c + "&name=hero01&password=" + kAbc123 + "&" + t + "&" + u + "&email=" + email +
             "&vcode=482913&" + tail},
        {"updatepsw",
         AccountRequest::updatepsw(s, "oldpw1", "10001", "newpass99"),
         "updatepsw",
         "oldpassword=oldpw1&" + c + "&user_id=" + kUser10001 + "&password=" + kNewpass99 + "&" +
             t + "&" + u + "&" + tail},
        {"send_vcode",
         AccountRequest::sendVcode(s, "10001", email),
         "send_vcode",
         c + "&user_id=" + kUser10001 + "&" + t + "&" + u + "&email=" + email + "&" + tail},
        {"bind_email",
         AccountRequest::bindEmail(s, "10001", email, "482913"),
         "bind_email",
         c + "&user_id=" + kUser10001 + "&" + t + "&" + u + "&email=" + email + "&vcode=482913&" +
             tail},
        {"unbind_email",
         AccountRequest::unbindEmail(s, "10001", email),
         "unbind_email",
         c + "&user_id=" + kUser10001 + "&" + t + "&" + u + "&email=" + email + "&" + tail},
        {"check_unbind",
         AccountRequest::checkUnbind(s, "10001", email, "482913"),
         "check_unbind",
         c + "&user_id=" + kUser10001 + "&" + t + "&" + u + "&email=" + email + "&vcode=482913&" +
             tail},
        {"send_name", AccountRequest::sendName(email), "send_name", "email=" + email},
        {"check_name", AccountRequest::checkName("hero01"), "check_name", "name=hero01"},
        {"check_email",
         AccountRequest::checkEmail(email, "hero01"),
         "check_email",
         "email=" + email + "&name=hero01"},
        {"check_vcode",
         AccountRequest::checkVcode(email, "482913"),
         "check_vcode",
         "email=" + email + "&vcode=482913"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The path is checked apart from the body because several requests have bodies of the same
        // shape, such as send_vcode and unbind_email.
        EXPECT_EQ(each.request.path, each.path);
        EXPECT_EQ(each.request.body, each.body);
    }
}

// An absent optional keeps its field and writes "(null)" as the value, so the number and order of
// fields stay the same. The client id has no part in the encryption, which is why the Unique field
// is unchanged here.
TEST(AccountRequest, WritesMissingValuesAsNull) {
    AccountSigning s = fixedSigning();
    s.remember = std::nullopt;
    s.clientId = std::nullopt;
    EXPECT_EQ(AccountRequest::uid2(s, "hero01").body,
              std::string("client_id=(null)&name=hero01&timestamp=1400000000&uuid=") + kUuid +
                  "&Unique=" + kEmpty + "&idfa=(null)&remember=(null)");
}

TEST(AccountSigning, ProtectsWithTheSecretsBytesAndTheTimestampsIv) {
    const AccountSigning s = fixedSigning();
    // Lower-cased MD5 of "1400000000x7q" and the secret, its last sixteen characters.
    EXPECT_EQ(
        Pardelle_AppUtil::UtilMD5(std::string("1400000000") + kTestIvInfix + kTestClientSecret),
        "8CF5B3C9DEB83976D1612BA77673D7B0");
    // The upper-case digest above ends in D1612BA77673D7B0; lower-cased, those sixteen characters
    // are the vector. Their ASCII bytes are used, which gives the 16 bytes that AES needs.
    EXPECT_EQ(s.iv(), kIv);
    // The secret's hex digits are the key's bytes as they are.
    EXPECT_EQ(s.key(), kTestClientSecret);

    struct Case {
        const char* name;
        std::string plain;
        std::string expected;
    };
    // Padding adds at least one byte, so a text that fills its last block gains a whole further
    // block: 6 characters become 16 bytes, 16 become 32 and 48 become 64. The 64 bytes make 88
    // Base64 characters, split by a line break into 64 and 24.
    const Case cases[] = {
        {"empty text is one block of padding", "", kEmpty},
        {"six characters are one block", "abc123", kAbc123},
        {"sixteen characters are two blocks",
         "abcdefgh12345678",
         "kAh3yCxk7/5chzbhtHvf9WLLr0qODBYo4eVA8v0MloM="},
        {"48 bytes break the Base64 after 64 characters",
         "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL",
         "A/i85mCihzgGel7qMW5U53cGvF+utJrxUNY1UoppwiL/PXY867zn0AIVdHlJ2WKa\r\n"
         "dR3EbhNlgff6JzZFO5I99g=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.protect(c.plain), c.expected);
    }
    // Base64 writes 4 characters for each started group of 3 bytes: 16 bytes take 6 groups or 24
    // characters, and 32 bytes take 11 groups or 44 characters. A failed encryption would give
    // size 0 here and fail the check.
    EXPECT_EQ(s.protect("").value_or("").size(), 24u);
    EXPECT_EQ(s.protect("abcdefgh12345678").value_or("").size(), 44u);
}

TEST(AccountSigning, KeyIsTheSecretCutOrZeroFilledToThirtyTwoBytes) {
    AccountSigning s = fixedSigning();
    s.clientSecret = "abc";
    // Three characters and 29 zero bytes make the 32 bytes of an AES-256 key. The zeros belong to
    // the string's length, so the comparison covers them too.
    EXPECT_EQ(s.key(), std::string("abc") + std::string(29, '\0'));
    // Characters past the 32nd are dropped, so a secret with a tail gives the same key as the
    // secret without it.
    s.clientSecret = std::string(kTestClientSecret) + "tail";
    EXPECT_EQ(s.key(), kTestClientSecret);
}

TEST(AccountSigning, FieldsOfOneRequestAndRequestsOfOneSecondShareTheIv) {
    const AccountSigning s = fixedSigning();
    // The same text in two protected fields of one body encrypts the same way.
    const std::string body = AccountRequest::updatepsw(s, "oldpw1", "abc123", "abc123").body;
    // The user id is set to the same text as the new password, so both protected fields must show
    // the same cipher text. The search string also pins that they stand next to each other.
    EXPECT_NE(body.find(std::string("user_id=") + kAbc123 + "&password=" + kAbc123 + "&"),
              std::string::npos);
    // Two requests built from one signing are identical, because nothing random enters the body.
    EXPECT_EQ(AccountRequest::uid(s, "hero01", "abc123").body,
              AccountRequest::uid(s, "hero01", "abc123").body);
    // One second more changes the digest's input from "1400000000..." to "1400000001...", and with
    // it the vector and the cipher text, although key and plain text stay the same.
    AccountSigning later = s;
    later.timestamp += 1;
    EXPECT_NE(later.iv(), s.iv());
    EXPECT_NE(later.protect("abc123"), s.protect("abc123"));
}

TEST(AccountSigning, CurrentReadsTheStoredClientAndThisDevice) {
    // Sets up the stored client values that current() reads below; no server is needed, as nothing
    // is sent.
    AccountTestEnvironment environment;
    const AccountSigning before = AccountSigning::current();
    EXPECT_EQ(before.clientId, kTestClientId);
    EXPECT_EQ(before.clientSecret, kTestClientSecret);
    EXPECT_EQ(before.ivInfix, kTestIvInfix);
    EXPECT_EQ(before.uuid, Pardelle_AppUtil::uuid());
    EXPECT_EQ(before.unique, "");
    EXPECT_EQ(before.idfa, std::nullopt);
    // With no preference stored, remember is absent rather than "0", and a body that carries the
    // field would then say "(null)".
    EXPECT_EQ(before.remember, std::nullopt);
    // The clock's time is compared with the fixed timestamp that getulist uses, which shows that
    // current() does not take that constant.
    EXPECT_GT(before.timestamp, 1394882655);

    // A signing is not updated after it is made, so the changed preference is seen by calling
    // current() again.
    kit::Preferences::standard().setString(std::string(kPardelle_Remember), "0");
    EXPECT_EQ(AccountSigning::current().remember, "0");
}

namespace {

// A fake account server with one account, and the client pointed at it.
class AccountRequestServerTest : public ::testing::Test {
protected:
    AccountRequestServerTest()
        : server(AccountTestEnvironment::keys())
        , environment(&server) {
        // The server assigns the user id, so it is kept for the requests that need one and is not
        // written as a constant.
        userId = server.addAccount("hero01", "abc123", "a.b@example.com");
    }

    // Sends and checks that the server took the body for its template.
    std::optional<kit::Json> send(const AccountRequest& request) {
        // The request must be sent first, since lastRequest() tells of the latest one to arrive.
        auto reply = request.send();
        const auto arrived = server.lastRequest();
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot
        // stand in a function that returns one. The if below then guards the access.
        EXPECT_TRUE(arrived.has_value());
        if (arrived) {
            EXPECT_EQ(arrived->path, request.path);
            EXPECT_EQ(arrived->body, request.body);
            // The server compares the field names and their order on its own side, so this catches
            // a body that the client's own tests would build and expect wrongly in the same way.
            EXPECT_TRUE(arrived->matchesTemplate);
            EXPECT_EQ(arrived->contentType, "application/x-www-form-urlencoded");
        }
        return reply;
    }

    // For steps where only the code matters; the checks in send() still run.
    AccountReply::Outcome outcome(const AccountRequest& request) {
        return AccountReply::outcome(send(request));
    }

    // Members are built in the order of declaration, so the server has to stay above the
    // environment that takes its address. They are destroyed in reverse, which keeps the server
    // alive as long as the environment.
    test::FakeAccountServer server;
    AccountTestEnvironment environment;
    std::string userId;
};

}  // namespace

// One long story on one account: each step relies on the state left by those before it, such as
// the remembered name, the changed password or the newly bound address. Steps cannot be reordered
// or removed singly.
TEST_F(AccountRequestServerTest, EveryPathIsSentAndItsReplyRead) {
    using Outcome = AccountReply::Outcome;
    const std::string email = "a.b@example.com";
    const std::string uuid = Pardelle_AppUtil::uuid();

    // Login with remember, then the device's list, then a password-less login.
    kit::Preferences::standard().setString(std::string(kPardelle_Remember), "1");
    // The preference must be stored before current() is called, so that this login carries
    // remember=1 and the server lists the name for this device.
    const auto login = send(AccountRequest::uid(AccountSigning::current(), "hero01", "abc123"));
    ASSERT_EQ(AccountReply::loginOutcome(login), Outcome::Success);
    EXPECT_EQ(AccountReply::userRecord(*login)->userID, userId);
    // Shows that the server, with its own copy of the keys, gets the typed password back from the
    // encrypted field.
    EXPECT_EQ(server.lastRequest()->decrypted.at("password"), "abc123");

    const auto list = send(AccountRequest::getulist(AccountSigning::current()));
    const auto accounts = AccountReply::rememberedAccounts(list);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(kit::json::string(accounts[0], "username"), "hero01");
    EXPECT_EQ(kit::json::boolean(accounts[0], "remember"), true);

    // This login sends no password and succeeds because the name is remembered for this device.
    // Once delname has removed it, the same request is refused below.
    EXPECT_EQ(
        AccountReply::loginOutcome(send(AccountRequest::uid2(AccountSigning::current(), "hero01"))),
        Outcome::Success);
    EXPECT_EQ(outcome(AccountRequest::delname(AccountSigning::current(), "hero01")),
              Outcome::Success);
    EXPECT_TRUE(server.rememberedNames(uuid).empty());
    EXPECT_EQ(outcome(AccountRequest::uid2(AccountSigning::current(), "hero01")),
              Outcome::ServerFailure);

    // The account-safety check, the user's record and a password change.
    EXPECT_EQ(
        outcome(AccountRequest::uidWithoutRemember(AccountSigning::current(), "hero01", "abc123")),
        Outcome::Success);
    // The record is asked for by user id, which is sent encrypted, and it brings back the address
    // the account was created with.
    const auto info = send(AccountRequest::uinfo(AccountSigning::current(), userId));
    ASSERT_EQ(AccountReply::outcome(info), Outcome::Success);
    EXPECT_EQ(AccountReply::userRecord(*info)->theDescEmail, email);
    // The old password comes before the user id and the new one after it. All three are strings,
    // so the compiler would not notice a swap.
    EXPECT_EQ(outcome(AccountRequest::updatepsw(
                  AccountSigning::current(), "abc123", userId, "newpass99")),
              Outcome::Success);
    EXPECT_EQ(server.account("hero01")->password, "newpass99");

    // Change of e-mail: a code to the bound address, its check, then binding a new one.
    const auto unbind = send(AccountRequest::unbindEmail(AccountSigning::current(), userId, email));
    ASSERT_EQ(AccountReply::outcome(unbind), Outcome::Success);
    EXPECT_EQ(AccountReply::resultEmail(*unbind), email);
    // Stops the test if no code was sent, because the next step dereferences it.
    ASSERT_TRUE(server.sentCode(email).has_value());
    EXPECT_EQ(outcome(AccountRequest::checkUnbind(
                  AccountSigning::current(), userId, email, *server.sentCode(email))),
              Outcome::Success);
    const std::string newEmail = "new_mail@example.cn";
    // The new address needs a code of its own; the one sent to the old address served for the
    // check above.
    EXPECT_EQ(outcome(AccountRequest::sendVcode(AccountSigning::current(), userId, newEmail)),
              Outcome::Success);
    ASSERT_TRUE(server.sentCode(newEmail).has_value());
    const auto bind = send(AccountRequest::bindEmail(
        AccountSigning::current(), userId, newEmail, *server.sentCode(newEmail)));
    ASSERT_EQ(AccountReply::outcome(bind), Outcome::Success);
    EXPECT_EQ(AccountReply::resultEmail(*bind), newEmail);

    // Retrieval of the name and of the password, all unsigned but the reset itself.
    EXPECT_EQ(outcome(AccountRequest::sendName(newEmail)), Outcome::Success);
    EXPECT_EQ(server.mailedName(newEmail), "hero01");
    EXPECT_EQ(outcome(AccountRequest::checkName("hero01")), Outcome::Success);
    EXPECT_EQ(outcome(AccountRequest::checkEmail(newEmail, "hero01")), Outcome::Success);
    // Read after check_email has succeeded. The same code then serves check_vcode and resetpsw, so
    // checking it does not use it up.
    const std::string code = server.sentCode(newEmail).value_or("");
    EXPECT_EQ(outcome(AccountRequest::checkVcode(newEmail, code)), Outcome::Success);
    EXPECT_EQ(outcome(AccountRequest::resetpsw(
                  AccountSigning::current(), "hero01", "reset1234", newEmail, code)),
              Outcome::Success);
    EXPECT_EQ(server.account("hero01")->password, "reset1234");

    // Registration counts as a login.
    const auto signup = send(AccountRequest::signup(AccountSigning::current(), "hero02", "abc123"));
    ASSERT_EQ(AccountReply::loginOutcome(signup), Outcome::Success);
    EXPECT_EQ(AccountReply::userRecord(*signup)->userName, "hero02");
}

TEST_F(AccountRequestServerTest, ServerRefusalsCarryTheirDescription) {
    struct Case {
        const char* name;
        AccountSigning signing;
        int code;
    };
    // Each copy changes one value of an otherwise valid signing, so a refusal can be traced to
    // that value.
    AccountSigning wrongClient = AccountSigning::current();
    wrongClient.clientId = "ffffffffffffffffffffffffffffffff";
    AccountSigning wrongSecret = AccountSigning::current();
    wrongSecret.clientSecret = "00000000000000000000000000000000";
    const Case cases[] = {
        {"another client id", wrongClient, test::FakeAccountServer::kUnknownClient},
        {"another secret cannot be decrypted",
         wrongSecret,
         test::FakeAccountServer::kUndecryptable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks in send() still expect the template to match, so these bodies are well formed
        // and are refused for their content alone.
        const auto reply = send(AccountRequest::uid(c.signing, "hero01", "abc123"));
        EXPECT_EQ(AccountReply::outcome(reply), AccountReply::Outcome::ServerFailure);
        // Both rows give the same outcome to the client; the server's code tells an unknown client
        // from a field that could not be decrypted.
        EXPECT_EQ(server.lastRequest()->code, c.code);
    }
    // Here the signing is right and the password wrong, so the refusal concerns the account and
    // its description is the text for the user.
    const auto wrongPassword =
        send(AccountRequest::uid(AccountSigning::current(), "hero01", "wrong99"));
    ASSERT_EQ(AccountReply::outcome(wrongPassword), AccountReply::Outcome::ServerFailure);
    EXPECT_EQ(AccountReply::errorDescription(*wrongPassword), "用户名或密码错误");
}

TEST_F(AccountRequestServerTest, LogsNeitherSecretsNorIdentifiers) {
    // The capture must start before the first request, or the lines logged by it would be missed.
    kit::ScopedLogCapture capture;
    // One signing serves both requests, so the vector and cipher text searched for below are the
    // very ones that were used.
    const AccountSigning signing = AccountSigning::current();
    (void)send(AccountRequest::uid(signing, "hero01", "abc123"));
    (void)send(AccountRequest::uinfo(signing, userId));
    // Without this check the searches below would pass on an empty log and prove nothing.
    ASSERT_FALSE(capture.lines().empty());
    // Covers the values in plain and derived form: the password is looked for as typed and as
    // encrypted, since either could come from logging a body.
    for (const std::string& secret : {std::string(kTestClientSecret),
                                      std::string(kTestClientId),
                                      signing.uuid,
                                      signing.iv(),
                                      std::string("abc123"),
                                      signing.protect("abc123").value_or("?")}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(capture.contains(secret));
    }
}

TEST_F(AccountRequestServerTest, ServerRefusesBodiesOffTheirTemplate) {
    const std::string address = server.baseAddress() + "/client/user/";
    struct Case {
        const char* name;
        std::string path;
        std::string body;
    };
    // The second row shows why order and count are checked: a code of "1&name=x" put in unescaped
    // reads as one more field. The third sends a uid2 body to uid, so the password is missing.
    const Case cases[] = {
        {"fields swapped", "check_email", "name=hero01&email=a.b@example.com"},
        {"a code that adds a field", "check_vcode", "email=a.b@example.com&vcode=1&name=x"},
        {"a field missing", "uid", AccountRequest::uid2(AccountSigning::current(), "hero01").body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Posts the handwritten body directly, because send() in this fixture expects each body to
        // match its template.
        const auto reply = Pardelle_AppUtil::UtilParseJSONData(
            Pardelle_AppUtil::loadDataFromUrl(address + c.path, "POST", c.body, true));
        // ServerFailure rather than NoReply shows that the refusal came back as a readable
        // envelope with a code.
        EXPECT_EQ(AccountReply::outcome(reply), AccountReply::Outcome::ServerFailure);
        ASSERT_TRUE(server.lastRequest().has_value());
        EXPECT_FALSE(server.lastRequest()->matchesTemplate);
        EXPECT_EQ(server.lastRequest()->code, test::FakeAccountServer::kMalformed);
    }
}
