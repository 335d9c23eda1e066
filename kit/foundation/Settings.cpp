/*
 * Builds one JSON tree of settings from three layers and answers lookups by dotted key. load
 * parses the flags, passes the folders they name to Paths, reads the bundle's file, merges the
 * data root's file over it, then assigns the flags' keys, so later layers win. Only the finished
 * tree is stored, under the mutex, and the getters search it under the same mutex. The typed
 * getters return the caller's fallback for a missing key or a value of another type. set changes
 * the tree in memory and writes no file.
 */
#include "kit/foundation/Settings.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"

#include <charconv>
#include <cstdio>
#include <functional>

namespace kit {

namespace {

constexpr const char* kFileName = "settings.json";

// The value at a dotted key, or null.
const Json* find(const Json& root, std::string_view key) {
    // The result points into root, so callers keep the mutex locked until they have copied the
    // value out.
    const Json* node = &root;
    for (const std::string& part : text::split(key, '.')) {
        node = json::member(*node, part);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

void assign(Json& root, std::string_view key, Json value) {
    Json* node = &root;
    for (const std::string& part : text::split(key, '.')) {
        // A plain value in the way is replaced by an object: assigning screen.height over
        // {"screen": 5} drops the 5. A missing part is created as null by the lookup below and
        // becomes an object on the next round.
        if (!node->is_object()) {
            *node = Json::object();
        }
        node = &(*node)[part];
    }
    *node = std::move(value);
}

// Objects merge member by member, so a data root file may change one key of "screen" alone.
void merge(Json& into, const Json& from) {
    for (const auto& [name, value] : from.items()) {
        // A name the target lacks appears here as null, so the whole value is copied. Merging
        // {"screen": {"height": 480}} into {"screen": {"height": 568, "systemVersion": 6}} changes
        // the height and keeps systemVersion; arrays and nulls replace what was there.
        Json& target = into[name];
        if (value.is_object() && target.is_object()) {
            merge(target, value);
        } else {
            target = value;
        }
    }
}

Json readFile(const std::filesystem::path& path, bool required) {
    const auto bytes = files::read(path);
    if (!bytes) {
        if (required) {
            logWarning("settings", "no " + path.string());
        }
        return Json::object();
    }
    auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->is_object()) {
        logWarning("settings", "ignored " + path.string() + ": not a JSON object");
        return Json::object();
    }
    return std::move(*parsed);
}

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check refuses "480px";
    // empty text and values too large for an int come back as errors.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Settings& Settings::shared() {
    static Settings* s_shared = new Settings;
    return *s_shared;
}

// Changes no settings or paths itself, so a command line refused halfway has no effect. The first
// bad flag ends the parse.
std::optional<Settings::Flags> Settings::parseFlags(const std::vector<std::string>& flags,
                                                    std::string* error) {
    Flags result;
    const auto fail = [error](std::string message) -> std::optional<Flags> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    // Flags that take no argument set a boolean key of their own name.
    static const char* const kSwitches[] = {
        "offline", "headless", "verbose", "version", "exit-after-first-frame"};

    for (std::size_t i = 0; i < flags.size(); ++i) {
        const std::string& flag = flags[i];
        if (!text::startsWith(flag, "--")) {
            return fail("unexpected argument " + flag);
        }
        const std::string name = flag.substr(2);
        bool isSwitch = false;
        for (const char* known : kSwitches) {
            if (name == known) {
                result.values.emplace_back(name, true);
                isSwitch = true;
            }
        }
        if (isSwitch) {
            continue;
        }
        // A flag added here also needs its own branch below, since the last branch treats any
        // remaining name as --set and expects key=value.
        if (name != "home" && name != "bundle" && name != "set" && name != "content-server" &&
            name != "account-server" && name != "screen-height" && name != "system-version" &&
            name != "snapshot" && name != "window-scale") {
            return fail("unknown flag " + flag);
        }
        if (i + 1 >= flags.size()) {
            return fail(flag + " needs a value");
        }
        // Moves i onto the argument so the loop does not read it as a flag; whatever follows is
        // taken, even if it starts with --.
        const std::string& argument = flags[++i];
        if (name == "home") {
            result.home = argument;
        } else if (name == "bundle") {
            result.bundle = argument;
        } else if (name == "content-server") {
            result.values.emplace_back("contentServer", argument);
        } else if (name == "account-server") {
            result.values.emplace_back("accountServer", argument);
        } else if (name == "snapshot") {
            result.values.emplace_back("snapshot", argument);
        } else if (name == "screen-height") {
            const auto height = wholeNumber(argument);
            if (!height || (*height != 568 && *height != 480)) {
                return fail("--screen-height takes 568 or 480");
            }
            result.values.emplace_back("screen.height", *height);
        } else if (name == "window-scale") {
            const auto scale = decimalNumber(argument);
            // Written as a negated range so that NaN, which from_chars accepts as "nan" and which
            // fails both comparisons, is refused too.
            if (!scale || !(*scale > 0 && *scale <= 4)) {
                return fail("--window-scale takes a number above 0, up to 4");
            }
            result.values.emplace_back("window.scale", *scale);
        } else if (name == "system-version") {
            const auto version = decimalNumber(argument);
            if (!version || *version <= 0) {
                return fail("--system-version takes a positive number");
            }
            result.values.emplace_back("screen.systemVersion", *version);
        } else {
            // Splits at the first =, so a=b=c sets a to b=c; an empty key is refused.
            const auto equals = argument.find('=');
            if (equals == std::string::npos || equals == 0) {
                return fail("--set takes key=value");
            }
            const std::string key = argument.substr(0, equals);
            const std::string value = argument.substr(equals + 1);
            // Anything that is not JSON is meant as text, so --set name=Ann needs no quotes.
            auto parsed = json::parse(value);
            // Text that parses as JSON keeps its type: window.scale=2 stores a number and
            // offline=true a boolean. Digits meant as text need JSON quotes, or string() will
            // answer its fallback.
            result.values.emplace_back(key, parsed ? std::move(*parsed) : Json(value));
        }
    }
    return result;
}

bool Settings::load(const std::vector<std::string>& flags) {
    std::string error;
    auto parsed = parseFlags(flags, &error);
    if (!parsed) {
        std::fprintf(stderr, "cardguide: %s\n", error.c_str());
        return false;
    }
    if (parsed->home) {
        Paths::setDataRoot(*parsed->home);
    }
    if (parsed->bundle) {
        Paths::setBundle(*parsed->bundle);
    }
    Json values = readFile(Paths::bundlePath(kFileName), true);
    merge(values, readFile(Paths::dataRoot() / kFileName, false));
    // Applied in command-line order, so a repeated key keeps its last value.
    for (auto& [key, value] : parsed->values) {
        assign(values, key, std::move(value));
    }
    // Locked only for the swap, so reading the files blocks no getter, and a getter sees either
    // the old tree or the new one whole. Keys changed earlier through set are lost.
    std::scoped_lock lock(m_mutex);
    m_values = std::move(values);
    return true;
}

std::optional<Json> Settings::value(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    const Json* found = find(m_values, key);
    if (json::isNone(found)) {
        return std::nullopt;
    }
    return *found;
}

std::string Settings::string(std::string_view key, std::string_view fallback) const {
    std::scoped_lock lock(m_mutex);
    const Json* found = find(m_values, key);
    if (found == nullptr || !found->is_string()) {
        return std::string(fallback);
    }
    return found->get<std::string>();
}

double Settings::number(std::string_view key, double fallback) const {
    std::scoped_lock lock(m_mutex);
    const Json* found = find(m_values, key);
    // Integers and fractions both count as numbers; text such as "2" does not.
    if (found == nullptr || !found->is_number()) {
        return fallback;
    }
    return found->get<double>();
}

bool Settings::boolean(std::string_view key, bool fallback) const {
    std::scoped_lock lock(m_mutex);
    const Json* found = find(m_values, key);
    if (found == nullptr || !found->is_boolean()) {
        return fallback;
    }
    return found->get<bool>();
}

void Settings::set(std::string_view key, Json value) {
    std::scoped_lock lock(m_mutex);
    assign(m_values, key, std::move(value));
}

}  // namespace kit
