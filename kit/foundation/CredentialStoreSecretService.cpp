/*
 * Stores credentials in the desktop's keyring through libsecret, after checking that a Secret
 * Service is there to answer. The check goes from cheap to costly: first the environment for a
 * session bus, then a connection, then a ping with a time limit. Only if all three succeed is a
 * store created. Each store operation copies its arguments into terminated strings, makes one
 * blocking libsecret call under the mutex, and then handles the result and any GError outside the
 * lock.
 */
#include "kit/base/Log.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Paths.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace kit {

namespace {

// A service that takes longer than this to answer a ping would stall every secret read.
constexpr int kProbeTimeoutMs = 1500;

// Named after the program, so each program's secrets stay apart. Fixed at first use.
const SecretSchema* schema() {
    // For an appName() of "Notes" this gives "org.Notes.Credential". It is static because the
    // schema keeps only a pointer to its characters, and it must be initialised before s_schema,
    // which reads it.
    static const std::string s_name = "org." + Paths::appName() + ".Credential";
    static const SecretSchema s_schema = [] {
        SecretSchema value{};
        value.name = s_name.c_str();
        // Without flags, libsecret also matches the schema name on lookup, so items stored under
        // another program's name are not found.
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        value.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The entry with a null name ends the attribute list. The names above must match those
        // passed to the lookup, store and clear calls.
        value.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return &s_schema;
}

// Lets unique_ptr free a GError on every return path. unique_ptr skips its deleter for null, so a
// call that set no error needs no special case.
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

// Gives up one reference only; the session connection is shared within the process and may have
// other holders.
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// GLib would otherwise try to autolaunch a bus, which can take long or start a daemon.
bool sessionBusKnown() {
    // Any non-empty address counts as known; whether it works is left to the connection attempt.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && address[0] != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // With XDG_RUNTIME_DIR set to "/run/user/1000", this looks for "/run/user/1000/bus". The
    // error_code overload reports a failed check as absent instead of throwing.
    return runtime != nullptr && runtime[0] == '/' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

bool secretServiceAnswers() {
    if (!sessionBusKnown()) {
        return false;
    }
    GError* rawError = nullptr;
    // Blocks until the connection is made or fails. A failure just means there is no Secret
    // Service, so the error is freed without being logged.
    std::unique_ptr<GDBusConnection, ObjectDeleter> bus(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    std::unique_ptr<GError, ErrorDeleter> error(rawError);
    if (bus == nullptr) {
        return false;
    }
    // A ping also starts an activatable service, and fails fast when there is none.
    rawError = nullptr;
    // The ping carries no arguments and expects no particular reply type, so any reply proves the
    // service is up. It may take at most 1500 ms, which also covers the time the service needs to
    // start.
    GVariant* reply = g_dbus_connection_call_sync(bus.get(),
                                                  "org.freedesktop.secrets",
                                                  "/org/freedesktop/secrets",
                                                  "org.freedesktop.DBus.Peer",
                                                  "Ping",
                                                  nullptr,
                                                  nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE,
                                                  kProbeTimeoutMs,
                                                  nullptr,
                                                  &rawError);
    // Takes ownership of the ping's error, if there is one; the null reply below is what decides
    // the outcome.
    error.reset(rawError);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// The desktop's keyring, reached through libsecret's synchronous calls.
class CredentialStoreSecretService final : public CredentialStore {
public:
    // kit::CredentialStore:
    [[nodiscard]] std::optional<std::string> get(std::string_view service,
                                                 std::string_view account) override {
        // A string_view need not end in a null character, which the C calls require, so both names
        // are copied first.
        const std::string serviceText(service);
        const std::string accountText(account);
        GError* rawError = nullptr;
        gchar* secret = nullptr;
        {
            std::scoped_lock lock(m_mutex);
            // The name and value pairs are variadic and the final nullptr ends them; leaving it
            // out would make libsecret read past the arguments.
            secret = secret_password_lookup_sync(schema(),
                                                 nullptr,
                                                 &rawError,
                                                 "service",
                                                 serviceText.c_str(),
                                                 "account",
                                                 accountText.c_str(),
                                                 nullptr);
        }
        std::unique_ptr<GError, ErrorDeleter> error(rawError);
        if (error != nullptr) {
            logWarning("credentials", std::string("lookup failed: ") + error->message);
        }
        // Covers both a missing entry and a failed lookup. The caller sees nullopt either way, and
        // only the failure is logged.
        if (secret == nullptr) {
            return std::nullopt;
        }
        // Copied before the release, because the buffer belongs to libsecret's allocator and must
        // go back through secret_password_free.
        std::string value(secret);
        secret_password_free(secret);
        return value;
    }

    [[nodiscard]] bool set(std::string_view service,
                           std::string_view account,
                           std::string_view secret) override {
        const std::string serviceText(service);
        const std::string accountText(account);
        const std::string secretText(secret);
        // The text a keyring manager shows, such as "Notes: mail/ann". Lookups go by the
        // attributes, not by this label.
        const std::string label = Paths::appName() + ": " + serviceText + "/" + accountText;
        GError* rawError = nullptr;
        gboolean stored = FALSE;
        {
            std::scoped_lock lock(m_mutex);
            // Storing under attributes that already exist in the collection updates that item, so
            // a second set() replaces the secret.
            stored = secret_password_store_sync(schema(),
                                                SECRET_COLLECTION_DEFAULT,
                                                label.c_str(),
                                                secretText.c_str(),
                                                nullptr,
                                                &rawError,
                                                "service",
                                                serviceText.c_str(),
                                                "account",
                                                accountText.c_str(),
                                                nullptr);
        }
        std::unique_ptr<GError, ErrorDeleter> error(rawError);
        if (stored == FALSE) {
            // The message falls back to "?" in case the call fails without setting an error.
            logError("credentials",
                     std::string("store failed: ") + (error != nullptr ? error->message : "?"));
        }
        return stored != FALSE;
    }

    // Success is judged by the error alone, so removing an absent entry returns true, as it does
    // in the file form.
    bool remove(std::string_view service, std::string_view account) override {
        const std::string serviceText(service);
        const std::string accountText(account);
        GError* rawError = nullptr;
        {
            std::scoped_lock lock(m_mutex);
            // False without an error only means there was nothing to remove.
            secret_password_clear_sync(schema(),
                                       nullptr,
                                       &rawError,
                                       "service",
                                       serviceText.c_str(),
                                       "account",
                                       accountText.c_str(),
                                       nullptr);
        }
        std::unique_ptr<GError, ErrorDeleter> error(rawError);
        if (error != nullptr) {
            logWarning("credentials", std::string("remove failed: ") + error->message);
            return false;
        }
        return true;
    }

private:
    // Serialises the calls, so a set and a get of one entry come out in call order.
    std::mutex m_mutex;
};

}  // namespace

// Null tells shared() to use the file form. The probe runs only here, so a service that goes away
// later shows up as failed calls on the store, not as a switch to the file.
std::unique_ptr<CredentialStore> CredentialStore::createSecretServiceStore() {
    if (!secretServiceAnswers()) {
        return nullptr;
    }
    return std::make_unique<CredentialStoreSecretService>();
}

}  // namespace kit
