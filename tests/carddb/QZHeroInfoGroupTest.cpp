/*
 * Checks how a family of cards chooses the one it shows, and which properties a card copy takes
 * over. resetWithArray sets the family and the shown card together, and resetWithId then moves
 * within that family.
 */
#include "carddb/QZHeroInfoGroup.h"

#include "carddb/QZHeroAppElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each call makes a new object, so two cards with equal ids still differ when their pointers are
// compared.
std::shared_ptr<QZHeroAppElement> card(const std::string& id) {
    auto element = QZHeroAppElement::create();
    element->string_id = id;
    return element;
}

TEST(QZHeroInfoGroup, ResetWithArrayShowsTheCardWithTheId) {
    const auto a = card("1");
    const auto b = card("2");
    const auto twin = card("2");
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<QZHeroAppElement>> cards;
        std::string id;
        std::shared_ptr<QZHeroAppElement> shown;
    };
    // With no match the shown card becomes null, and of equal ids the earliest in the list wins.
    const Case cases[] = {
        {"found", {a, b}, "2", b},
        {"first of equal ids", {a, b, twin}, "2", b},
        {"not in the family", {a, b}, "9", nullptr},
        {"empty family", {}, "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = QZHeroInfoGroup::create();
        group->resetWithArray(c.cards, c.id);
        EXPECT_EQ(group->array_group, c.cards);
        EXPECT_EQ(group->element_now, c.shown);
    }
}

TEST(QZHeroInfoGroup, ResetWithIdKeepsTheShownCardWhenNoneMatches) {
    const auto a = card("1");
    const auto b = card("2");
    auto group = QZHeroInfoGroup::create();
    group->resetWithArray({a, b}, "1");
    ASSERT_EQ(group->element_now, a);

    // Unlike resetWithArray, a failed resetWithId leaves card 1 shown and says so through its
    // return value.
    EXPECT_FALSE(group->resetWithId("7"));
    EXPECT_EQ(group->element_now, a);
    EXPECT_TRUE(group->resetWithId("2"));
    EXPECT_EQ(group->element_now, b);
}

TEST(QZHeroAppElement, CopyCarriesTheListedPropertiesOnly) {
    auto original = card("5");
    original->string_name = "name";
    original->number_star = 4;
    original->bool_delete = true;
    original->string_groupID = "g";
    original->string_add = "+1";
    original->string_attack = "not copied";
    original->int_comic = 3;

    const auto copy = QZHeroAppElement::mtHeroElementWith(*original);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->string_id, "5");
    EXPECT_EQ(copy->string_name, "name");
    EXPECT_EQ(copy->number_star, 4u);
    EXPECT_TRUE(copy->bool_delete);
    EXPECT_EQ(copy->string_groupID, "g");
    EXPECT_EQ(copy->string_add, "+1");
    // string_attack and int_comic were set to "not copied" and 3, yet the copy holds their empty
    // defaults.
    EXPECT_EQ(copy->string_attack, "");
    EXPECT_EQ(copy->int_comic, 0);
}

}  // namespace
