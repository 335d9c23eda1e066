/*
 * Checks how Pardelle_Element::create turns a parsed JSON value into optional text fields. Each
 * case is parsed, built into an element, copied into a Fields and compared member by member, so a
 * failure names the field. The "email" key ends up in theDescEmail, and the element's own email
 * stays empty in every case.
 */
#include "account/Pardelle_Element.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Text = std::optional<std::string>;

// Member order matters: fieldsOf and the case table fill this by position, and as all members have
// one type, a swap would still compile.
struct Fields {
    Text userID, email, userName, nickname, avatar, credits, theDescEmail, password;
};

Fields fieldsOf(const Pardelle_Element& e) {
    return {
        e.userID, e.email, e.userName, e.nickname, e.avatar, e.credits, e.theDescEmail, e.password};
}

void expectFields(const Fields& actual, const Fields& expected) {
    EXPECT_EQ(actual.userID, expected.userID);
    EXPECT_EQ(actual.email, expected.email);
    EXPECT_EQ(actual.userName, expected.userName);
    EXPECT_EQ(actual.nickname, expected.nickname);
    EXPECT_EQ(actual.avatar, expected.avatar);
    EXPECT_EQ(actual.credits, expected.credits);
    EXPECT_EQ(actual.theDescEmail, expected.theDescEmail);
    EXPECT_EQ(actual.password, expected.password);
}

}  // namespace

TEST(PardelleElement, CreateWithDicReadsTextsAndNumbersAndLeavesTheRestEmpty) {
    struct Case {
        const char* name;
        const char* json;
        Fields expected;
    };
    // Zero is a value and becomes "0", whereas null, booleans, lists and nested objects leave the
    // field at nullopt. An expected {} means that all eight fields are empty.
    const Case cases[] = {
        {"every key as text",
         R"({"user_id":"10001","username":"hero01","nickname":"英雄","avatar":"a.png",
             "credits":"12","email":"a@b.cn","password":"pw"})",
         {"10001", std::nullopt, "hero01", "英雄", "a.png", "12", "a@b.cn", "pw"}},
        {"numbers become decimal text",
         R"({"user_id":10001,"credits":0,"username":"hero01"})",
         {"10001",
          std::nullopt,
          "hero01",
          std::nullopt,
          std::nullopt,
          "0",
          std::nullopt,
          std::nullopt}},
        {"null leaves the property empty",
         R"({"user_id":"7","username":null,"credits":null,"email":null})",
         {"7",
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt}},
        {"other kinds read as missing",
         R"({"user_id":true,"username":["x"],"nickname":{"a":1},"credits":false})",
         {}},
        {"no email leaves theDescEmail empty and never fills email",
         R"({"user_id":"7"})",
         {"7",
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt,
          std::nullopt}},
        {"a list is no record", R"(["user_id","7"])", {}},
        {"a text is no record", R"("user_id")", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dic = kit::json::parse(c.json);
        // Even the list and text cases must parse, so that create itself is what turns them down
        // and broken test JSON cannot pass as an empty element.
        ASSERT_TRUE(dic.has_value());
        // The result is dereferenced without a check: create is expected to return an element even
        // for a value that is no record.
        expectFields(fieldsOf(*Pardelle_Element::create(*dic)), c.expected);
    }
}
