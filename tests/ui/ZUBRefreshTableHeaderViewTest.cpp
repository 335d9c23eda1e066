/*
 * Checks the view that asks for the next page near the end of a list, and its date text when used
 * as a header. A touch moves the list, the list reports scrolling and release to Owner, and Owner
 * forwards both to the footer, which asks Owner whether it is loading and may trigger a request.
 * The footer goes from Normal to Pulling when it comes close to the end, to Loading when released
 * far enough past it, and back to Normal when the owner reports that loading has finished.
 */
#include "ui/ZUBRefreshTableHeaderView.h"

#include "kit/foundation/Preferences.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr double kListHeight = 400;
// With the list's height of 400, the offset can rest at 1600 at most; the offsets in the tests are
// based on this.
constexpr double kLongContent = 2000;

// A paged list's owner as the card screens are: forwards its list's scrolling to the footer
// and answers "loading" as told.
class Owner : public ZUBRefreshTableHeaderDelegate,
              public kit::ScrollViewDelegate,
              public kit::ScrollViewDelegate::ScrollViewDidScroll,
              public kit::ScrollViewDelegate::ScrollViewDidEndDragging {
public:
    std::shared_ptr<ZUBRefreshTableHeaderView> footer;
    int triggers = 0;
    bool loading = false;
    // A real owner loads from the trigger until its page arrives.
    bool loadsOnTrigger = false;

    void zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView&) override {
        ++triggers;
        // Once loading is true it stays so here; a test that needs an idle owner has to reset it.
        loading = loading || loadsOnTrigger;
    }
    bool zubRefreshTableHeaderDataSourceIsLoading(ZUBRefreshTableHeaderView&) override {
        return loading;
    }
    void scrollViewDidScroll(kit::ScrollView& scrollView) override {
        // Runs for scrolling set by code as well as by finger, which is what dragTo relies on. The
        // footer is used without a null check.
        footer->zubRefreshScrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool) override {
        footer->zubRefreshScrollViewDidEndDragging(scrollView);
    }
};

// One footer, owner and list serve a whole test, so tests that loop over cases must put the state,
// the counter and the offset back themselves.
class LoadMoreTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    test::TempDataRoot root;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});
    std::shared_ptr<kit::ScrollView> list = kit::ScrollView::create({0, 0, 320, kListHeight});
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<ZUBRefreshTableHeaderView> footer =
        ZUBRefreshTableHeaderView::create({}, ZUBRefreshTableHeaderView::kTypeFooter);
    // Keeps its position between grabs, and each grab moves it up by 40. After the five grabs of
    // the longest loop it is at y = 100, still inside the list.
    kit::Point m_finger{160, 300};

    void SetUp() override {
        kit::Screen::main().setProfile({});
        window->makeKeyAndVisible();
        window->addSubview(list);
        // Lets a list be dragged even when its content is shorter than the list, as in the test
        // with a content height of 100.
        list->setAlwaysBounceVertical(true);
        list->setDelegate(owner);
        // Must be set before anything scrolls the list, because the owner passes the calls on
        // through this pointer.
        owner->footer = footer;
        footer->delegate = owner;
        setContentHeight(kLongContent);
        list->addSubview(footer);
    }
    void TearDown() override {
        // A finger left down keeps its view through the pan.
        window->cancelAllTouches();
        clock.advance(5);
    }

    // Moves content end and footer together, so the footer always starts where the content stops.
    void setContentHeight(double height) {
        list->setContentSize({320, height});
        // Where the owners put it: under the last row, 650 high.
        footer->setFrame({0, height, 320, 650});
    }
    // A finger down and dragging upwards, past the pan's slop.
    void grab() {
        window->sendTouch(1, kit::TouchPhase::Began, m_finger);
        clock.advance(0.016);
        // Two moves of 20 points, with a frame's time between them. The closing assertion ends
        // only this helper if it fails, not the test that called it.
        for (int i = 0; i < 2; ++i) {
            m_finger.y -= 20;
            window->sendTouch(1, kit::TouchPhase::Moved, m_finger);
            clock.advance(0.016);
        }
        ASSERT_TRUE(list->isDragging());
    }
    // While the finger holds the list, the offset goes exactly there.
    void dragTo(double offsetY) { list->setContentOffset({0, offsetY}); }
    void lift() {
        window->sendTouch(1, kit::TouchPhase::Ended, m_finger);
        // A second of test time lets the list settle back after a release past its end, so the
        // resting offset can be checked.
        clock.advance(1);
    }
    [[nodiscard]] std::string status() const { return footer->statusLabelForTesting()->text(); }
};

TEST_F(LoadMoreTest, ShortListAsksForTheNextPageOnTheFirstDrag) {
    setContentHeight(100);
    grab();
    // The 400-point list already shows past the end of 100 points of content, so the first scroll
    // asks. Further moves of the same grab do not ask again, as the footer is then Pulling.
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(footer->state(), ZUBPullRefreshState::Pulling);
}

TEST_F(LoadMoreTest, AsksWithinTwoHundredPointsOfTheEndUnlessLoadingOrOwnerless) {
    // The list shows 400 of 2000 points: the bottom passes 1800 beyond offset 1400.
    struct Case {
        const char* name;
        double offset;
        bool loading;
        bool ownerless;
        int triggers;
        ZUBPullRefreshState state;
    };
    // At offset 1400 the bottom is at 1800, exactly 200 from the end, which is not close enough;
    // 1401 is. A loading owner keeps the state at Normal, while a missing delegate lets it become
    // Pulling with nobody to ask.
    const Case cases[] = {
        {"exactly 200 from the end", 1400, false, false, 0, ZUBPullRefreshState::Normal},
        {"199 from the end", 1401, false, false, 1, ZUBPullRefreshState::Pulling},
        {"owner loading", 1500, true, false, 0, ZUBPullRefreshState::Normal},
        {"owner loading, past the end", 1700, true, false, 0, ZUBPullRefreshState::Normal},
        {"no delegate", 1500, false, true, 0, ZUBPullRefreshState::Pulling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner->triggers = 0;
        owner->loading = c.loading;
        // The footer is shared by the cases, and only from Normal can it ask again.
        footer->setState(ZUBPullRefreshState::Normal);
        footer->delegate.reset();
        if (!c.ownerless) {
            footer->delegate = owner;
        }
        grab();
        dragTo(c.offset);
        EXPECT_EQ(owner->triggers, c.triggers);
        EXPECT_EQ(footer->state(), c.state);
        EXPECT_EQ(status(), "载入中..");
        lift();
        // Back to the top, so that the next grab starts far from the end and does not trigger by
        // itself.
        dragTo(0);
    }
}

TEST_F(LoadMoreTest, OneDragAsksForOnePageWhileTheOwnerLoads) {
    owner->loadsOnTrigger = true;
    grab();
    // Comes near the end three times and leaves it twice. While the owner loads, moving away does
    // not return the footer to Normal, so the later approaches ask for nothing.
    for (const double offset : {1500.0, 1000.0, 1550.0, 200.0, 1600.0}) {
        dragTo(offset);
    }
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(footer->state(), ZUBPullRefreshState::Pulling);
}

TEST_F(LoadMoreTest, DraggingBackAboveTheEndWhileIdleArmsItAgain) {
    grab();
    dragTo(1500);
    // With an idle owner, moving out of the last 200 points returns the footer to Normal, and the
    // next approach makes the second request.
    dragTo(1000);
    EXPECT_EQ(footer->state(), ZUBPullRefreshState::Normal);
    dragTo(1500);
    EXPECT_EQ(owner->triggers, 2);
}

TEST_F(LoadMoreTest, ReleaseMoreThanFiftyPastTheEndKeepsAGapUntilThePageArrives) {
    // The furthest the offset rests without a gap is 1600: content 2000 less the list's 400.
    struct Case {
        const char* name;
        double offset;
        bool enabled;
        bool gap;
    };
    // Offset 1650 puts the bottom at 2050, exactly 50 past the end, which is not enough; 1651 is.
    // Switching the footer off prevents the gap but not the request made while dragging in.
    const Case cases[] = {
        {"50 past the end", 1650, true, false},
        {"51 past the end", 1651, true, true},
        {"51 past the end, switched off", 1651, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        footer->enabled = c.enabled;
        grab();
        dragTo(c.offset);
        ASSERT_EQ(footer->state(), ZUBPullRefreshState::Pulling);
        lift();
        EXPECT_EQ(footer->state(),
                  c.gap ? ZUBPullRefreshState::Loading : ZUBPullRefreshState::Pulling);
        EXPECT_EQ(list->contentInset().bottom, c.gap ? 50 : 0);
        // The gap is a bottom inset of 50, which moves the furthest resting offset from 1600 to
        // 1650.
        EXPECT_EQ(list->contentOffset().y, c.gap ? 1650 : 1600);
        EXPECT_EQ(footer->activityViewForTesting()->isAnimating(), c.gap);
        EXPECT_EQ(status(), "载入中..");
        // Nothing is asked for on release: only the drag in asked.
        EXPECT_EQ(owner->triggers, 1);

        // Called in the cases without a gap too: it must bring the footer back from Pulling as
        // well as from Loading, and leave no inset behind.
        footer->zubRefreshScrollViewDataSourceDidFinishedLoading(*list);
        clock.advance(1);
        EXPECT_EQ(footer->state(), ZUBPullRefreshState::Normal);
        EXPECT_EQ(list->contentInset().bottom, 0);
        EXPECT_EQ(list->contentOffset().y, 1600);
        EXPECT_FALSE(footer->activityViewForTesting()->isAnimating());
        EXPECT_EQ(status(), "载入中..");
        // Undoes what this case changed, so that the next one again counts from zero with the
        // footer switched on.
        owner->triggers = 0;
        footer->enabled = true;
        dragTo(0);
    }
}

TEST_F(LoadMoreTest, ScrollingWhileLoadingHoldsTheGapOpen) {
    grab();
    dragTo(1700);
    lift();
    ASSERT_EQ(footer->state(), ZUBPullRefreshState::Loading);
    // A table reload resets the inset; the next scroll puts the gap back.
    list->setContentInset({});
    dragTo(1500);
    EXPECT_EQ(list->contentInset().bottom, 50);
    // Offset 1500 is within 200 of the end and the owner is idle, yet nothing new is asked: the
    // Loading state itself blocks a further request.
    EXPECT_EQ(owner->triggers, 1);
}

// An owner that says it has a last-updated date.
class DatedOwner
    : public Owner,
      public ZUBRefreshTableHeaderDelegate::ZubRefreshTableHeaderDataSourceLastUpdated {
public:
    double zubRefreshTableHeaderDataSourceLastUpdated(ZUBRefreshTableHeaderView&) override {
        return 0;
    }
};

TEST(LoadMoreLastUpdated, HeaderWritesItsTextAndTheFooterClearsTheKey) {
    test::TempDataRoot root;
    test::ManualClockScope clock;
    kit::Preferences& preferences = kit::Preferences::standard();
    const auto owner = std::make_shared<DatedOwner>();

    // At y = -400 with a height of 400 the header ends at 0, directly above the first row.
    auto header = ZUBRefreshTableHeaderView::create({0, -400, 320, 400},
                                                    ZUBRefreshTableHeaderView::kTypeHeader);
    header->delegate = owner;
    header->refreshLastUpdatedDate();
    const auto written = preferences.string(ZUBRefreshTableHeaderView::kLastRefreshKey);
    ASSERT_TRUE(written);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The rest of the text is not compared.
    EXPECT_EQ(written->rfind("最后更新时间: 今天", 0), 0u) << *written;
    EXPECT_EQ(header->lastUpdatedLabelForTesting()->text(), *written);

    auto footer = ZUBRefreshTableHeaderView::create({}, ZUBRefreshTableHeaderView::kTypeFooter);
    footer->delegate = owner;
    // Header and footer share one key, so the footer's refresh removes the text the header just
    // stored. It still takes the date from the owner but shows nothing.
    footer->refreshLastUpdatedDate();
    EXPECT_FALSE(preferences.value(ZUBRefreshTableHeaderView::kLastRefreshKey));
    EXPECT_EQ(footer->lastUpdatedLabelForTesting()->text(), "");
    EXPECT_TRUE(footer->date);

    // Made a header afterwards, it writes the text as a header does.
    footer->setZUBRefresTableHeaderViewType(ZUBRefreshTableHeaderView::kTypeHeader);
    footer->refreshLastUpdatedDate();
    EXPECT_TRUE(preferences.string(ZUBRefreshTableHeaderView::kLastRefreshKey));
}

TEST(LoadMoreLastUpdated, FixedTextTakesThePlaceOfTheNormalStatesAndHidesTheDate) {
    test::TempDataRoot root;
    test::ManualClockScope clock;
    const auto owner = std::make_shared<DatedOwner>();
    auto header = ZUBRefreshTableHeaderView::create(
        {0, -400, 320, 400}, ZUBRefreshTableHeaderView::kTypeHeader, "暂无更多");
    header->delegate = owner;
    EXPECT_EQ(header->theMessageText, "暂无更多");
    EXPECT_EQ(header->statusLabelForTesting()->text(), "暂无更多");
    // The normal state leaves it and refreshes the date, which stays hidden.
    header->setState(ZUBPullRefreshState::Normal);
    EXPECT_EQ(header->statusLabelForTesting()->text(), "暂无更多");
    // This test never calls refreshLastUpdatedDate itself, and the delegate was set only after
    // creation, so the date comes from the change to Normal.
    EXPECT_TRUE(header->date);
    EXPECT_TRUE(header->lastUpdatedLabelForTesting()->isHidden());
}

}  // namespace
