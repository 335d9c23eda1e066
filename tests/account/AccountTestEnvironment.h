#pragma once

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Settings.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <string>

// Invented client values shared by the client side and the fake server.
inline constexpr const char* kTestClientId = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kTestClientSecret = "fedcba9876543210fedcba9876543210";
inline constexpr const char* kTestIvInfix = "x7q";

// A temporary data root, a file credential store, the account settings pointing at `server`
// (when given), and the client values stored as the entry container stores them.
class AccountTestEnvironment {
public:
    explicit AccountTestEnvironment(const test::FakeAccountServer* server = nullptr) {
        kit::CredentialStore::setSharedForTesting(kit::CredentialStore::createFileStore(
            m_root.path() / "Library" / "credentials", m_root.configDir() / "credentials.key"));
        auto& settings = kit::Settings::shared();
        settings.set("accountServer",
                     server != nullptr ? server->baseAddress() : "http://127.0.0.1:9");
        settings.set("account.clientId", kTestClientId);
        settings.set("account.clientSecret", kTestClientSecret);
        settings.set("account.ivInfix", kTestIvInfix);
        // Every test request is answered at once or stalled on purpose; the time-out bounds the
        // whole request, so it grows with the sanitizers' slowness.
        settings.set("timeouts.account", 1 * test::kTimeScale);
        kit::Preferences::standard().setString(std::string(kPardelle_client_id), kTestClientId);
        (void)kit::CredentialStore::shared().set(
            kPardelleCredentialService, kPardelle_client_secret, kTestClientSecret);
    }
    ~AccountTestEnvironment() {
        kit::CredentialStore::setSharedForTesting(nullptr);
        AccountSecrets::forgetForTesting();
    }
    AccountTestEnvironment(const AccountTestEnvironment&) = delete;
    AccountTestEnvironment& operator=(const AccountTestEnvironment&) = delete;

    [[nodiscard]] const test::TempDataRoot& root() const { return m_root; }

    [[nodiscard]] static test::FakeAccountServer::Keys keys() {
        return {kTestClientId, kTestClientSecret, kTestIvInfix};
    }

private:
    test::TempDataRoot m_root;
};
