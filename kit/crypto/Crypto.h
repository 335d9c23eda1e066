#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit::crypto {

// The 16 digest bytes, and their hex text ("%02X" or "%02x" per byte).
[[nodiscard]] std::string md5(std::string_view bytes);
[[nodiscard]] std::string md5Hex(std::string_view bytes, bool upperCase);

// AES-256-CBC with PKCS#7 padding. The key's bytes fill 32 and the IV's 16, zero-filled when
// shorter and cut when longer. None on a padding or length error when decrypting.
[[nodiscard]] std::string aes256CbcEncrypt(std::string_view plain,
                                           std::string_view key,
                                           std::string_view iv);
[[nodiscard]] std::optional<std::string> aes256CbcDecrypt(std::string_view cipher,
                                                          std::string_view key,
                                                          std::string_view iv);

// Standard alphabet with "=" padding; `lineBreaks` puts CR LF after every 64 characters (not at
// the end).
[[nodiscard]] std::string base64Encode(std::string_view bytes, bool lineBreaks = false);
// Skips CR and LF; none on any other character outside the alphabet or a bad length.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text);

enum class Compression { Auto, Gzip, Zlib, Raw };
constexpr std::size_t kInflateCap = 8u << 20;
// Auto tells gzip and zlib by their headers. None on corrupt or truncated input, or when the
// output would pass `cap` bytes.
[[nodiscard]] std::optional<std::string> inflate(std::string_view bytes,
                                                 Compression format = Compression::Auto,
                                                 std::size_t cap = kInflateCap);
// For tests and fake servers.
[[nodiscard]] std::string deflate(std::string_view bytes, Compression format);

// Cryptographically random bytes (OpenSSL).
[[nodiscard]] std::string randomBytes(std::size_t count);

}  // namespace kit::crypto
