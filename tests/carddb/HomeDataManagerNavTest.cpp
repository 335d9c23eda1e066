/*
 * Checks how the card store turns its nav.json settings into filter conditions and lookup tables.
 * The HomeDataManagerNav tests prepare a CardStoreFixture's bundle and documents directories, open
 * a store on them and read the result through the mut accessors. Files have to be in place before
 * open(), because the assertions look at what opening produced. The chooseElement test needs no
 * files: it sets curVale directly and checks the text that chosenWhere() gives.
 */
#include "carddb/HomeDataManager.h"
#include "carddb/chooseElement.h"
#include "tests/support/CardStoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardtest::CardStoreFixture;

// Keeps the conditions' order, so comparing with an expected list checks position as well as
// membership.
std::vector<std::string> keysOf(const HomeDataManager::Conditions& conditions) {
    std::vector<std::string> keys;
    for (const auto& condition : conditions) {
        keys.push_back(condition->key);
    }
    return keys;
}

// Class and Star each go to the front as they are met, so the later one in the file ends up first:
// Star_ex, Star, Choose, Class gives Class, Star, then Star_ex and Choose in file order.
TEST(HomeDataManagerNav, ClassAndStarGoFirstInReverseOfFileOrder) {
    struct Case {
        const char* name;
        std::string nav;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Class then Star",
         R"({"Class":[],"Star":[],"Star_ex":[],"Choose":[]})",
         {"Star", "Class", "Star_ex", "Choose"}},
        {"Star then Class, others around",
         R"({"Star_ex":[],"Star":[],"Choose":[],"Class":[]})",
         {"Class", "Star", "Star_ex", "Choose"}},
        {"keys are case-sensitive", R"({"star":[],"Star":[]})", {"Star", "star"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fixture;
        cardtest::writeFile(fixture.bundle() / "nav.json", c.nav);
        EXPECT_EQ(keysOf(fixture.open()->mutArray_choose()), c.keys);
    }
}

TEST(HomeDataManagerNav, ColorsBecomeOpaqueColoursAndTablesAreCopied) {
    CardStoreFixture fixture;
    cardtest::writeFile(fixture.bundle() / "nav.json", R"({
        "Colors": {"red": "255,0,0", "short": "12,34", "empty": "", "number": 5,
                   "extra": "0,0,255,9"},
        "iniSkill": {"7": "Fireball"},
        "upPurple": {"3": [{"Icon": "i", "Title": "t", "instanceName": "n", "id": "9"}]}
    })");
    const auto store = fixture.open();

    struct Case {
        const char* key;
        kit::Color colour;
    };
    // Components are scaled by 255, so 0,0,255 becomes 0,0,1. A fourth number is ignored: alpha
    // stays 1 although the text gives 9. Too few numbers, an empty string or a value that is no
    // string give white instead of dropping the key.
    const Case cases[] = {{"red", kit::Color::red()},
                          {"short", kit::Color::white()},
                          {"empty", kit::Color::white()},
                          {"number", kit::Color::white()},
                          {"extra", kit::Color(0, 0, 1, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto found = store->mutDict_colors().find(c.key);
        ASSERT_NE(found, store->mutDict_colors().end());
        EXPECT_EQ(found->second, c.colour);
    }
    EXPECT_EQ(kit::json::string(store->mutDict_iniSkill(), "7"), "Fireball");
    const auto purple = kit::json::array(store->mutDict_upPurple(), "3");
    ASSERT_TRUE(purple);
    EXPECT_EQ(kit::json::string(purple->front(), "id"), "9");
}

// A value of the wrong kind costs only its own key or option: Star is left out because it holds an
// object, while Class keeps the one object among its four entries. Choose has an empty array and
// is still listed.
TEST(HomeDataManagerNav, WrongKindsAreSkipped) {
    CardStoreFixture fixture;
    cardtest::writeFile(fixture.bundle() / "nav.json", R"({
        "tags": ["not", "an", "object"],
        "Colors": "255,0,0",
        "Star": {"not": "an array"},
        "Class": [1, {"value": "Warrior", "where": "Class=1"}, "text", null],
        "Choose": []
    })");
    const auto store = fixture.open();

    EXPECT_TRUE(store->mutDict_tags().empty());
    EXPECT_TRUE(store->mutDict_colors().empty());
    ASSERT_EQ(keysOf(store->mutArray_choose()), (std::vector<std::string>{"Class", "Choose"}));
    const auto& options = store->mutArray_choose().front()->values;
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(kit::json::string(options.front(), "value"), "Warrior");
}

TEST(HomeDataManagerNav, DocumentsCopyWinsEvenWhenItDoesNotParse) {
    struct Case {
        const char* name;
        std::string documentsNav;
        std::vector<std::string> keys;
    };
    // The bundle file is valid in both cases and has Star and Choose. Neither key may show up: a
    // documents copy replaces the bundle file whole, with no merging and no falling back when its
    // text is cut short.
    const Case cases[] = {
        {"parses", R"({"Class":[]})", {"Class"}},
        {"does not parse", "{\"Class\": [", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fixture;
        cardtest::writeFile(fixture.bundle() / "nav.json", R"({"Star":[],"Choose":[]})");
        cardtest::writeFile(fixture.documents() / "nav.json", c.documentsNav);
        EXPECT_EQ(keysOf(fixture.open()->mutArray_choose()), c.keys);
    }
}

TEST(HomeDataManagerNav, UnusableFilesGiveEmptyTables) {
    struct Case {
        const char* name;
        std::optional<std::string> nav;
    };
    // nullopt writes no file at all, unlike the empty string, where a file exists with nothing in
    // it. The array case is valid JSON, but its top level is not an object.
    const Case cases[] = {{"missing", std::nullopt},
                          {"not JSON", "Star: 5"},
                          {"an array", R"([{"Star": []}])"},
                          {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardStoreFixture fixture;
        if (c.nav) {
            cardtest::writeFile(fixture.bundle() / "nav.json", *c.nav);
        }
        const auto store = fixture.open();
        EXPECT_TRUE(store->mutArray_choose().empty());
        EXPECT_TRUE(store->mutDict_iniSkill().empty());
        EXPECT_TRUE(store->mutDict_colors().empty());
    }
}

TEST(HomeDataManagerNav, ReadsAPropertyListDictionary) {
    CardStoreFixture fixture;
    // The file is still called nav.json but holds property list XML, so the reader has to go by
    // content, not by extension.
    cardtest::writeFile(fixture.bundle() / "nav.json", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>Star</key>
    <array>
        <dict><key>value</key><string>All</string></dict>
        <dict><key>value</key><string>5</string><key>where</key><string>Star=5</string></dict>
    </array>
    <key>tags</key>
    <dict><key>1</key><string>Mage</string></dict>
</dict>
</plist>
)");
    const auto store = fixture.open();
    ASSERT_EQ(keysOf(store->mutArray_choose()), (std::vector<std::string>{"Star"}));
    ASSERT_EQ(store->mutArray_choose().front()->values.size(), 2u);
    EXPECT_EQ(kit::json::string(store->mutArray_choose().front()->values[1], "where"), "Star=5");
    EXPECT_EQ(kit::json::string(store->mutDict_tags(), "1"), "Mage");
}

TEST(chooseElement, ChosenWhereReadsOnlyATextFragment) {
    struct Case {
        const char* name;
        std::optional<kit::Json> chosen;
        std::string where;
    };
    // An unset choice, a missing where and a where that is a number all read as the empty string.
    const Case cases[] = {
        {"nothing chosen", std::nullopt, ""},
        {"fragment", kit::Json{{"where", "Star=5"}}, "Star=5"},
        {"no fragment", kit::Json{{"value", "All"}}, ""},
        {"fragment of the wrong kind", kit::Json{{"where", 5}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto condition = chooseElement::create();
        condition->curVale = c.chosen;
        EXPECT_EQ(condition->chosenWhere(), c.where);
    }
}

}  // namespace
