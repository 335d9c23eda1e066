/*
 * Picks one store for the whole process and hands out references to it. The first lookup tries the
 * Secret Service, falls back to the encrypted file, and keeps the result for later calls. A store
 * installed for tests takes precedence, and while one is set the pick is neither made nor changed.
 */
#include "kit/foundation/CredentialStore.h"

#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"

#include <mutex>
#include <vector>

namespace kit {

namespace {

struct SharedStore {
    // Guards chosen, testing and retired.
    std::mutex mutex;
    std::unique_ptr<CredentialStore> chosen;
    std::unique_ptr<CredentialStore> testing;
    // Replaced test stores stay alive: a caller may still hold the reference shared() gave.
    std::vector<std::unique_ptr<CredentialStore>> retired;
};

SharedStore& sharedStore() {
    // Allocated with new and never deleted, so a reference from shared() stays usable while static
    // objects are destroyed at exit.
    static SharedStore* s_store = new SharedStore;
    return *s_store;
}

}  // namespace

CredentialStore& CredentialStore::shared() {
    SharedStore& store = sharedStore();
    std::scoped_lock lock(store.mutex);
    if (store.testing != nullptr) {
        return *store.testing;
    }
    if (store.chosen == nullptr) {
        store.chosen = createSecretServiceStore();
        if (store.chosen != nullptr) {
            logInfo("credentials", "using the Secret Service");
        } else {
            logInfo("credentials", "no Secret Service; using the encrypted file");
            store.chosen = createFileStore(Paths::library() / "credentials.json",
                                           Paths::configDir() / "credentials.key");
        }
    }
    return *store.chosen;
}

void CredentialStore::setSharedForTesting(std::unique_ptr<CredentialStore> store) {
    SharedStore& shared = sharedStore();
    std::scoped_lock lock(shared.mutex);
    if (shared.testing != nullptr) {
        shared.retired.push_back(std::move(shared.testing));
    }
    // Null leaves testing empty, so shared() returns to chosen, without probing again if that was
    // already picked.
    shared.testing = std::move(store);
}

}  // namespace kit
