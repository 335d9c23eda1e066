/*
 * Keeps one JSON object in memory as the copy of a file and answers typed lookups from it. The
 * lookups and changes take the mutex and call loadLocked before touching the values, so the file
 * is read on first use; setString does both through setValue. A change rewrites the whole file
 * before the lock is released, which keeps saves in the order of the changes.
 */
#include "kit/foundation/Preferences.h"

#include "kit/base/Log.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"

namespace kit {

namespace {

constexpr const char* kFileName = "preferences.json";

}  // namespace

Preferences& Preferences::standard() {
    static Preferences* s_standard = new Preferences;
    return *s_standard;
}

void Preferences::resetForTesting() {
    Preferences& preferences = standard();
    std::scoped_lock lock(preferences.m_mutex);
    preferences.m_loaded = false;
    preferences.m_values = Json::object();
}

void Preferences::loadLocked() const {
    if (m_loaded) {
        return;
    }
    // Set before reading, so a missing or broken file is dealt with once and not on each lookup.
    // The file path is fixed here too: a data root changed later is not seen until
    // resetForTesting.
    m_loaded = true;
    m_file = Paths::preferencesDir() / kFileName;
    m_values = Json::object();
    const auto bytes = files::read(m_file);
    // No file yet is the normal first run, so it starts empty without an error; a file that exists
    // but cannot be read goes on to be treated as broken.
    if (!bytes && !files::exists(m_file)) {
        return;
    }
    auto parsed = bytes ? json::parse(*bytes) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        // Starting afresh, since a broken file would never heal; the old one is kept beside
        // it, so its values can still be recovered by hand.
        const auto aside = files::brokenCopyPath(m_file);
        if (files::replace(m_file, aside)) {
            logError("preferences",
                     "unreadable " + m_file.string() + "; kept as " + aside.filename().string() +
                         ", starting empty");
        } else {
            logError("preferences", "unreadable " + m_file.string() + "; starting empty");
        }
        return;
    }
    m_values = std::move(*parsed);
}

void Preferences::saveLocked() const {
    // On failure the new value stays in memory, and since the whole object is dumped each time,
    // the next successful save includes it.
    if (!files::writeAtomically(m_file, json::dump(m_values), files::kPrivateFileMode)) {
        logError("preferences", "cannot save " + m_file.string());
    }
}

std::optional<Json> Preferences::value(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    const Json* found = json::member(m_values, key);
    if (json::isNone(found)) {
        return std::nullopt;
    }
    return *found;
}

std::optional<std::string> Preferences::string(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    return json::string(m_values, key);
}

std::optional<std::int64_t> Preferences::integer(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    const Json* found = json::member(m_values, key);
    // A stored 2.5 or "7" gives none; nothing is rounded or converted.
    if (found == nullptr || !found->is_number_integer()) {
        return std::nullopt;
    }
    return json::intValue(*found);
}

std::optional<bool> Preferences::boolean(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    return json::boolean(m_values, key);
}

void Preferences::setValue(std::string_view key, Json value) {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    m_values[std::string(key)] = std::move(value);
    saveLocked();
}

void Preferences::setString(std::string_view key, std::string value) {
    setValue(key, Json(std::move(value)));
}

void Preferences::remove(std::string_view key) {
    std::scoped_lock lock(m_mutex);
    loadLocked();
    if (m_values.erase(std::string(key)) > 0) {
        saveLocked();
    }
}

}  // namespace kit
