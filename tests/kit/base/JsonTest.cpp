/*
 * Pins down how kit::json turns text into values and back, and how it treats input that doesn't
 * fit. Parsing yields either one whole value or nothing, and lookups answer with an empty optional
 * or a null pointer when a member is absent or of another kind. The conversions to integers and
 * decimal text have fixed fallbacks, such as 0 or an empty string. Several tests run a table of
 * named cases through one loop, where SCOPED_TRACE puts the case into the failure message.
 */
#include "kit/base/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Parses text that a test expects to be valid. A failure is recorded with the text itself and a
// default value is returned, so the calling test goes on; a fatal ASSERT can't be used here
// because it needs a function returning void.
kit::Json parsed(std::string_view text) {
    auto value = kit::json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(kit::Json());
}

TEST(Json, ParseRefusesAnythingButOneCompleteValue) {
    struct Case {
        std::string_view name, text;
    };
    // 100000 brackets opened and properly closed: the text is well formed, so it can be refused
    // for its depth alone. A parser that recursed once per level could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {{"empty", ""},
                          {"spaces", "  \n"},
                          {"truncated object", R"({"a": 1)"},
                          {"truncated text", R"(["abc)"},
                          {"trailing garbage", R"({"a": 1} x)"},
                          {"two values", "1 2"},
                          {"bare word", "hello"},
                          {"single quotes", "{'a': 1}"},
                          {"trailing comma", "[1, 2,]"},
                          {"invalid escape", R"(["\q"])"},
                          {"binary", std::string_view("\x00\xff\x01", 3)},
                          {"deep nesting", deep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(kit::json::parse(c.text).has_value());
    }
}

// The keys are deliberately out of alphabetical order, so an object type that sorts its members
// would give a, m, z and fail.
TEST(Json, ParseKeepsMemberOrder) {
    const kit::Json value = parsed(R"({"z": 1, "a": 2, "m": 3})");
    EXPECT_EQ(kit::json::dump(value), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, ParseTakesScalarsAndModerateNesting) {
    EXPECT_EQ(parsed("42"), kit::Json(42));
    EXPECT_EQ(parsed(R"("x")"), kit::Json("x"));
    EXPECT_TRUE(parsed("null").is_null());
    // The accepting side of the depth limit: 100 levels must parse, while the 100000 of the
    // refusal test must not.
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(kit::json::parse(nested).has_value());
    // Brackets inside texts are not nesting.
    const std::string bracketsInText = "[\"" + std::string(1000, '[') + "\\\"" + "\"]";
    EXPECT_TRUE(kit::json::parse(bracketsInText).has_value());
}

TEST(Json, DumpReplacesInvalidUtf8) {
    // The literal is split after \xff because a hex escape takes in all the hex digits that
    // follow, and b is one. The bad byte comes out as EF BF BD, the UTF-8 form of U+FFFD, so
    // dumping neither fails nor emits invalid UTF-8.
    const kit::Json value = {{"name",
                              std::string("a\xff"
                                          "b")}};
    EXPECT_EQ(kit::json::dump(value),
              "{\"name\":\"a\xEF\xBF\xBD"
              "b\"}");
}

TEST(Json, TypedLookupsReadMissingNullAndWrongKindAsNone) {
    const kit::Json value = parsed(R"({"s": "text", "n": 2.5, "i": 7, "b": true, "o": {"k": 1},
                                      "a": [1, 2], "z": null})");
    EXPECT_EQ(kit::json::string(value, "s"), "text");
    EXPECT_EQ(kit::json::number(value, "n"), 2.5);
    EXPECT_EQ(kit::json::number(value, "i"), 7.0);
    EXPECT_EQ(kit::json::boolean(value, "b"), true);
    EXPECT_EQ(kit::json::object(value, "o"), parsed(R"({"k": 1})"));
    EXPECT_EQ(kit::json::array(value, "a"), parsed("[1, 2]"));

    // Each key is tried with the lookups of the other kinds, skipping just the one that matches
    // it. The key i is left out because an integer is also a valid number, so the number lookup
    // would rightly find it.
    for (const std::string_view key : {"s", "n", "b", "o", "a", "z", "missing"}) {
        SCOPED_TRACE(key);
        if (key != "s") {
            EXPECT_FALSE(kit::json::string(value, key).has_value());
        }
        if (key != "n") {
            EXPECT_FALSE(kit::json::number(value, key).has_value());
        }
        if (key != "b") {
            EXPECT_FALSE(kit::json::boolean(value, key).has_value());
        }
        if (key != "o") {
            EXPECT_FALSE(kit::json::object(value, key).has_value());
        }
        if (key != "a") {
            EXPECT_FALSE(kit::json::array(value, key).has_value());
        }
    }
    // A member that is present but null looks the same as an absent one: both give a null pointer.
    EXPECT_EQ(kit::json::member(value, "z"), nullptr);
    EXPECT_EQ(kit::json::member(value, "missing"), nullptr);
    EXPECT_TRUE(kit::json::isNone(nullptr));
    // Since member() already hides nulls, the address of the stored null is taken directly to
    // reach the case of a non-null pointer to a null value.
    EXPECT_TRUE(kit::json::isNone(&value["z"]));
    EXPECT_FALSE(kit::json::isNone(kit::json::member(value, "s")));
}

// Arrays, texts, numbers, null and booleans have no members, so a lookup by key must come back
// empty rather than throw. This lets callers look into a reply without checking its outer kind
// first.
TEST(Json, LookupsInANonObjectReadAsNone) {
    for (const std::string_view text : {"[1, 2]", R"("s")", "3", "null", "true"}) {
        SCOPED_TRACE(text);
        const kit::Json value = parsed(text);
        EXPECT_EQ(kit::json::member(value, "s"), nullptr);
        EXPECT_FALSE(kit::json::string(value, "s").has_value());
        EXPECT_FALSE(kit::json::text(value, "s").has_value());
    }
}

// Numbers are accepted where a text is wanted, so an id sent as 12 or as "12" reads the same.
// Booleans and objects are not converted and read as none.
TEST(Json, TextReadsTextsAndNumbers) {
    const kit::Json value = parsed(R"({"id": 12, "code": "A7", "f": 1.5, "b": false, "o": {}})");
    EXPECT_EQ(kit::json::text(value, "id"), "12");
    EXPECT_EQ(kit::json::text(value, "code"), "A7");
    EXPECT_EQ(kit::json::text(value, "f"), "1.5");
    EXPECT_FALSE(kit::json::text(value, "b").has_value());
    EXPECT_FALSE(kit::json::text(value, "o").has_value());
    EXPECT_FALSE(kit::json::text(value, "missing").has_value());
}

// Text is read like a prefix: leading spaces are skipped, a sign is taken, and digits count up to
// the first other character, so "  -7x" gives -7 and "1 2" gives 1. With no digits the result is
// 0. Fractions are cut toward zero, so -3.9 gives -3 and not -4.
TEST(Json, IntValueReadsTextsAndNumbersAsTheAppCounts) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string_view name;
        kit::Json value;
        std::int64_t expected;
    };
    // Values beyond the 64-bit range stop at its nearest end instead of wrapping. The largest and
    // smallest texts sit exactly on the ends and must be read exactly. For 1e300 the range has to
    // be checked before the conversion, since casting a double that doesn't fit is undefined
    // behavior in C++.
    const Case cases[] = {{"text", "42", 42},
                          {"spaces, sign and trailing letters", "  -7x", -7},
                          {"plus sign", "+3", 3},
                          {"empty text", "", 0},
                          {"letters", "abc", 0},
                          {"sign only", "-", 0},
                          {"space inside", "1 2", 1},
                          {"too large text", "99999999999999999999", kMax},
                          {"too small text", "-99999999999999999999", kMin},
                          {"largest text", "9223372036854775807", kMax},
                          {"smallest text", "-9223372036854775808", kMin},
                          {"decimal text", "3.9", 3},
                          {"integer", 12, 12},
                          {"positive fraction", 3.9, 3},
                          {"negative fraction", -3.9, -3},
                          {"huge double", 1e300, kMax},
                          {"tiny double", -1e300, kMin},
                          {"unsigned past the limit", std::uint64_t{18446744073709551615u}, kMax},
                          {"true", true, 1},
                          {"false", false, 0},
                          {"null", nullptr, 0},
                          {"array", kit::Json::array({5}), 0},
                          {"object", kit::Json::object(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::json::intValue(c.value), c.expected);
        // Text cases are run a second time as a plain std::string, so a caller holding the bare
        // text gets the same number as one holding the Json value.
        if (c.value.is_string()) {
            EXPECT_EQ(kit::json::intValue(c.value.get<std::string>()), c.expected);
        }
    }
}

TEST(Json, DecimalTextWritesNumbersAsAPersonWould) {
    struct Case {
        std::string_view name;
        kit::Json value;
        std::string_view expected;
    };
    // A double without a fraction loses its ".0", and negative zero loses its sign. 0.1 must give
    // the shortest digits that read back as the same double, not a long expansion. The large
    // unsigned value fits neither a signed 64-bit integer nor a double exactly, so it has to be
    // written as unsigned. Anything that isn't a number, even the text "5", gives an empty string.
    const Case cases[] = {
        {"integer", 5, "5"},
        {"integral double", 5.0, "5"},
        {"fraction", 2.5, "2.5"},
        {"negative integer", -3, "-3"},
        {"negative zero", -0.0, "0"},
        {"shortest round trip", 0.1, "0.1"},
        {"large unsigned", std::uint64_t{18446744073709551615u}, "18446744073709551615"},
        {"text", "5", ""},
        {"null", nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::json::decimalText(c.value), c.expected);
    }
    // Parsed numbers keep their kind: "5.0" is a double and still reads as "5".
    EXPECT_EQ(kit::json::decimalText(parsed("5.0")), "5");
}

TEST(Json, DescriptionOfEveryKind) {
    struct Case {
        std::string_view name;
        kit::Json value;
        std::string_view expected;
    };
    // Kind and position both matter. A text on its own is given without quotes or escapes, and a
    // lone null is "<null>", but inside an array or object the same values appear in JSON form, as
    // in [1,"x",null].
    const Case cases[] = {{"text as it is", "a \"b\"", "a \"b\""},
                          {"integer", 7, "7"},
                          {"double", 2.5, "2.5"},
                          {"true", true, "true"},
                          {"false", false, "false"},
                          {"null", nullptr, "<null>"},
                          {"array", parsed(R"([1, "x", null])"), R"([1,"x",null])"},
                          {"object", parsed(R"({"b": 1, "a": [true]})"), R"({"b":1,"a":[true]})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::json::description(c.value), c.expected);
    }
}

}  // namespace
