/*
 * Checks hashing, AES-256-CBC, base64, compression and random bytes against fixed answers, round
 * trips and broken input. Fixed answers catch a mistake that encoder and decoder share, which a
 * round trip alone would miss. Decrypting, base64 decoding and inflating give an optional: empty
 * means refused, while an empty string is a valid result. The tests share only the constants for
 * the AES key, IV, plain text and cipher text.
 */
#include "kit/crypto/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using kit::crypto::Compression;

TEST(Crypto, Md5KnownAnswers) {
    // The flag picks uppercase hex digits. The raw digest below is 16 bytes, half the length of
    // its hex text.
    EXPECT_EQ(kit::crypto::md5Hex("", true), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(kit::crypto::md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(kit::crypto::md5Hex("abc", false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(kit::crypto::md5("abc").size(), 16u);
}

// Made independently: printf '…' | openssl enc -aes-256-cbc -K <key hex> -iv <IV hex> | base64,
// with the key "key-for-tests" zero-filled to 32 bytes and the IV cut to its first 16 bytes.
constexpr std::string_view kKey = "key-for-tests";
// 22 bytes long on purpose, so that it has to be cut: only "iv-0123456789abc" is used.
constexpr std::string_view kIv = "iv-0123456789abcdefXYZ";
constexpr std::string_view kPlain = "The quick brown fox jumps over the lazy dog";
// The 43 bytes of plain text are padded to 48, three blocks, which make exactly 64 base64
// characters with no "=" at the end.
constexpr std::string_view kCipherBase64 =
    "+qYRfAR5adiZdEQ7zVCY+Uduu6qgfEEHhBBfwgixOs7a2QNOlP1sonGXphbyRwYk";

TEST(Crypto, AesMatchesTheCommandLineTool) {
    const std::string cipher = kit::crypto::aes256CbcEncrypt(kPlain, kKey, kIv);
    EXPECT_EQ(kit::crypto::base64Encode(cipher), kCipherBase64);
    EXPECT_EQ(kit::crypto::aes256CbcDecrypt(cipher, kKey, kIv), std::string(kPlain));
    // Key and IV are fitted, not hashed: the explicit zero fill and cut give the same text.
    const std::string fullKey = std::string(kKey) + std::string(32 - kKey.size(), '\0');
    // The 13-byte key gets 19 zero bytes. A change to this fitting would make text encrypted
    // earlier unreadable.
    EXPECT_EQ(kit::crypto::aes256CbcEncrypt(kPlain, fullKey, kIv.substr(0, 16)), cipher);
    // The empty text is one block of padding.
    EXPECT_EQ(kit::crypto::base64Encode(kit::crypto::aes256CbcEncrypt("", kKey, kIv)),
              kit::crypto::base64Encode(
                  "\x4f\xae\x1a\xfe\x16\xb1\x13\x90\xa1\x63\x40\x79\x0e\x6b\xc6\xb8"));
}

TEST(Crypto, AesRoundTripsEveryLength) {
    const std::string key = kit::crypto::randomBytes(32);
    const std::string iv = kit::crypto::randomBytes(16);
    // The sizes sit on both sides of the 16-byte block boundary, where padding mistakes show.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        SCOPED_TRACE(size);
        const std::string plain(size, 'x');
        const std::string cipher = kit::crypto::aes256CbcEncrypt(plain, key, iv);
        // Padding adds 1 to 16 bytes, so a whole number of blocks still grows by one: 15 bytes
        // give 16, 16 give 32, and 1000 give 1008.
        EXPECT_EQ(cipher.size(), (size / 16 + 1) * 16);
        EXPECT_EQ(kit::crypto::aes256CbcDecrypt(cipher, key, iv), plain);
    }
}

TEST(Crypto, AesDecryptRefusesBadInputAndLeavesNoError) {
    const std::string cipher = kit::crypto::aes256CbcEncrypt(kPlain, kKey, kIv);
    struct Case {
        std::string_view name;
        std::string cipher;
        std::string_view key;
    };
    // The empty cipher text is refused too, because even an empty plain text encrypts to one full
    // block.
    const Case cases[] = {{"wrong key", cipher, "another key"},
                          {"cut to a partial block", cipher.substr(0, cipher.size() - 1), kKey},
                          {"not a whole block", "short", kKey},
                          {"empty", "", kKey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = kit::crypto::aes256CbcDecrypt(c.cipher, c.key, kIv);
        // A wrong key passes the padding check about once in 256; this key does not.
        EXPECT_FALSE(plain.has_value());
        // OpenSSL keeps failures in a queue for each thread. An entry left behind could be taken
        // for the failure of a later, unrelated call. Peeking reads the queue without removing
        // anything.
        EXPECT_EQ(ERR_peek_error(), 0u);
    }
}

TEST(Crypto, Base64EncodesWithOptionalLineBreaks) {
    struct Case {
        std::string_view name;
        std::string bytes;
        bool lineBreaks;
        std::string expected;
    };
    const std::string sixtyFour(64, 'A');
    // Three bytes make four characters, so 48 bytes fill a line of 64. A break comes only between
    // lines: the 49th byte starts a second one, while 96 bytes end without a break.
    const Case cases[] = {
        {"empty", "", true, ""},
        {"one byte", "f", false, "Zg=="},
        {"two bytes", "fo", false, "Zm8="},
        {"three bytes", "foo", false, "Zm9v"},
        {"high bytes", "\xFF\xFE\xFD", false, "//79"},
        {"48 bytes fill one line", std::string(48, '\0'), true, sixtyFour},
        {"49 bytes break after 64", std::string(49, '\0'), true, sixtyFour + "\r\nAA=="},
        {"no breaks unless asked", std::string(49, '\0'), false, sixtyFour + "AA=="},
        {"96 bytes, no break at the end",
         std::string(96, '\0'),
         true,
         sixtyFour + "\r\n" + sixtyFour}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::crypto::base64Encode(c.bytes, c.lineBreaks), c.expected);
        // Decoding takes the expected text with its line breaks, so both forms must lead back to
        // the same bytes.
        EXPECT_EQ(kit::crypto::base64Decode(c.expected), c.bytes);
    }
}

TEST(Crypto, Base64DecodeSkipsLineBreaksOnly) {
    EXPECT_EQ(kit::crypto::base64Decode("Zm9v\r\nYmFy\n"), "foobar");
    // Refused are lengths that are no multiple of four, spaces and tabs, padding in the wrong
    // place, the "-" of the URL alphabet and data after the padding.
    for (const std::string_view text :
         {"Zm9", "Zm9v YmFy", "Zm9v\tYmFy", "Zm=v", "Z===", "====", "Zm9-", "Zg", "Zm9vYg=a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(kit::crypto::base64Decode(text).has_value());
    }
}

TEST(Crypto, InflateReadsEachFormat) {
    const std::string plain = "确定 " + std::string(5000, 'z') + " end";
    struct Case {
        std::string_view name;
        Compression written, read;
    };
    // Gzip and zlib streams start with a header that Auto can recognise. Raw deflate data has
    // none, so its format must be named when reading.
    const Case cases[] = {{"gzip", Compression::Gzip, Compression::Gzip},
                          {"gzip told by its header", Compression::Gzip, Compression::Auto},
                          {"zlib", Compression::Zlib, Compression::Zlib},
                          {"zlib told by its header", Compression::Zlib, Compression::Auto},
                          {"raw", Compression::Raw, Compression::Raw}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::crypto::inflate(kit::crypto::deflate(plain, c.written), c.read), plain);
    }
    // An empty optional would not compare equal to "", so this tells an empty result from a
    // refusal.
    EXPECT_EQ(kit::crypto::inflate(kit::crypto::deflate("", Compression::Gzip)), "");
}

TEST(Crypto, InflateRefusesBrokenInput) {
    const std::string gzip = kit::crypto::deflate("hello, hello, hello", Compression::Gzip);
    std::string corrupt = gzip;
    // XOR with a value other than zero always changes the byte, so the stream is sure to differ
    // from the good one.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    struct Case {
        std::string_view name;
        std::string bytes;
        Compression format;
    };
    // Cutting four bytes removes half of the gzip trailer, so the data is complete but its end is
    // not; that must count as truncated. Ten bytes are the bare gzip header with no data after it.
    const Case cases[] = {{"empty", "", Compression::Auto},
                          {"truncated", gzip.substr(0, gzip.size() - 4), Compression::Auto},
                          {"header only", gzip.substr(0, 10), Compression::Gzip},
                          {"corrupt", corrupt, Compression::Auto},
                          {"plain text", "hello", Compression::Auto},
                          {"gzip read as zlib", gzip, Compression::Zlib},
                          {"raw is not told by a header",
                           kit::crypto::deflate("hello", Compression::Raw),
                           Compression::Auto}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(kit::crypto::inflate(c.bytes, c.format).has_value());
    }
}

TEST(Crypto, InflateStopsAtTheCap) {
    constexpr std::size_t kCap = 64 * 1024;
    // A megabyte of zeros packs into about a kilobyte: a small bomb.
    const std::string bomb = kit::crypto::deflate(std::string(1u << 20, '\0'), Compression::Gzip);
    // Makes sure the input is small, so that the refusal below can only come from the size of the
    // output.
    ASSERT_LT(bomb.size(), 4096u);
    EXPECT_FALSE(kit::crypto::inflate(bomb, Compression::Auto, kCap).has_value());
    // The same bytes inflate under the default cap, which must therefore allow at least one
    // megabyte.
    EXPECT_TRUE(kit::crypto::inflate(bomb, Compression::Auto).has_value());

    const std::string exact = kit::crypto::deflate(std::string(kCap, 'a'), Compression::Zlib);
    // The cap is inclusive: 65536 bytes fit a cap of 65536, and a cap of 65535 refuses them. A
    // refusal here would show up as size 0.
    EXPECT_EQ(kit::crypto::inflate(exact, Compression::Zlib, kCap).value_or("").size(), kCap);
    EXPECT_FALSE(kit::crypto::inflate(exact, Compression::Zlib, kCap - 1).has_value());
}

TEST(Crypto, RandomBytesDiffer) {
    EXPECT_EQ(kit::crypto::randomBytes(0), "");
    const std::string first = kit::crypto::randomBytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two equal draws of 32 random bytes are too unlikely to make this test flaky.
    EXPECT_NE(first, kit::crypto::randomBytes(32));
}

}  // namespace
