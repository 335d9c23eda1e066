#include "kit/foundation/Settings.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

namespace kit {

namespace {

constexpr const char* kFileName = "settings.json";

// The value at a dotted key, or null.
const Json* find(const Json& root, std::string_view key) {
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

Settings::Flag Settings::Flag::switchFlag(std::string name, std::string key) {
    return Flag{std::move(name), std::move(key), nullptr, ""};
}

Settings::Flag Settings::Flag::textFlag(std::string name, std::string key) {
    return Flag{std::move(name),
                std::move(key),
                [](const std::string& argument) -> std::optional<Json> { return Json(argument); },
                ""};
}

Settings::Flag Settings::Flag::numberFlag(std::string name,
                                          std::string key,
                                          std::function<bool(double)> accepts,
                                          std::string refusal) {
    return Flag{std::move(name),
                std::move(key),
                [accepts = std::move(accepts)](const std::string& argument) -> std::optional<Json> {
                    const auto number = decimalNumber(argument);
                    if (!number || !accepts(*number)) {
                        return std::nullopt;
                    }
                    // Whole numbers stay integers, so "568" reads back as 568, not 568.0.
                    if (const auto whole = wholeNumber(argument)) {
                        return Json(*whole);
                    }
                    return Json(*number);
                },
                std::move(refusal)};
}

std::optional<Settings::Flags> Settings::parseFlags(const std::vector<std::string>& flags,
                                                    const FlagList& known,
                                                    std::string* error) {
    Flags result;
    const auto fail = [error](std::string message) -> std::optional<Flags> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };

    for (std::size_t i = 0; i < flags.size(); ++i) {
        const std::string& flag = flags[i];
        if (!text::startsWith(flag, "--")) {
            return fail("unexpected argument " + flag);
        }
        const std::string name = flag.substr(2);
        const auto own = std::find_if(
            known.begin(), known.end(), [&name](const Flag& f) { return f.name == name; });
        if (own != known.end() && !own->parse) {
            result.values.emplace_back(own->key, true);
            continue;
        }
        if (own == known.end() && name != "home" && name != "bundle" && name != "set") {
            return fail("unknown flag " + flag);
        }
        if (i + 1 >= flags.size()) {
            return fail(flag + " needs a value");
        }
        const std::string& argument = flags[++i];
        if (own != known.end()) {
            auto value = own->parse(argument);
            if (!value) {
                return fail(flag + " " + own->refusal);
            }
            result.values.emplace_back(own->key, std::move(*value));
        } else if (name == "home") {
            result.home = argument;
        } else if (name == "bundle") {
            result.bundle = argument;
        } else {
            const auto equals = argument.find('=');
            if (equals == std::string::npos || equals == 0) {
                return fail("--set takes key=value");
            }
            const std::string key = argument.substr(0, equals);
            const std::string value = argument.substr(equals + 1);
            // Anything that is not JSON is meant as text, so --set name=Ann needs no quotes.
            auto parsed = json::parse(value);
            result.values.emplace_back(key, parsed ? std::move(*parsed) : Json(value));
        }
    }
    return result;
}

bool Settings::load(const std::vector<std::string>& flags, const FlagList& known) {
    std::string error;
    auto parsed = parseFlags(flags, known, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", Paths::appName().c_str(), error.c_str());
        return false;
    }
    if (parsed->home) {
        Paths::setDataRoot(*parsed->home);
    }
    if (parsed->bundle) {
        Paths::setBundle(*parsed->bundle);
    }
    Json shipped = readFile(Paths::bundlePath(kFileName), true);
    Json values = shipped;
    merge(values, readFile(Paths::dataRoot() / kFileName, false));
    for (auto& [key, value] : parsed->values) {
        assign(values, key, std::move(value));
    }
    std::scoped_lock lock(m_mutex);
    m_values = std::move(values);
    m_shipped = std::move(shipped);
    m_warnedKeys.clear();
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
    if (found == nullptr || !found->is_number()) {
        return fallback;
    }
    return found->get<double>();
}

double Settings::numberInRange(std::string_view key,
                               double min,
                               double max,
                               double fallback) const {
    const auto inRange = [min, max](const Json* value) {
        // NaN fails both comparisons, so it never counts as in range.
        return value != nullptr && value->is_number() && value->get<double>() >= min &&
               value->get<double>() <= max;
    };
    double chosen = fallback;
    bool warn = false;
    {
        std::scoped_lock lock(m_mutex);
        const Json* found = find(m_values, key);
        if (inRange(found)) {
            return found->get<double>();
        }
        if (const Json* shipped = find(m_shipped, key); inRange(shipped)) {
            chosen = shipped->get<double>();
        }
        // A key never set is no mistake of the user's.
        if (found != nullptr &&
            std::find(m_warnedKeys.begin(), m_warnedKeys.end(), key) == m_warnedKeys.end()) {
            m_warnedKeys.emplace_back(key);
            warn = true;
        }
    }
    if (warn) {
        logWarning("settings",
                   std::string(key) + " is not a number from " + json::decimalText(Json(min)) +
                       " to " + json::decimalText(Json(max)) + "; using " +
                       json::decimalText(Json(chosen)));
    }
    return chosen;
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
