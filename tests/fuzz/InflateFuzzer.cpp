#include "kit/crypto/Crypto.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A small cap, so bombs are refused quickly and the cap's edge is reached often.
    constexpr std::size_t kCap = 64 * 1024;
    for (const auto format : {kit::crypto::Compression::Auto,
                              kit::crypto::Compression::Gzip,
                              kit::crypto::Compression::Zlib,
                              kit::crypto::Compression::Raw}) {
        const auto plain = kit::crypto::inflate(bytes, format, kCap);
        if (plain && plain->size() > kCap) {
            __builtin_trap();
        }
    }
    return 0;
}
