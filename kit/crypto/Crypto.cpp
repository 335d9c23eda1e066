/*
 * Wraps OpenSSL's digest, cipher and random functions and zlib's streams behind calls that take
 * and return whole byte strings, with base64 done by hand. Both AES directions share aes256Cbc,
 * and both zlib directions take their header format from windowBits. Long cipher, zlib and random
 * requests are fed through in pieces of kPiece, with library state held by owners that release it
 * on each return. Bad input to decryption, decoding or inflation gives an empty optional, whereas
 * a failure of the library itself while hashing, encrypting, deflating or drawing random bytes
 * trips KIT_CHECK.
 */
#include "kit/crypto/Crypto.h"

#include "kit/base/Check.h"
#include "kit/base/Text.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace kit::crypto {

namespace {

// OpenSSL and zlib count lengths in int and uInt; larger inputs go through in pieces.
constexpr std::size_t kPiece = 1u << 20;

// Lets unique_ptr own the context, so the early returns in aes256Cbc free it too.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key and IV as exactly as many bytes as AES-256-CBC takes.
template <std::size_t N>
std::array<unsigned char, N> fitted(std::string_view bytes) {
    // Zero-initialised, so the bytes that a short input doesn't reach are defined.
    std::array<unsigned char, N> out{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), N), out.begin());
    return out;
}

// Runs either direction, chosen by `encrypt`, as init, any number of updates, then final. The
// final call can't be left out: it writes the padded last block when encrypting and checks the
// padding when decrypting.
std::optional<std::string> aes256Cbc(std::string_view input,
                                     std::string_view key,
                                     std::string_view iv,
                                     bool encrypt) {
    const CipherContext context(EVP_CIPHER_CTX_new());
    KIT_CHECK(context != nullptr);
    const auto keyBytes = fitted<32>(key);
    const auto ivBytes = fitted<16>(iv);
    if (EVP_CipherInit_ex(context.get(),
                          EVP_aes_256_cbc(),
                          nullptr,
                          keyBytes.data(),
                          ivBytes.data(),
                          encrypt ? 1 : 0) != 1) {
        // The error queue belongs to the thread and outlives this call, so entries left there
        // could be taken for the failure of a later, unrelated OpenSSL call.
        ERR_clear_error();
        return std::nullopt;
    }
    const int block = EVP_CIPHER_CTX_get_block_size(context.get());
    // Padding adds between 1 and 16 bytes, so one extra block is enough room: 15 bytes encrypt to
    // 16, and 16 bytes to 32.
    std::string out(input.size() + static_cast<std::size_t>(block), '\0');
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += kPiece) {
        const std::size_t size = std::min(kPiece, input.size() - offset);
        int produced = 0;
        if (EVP_CipherUpdate(context.get(),
                             reinterpret_cast<unsigned char*>(out.data() + written),
                             &produced,
                             reinterpret_cast<const unsigned char*>(input.data() + offset),
                             static_cast<int>(size)) != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
        // Counts what came out, not what went in, because the context may hold back a block until
        // the next update or the final call.
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    // A wrong key or a corrupt cipher text fails here, leaving an error on the thread's queue.
    if (EVP_CipherFinal_ex(context.get(),
                           reinterpret_cast<unsigned char*>(out.data() + written),
                           &produced) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    written += static_cast<std::size_t>(produced);
    out.resize(written);
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Follows zlib's convention for this argument: 15 is the largest window, 32 KB, with a zlib
// header. Adding 16 selects a gzip header, adding 32 detects either one (when inflating only), and
// a negative value means bare deflate data without header or checksum.
int windowBits(Compression format) {
    switch (format) {
        case Compression::Auto:
            return 15 + 32;
        case Compression::Gzip:
            return 15 + 16;
        case Compression::Zlib:
            return 15;
        case Compression::Raw:
            return -15;
    }
    return 15;
}

// The stream itself lives on the caller's stack; this releases only what zlib allocated for it.
struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};
struct DeflateEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

}  // namespace

std::string md5(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const int ok = EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    KIT_CHECK(ok == 1);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string md5Hex(std::string_view bytes, bool upperCase) {
    return text::hex(md5(bytes), upperCase);
}

std::string aes256CbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    auto cipher = aes256Cbc(plain, key, iv, true);
    // Encryption with a fitted key and IV has no way to fail but running out of memory.
    KIT_CHECK(cipher.has_value());
    // The move is needed because *cipher isn't a plain local variable, so returning it would copy
    // the string.
    return std::move(*cipher);
}

std::optional<std::string> aes256CbcDecrypt(std::string_view cipher,
                                            std::string_view key,
                                            std::string_view iv) {
    return aes256Cbc(cipher, key, iv, false);
}

std::string base64Encode(std::string_view bytes, bool lineBreaks) {
    constexpr std::size_t kLine = 64;
    std::string out;
    // Room for four characters per started group of three bytes, plus CR LF per 64 characters: 48
    // bytes give 64 characters, and 64 * 66 / 64 + 4 reserves 70.
    out.reserve((bytes.size() + 2) / 3 * 4 * (kLine + 2) / kLine + 4);
    std::size_t column = 0;
    const auto put = [&](char c) {
        // The break is put in only when another character follows, so a text of exactly 64
        // characters ends without one.
        if (lineBreaks && column == kLine) {
            out += "\r\n";
            column = 0;
        }
        out += c;
        ++column;
    };
    const auto byteAt = [&](std::size_t i) {
        return static_cast<unsigned int>(static_cast<unsigned char>(bytes[i]));
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        const unsigned int group = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(kAlphabet[(group >> 6) & 63]);
        put(kAlphabet[group & 63]);
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // Missing bytes count as zero bits and "=" marks their places: "M" alone gives 19 and 16,
        // so "TQ==".
        const unsigned int group = (byteAt(i) << 16) | (left == 2 ? byteAt(i + 1) << 8 : 0);
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(left == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        put('=');
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            symbols += c;
        }
    }
    if (symbols.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!symbols.empty() && symbols.back() == '=') {
        // Reading the second last symbol is in range, since a non-empty length that is a multiple
        // of 4 is at least 4.
        padding = symbols[symbols.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    const std::size_t dataSymbols = symbols.size() - padding;
    unsigned int group = 0;
    for (std::size_t i = 0; i < dataSymbols; ++i) {
        const int value = base64Value(symbols[i]);
        if (value < 0) {
            return std::nullopt;  // "=" in the middle lands here too
        }
        group = (group << 6) | static_cast<unsigned int>(value);
        if (i % 4 == 3) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
        }
    }
    // The last group is incomplete here. Two symbols hold 12 bits, of which the low 4 are filler:
    // "TQ==" gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, "M". Three symbols hold 18 bits with
    // 2 of filler.
    if (padding == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (padding == 1) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

std::optional<std::string> inflate(std::string_view bytes, Compression format, std::size_t cap) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits(format)) != Z_OK) {
        return std::nullopt;
    }
    // Made only after a successful init, so that each return below ends the stream exactly once.
    const std::unique_ptr<z_stream, InflateEnd> ender(&stream);
    std::string out;
    std::array<unsigned char, 64 * 1024> buffer;
    std::size_t offset = 0;
    while (true) {
        // New input is handed over only when zlib has used up the last piece. A round without new
        // input still matters, as it fetches output that didn't fit the buffer before.
        if (stream.avail_in == 0 && offset < bytes.size()) {
            const std::size_t size = std::min(kPiece, bytes.size() - offset);
            // zlib reads through the non-const pointer but never writes.
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
            stream.avail_in = static_cast<uInt>(size);
            offset += size;
        }
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - stream.avail_out;
        // Tested before appending, so a small input that expands enormously is stopped with at
        // most `cap` bytes stored. Output of exactly `cap` bytes is accepted.
        if (out.size() + produced > cap) {
            return std::nullopt;
        }
        out.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (result == Z_STREAM_END) {
            return out;
        }
        // Z_BUF_ERROR means no progress: the input ran out before the stream ended.
        if (result != Z_OK) {
            return std::nullopt;
        }
    }
}

std::string deflate(std::string_view bytes, Compression format) {
    z_stream stream{};
    // Header detection has no meaning when writing and deflateInit2 rejects its value, so Auto
    // writes the zlib format.
    const int bits = format == Compression::Auto ? 15 : windowBits(format);
    const int ok =
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    KIT_CHECK(ok == Z_OK);
    const std::unique_ptr<z_stream, DeflateEnd> ender(&stream);
    std::string out;
    std::array<unsigned char, 64 * 1024> buffer;
    std::size_t offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && offset < bytes.size()) {
            const std::size_t size = std::min(kPiece, bytes.size() - offset);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
            stream.avail_in = static_cast<uInt>(size);
            offset += size;
        }
        // Z_FINISH may be given only once the last piece is handed over, and must then be repeated
        // until Z_STREAM_END. Empty input starts with it at once and still yields a valid stream.
        const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = ::deflate(&stream, flush);
        KIT_CHECK(result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    }
    return out;
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // RAND_bytes takes its length as an int, hence the pieces; a count of 0 skips the loop and
    // gives an empty string.
    for (std::size_t offset = 0; offset < count; offset += kPiece) {
        const std::size_t size = std::min(kPiece, count - offset);
        const int ok = RAND_bytes(reinterpret_cast<unsigned char*>(out.data() + offset),
                                  static_cast<int>(size));
        // Without random bytes no key or identity can be made safely; carrying on would be worse.
        KIT_CHECK(ok == 1);
    }
    return out;
}

}  // namespace kit::crypto
