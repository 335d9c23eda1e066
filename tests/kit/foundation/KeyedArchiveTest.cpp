/*
 * Tests the keyed archive code, which wraps named data in a property list, and the conversion of
 * property lists to JSON. In an archive, the name is looked up in $top, which gives a UID, and the
 * UID is an index into $objects, where the data sits. Round trips go through encode and decode or
 * their JSON forms, while XML built by hand supplies layouts and faults that encode would not
 * write. Damaged or foreign input must come back as nullopt at every step of that path.
 */
#include "kit/foundation/KeyedArchive.h"

#include "kit/base/Json.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Files.h"
#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundationtest::TemporaryFolder;

// An XML archive as a desktop tool writes it; `objects` is the whole "$objects" element.
std::string xmlArchive(std::string_view topEntry,
                       std::string_view objects,
                       std::string_view archiver = "NSKeyedArchiver") {
    // Both pieces are inserted as raw XML. The top entry must bring its own key and value, and the
    // objects element may be something other than an array, which the bad input cases use.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>$archiver</key><string>)") +
           std::string(archiver) + R"(</string>
<key>$version</key><integer>100000</integer>
<key>$top</key><dict>)" +
           std::string(topEntry) + R"(</dict>
<key>$objects</key>)" +
           std::string(objects) + R"(
</dict></plist>
)";
}

// A binary archive one of whose dictionary keys holds a zero character: libplist asserts on
// such a key when it is read out, so the reader refuses the file first.
std::string archiveWithZeroInAKey() {
    return kit::crypto::base64Decode(
               "YnBsaXN0MDDUAQMFDgIEBg9ZJGFyY2hpdmVyXxAPTlNLZXllZEFyY2hpdmVyWCR2ZXJzaW9uEgABAQBhAAA"
               "CatAHCwgMWUxvZ2luSW5mb9EJClZDRiRVSUQQAVxQZXJzb25hbEluZm/"
               "RCQ0QAlgkb2JqZWN0c6MQERJVJG51bGxPEB97InVzZXJJRCI6IjQyIiwiY2FyZHMiOlsxLDIsM119R1sxLD"
               "IsM10IERstNjtARU9SWVtoa212eoCiAAAAAAAAAQEAAAAAAAAAEwAAAAAAAAAAAAAAAAAAAKo=")
        .value_or("");
}

TEST(KeyedArchive, EncodeAndDecodeRoundTripUnderTheName) {
    // The binary case gives its length, 11, to keep the zero bytes at both ends; its 0xff byte is
    // not valid UTF-8 either.
    const std::string cases[] = {"",
                                 "plain text",
                                 std::string("\0\x01\xff binary\0", 11),
                                 "确定 UTF-8",
                                 std::string(100000, 'x')};
    for (const auto& data : cases) {
        // The size identifies the case in a failure message without printing binary or 100000
        // characters.
        SCOPED_TRACE(data.size());
        const std::string bytes = kit::archive::encode("LoginInfo", data);
        EXPECT_EQ(kit::archive::decode(bytes, "LoginInfo"), data);
        // The name is part of the archive, so the same bytes under another name give none.
        EXPECT_EQ(kit::archive::decode(bytes, "PersonalInfo"), std::nullopt);
    }
}

TEST(KeyedArchive, EncodeWritesTheKeyedArchiveLayout) {
    const std::string bytes = kit::archive::encode("PersonalInfo", "abc");
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    const auto plist = kit::archive::plistToJson(bytes);
    ASSERT_TRUE(plist.has_value());
    // UID 1 selects the second entry of $objects, as index 0 is taken by the $null placeholder.
    // Data appears as base64 in the JSON form, so "abc" shows as "YWJj". The inner braces with two
    // strings become an array, since neither string is itself a key and value pair.
    const kit::Json expected = {{"$archiver", "NSKeyedArchiver"},
                                {"$version", 100000},
                                {"$top", {{"PersonalInfo", {{"CF$UID", 1}}}}},
                                {"$objects", {"$null", "YWJj"}}};
    // Key order is libplist's business; compare as plain JSON.
    EXPECT_EQ(nlohmann::json::parse(plist->dump()), nlohmann::json::parse(expected.dump()));
}

TEST(KeyedArchive, DecodeReadsTheXmlFormAndFollowsTheUid) {
    // The entry asked for first points at the last object. Mine has UID 2 and must give "mine"; a
    // reader that took the first data element would return "other".
    const std::string xml = xmlArchive(
        "<key>Other</key><dict><key>CF$UID</key><integer>1</integer></dict>"
        "<key>Mine</key><dict><key>CF$UID</key><integer>2</integer></dict>",
        "<array><string>$null</string><data>b3RoZXI=</data><data>bWluZQ==</data></array>");
    EXPECT_EQ(kit::archive::decode(xml, "Mine"), "mine");
    EXPECT_EQ(kit::archive::decode(xml, "Other"), "other");
}

TEST(KeyedArchive, BadInputReadsAsNone) {
    const std::string valid = kit::archive::encode("Name", "data");
    // Takes the number as text, so a case can hold values too large for an int.
    const auto uid = [](const char* n) {
        return std::string("<key>Name</key><dict><key>CF$UID</key><integer>") + n +
               "</integer></dict>";
    };
    const std::string objects = "<array><string>$null</string><data>ZGF0YQ==</data></array>";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // From "other archiver" to "objects not an array", each case changes one thing in an archive
    // that otherwise decodes. UID 2 is one past the two objects. UID 4294967297 is 2^32 + 1 and
    // would turn into the valid index 1 if it were cut to 32 bits. UID 0 is in range but names the
    // placeholder, not data. The corrupt trailer overwrites the last 8 bytes, where a binary
    // property list keeps the position of its offset table.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a plist at all"},
        {"binary magic only", "bplist00"},
        {"corrupt trailer", valid.substr(0, valid.size() - 8) + std::string(8, '\xff')},
        {"JSON", R"({"$archiver": "NSKeyedArchiver"})"},
        {"array root",
         R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string></array></plist>)"},
        {"other archiver", xmlArchive(uid("1"), objects, "NSArchiver")},
        {"UID out of range", xmlArchive(uid("2"), objects)},
        {"UID far out of range", xmlArchive(uid("4294967297"), objects)},
        {"UID of the null placeholder", xmlArchive(uid("0"), objects)},
        {"plain integer for UID", xmlArchive("<key>Name</key><integer>1</integer>", objects)},
        {"object not data",
         xmlArchive(uid("1"), "<array><string>$null</string><string>data</string></array>")},
        {"objects not an array", xmlArchive(uid("1"), "<data>ZGF0YQ==</data>")},
        {"truncated XML", xmlArchive(uid("1"), objects).substr(0, 200)},
        {"zero inside a key", archiveWithZeroInAKey()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::archive::decode(c.bytes, "Name"), std::nullopt);
        EXPECT_EQ(kit::archive::decodeJson(c.bytes, "Name"), std::nullopt);
    }
    // The control: the same helpers with UID 1 decode, so the failures above come from what each
    // case changed.
    EXPECT_EQ(kit::archive::decode(xmlArchive(uid("1"), objects), "Name"), "data");
}

TEST(KeyedArchive, EveryTruncationOfABinaryArchiveReadsAsNone) {
    const std::string valid = kit::archive::encodeJson("Name", kit::Json{{"ids", "1,2,3"}});
    // Lengths run from 0 to one byte short of the whole, which is decoded after the loop. A binary
    // property list ends with the trailer that locates everything else, so even a cut of one byte
    // must be noticed.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(kit::archive::decodeJson(valid.substr(0, length), "Name"), std::nullopt);
    }
    EXPECT_TRUE(kit::archive::decodeJson(valid, "Name").has_value());
}

TEST(KeyedArchive, DecodeJsonNeedsJsonData) {
    const kit::Json value = {{"userID", "42"}, {"cards", {1, 2, 3}}};
    EXPECT_EQ(kit::archive::decodeJson(kit::archive::encodeJson("LoginInfo", value), "LoginInfo"),
              value);
    // These archives are well formed and plain decode would accept them; it is their data that is
    // not JSON. Empty data counts as not JSON too.
    EXPECT_EQ(kit::archive::decodeJson(kit::archive::encode("LoginInfo", "{not json"), "LoginInfo"),
              std::nullopt);
    EXPECT_EQ(kit::archive::decodeJson(kit::archive::encode("LoginInfo", ""), "LoginInfo"),
              std::nullopt);
}

TEST(KeyedArchive, ReadJsonFileDecodesUnderTheFileName) {
    const TemporaryFolder folder;
    const kit::Json value = {{"time", 1400000000}};
    const std::string bytes = kit::archive::encodeJson("FinishEventInfo", value);
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "FinishEventInfo", bytes));
    // The same bytes under another file name: the name of the file chooses the entry, so Renamed
    // finds no entry and gives none.
    ASSERT_TRUE(kit::files::writeAtomically(folder.path() / "Renamed", bytes));
    EXPECT_EQ(kit::archive::readJsonFile(folder.path() / "FinishEventInfo"), value);
    EXPECT_EQ(kit::archive::readJsonFile(folder.path() / "Renamed"), std::nullopt);
    EXPECT_EQ(kit::archive::readJsonFile(folder.path() / "Missing"), std::nullopt);
}

TEST(KeyedArchive, PlistToJsonConvertsEveryKind) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>text</key><string>确定</string>
<key>count</key><integer>42</integer>
<key>negative</key><integer>-7</integer>
<key>ratio</key><real>2.5</real>
<key>yes</key><true/>
<key>no</key><false/>
<key>bytes</key><data>AAEC</data>
<key>when</key><date>2001-01-01T00:01:40Z</date>
<key>list</key><array><string>a</string><dict/></array>
</dict></plist>
)";
    const auto json = kit::archive::plistToJson(xml);
    ASSERT_TRUE(json.has_value());
    // Data stays base64 text, and a date becomes seconds since 1970 as a floating-point number:
    // 2001-01-01 is 978307200, and 1 minute 40 seconds more makes 978307300.
    const kit::Json expected = {{"text", "确定"},
                                {"count", 42},
                                {"negative", -7},
                                {"ratio", 2.5},
                                {"yes", true},
                                {"no", false},
                                {"bytes", "AAEC"},
                                {"when", 978307300.0},
                                {"list", {"a", kit::Json::object()}}};
    EXPECT_EQ(*json, expected);
}

TEST(KeyedArchive, PlistToJsonGivesNoneForWhatIsNoPropertyList) {
    const std::string cases[] = {"",
                                 "{\"a\": 1}",
                                 "plain text",
                                 "bplist00\x01\x02",
                                 "<?xml version=\"1.0\"?><plist><dict><key>a</key>"};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(kit::archive::plistToJson(bytes), std::nullopt);
    }
    // The refusal must come from the conversion itself, before a name is looked up.
    EXPECT_EQ(kit::archive::plistToJson(archiveWithZeroInAKey()), std::nullopt);
}

}  // namespace
