/*
 * Walks through the gallery's guide and chooser pages as a user would, by tapping buttons found by
 * their text. The fixture builds a fresh window and driver for each test; open() taps a button on
 * the first screen and hands back the pushed screen under its real class. The tests then read that
 * screen's public fields, ask for no unknown glyphs and save snapshots. The clock is moved by
 * hand, so a settle() has to follow an action before its result is read.
 */
#include "cards/QZBossElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/screens/CustomSelectFilterView.h"
#include "cards/screens/DermaUtil.h"
#include "cards/screens/QZDuplicateViewController.h"
#include "cards/screens/professionalView.h"
#include "kit/foundation/Preferences.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryChooserScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

// The gallery window at 568 points on system 7.0.
class GalleryGuidesTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the driver and the window go while the clock and
    // the data root are still there.
    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;

    void SetUp() override {
        // The main screen is shared by the whole process, so its profile is reset before the
        // window is built on it.
        kit::Screen::main().setProfile({});
        window = gallery::makeWindow();
        driver = std::make_unique<kit::TestDriver>(window);
    }
    void settle(double seconds) {
        // Queued work runs first so that what it starts is under way before the clock moves; the
        // second run takes what the elapsed time released.
        driver->runUntilIdle();
        driver->advance(seconds);
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }
    // Taps the gallery's button and lets the push and the first load end.
    template <typename Screen>
    std::shared_ptr<Screen> open(std::string_view button) {
        // A missing button, a refused tap and a screen of another class all end in null, so one
        // ASSERT on the result covers them.
        auto view = driver->findByText(button);
        if (!view || !driver->tap(*view)) {
            return nullptr;
        }
        settle(1);
        auto navigation =
            std::dynamic_pointer_cast<kit::NavigationController>(window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController())
                          : nullptr;
    }
};

}  // namespace

TEST_F(GalleryGuidesTest, OpensTheBossGuidesWithTheSidePanelIn) {
    auto guides = open<QZDuplicateViewController>("副本攻略");
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->type_double, QZDuplicateViewController::kBoss);
    EXPECT_EQ(guides->tableView_main->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(guides->rightVC_main->bool_hidden);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.BossGuides");

    ASSERT_TRUE(driver->tap(*guides->duplicateButton_main));
    settle(0.5);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.BossGuidesDifficulties");
}

TEST_F(GalleryGuidesTest, OpensTheCardFarmingGuide) {
    auto guides = open<QZDuplicateViewController>("自杀刷卡");
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->type_double, QZDuplicateViewController::kSuicide);
    EXPECT_EQ(guides->tableView_main->numberOfRowsInSection(0), 6);
    EXPECT_FALSE(guides->rightVC_main->array_main.empty());
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.CardFarming");
}

TEST_F(GalleryGuidesTest, OpensTheHeroChooserWithItsCardsSortListAndSkins) {
    auto page = open<gallery::GalleryChooserScreen>("选择英雄");
    ASSERT_TRUE(page);
    EXPECT_GT(page->tableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.Chooser");

    ASSERT_TRUE(page->chooser->select_main);
    ASSERT_TRUE(driver->tap(*driver->findByText("排序")));
    settle(0.5);
    EXPECT_FALSE(page->chooser->select_main->bool_hidden);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.ChooserSortList");
    // Put away here so that the later check finds the list showing because of the skin choice and
    // not because it was never closed.
    page->chooser->select_main->hidden();
    settle(0.5);

    ASSERT_TRUE(driver->tap(*driver->findByText("换肤")));
    settle(0.5);
    auto& picker = *page->skinPicker;
    // An ASSERT, since buttons[1] is read below.
    ASSERT_EQ(picker.buttons.size(), 2u);
    driver->saveSnapshot("GalleryGuidesTest.ChooserSkins");
    ASSERT_TRUE(driver->tap(*picker.buttons[1]));
    settle(0.5);
    EXPECT_EQ(kit::Preferences::standard().string(DermaUtil::kPrefixKey), "night");
    EXPECT_DOUBLE_EQ(picker.frame().height(), 0);
    // A profession choice also toggles the sort list.
    EXPECT_FALSE(page->chooser->select_main->bool_hidden);
    page->chooser->select_main->hidden();

    page->chooser->clickSearch(nullptr);
    settle(0.5);
    // No field is tapped before typing, so this also shows that clickSearch leaves a field taking
    // text.
    driver->typeText("ch");
    settle(0.5);
    EXPECT_GT(page->chooser->searchView->theTableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryGuidesTest.ChooserSearch");
}
