/*
 * Feeds arbitrary bytes to the JSON parser and, when they parse, calls the typed readers on the
 * top value and on each direct member or element. Results are discarded, since only a crash or a
 * sanitizer report counts as a finding.
 */
#include "kit/base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Every typed read of one value, as app code would make them on a reply of unknown shape.
void readAll(const kit::Json& value, std::string_view key) {
    (void)kit::json::isNone(kit::json::member(value, key));
    (void)kit::json::string(value, key);
    (void)kit::json::object(value, key);
    (void)kit::json::array(value, key);
    (void)kit::json::number(value, key);
    (void)kit::json::boolean(value, key);
    (void)kit::json::text(value, key);
    (void)kit::json::text(value);
    (void)kit::json::intValue(value);
    (void)kit::json::decimalText(value);
    (void)kit::json::description(value);
    (void)kit::json::dump(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)kit::json::intValue(bytes);
    const auto value = kit::json::parse(bytes);
    if (!value) {
        return 0;
    }
    readAll(*value, "code");
    if (value->is_object()) {
        for (const auto& [key, member] : value->items()) {
            // Here the key is present, so each reader meets a value of some kind; the next call
            // asks the member for the same key, and the member may not even be an object.
            readAll(*value, key);
            readAll(member, key);
        }
    } else if (value->is_array()) {
        for (const auto& element : *value) {
            readAll(element, "id");
        }
    }
    return 0;
}
