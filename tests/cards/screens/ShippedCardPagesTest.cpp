/*
 * Opens detail pages on the shipped card data and compares what they show with what the data says.
 * The fixture is built in its Shipped mode, and its card store serves both as the page's source
 * and as the reference for the expected values. The page holds its scroll view weakly, so each
 * test locks it and asserts the result before reading labels, tables and boxes. Tests that open
 * several cards pop one page before opening the next.
 */
#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/screens/CustomDetailMaterial.h"
#include "cards/screens/CustomQZChooseButton.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZInfoButton.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/TableView.h"
#include "tests/cards/screens/CardPageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cardpagetest::CardPageFixture;

}  // namespace

TEST(ShippedCardPages, EveryShippedCardShowsItsFamilySkillAndCombinations) {
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    // The empty condition selects every card. The lower limit on the count keeps the loop from
    // passing with little or nothing to check.
    const auto all = fixture.cards->selectWhereInfo("");
    ASSERT_GT(all.size(), 50u);
    for (const auto& card : all) {
        SCOPED_TRACE(card->string_id);
        auto page = fixture.open(card->string_id);
        auto body = page->detailScrollView_main.lock();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->label_name->text(), card->string_name);
        // The star table must have one row for each card that shares this card's group, the card
        // itself included.
        const auto family =
            fixture.cards->selectWhereInfo("where CardGroup=?", {card->string_groupID});
        EXPECT_EQ(body->button_star->tableview_main->numberOfRowsInSection(0), int(family.size()));
        // A skill id without a text in the dictionary is expected to show as an empty label, not
        // as a failure.
        EXPECT_EQ(body->button_skill->label_name->text(),
                  kit::json::text(fixture.cards->mutDict_iniSkill(), card->string_skillInitiativeID)
                      .value_or(""));
        const auto combinations =
            QZCombinationAppElement::createWithGroupId(*fixture.cards, card->string_groupID, {});
        ASSERT_TRUE(combinations);
        EXPECT_EQ(body->tableview_combination->numberOfRowsInSection(0),
                  int(combinations->mutDictionary_combinations.size()));
        // Initial is the part before any content has been chosen, so still being there would mean
        // the page never filled the box.
        EXPECT_NE(body->button_detailMaterial->part(), CustomDetailMaterial::Part::Initial);
        EXPECT_EQ(fixture.driver->unknownGlyphCount(), 0);
        // Without the pop, the pages of the whole card table would pile up on the navigation
        // stack.
        fixture.navigation->popViewControllerAnimated(false);
        fixture.settle();
    }
}

// Switches from a card that fills every material slot to one that leaves slots from index 2 on
// unused. Images left over from the first card would show there if the switch only wrote the slots
// it needs.
TEST(ShippedCardPages, FamilyTenClearsTheSlotsPastItsSecondSet) {
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    auto page = fixture.open("1030");
    auto body = page->detailScrollView_main.lock();
    ASSERT_TRUE(body);
    auto& box = *body->button_detailMaterial;
    ASSERT_EQ(box.part(), CustomDetailMaterial::Part::Material);
    // Full slots are a precondition: if some were empty from the start, finding them empty after
    // the switch would prove nothing.
    for (int k = 0; k < CustomDetailMaterial::kSlotCount; ++k) {
        EXPECT_NE(box.slot(k)->imageUrl(), "") << k;
    }
    const auto& stages = page->datamanager_main->groupElement_now->array_group;
    // The stage is looked up by id, so the test does not rely on the order of the group. The -1
    // marks "not found" and is caught by the assertion before it can be used as an index.
    int next = -1;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (stages[i]->string_id == "1031") {
            next = int(i);
        }
    }
    ASSERT_GE(next, 0);
    page->switchTableViewWithIndex(next);
    EXPECT_EQ(box.part(), CustomDetailMaterial::Part::Material);
    EXPECT_NE(box.slot(1)->imageUrl(), "");
    for (int k = 2; k < CustomDetailMaterial::kSlotCount; ++k) {
        EXPECT_EQ(box.slot(k)->imageUrl(), "") << k;
    }
}

TEST(ShippedCardPages, ThirdPurpleEntryOfFamiliesFourAndTwentyFiveLiesInsideItsBox) {
    CardPageFixture fixture{CardPageFixture::Shipped{}};
    for (const char* id : {"1075", "1011"}) {
        SCOPED_TRACE(id);
        auto page = fixture.open(id);
        auto body = page->detailScrollView_main.lock();
        ASSERT_TRUE(body);
        ASSERT_TRUE(body->mutArray_main);
        ASSERT_EQ(body->mutArray_main->size(), 3u);
        int entries = 0;
        // The box may hold other views too, so only the info buttons are counted. The check for 3
        // afterwards makes sure the loop did not pass by matching none.
        for (const auto& view : body->view_materialInfo->subviews()) {
            if (std::dynamic_pointer_cast<QZInfoButton>(view)) {
                ++entries;
                // An entry's frame is in the box's own coordinates, so its lower edge is compared
                // with the height of the box's bounds.
                EXPECT_LE(view->frame().maxY(), body->view_materialInfo->bounds().height());
            }
        }
        EXPECT_EQ(entries, 3);
        // The box as a whole must also end above the combination box, or growing it to hold the
        // third entry would cover what comes next.
        EXPECT_LE(body->view_materialInfo->frame().maxY(), body->view_combination->frame().y());
        fixture.navigation->popViewControllerAnimated(false);
        fixture.settle();
    }
}
