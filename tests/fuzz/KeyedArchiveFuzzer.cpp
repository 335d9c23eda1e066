#include "kit/base/Json.h"
#include "kit/foundation/KeyedArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Archives and property lists come from files anyone may have replaced: any bytes must read as
// data or as none, never crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)kit::archive::decode(bytes, "LoginInfo");
    (void)kit::archive::decodeJson(bytes, "PersonalInfo");
    if (const auto json = kit::archive::plistToJson(bytes)) {
        (void)kit::json::dump(*json);
    }
    return 0;
}
