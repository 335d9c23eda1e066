/*
 * Hands out two identifiers that persist across starts, each in its own file under the config
 * folder. Both public calls go through one helper, which under a shared lock returns the stored
 * text if it is well formed and otherwise generates, stores and returns a new one.
 */
#include "kit/foundation/DeviceIdentity.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace kit {

namespace {

constexpr std::size_t kIdBytes = 20;

bool isIdentifier(std::string_view text) {
    return text.size() == kIdBytes * 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Allocated once and never destroyed, so a call made while static objects are being torn down at
// exit still finds a live mutex.
std::mutex& identityMutex() {
    static std::mutex* s_mutex = new std::mutex;
    return *s_mutex;
}

// Read from the file each time, so a test or a changed config folder never sees a stale id.
std::string identity(const char* fileName) {
    // One thread generates; the others then read what it wrote.
    std::scoped_lock lock(identityMutex());
    const std::filesystem::path file = Paths::configDir() / fileName;
    if (const auto bytes = files::read(file)) {
        const std::string stored = text::trim(*bytes);
        // An empty, cut short or uppercase value fails here and is replaced, so callers only get
        // 40 lowercase hex digits.
        if (isIdentifier(stored)) {
            ::chmod(file.c_str(), 0600);
            return stored;
        }
        logWarning("identity", std::string("replaced an unreadable ") + fileName);
    }
    const std::string random = crypto::randomBytes(kIdBytes);
    KIT_CHECK(random.size() == kIdBytes);
    std::string id = text::hex(random, false);
    // A failed write still yields a usable id, but nothing remembers it: the next call generates
    // another.
    if (!files::writeAtomically(file, id + "\n", 0600)) {
        logError("identity", std::string("cannot keep ") + fileName + "; it changes next start");
    }
    return id;
}

}  // namespace

std::string DeviceIdentity::app() {
    return identity("device-id");
}

std::string DeviceIdentity::account() {
    return identity("account-device-id");
}

}  // namespace kit
