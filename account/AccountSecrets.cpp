/*
 * Puts an in-process map in front of the credential store for values the store would not take.
 * get() asks the map first, because after a refused set() the store may still hold an older value.
 * The mutex covers the map alone; calls to the store run outside it.
 */
#include "account/AccountSecrets.h"

#include "account/Pardelle_AppUtil.h"
#include "kit/base/Log.h"
#include "kit/foundation/CredentialStore.h"

#include <map>
#include <mutex>

namespace {

// The values the credential store refused, by account name.
struct Fallback {
    // Guards values.
    std::mutex mutex;
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
};

Fallback& fallback() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* s_fallback = new Fallback;
    return *s_fallback;
}

}  // namespace

void AccountSecrets::set(std::string_view account, const std::string& secret) {
    const bool stored =
        kit::CredentialStore::shared().set(kPardelleCredentialService, account, secret);
    auto& memory = fallback();
    std::scoped_lock lock(memory.mutex);
    if (stored) {
        // Without this, a value refused earlier would keep hiding the one just stored.
        memory.values.erase(std::string(account));
        return;
    }
    kit::logWarning("account",
                    "the credential store refused " + std::string(account) +
                        "; it is kept in memory until the app quits");
    memory.values.insert_or_assign(std::string(account), secret);
}

std::optional<std::string> AccountSecrets::get(std::string_view account) {
    {
        auto& memory = fallback();
        std::scoped_lock lock(memory.mutex);
        if (const auto it = memory.values.find(account); it != memory.values.end()) {
            return it->second;
        }
    }
    return kit::CredentialStore::shared().get(kPardelleCredentialService, account);
}

void AccountSecrets::remove(std::string_view account) {
    {
        auto& memory = fallback();
        std::scoped_lock lock(memory.mutex);
        // Both places are cleared, or get() could still find the secret in the other.
        memory.values.erase(std::string(account));
    }
    (void)kit::CredentialStore::shared().remove(kPardelleCredentialService, account);
}

void AccountSecrets::forgetForTesting() {
    auto& memory = fallback();
    std::scoped_lock lock(memory.mutex);
    // The store is untouched, so get() then shows what it really holds.
    memory.values.clear();
}
