/*
 * Turns outside text into JSON values and reads them by kind, answering none or a default where
 * the kind does not fit. parse bounds the nesting first, so later recursive work on a parsed
 * value, such as dump, stays shallow. The keyed readers go through member, which folds a missing
 * key, null and a non-object into one null pointer, and they test the kind before they read.
 * Integers are clamped to the 64-bit range, and numbers become text through decimalText. No state
 * is kept between calls.
 */
#include "kit/base/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kit::json {

namespace {

// Copying, comparing and dumping a value recurse once per level, so a hostile reply of deeply
// nested brackets could exhaust the stack long after parsing; no reply the app reads comes near.
constexpr int kMaxDepth = 256;

// Runs on the raw text before parsing, so the text may be malformed. 256 open brackets pass and
// the 257th is refused. A stray closer can take depth below zero, but the parser then rejects that
// text anyway.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is. In "a\"[" the escaped
            // quote does not end the string, so the bracket is not counted; in "a\\" the second
            // backslash is the skipped one, so the last quote does end it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t saturate(double value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for a
    // value that does not fit the integer.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double; anything at or above it does not fit.
    if (value >= 9223372036854775808.0) {
        return kMax;
    }
    if (value <= -9223372036854775808.0) {
        return kMin;
    }
    return static_cast<std::int64_t>(value);  // truncates toward zero
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<Json> parse(std::string_view text) {
    if (nestsTooDeep(text)) {
        return std::nullopt;
    }
    // The null is an absent parser callback, and false turns exceptions off, so a syntax error
    // comes back as a discarded value.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isNone(const Json* value) {
    return value == nullptr || value->is_null() || value->is_discarded();
}

// The pointer leads into `object` itself, so it lasts only while that object lives and is not
// changed. The readers below return copies for this reason.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    if (it == object.end() || isNone(&*it)) {
        return nullptr;
    }
    return &*it;
}

std::optional<std::string> string(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get_ref<const std::string&>();
}

std::optional<Json> object(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_object()) {
        return std::nullopt;
    }
    return *value;
}

std::optional<Json> array(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_array()) {
        return std::nullopt;
    }
    return *value;
}

std::optional<double> number(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    // Integers are accepted too, but those beyond 2^53 may be rounded to the nearest double.
    return value->get<double>();
}

std::optional<bool> boolean(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

// A boolean gives none here, although intValue reads it as 0 or 1.
std::optional<std::string> text(const Json& value) {
    if (value.is_string()) {
        return value.get_ref<const std::string&>();
    }
    if (value.is_number()) {
        return decimalText(value);
    }
    return std::nullopt;
}

std::optional<std::string> text(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return text(*value);
}

std::int64_t intValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return intValue(std::string_view(value.get_ref<const std::string&>()));
        case Json::value_t::number_integer:
            return value.get<std::int64_t>();
        // The parser stores non-negative integers as unsigned, so ordinary counts arrive here. A
        // value above kMax would turn negative in the cast, hence the clamp.
        case Json::value_t::number_unsigned: {
            const auto unsignedValue = value.get<std::uint64_t>();
            return unsignedValue > static_cast<std::uint64_t>(kMax)
                       ? kMax
                       : static_cast<std::int64_t>(unsignedValue);
        }
        case Json::value_t::number_float:
            return saturate(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        default:
            return 0;
    }
}

// Stops at the first character that does not fit, so " -42abc" gives -42, and a lone sign or an
// empty text gives 0.
std::int64_t intValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range reaches kMin.
    std::int64_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. With result at
        // -922337203685477580, the digit 8 passes and lands exactly on kMin; for the digit 9 the
        // bound is -922337203685477579, so the text saturates.
        if (result < (kMin + digit) / 10) {
            return negative ? kMin : kMax;
        }
        result = result * 10 - digit;
    }
    if (negative) {
        return result;
    }
    // kMin has no positive counterpart, so negating it would overflow; "9223372036854775808"
    // therefore gives kMax.
    return result == kMin ? kMax : -result;
}

std::string decimalText(const Json& number) {
    switch (number.type()) {
        case Json::value_t::number_integer:
            return std::to_string(number.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(number.get<std::uint64_t>());
        case Json::value_t::number_float: {
            double value = number.get<double>();
            if (value == 0) {
                value = 0;  // "-0" is not how anyone writes zero
            }
            char buffer[64];
            // With no precision given, to_chars writes the shortest text that reads back as the
            // same double, whatever the locale: 5.0 gives "5" and 0.1 gives "0.1".
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            if (result.ec != std::errc()) {
                return "";
            }
            return std::string(buffer, result.ptr);
        }
        default:
            return "";
    }
}

std::string description(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return decimalText(value);
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::null:
        case Json::value_t::discarded:
            return "<null>";
        // Objects and arrays land here. Texts inside them keep their JSON quotes, unlike a text
        // passed in directly.
        default:
            return dump(value);
    }
}

}  // namespace kit::json
