#pragma once

#include "kit/base/Json.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The app's preferences: one JSON file under Library/Preferences/, written through (atomically)
// on every change. Any thread.
class Preferences {
public:
    // The shared instance for the current data root.
    static Preferences& standard();
    // Forgets what was loaded, so the next read comes from the current data root (tests).
    static void resetForTesting();

    [[nodiscard]] std::optional<Json> value(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> string(std::string_view key) const;
    [[nodiscard]] std::optional<std::int64_t> integer(std::string_view key) const;
    [[nodiscard]] std::optional<bool> boolean(std::string_view key) const;
    void setValue(std::string_view key, Json value);
    void setString(std::string_view key, std::string value);
    void remove(std::string_view key);

private:
    Preferences() = default;
    // Reads the file on first use after a reset; m_mutex held.
    void loadLocked() const;
    void saveLocked() const;

    // Guards m_loaded, m_file and m_values.
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable std::filesystem::path m_file;
    mutable Json m_values;
};

}  // namespace kit
