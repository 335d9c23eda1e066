/*
 * Wraps a block of bytes in a keyed-archive property list and unwraps it again, with JSON helpers
 * on top. Reading runs from file bytes through a guarded parse into a libplist tree, then follows
 * the name in "$top" to an index in "$objects" and copies the data found there. A separate path
 * turns a whole property list into JSON recursively. Malformed input yields an empty optional, and
 * results are copies that do not depend on the tree, which is freed on return.
 */
#include "kit/foundation/KeyedArchive.h"

#include "kit/base/Json.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Files.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace kit::archive {

namespace {

constexpr std::uint64_t kArchiveVersion = 100000;
// Seconds from 1970-01-01 to 2001-01-01, the property list's epoch.
constexpr double kPlistEpoch = 978307200;
// Deeper nesting than any file of ours; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;
// libplist takes a 32-bit length.
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

// Freeing the root frees the whole tree, so only roots are held by this pointer; nodes fetched
// from a tree are borrowed and must not outlive it.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<std::uint64_t> bigEndian(std::string_view bytes,
                                       std::uint64_t offset,
                                       unsigned width) {
    // Testing offset against the size first keeps the subtraction from wrapping around. With width
    // 2, the bytes 01 02 give 1 * 256 + 2 = 258.
    if (width == 0 || width > 8 || offset > bytes.size() || bytes.size() - offset < width) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// libplist aborts on an assertion when it meets a dictionary key with a zero character inside,
// so binary files whose texts hold one are refused before it sees them. A file whose tables do
// not add up is refused too; libplist would not read it either.
bool binaryTextsAreClean(std::string_view bytes) {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer) {
        return false;
    }
    const std::size_t trailer = bytes.size() - kTrailer;
    // The last 32 bytes describe the offset table: byte 6 is the width of one entry, bytes 8 to 15
    // the number of objects, and bytes 24 to 31 where the table starts.
    const unsigned offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    const auto count = bigEndian(bytes, trailer + 8, 8);
    const auto table = bigEndian(bytes, trailer + 24, 8);
    // Dividing instead of multiplying avoids overflow with a huge count. With 10 bytes between
    // table and trailer and 2-byte entries, at most 5 objects fit.
    if (!count || !table || offsetWidth == 0 || offsetWidth > 8 || *table > trailer ||
        *count > (trailer - *table) / offsetWidth) {
        return false;
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto offset = bigEndian(bytes, *table + i * offsetWidth, offsetWidth);
        // Objects lie between the header and the trailer, so the marker read below stays inside
        // the file.
        if (!offset || *offset < kHeader || *offset >= trailer) {
            return false;
        }
        const unsigned marker = static_cast<unsigned char>(bytes[*offset]);
        const unsigned kind = marker >> 4;
        // 0x5: ASCII text, 0x6: UTF-16 text, both with the length in the low four bits or, when
        // those are all set, in an integer object that follows.
        if (kind != 0x5 && kind != 0x6) {
            continue;
        }
        // For example 0x53 is ASCII text of 3 characters that starts right after the marker.
        std::uint64_t length = marker & 0xF;
        std::uint64_t start = *offset + 1;
        if (length == 0xF) {
            if (start >= trailer) {
                return false;
            }
            const unsigned lengthMarker = static_cast<unsigned char>(bytes[start]);
            // The high half must say integer, and the low half is the power of two of its width:
            // 0x11 means 2 bytes. Above 3 the width would pass the 8 bytes bigEndian accepts.
            if ((lengthMarker >> 4) != 0x1 || (lengthMarker & 0xF) > 3) {
                return false;
            }
            const unsigned width = 1u << (lengthMarker & 0xF);
            const auto value = bigEndian(bytes, start + 1, width);
            if (!value) {
                return false;
            }
            length = *value;
            start += 1 + width;
        }
        // UTF-16 lengths count two-byte units, not bytes.
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        // The start is checked first, since a length field near the end can push it past the
        // trailer and make the subtraction wrap.
        if (start > trailer || length > (trailer - start) / unit) {
            return false;
        }
        for (std::uint64_t at = start; at < start + length * unit; at += unit) {
            // In UTF-16 one zero byte is ordinary, as "A" is 00 41; only a unit with both bytes
            // zero is a zero character. The length check above keeps the second byte in range.
            if (bytes[at] == '\0' && (unit == 1 || bytes[at + 1] == '\0')) {
                return false;
            }
        }
    }
    return true;
}

PlistPtr parse(std::string_view bytes) {
    // The upper limit must be tested before the casts below, which would otherwise cut the length
    // to its low 32 bits.
    if (bytes.empty() || bytes.size() > kMaxBytes) {
        return nullptr;
    }
    if (plist_is_binary(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != 0 &&
        !binaryTextsAreClean(bytes)) {
        return nullptr;
    }
    plist_t root = nullptr;
    // When the bytes cannot be parsed root stays null, and callers see an empty pointer.
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    return PlistPtr(root);
}

// The view points into the node's own memory, so it is valid only while the tree lives. A missing
// node or another type reads as empty text, which lets callers compare without checking first.
std::string_view stringValue(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return {};
    }
    std::uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    return value == nullptr ? std::string_view() : std::string_view(value, length);
}

// Binary files hold a UID; the XML reader leaves it as a {CF$UID: n} dictionary.
std::optional<std::uint64_t> uidValue(plist_t node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    switch (plist_get_node_type(node)) {
        case PLIST_UID:
            plist_get_uid_val(node, &value);
            return value;
        case PLIST_DICT: {
            plist_t inner = plist_dict_get_item(node, "CF$UID");
            // Exactly one entry is required, so an ordinary dictionary that happens to contain
            // this key among others is not taken for a UID.
            if (plist_dict_get_size(node) != 1 || inner == nullptr ||
                plist_get_node_type(inner) != PLIST_UINT) {
                return std::nullopt;
            }
            plist_get_uint_val(inner, &value);
            return value;
        }
        default:
            return std::nullopt;
    }
}

// Converts depth first, with the root at depth 0. One child that is too deep or of an unknown type
// fails the whole conversion, so a caller never gets a partial document.
std::optional<Json> toJson(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return Json(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Binary files keep negative integers as 64-bit two's complement.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                // The cast restores the sign: 0xFFFFFFFFFFFFFFFF becomes -1.
                return Json(static_cast<std::int64_t>(value));
            }
            return Json(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            // JSON has no form for infinity or NaN, so these become null.
            return std::isfinite(value) ? Json(value) : Json(nullptr);
        }
        case PLIST_STRING:
        case PLIST_KEY:
            return Json(std::string(stringValue(node)));
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return Json(crypto::base64Encode(
                std::string_view(bytes == nullptr ? "" : bytes, bytes == nullptr ? 0 : length)));
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0;
            std::int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // A stored date of 0 seconds gives 978307200, and microseconds are added as a
            // fraction.
            return Json(kPlistEpoch + seconds + microseconds / 1e6);
        }
        case PLIST_UID: {
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            // The same shape the XML reader leaves, so both file forms produce the same JSON for a
            // UID.
            return Json{{"CF$UID", value}};
        }
        case PLIST_ARRAY: {
            Json array = Json::array();
            const std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto item = toJson(plist_array_get_item(node, i), depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                array.push_back(std::move(*item));
            }
            return array;
        }
        case PLIST_DICT: {
            Json object = Json::object();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (it == nullptr) {
                return object;
            }
            std::optional<Json> result = object;
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                // A null value marks the end of the dictionary. The key is allocated by libplist
                // for each entry, so every way out of this loop has to free it.
                if (value == nullptr) {
                    std::free(key);
                    break;
                }
                auto item = toJson(value, depth + 1);
                if (!item || key == nullptr) {
                    std::free(key);
                    result.reset();
                    break;
                }
                (*result)[key] = std::move(*item);
                std::free(key);
            }
            // The iterator is a plain allocation separate from the tree, so freeing the root would
            // not release it.
            std::free(it);
            return result;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string encode(std::string_view name, std::string_view data) {
    PlistPtr root(plist_new_dict());
    plist_dict_set_item(root.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_t top = plist_new_dict();
    // The UID is the position in "$objects", so it must match the order of the appends below:
    // "$null" at 0, the data at 1. The name is copied into a string because a view need not end in
    // a zero.
    plist_dict_set_item(top, std::string(name).c_str(), plist_new_uid(1));
    // Setting or appending an item hands it to its parent, so top and objects are freed with root
    // and need no owner of their own.
    plist_dict_set_item(root.get(), "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_array_append_item(objects, plist_new_data(data.data(), data.size()));
    plist_dict_set_item(root.get(), "$objects", objects);

    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    // If serialising yields no buffer the result is an empty string, which decode rejects.
    std::string out = bytes == nullptr ? std::string() : std::string(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

std::optional<std::string> decode(std::string_view fileBytes, std::string_view name) {
    const PlistPtr root = parse(fileBytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT ||
        stringValue(plist_dict_get_item(root.get(), "$archiver")) != "NSKeyedArchiver") {
        return std::nullopt;
    }
    plist_t top = plist_dict_get_item(root.get(), "$top");
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    if (top == nullptr || plist_get_node_type(top) != PLIST_DICT || objects == nullptr ||
        plist_get_node_type(objects) != PLIST_ARRAY) {
        return std::nullopt;
    }
    const auto index = uidValue(plist_dict_get_item(top, std::string(name).c_str()));
    // Index 0 is the "$null" placeholder.
    if (!index || *index == 0 || *index >= plist_array_get_size(objects)) {
        return std::nullopt;
    }
    plist_t object = plist_array_get_item(objects, static_cast<std::uint32_t>(*index));
    if (object == nullptr || plist_get_node_type(object) != PLIST_DATA) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(object, &length);
    // Empty data comes back as an empty string, distinct from the empty optional that means no
    // valid entry. The bytes are copied before root is freed.
    return bytes == nullptr ? std::string() : std::string(bytes, length);
}

std::string encodeJson(std::string_view name, const Json& value) {
    return encode(name, json::dump(value));
}

std::optional<Json> decodeJson(std::string_view fileBytes, std::string_view name) {
    const auto data = decode(fileBytes, name);
    if (!data) {
        return std::nullopt;
    }
    return json::parse(*data);
}

std::optional<Json> readJsonFile(const std::filesystem::path& path) {
    const auto bytes = files::read(path);
    if (!bytes) {
        return std::nullopt;
    }
    // The file name doubles as the key in "$top", so a renamed archive no longer decodes here: one
    // written as "save" and moved to "save.broken" is looked up under "save.broken" and gives
    // nothing.
    return decodeJson(*bytes, path.filename().string());
}

// Accepts any root type and does not look for archive keys; an archive passed here comes out with
// its UIDs unresolved.
std::optional<Json> plistToJson(std::string_view bytes) {
    const PlistPtr root = parse(bytes);
    if (!root) {
        return std::nullopt;
    }
    return toJson(root.get(), 0);
}

}  // namespace kit::archive
