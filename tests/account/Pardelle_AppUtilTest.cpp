/*
 * Exercises the static helpers of Pardelle_AppUtil, from input checks, inflating and JSON parsing
 * to digests, device fields and the HTTP request. Most tests walk a table of inputs and expected
 * results, and name the case in a trace so that a failure can be found. Tests that need stored
 * identifiers or the network first build an AccountTestEnvironment, which replaces the shared
 * credential store and settings while it lives. Its constructor sets timeouts.account, so a test
 * that wants another limit has to set it afterwards.
 */
#include "account/Pardelle_AppUtil.h"

#include "account/AccountRequest.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/DeviceIdentity.h"
#include "kit/foundation/Settings.h"
#include "tests/account/AccountTestEnvironment.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

// Lengths count code points, not bytes: 英雄王 takes nine bytes yet passes as three characters,
// fifteen ideographs pass and sixteen fail.
TEST(PardelleAppUtil, ValidationsMatchWholeTextsOverCodePoints) {
    using Check = bool (*)(const std::string&);
    struct Case {
        const char* name;
        // A plain function pointer lets one table drive all four validators.
        Check check;
        std::string text;
        bool expected;
    };
    const Check email = Pardelle_AppUtil::validateEmail;
    const Check password = Pardelle_AppUtil::validatePassword;
    const Check nickname = Pardelle_AppUtil::validateNickname;
    const Check code = Pardelle_AppUtil::validateVerificationCode;
    // Cases sit on both sides of each limit. Passwords of 6 and 20 characters pass, 5 and 21 fail;
    // top-level names of two to four letters pass, one and five fail. The full-width digit case
    // has six code points, so it fails for the kind of character and not for its length. In
    // verification codes "&" and "=" are refused, the characters that separate form fields.
    const Case cases[] = {
        {"email plain", email, "a.b@example.com", true},
        {"email all name characters", email, "A1._%+-z@mail-1.example.info", true},
        {"email two-letter top level", email, "x@y.cn", true},
        {"email five-letter top level", email, "x@y.abcde", false},
        {"email one-letter top level", email, "x@y.c", false},
        {"email digits in top level", email, "x@y.c0m", false},
        {"email top level after the last dot", email, "x@y.com.cn", true},
        {"email nothing before the dot", email, "x@.com", false},
        {"email no name", email, "@y.com", false},
        {"email two at signs", email, "x@y@z.com", false},
        {"email no dot", email, "x@localhost", false},
        {"email ampersand", email, "x&a=1@y.com", false},
        {"email space", email, "x @y.com", false},
        {"email non-ASCII", email, "用户@y.com", false},
        {"email empty", email, "", false},
        {"password six", password, "abc123", true},
        {"password twenty", password, std::string(20, 'a'), true},
        {"password five", password, "abc12", false},
        {"password twenty-one", password, std::string(21, 'a'), false},
        {"password punctuation", password, "abc12!", false},
        {"password full-width digit", password, "abc12３", false},
        {"password ideographs", password, "密码密码密码", false},
        {"nickname three ASCII", nickname, "ab1", true},
        {"nickname three ideographs (nine bytes)", nickname, "英雄王", true},
        {"nickname fifteen ideographs", nickname, "一二三四五六七八九十一二三四五", true},
        {"nickname sixteen ideographs", nickname, "一二三四五六七八九十一二三四五六", false},
        {"nickname two", nickname, "英雄", false},
        {"nickname range start and end", nickname, "\u4E00\u9FA5a", true},
        {"nickname beyond the range", nickname, "\u9FA6ab", false},
        {"nickname kana", nickname, "あいう", false},
        {"nickname underscore", nickname, "ab_c", false},
        {"nickname invalid UTF-8", nickname, "ab\xff", false},
        {"code digits", code, "482913", true},
        {"code letters and digits", code, "aZ09", true},
        {"code empty", code, "", false},
        {"code ampersand", code, "1&name=x", false},
        {"code equals", code, "12=3", false},
        {"code space", code, "12 3", false},
        {"code full-width", code, "１２３", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(c.text), c.expected);
    }
}

TEST(PardelleAppUtil, InflatesGzipAndZlibAndNothingElse) {
    using kit::crypto::Compression;
    const std::string json = R"({"code":0,"result":{"user_id":1}})";
    // Trailing spaces are legal JSON and compress to very little, so the output outgrows the input
    // many times over.
    const std::string large = json + std::string(100000, ' ');
    const std::string gzip = kit::crypto::deflate(json, Compression::Gzip);
    struct Case {
        const char* name;
        std::string bytes;
        // An empty string is a successful result, while nullopt means the bytes were refused; the
        // two must not be mixed up.
        std::optional<std::string> expected;
    };
    // Cutting four bytes removes only gzip's closing length field, so the data must be refused
    // even though its compressed part is whole. The last case inflates to one byte more than
    // kInflateCap and must give nullopt, not a shortened text.
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"gzip", gzip, json},
        {"zlib", kit::crypto::deflate(json, Compression::Zlib), json},
        {"hundreds of times its size", kit::crypto::deflate(large, Compression::Gzip), large},
        {"raw deflate", kit::crypto::deflate(json, Compression::Raw), std::nullopt},
        {"plain JSON", json, std::nullopt},
        {"truncated", gzip.substr(0, gzip.size() - 4), std::nullopt},
        {"beyond the cap",
         kit::crypto::deflate(std::string(kit::crypto::kInflateCap + 1, ' '), Compression::Gzip),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pardelle_AppUtil::uncompressZippedData(c.bytes), c.expected);
    }
}

// Repeated getInstance calls must give the same object, and KqLocalizedString must return its
// argument unchanged, with the %@ placeholder left unformatted.
TEST(PardelleAppUtil, SharedInstanceAndTextHookAreAsGiven) {
    const auto shared = Pardelle_AppUtil::getInstance();
    ASSERT_TRUE(shared);
    EXPECT_EQ(Pardelle_AppUtil::getInstance(), shared);
    for (const std::string text : {"", "登录", "Password: %@"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Pardelle_AppUtil::KqLocalizedString(text), text);
    }
}

TEST(PardelleAppUtil, ParsesOnlyJsonObjects) {
    struct Case {
        const char* name;
        std::optional<std::string> data;
        bool object;
    };
    // Valid JSON is not enough: the top-level value has to be an object, so a list that merely
    // contains one is refused like broken text.
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"empty", "", false},
        {"object", R"({"code":0})", true},
        {"list", R"([{"code":0}])", false},
        {"text", R"("code")", false},
        {"number", "0", false},
        {"broken", R"({"code":)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pardelle_AppUtil::UtilParseJSONData(c.data).has_value(), c.object);
    }
}

// The digest is uppercase hex. The zero-byte check builds its string with an explicit length of 3,
// because construction from a C string would stop after "a" and both sides would then be equal.
TEST(PardelleAppUtil, DigestsAndEncryptsBytesAsGiven) {
    EXPECT_EQ(Pardelle_AppUtil::UtilMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    // The whole text, past a zero byte.
    EXPECT_NE(Pardelle_AppUtil::UtilMD5(std::string("a\0b", 3)), Pardelle_AppUtil::UtilMD5("a"));
    // No IV means a zero IV; output is one block more than the whole blocks of the input.
    const auto cipher = Pardelle_AppUtil::encryptData(std::string(16, 'x'), "k", std::nullopt);
    ASSERT_TRUE(cipher.has_value());
    // The 16 input bytes fill one block, and the padding adds another even though nothing is left
    // over: 16 + 16 = 32.
    EXPECT_EQ(cipher->size(), 32u);
    // Decrypting with sixteen zero bytes as IV shows what nullopt stood for. AES-256 needs a
    // 32-byte key, so both functions must also extend the one-byte "k" in the same way.
    EXPECT_EQ(kit::crypto::aes256CbcDecrypt(*cipher, "k", std::string(16, '\0')),
              std::string(16, 'x'));
}

TEST(PardelleAppUtil, DeviceFields) {
    struct Case {
        const char* model;
        const char* expected;
    };
    // The match is case-sensitive and accepts more text after "iPad"; whatever does not match, the
    // empty model included, falls back to "iphone".
    const Case cases[] = {{"iPad", "ipad"},
                          {"iPad mini", "ipad"},
                          {"iPhone", "iphone"},
                          {"ipad", "iphone"},
                          {"", "iphone"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Pardelle_AppUtil::getDeviceString(c.model), c.expected);
    }
    // The two absent identifiers differ in form: one is nullopt, the other an empty string.
    EXPECT_EQ(Pardelle_AppUtil::getIDFA(), std::nullopt);
    EXPECT_EQ(Pardelle_AppUtil::getGloballyUnique(), "");
}

TEST(PardelleAppUtil, DeviceIdentifierIsPrivateStableAndApartFromTheApps) {
    // Has to exist before the first uuid call, so that the identifier files land in the temporary
    // data root that is searched below.
    AccountTestEnvironment environment;
    const std::string id = Pardelle_AppUtil::uuid();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Pardelle_AppUtil::uuid(), id);
    // Besides comparing the two identifiers, this call runs before the directory is listed, so
    // files it creates are checked too.
    EXPECT_NE(kit::DeviceIdentity::app(), id);
    // The identifier files, and the credential store's file and key.
    std::vector<std::filesystem::path> files = {environment.root().path() / "Library" /
                                                "credentials"};
    for (const auto& entry : std::filesystem::directory_iterator(environment.root().configDir())) {
        files.push_back(entry.path());
    }
    // One path comes from Library, so the config directory must hold at least three files. Without
    // this floor the loop could pass having checked almost nothing.
    ASSERT_GE(files.size(), 4u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file-type bits; what remains must be read and write for the owner
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST(PardelleAppUtil, SendsTheBodyRawAndGivesUpOnAStall) {
    // Built before the environment, which reads the server's address in its constructor, and
    // therefore destroyed after it.
    test::FakeAccountServer server(AccountTestEnvironment::keys());
    AccountTestEnvironment environment(&server);
    const std::string address = server.baseAddress() + "/client/user/check_vcode";
    // Base64's "+", "/" and "=" and a space arrive as they were written.
    const std::string body = "email=a+b/c=@x.cn&vcode=1 2";
    (void)Pardelle_AppUtil::loadDataFromUrl(address, "POST", body, true);
    ASSERT_TRUE(server.lastRequest().has_value());
    EXPECT_EQ(server.lastRequest()->body, body);
    // The field is split at its first "=" only, so the later one stays in the value, and "+" is
    // not turned into a space.
    EXPECT_EQ(server.lastRequest()->fields[0].second, "a+b/c=@x.cn");

    // Overrides the environment's limit, so the stalled request below ends after 0.2 seconds with
    // nullopt.
    kit::Settings::shared().set("timeouts.account", 0.2);
    server.setFault(test::FakeAccountServer::Fault::Stall);
    EXPECT_EQ(Pardelle_AppUtil::loadDataFromUrl(address, "POST", body, true), std::nullopt);
    // Lets go of the held request before the server goes out of scope.
    server.releaseStalled();
}

TEST(Pardelle_AppUtil, LoginBodyNeverFollowsARedirect) {
    // Stands for the redirect target; its request count must stay at zero.
    test::FakeHttpServer elsewhere;
    test::FakeHttpServer server;
    AccountTestEnvironment environment;
    // Clients often turn a 302 into a GET, but 307 and 308 keep method and body, so following one
    // of those would send the password on to the second server.
    for (const int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        server.setReply("POST",
                        "/client/user/login",
                        test::FakeReply::redirect(elsewhere.url("steal"), status));
        (void)Pardelle_AppUtil::loadDataFromUrl(
            server.url("client/user/login"), "POST", "name=a&password=secret", false);
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(elsewhere.requestCount(), 0u);
        // Resets the count so that the next status again expects exactly one request.
        server.clearRequests();
    }
}

TEST(Pardelle_AppUtil, TimeOutBoundsTheWholeRequest) {
    test::FakeHttpServer server;
    AccountTestEnvironment environment;
    // A byte now and then is progress, but the setting is a deadline for all of it.
    test::FakeReply trickle = test::FakeReply::text(std::string(100, 'x'));
    // 100 bytes at 0.1 seconds each need about 10 seconds, far beyond the half second (times
    // kTimeScale) set below. A limit on idle time alone would not fire, since each gap is shorter
    // than it.
    trickle.byteIntervalSeconds = 0.1;
    server.setReply("POST", "/client/user/login", trickle);
    kit::Settings::shared().set("timeouts.account", 0.5 * test::kTimeScale);
    EXPECT_EQ(Pardelle_AppUtil::loadDataFromUrl(
                  server.url("client/user/login"), "POST", "name=a&password=secret", false),
              std::nullopt);
}
