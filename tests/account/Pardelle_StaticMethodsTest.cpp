/*
 * Tests checkUserState and loginOut against a fake account server. The user id is read from the
 * preferences, while the client id and secret come as arguments. The results are 0 for no stored
 * user, 1 for a user the server does not confirm, 2 for a known user and 3 when no usable reply
 * came.
 */
#include "account/Pardelle_StaticMethods.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "kit/foundation/Preferences.h"
#include "tests/account/AccountTestEnvironment.h"
#include "tests/support/FakeAccountServer.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every one starts with one account on the
// server and no user id stored by the fixture.
class PardelleStaticMethodsTest : public ::testing::Test {
protected:
    PardelleStaticMethodsTest()
        : server(AccountTestEnvironment::keys())
        , environment(&server) {
        userId = server.addAccount("hero01", "abc123", "a.b@example.com");
    }

    void storeUserId(const std::string& id) {
        kit::Preferences::standard().setString(std::string(kPardelle_client_Userid), id);
    }

    // Must stay declared before environment, whose constructor reads the server's address.
    test::FakeAccountServer server;
    AccountTestEnvironment environment;
    std::string userId;
};

}  // namespace

TEST_F(PardelleStaticMethodsTest, NoStoredUserSendsNothing) {
    const auto state = Pardelle_StaticMethods::checkUserState(kTestClientId, kTestClientSecret);
    EXPECT_EQ(state.state, 0);
    EXPECT_EQ(state.element, nullptr);
    // State 0 is decided locally, before a request is made, even though valid client values were
    // passed.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PardelleStaticMethodsTest, ChecksTheStoredUserWithTheGivenClient) {
    using Fault = test::FakeAccountServer::Fault;
    struct Case {
        const char* name;
        std::string storedId;
        std::string clientSecret;
        Fault fault;
        int state;
    };
    // The last case does reach the server, as the path check in the loop shows, so state 3 also
    // covers an answer that arrives but cannot be used. The fourth signs with a secret other than
    // the one the server holds.
    const Case cases[] = {
        {"known user", userId, kTestClientSecret, Fault::None, 2},
        {"reply without code counts as known", userId, kTestClientSecret, Fault::CodeMissing, 2},
        {"unknown user", "99999", kTestClientSecret, Fault::None, 1},
        {"another secret cannot be decrypted", userId, std::string(32, '0'), Fault::None, 1},
        {"no reply", userId, kTestClientSecret, Fault::PlainJson, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeUserId(c.storedId);
        server.setFault(c.fault);
        const auto state = Pardelle_StaticMethods::checkUserState(kTestClientId, c.clientSecret);
        EXPECT_EQ(state.state, c.state);
        // Checks both directions: state 2 must bring an element, and the other states must not.
        ASSERT_EQ(state.element != nullptr, c.state == 2);
        if (state.element) {
            EXPECT_EQ(state.element->userID, c.storedId);
            EXPECT_EQ(state.element->userName, "hero01");
        }
        const auto arrived = server.lastRequest();
        ASSERT_TRUE(arrived.has_value());
        EXPECT_EQ(arrived->path, "uinfo");
    }
}

TEST_F(PardelleStaticMethodsTest, SignsWithTheGivenClientIdNotTheStoredOne) {
    storeUserId(userId);
    // Spoils the stored client id, so that state 2 and a readable user_id are possible only if the
    // argument was used.
    kit::Preferences::standard().setString(std::string(kPardelle_client_id), "stored-but-unused");
    EXPECT_EQ(Pardelle_StaticMethods::checkUserState(kTestClientId, kTestClientSecret).state, 2);
    EXPECT_EQ(server.lastRequest()->decrypted.at("user_id"), userId);
}

TEST_F(PardelleStaticMethodsTest, LoginOutForgetsTheStoredUser) {
    storeUserId(userId);
    Pardelle_StaticMethods::loginOut();
    // The entry must be gone, not blank; the next check then gives 0, as if no user had ever been
    // stored.
    EXPECT_FALSE(kit::Preferences::standard().string(kPardelle_client_Userid).has_value());
    EXPECT_EQ(Pardelle_StaticMethods::checkUserState(kTestClientId, kTestClientSecret).state, 0);
}
