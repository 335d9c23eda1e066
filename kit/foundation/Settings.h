#pragma once

#include "kit/base/Json.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// The app's settings: resources/settings.json of the bundle, overridden by settings.json in the
// data root, overridden by command-line flags. Keys are dotted paths ("contentServer",
// "screen.height"). Values may hold secrets: never log them. Any thread once loaded.
class Settings {
public:
    // What the command line asks for: the two folders, and the keys it sets, in flag order.
    struct Flags {
        std::optional<std::filesystem::path> home;
        std::optional<std::filesystem::path> bundle;
        std::vector<std::pair<std::string, Json>> values;
    };

    // A flag of the app's own, `--name`, which sets one key. Besides these, every program takes
    // --home PATH, --bundle PATH and --set KEY=VALUE.
    struct Flag {
        std::string name;
        std::string key;
        // Turns the argument into the key's value, or none when it is refused; null for a
        // switch, which takes no argument and sets the key to true.
        std::function<std::optional<Json>(const std::string&)> parse;
        // Why an argument was refused, for the message.
        std::string refusal;

        [[nodiscard]] static Flag switchFlag(std::string name, std::string key);
        [[nodiscard]] static Flag textFlag(std::string name, std::string key);
        // A number the predicate accepts.
        [[nodiscard]] static Flag numberFlag(std::string name,
                                             std::string key,
                                             std::function<bool(double)> accepts,
                                             std::string refusal);
    };
    using FlagList = std::vector<Flag>;

    static Settings& shared();

    // The flags without the program name. None, with the reason in `error` when given, for an
    // unknown flag, a missing argument or a refused value.
    [[nodiscard]] static std::optional<Flags> parseFlags(const std::vector<std::string>& flags,
                                                         const FlagList& known,
                                                         std::string* error = nullptr);

    // Parses `flags` first, so --home and --bundle (given to Paths) decide where the files are,
    // then reads the files afresh and applies the flags' keys. Answers false (with a message on
    // standard error, after the program's name) for a flag parseFlags refuses. Main thread, at
    // start.
    [[nodiscard]] bool load(const std::vector<std::string>& flags, const FlagList& known = {});

    [[nodiscard]] std::optional<Json> value(std::string_view key) const;
    [[nodiscard]] std::string string(std::string_view key, std::string_view fallback = "") const;
    [[nodiscard]] double number(std::string_view key, double fallback = 0) const;
    // A number from `min` to `max`. Anything else (out of range, not finite, not a number)
    // falls back to the shipped file's value, or to `fallback` when that is no better, with a
    // warning the first time for each key.
    [[nodiscard]] double numberInRange(std::string_view key,
                                       double min,
                                       double max,
                                       double fallback) const;
    [[nodiscard]] bool boolean(std::string_view key, bool fallback = false) const;
    // Tests and flags: sets one key, replacing what the files said.
    void set(std::string_view key, Json value);

private:
    Settings() = default;

    // Guards m_values, m_shipped and m_warnedKeys.
    mutable std::mutex m_mutex;
    Json m_values = Json::object();
    // The bundle's own file, what a setting out of range falls back to.
    Json m_shipped = Json::object();
    mutable std::vector<std::string> m_warnedKeys;
};

}  // namespace kit
