/*
 * Keeps credentials in two files, a JSON object with one entry per service and account, and a
 * base64 key. Calls take the mutex and read what they need from disk, so nothing is cached between
 * them. set() obtains the key first, creating it if necessary, then loads the entries, changes one
 * and writes the whole object back. get() and remove() never create a key.
 */
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Files.h"

#include <mutex>

namespace kit {

namespace {

// AES-256 takes a 32-byte key and CBC an IV of one 16-byte block; a stored key or IV of another
// size is refused.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;
constexpr unsigned kPrivate = 0600;

// Secrets in a private JSON file, each encrypted with AES-256-CBC under its own random IV; the
// key lives in a second private file elsewhere, so a copy of the data root alone reveals nothing.
class CredentialStoreFile final : public CredentialStore {
public:
    CredentialStoreFile(std::filesystem::path file, std::filesystem::path keyFile)
        : m_file(std::move(file))
        , m_keyFile(std::move(keyFile)) {}

    // kit::CredentialStore:
    [[nodiscard]] std::optional<std::string> get(std::string_view service,
                                                 std::string_view account) override {
        std::scoped_lock lock(m_mutex);
        // Uses readKeyLocked() rather than keyLocked(), so a lookup can neither create a key nor
        // drop the stored entries.
        const auto key = readKeyLocked();
        if (!key) {
            return std::nullopt;
        }
        const Json entries = readEntriesLocked();
        const Json* entry = json::member(entries, entryName(service, account));
        if (entry == nullptr) {
            return std::nullopt;
        }
        const auto ivText = json::string(*entry, "iv");
        const auto cipherText = json::string(*entry, "value");
        if (!ivText || !cipherText) {
            return std::nullopt;
        }
        const auto iv = crypto::base64Decode(*ivText);
        const auto cipher = crypto::base64Decode(*cipherText);
        if (!iv || iv->size() != kIvBytes || !cipher) {
            return std::nullopt;
        }
        return crypto::aes256CbcDecrypt(*cipher, *key, *iv);
    }

    [[nodiscard]] bool set(std::string_view service,
                           std::string_view account,
                           std::string_view secret) override {
        std::scoped_lock lock(m_mutex);
        // Must come before the entries are read: keyLocked() may delete the entry file, and
        // entries loaded earlier would be written back although the new key cannot decrypt them.
        const auto key = keyLocked();
        if (!key) {
            return false;
        }
        Json entries = readEntriesLocked();
        // A fresh IV for each write makes the same secret encrypt differently every time. It need
        // not be secret, so it is stored beside the value.
        const std::string iv = crypto::randomBytes(kIvBytes);
        if (iv.size() != kIvBytes) {
            return false;
        }
        // Replaces the whole entry, so the IV and the value encrypted under it always change
        // together.
        entries[entryName(service, account)] = {
            {"iv", crypto::base64Encode(iv)},
            {"value", crypto::base64Encode(crypto::aes256CbcEncrypt(secret, *key, iv))}};
        return writeEntriesLocked(entries);
    }

    // Needs no key, because entry names are stored unencrypted. Removing an absent entry succeeds
    // without rewriting the file; false means the write failed.
    bool remove(std::string_view service, std::string_view account) override {
        std::scoped_lock lock(m_mutex);
        Json entries = readEntriesLocked();
        if (entries.erase(entryName(service, account)) == 0) {
            return true;
        }
        return writeEntriesLocked(entries);
    }

private:
    // Service "mail" and account "ann" give the entry name "mail/ann".
    static std::string entryName(std::string_view service, std::string_view account) {
        return std::string(service) + "/" + std::string(account);
    }

    // The caller holds m_mutex, as for each method ending in Locked; the mutex is not recursive,
    // so these must not lock it again. A missing, undecodable or wrongly sized key all give
    // nullopt, which set() answers by making a new key.
    std::optional<std::string> readKeyLocked() const {
        const auto text = files::read(m_keyFile);
        if (!text) {
            return std::nullopt;
        }
        auto key = crypto::base64Decode(*text);
        if (!key || key->size() != kKeyBytes) {
            return std::nullopt;
        }
        return key;
    }

    // The key, made on first use. A new key cannot read what an old one wrote, so the old
    // entries go with it rather than decrypting into noise.
    std::optional<std::string> keyLocked() {
        if (auto key = readKeyLocked()) {
            return key;
        }
        const std::string key = crypto::randomBytes(kKeyBytes);
        // The size is tested first, so a short random result never reaches the disk. A full key is
        // written as 44 base64 characters and a newline.
        if (key.size() != kKeyBytes ||
            !files::writeAtomically(m_keyFile, crypto::base64Encode(key) + "\n", kPrivate)) {
            logError("credentials", "cannot create the key file " + m_keyFile.string());
            return std::nullopt;
        }
        // Runs only once the new key is on disk, so a failed key write leaves the old entries in
        // place.
        if (files::exists(m_file)) {
            logWarning("credentials", "new key; dropped the secrets stored under the old one");
            files::remove(m_file);
        }
        return key;
    }

    Json readEntriesLocked() const {
        const auto bytes = files::read(m_file);
        if (!bytes) {
            return Json::object();
        }
        auto entries = json::parse(*bytes);
        // Valid JSON of another kind, such as an array, is refused too, since entries are looked
        // up by name. A missing file is the normal first-use case and gives an empty object
        // without a warning.
        if (!entries || !entries->is_object()) {
            logWarning("credentials", "unreadable " + m_file.string() + "; starting empty");
            return Json::object();
        }
        return std::move(*entries);
    }

    bool writeEntriesLocked(const Json& entries) const {
        if (!files::writeAtomically(m_file, json::dump(entries), kPrivate)) {
            logError("credentials", "cannot write " + m_file.string());
            return false;
        }
        return true;
    }

    // Guards both files.
    std::mutex m_mutex;
    const std::filesystem::path m_file;
    const std::filesystem::path m_keyFile;
};

}  // namespace

std::unique_ptr<CredentialStore> CredentialStore::createFileStore(std::filesystem::path file,
                                                                  std::filesystem::path keyFile) {
    return std::make_unique<CredentialStoreFile>(std::move(file), std::move(keyFile));
}

}  // namespace kit
