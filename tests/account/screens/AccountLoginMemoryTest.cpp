/*
 * Tests what AccountLoginMemory keeps after a login, after a failure and after a full delete. A
 * login fills both the remembered password and a separate success entry that permits automatic
 * login, and the two can be forgotten separately.
 */
#include "account/screens/AccountLoginMemory.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/foundation/CredentialStore.h"
#include "tests/account/AccountTestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Reads the credential store directly, so the tests can check the entries behind
// AccountLoginMemory's own answers.
std::optional<std::string> stored(std::string_view account) {
    return kit::CredentialStore::shared().get(kPardelleCredentialService, account);
}

TEST(AccountLoginMemory, APasswordIsKeptOnlyForTheNameItWasTypedWith) {
    const struct {
        const char* name;
        const char* secondName;
        // With nullopt, the second login brings no typed password.
        std::optional<std::string> secondPassword;
        std::optional<std::string> expected;
    } cases[] = {
        {"typed again", "player01", "newpass1", "newpass1"},
        {"remembered account of the same name", "player01", std::nullopt, "secret123"},
        {"remembered account of another name", "player02", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment per case keeps one case's entries out of the next.
        AccountTestEnvironment environment;
        AccountLoginMemory::rememberLogin("player01", "secret123");
        // For player02 without a password, secret123 must be dropped and not carried over to the
        // new name; for player01 it stays.
        AccountLoginMemory::rememberLogin(c.secondName, c.secondPassword);
        EXPECT_EQ(AccountLoginMemory::userName(), c.secondName);
        EXPECT_EQ(AccountLoginMemory::password(), c.expected);
        EXPECT_EQ(stored(kPardelle_SuccessPassword), c.expected);
        EXPECT_EQ(AccountLoginMemory::hasSuccessfulLogin(), c.expected.has_value());
    }
}

TEST(AccountLoginMemory, AFailureForgetsTheAutomaticLoginAndADeleteEverything) {
    AccountTestEnvironment environment;
    AccountLoginMemory::rememberLogin("player01", "secret123");
    AccountLoginMemory::forgetSuccess();
    EXPECT_FALSE(AccountLoginMemory::hasSuccessfulLogin());
    // The password outlives the success entry, so only the automatic login is lost.
    EXPECT_EQ(AccountLoginMemory::password(), "secret123");
    AccountLoginMemory::forgetAll();
    EXPECT_FALSE(AccountLoginMemory::userName());
    EXPECT_FALSE(AccountLoginMemory::password());
    EXPECT_FALSE(stored(kPardelle_UserPassWord));
}

}  // namespace
