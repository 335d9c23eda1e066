#pragma once

#include "kit/base/Forward.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Typed, non-throwing reads of outside JSON. A missing key, JSON null and a value of the wrong
// kind all read as none.
namespace kit::json {

// None when the text is not one complete JSON value. Never throws.
[[nodiscard]] std::optional<Json> parse(std::string_view text);
// Compact UTF-8 text of the value; invalid UTF-8 inside texts is replaced, never thrown.
[[nodiscard]] std::string dump(const Json& value);

[[nodiscard]] bool isNone(const Json* value);

// The member `key` of an object (none when `object` is not an object or lacks it, or it is null).
[[nodiscard]] const Json* member(const Json& object, std::string_view key);

[[nodiscard]] std::optional<std::string> string(const Json& object, std::string_view key);
[[nodiscard]] std::optional<Json> object(const Json& object, std::string_view key);
[[nodiscard]] std::optional<Json> array(const Json& object, std::string_view key);
[[nodiscard]] std::optional<double> number(const Json& object, std::string_view key);
[[nodiscard]] std::optional<bool> boolean(const Json& object, std::string_view key);

// A text, or a number as its decimal text: for ids that servers send either way.
[[nodiscard]] std::optional<std::string> text(const Json& value);
[[nodiscard]] std::optional<std::string> text(const Json& object, std::string_view key);

// The integer value of a text or a number, as the app reads counts and codes: a text gives its
// leading integer after spaces and an optional sign ("  42abc" is 42), saturating at the limits;
// a number is truncated toward zero and saturated; a boolean is 0 or 1; anything else is 0.
[[nodiscard]] std::int64_t intValue(const Json& value);
[[nodiscard]] std::int64_t intValue(std::string_view text);
// A std::string or a literal converts to both Json and std::string_view; these pick the text.
[[nodiscard]] inline std::int64_t intValue(const std::string& text) {
    return intValue(std::string_view(text));
}
[[nodiscard]] inline std::int64_t intValue(const char* text) {
    return intValue(std::string_view(text));
}

// Decimal text of a number as a person would write it: integers without a point ("5", "-3"),
// other values in their shortest round-trip form ("2.5"). A non-number gives "".
[[nodiscard]] std::string decimalText(const Json& number);

// The description text of any value: a text as it is, a number as decimalText, true/false,
// null as "<null>", objects and arrays as compact JSON.
[[nodiscard]] std::string description(const Json& value);

}  // namespace kit::json
