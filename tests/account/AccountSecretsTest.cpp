/*
 * Checks what becomes of a secret when the credential store refuses it: the value can still be
 * read back in the same run, and the log names the key but not the value.
 */
#include "account/AccountSecrets.h"

#include "account/Pardelle_AppUtil.h"
#include "kit/base/Log.h"
#include "kit/foundation/CredentialStore.h"
#include "tests/account/AccountTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// A store that takes nothing, as a locked keyring might.
class RefusingStore : public kit::CredentialStore {
public:
    // Returns nothing for each key, so a value read back below cannot have come from the store.
    std::optional<std::string> get(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    bool set(std::string_view, std::string_view, std::string_view) override { return false; }
    bool remove(std::string_view, std::string_view) override { return true; }
};

TEST(AccountSecrets, ARefusedSecretStaysInMemoryForTheRunAndIsNeverLogged) {
    AccountTestEnvironment environment;
    // Put in place before the first set(), so that the refusal is what set() meets.
    kit::CredentialStore::setSharedForTesting(std::make_unique<RefusingStore>());
    kit::ScopedLogCapture log;
    AccountSecrets::set(kPardelle_UserPassWord, "secret123");
    EXPECT_EQ(AccountSecrets::get(kPardelle_UserPassWord), "secret123");
    EXPECT_TRUE(log.contains(std::string(kPardelle_UserPassWord)));
    EXPECT_FALSE(log.contains("secret123"));
    AccountSecrets::remove(kPardelle_UserPassWord);
    // Removing must clear the copy in memory too.
    EXPECT_FALSE(AccountSecrets::get(kPardelle_UserPassWord));
    AccountSecrets::forgetForTesting();
}

}  // namespace
