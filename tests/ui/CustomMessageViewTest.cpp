/*
 * Drives a CustomMessageView through plain messages, icon messages and activities, and checks what
 * it shows and when it goes away. The fixture supplies the pictures and a manual clock, so a fade
 * is tested by stepping time to just before and just after the expected moment. An activity holds
 * a lock that makes the panel drop icon messages, while a plain message gets through and ends with
 * the lock released. A finished fade leaves the panel hidden with its alpha back at 1, so one
 * panel can serve a whole loop of cases.
 */
#include "ui/CustomMessageView.h"

#include "kit/graphics/Image.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Label.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One flat colour per icon, so that a single pixel is enough to tell which picture the panel
// chose.
const kit::Pixel kErrorColour{200, 0, 0, 255};
const kit::Pixel kSuccessColour{0, 200, 0, 255};
const kit::Pixel kReminderColour{0, 0, 200, 255};

class MessagePanelTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    test::PictureBundle pictures;
    std::shared_ptr<CustomMessageView> panel;

    void SetUp() override {
        // 41 by 41 fits the caps checked below: 20 on the left, one column to stretch, 20 on the
        // right, and the same vertically.
        ASSERT_TRUE(pictures.add("images/message/QZMessageViewBG.png", {50, 50, 50, 255}, 41, 41));
        ASSERT_TRUE(pictures.add("images/message/RjError.png", kErrorColour));
        ASSERT_TRUE(pictures.add("images/message/RjSuccess.png", kSuccessColour));
        ASSERT_TRUE(pictures.add("images/message/RjReminder.png", kReminderColour));
        // Comes after the pictures are written, since a panel created over an empty bundle has no
        // background image.
        panel = CustomMessageView::create({65, 199, 190, 150});
    }
    // A fade in flight keeps its panel until it ends.
    void TearDown() override { clock.advance(10); }

    [[nodiscard]] bool fading() const { return panel->isAnimating(); }
};

TEST_F(MessagePanelTest, StartsHiddenWithItsPartsInPlace) {
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->isUserInteractionEnabled());
    ASSERT_TRUE(panel->image());
    EXPECT_TRUE(panel->image()->isStretchable());
    EXPECT_EQ(panel->image()->leftCapWidth(), 20);
    EXPECT_EQ(panel->image()->topCapHeight(), 20);

    const auto& label = panel->messageLabel();
    EXPECT_EQ(label->frame(), (kit::Rect{10, 50, 170, 100}));
    EXPECT_EQ(label->text(), "已添加收藏");
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(panel->activityIndicator()->frame(), (kit::Rect{85, 40, 20, 20}));
    EXPECT_FALSE(panel->activityIndicator()->isAnimating());
    EXPECT_EQ(panel->imageView_reminder()->frame(), (kit::Rect{70, 15, 50, 50}));
    EXPECT_TRUE(panel->imageView_reminder()->isHidden());
}

TEST_F(MessagePanelTest, PlainMessageFadesHalfASecondAfterTheNewestWhateverItsTime) {
    for (const double time : {0.0, 2.0, 10.0}) {
        SCOPED_TRACE(time);
        panel->showMessage("第一条", time);
        clock.advance(0.2);
        panel->showMessage("第二条", time);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->messageLabel()->text(), "第二条");
        // Without an icon the label takes the full height of 150; with one it starts at 50 and
        // keeps the lower 100.
        EXPECT_EQ(panel->messageLabel()->frame(), (kit::Rect{10, 0, 170, 150}));

        // The first message's fade, due now, was cancelled.
        clock.advance(0.49);
        EXPECT_FALSE(fading());
        EXPECT_DOUBLE_EQ(panel->alpha(), 1);
        clock.advance(0.02);
        EXPECT_TRUE(fading());
        // The second message is 0.51 s old here. At 0.78 s the panel is still visible and at 0.80
        // s it is hidden: half a second of waiting plus a fade of about 0.3 s.
        clock.advance(0.27);
        EXPECT_FALSE(panel->isHidden());
        clock.advance(0.02);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    }
}

TEST_F(MessagePanelTest, IconMessageShowsTheIconOfItsTypeAndFadesOverItsTime) {
    struct Case {
        int type;
        kit::Pixel icon;
    };
    // Type 5 has no icon of its own and is expected to fall back to the success picture.
    const Case cases[] = {
        {0, kErrorColour}, {1, kSuccessColour}, {2, kReminderColour}, {5, kSuccessColour}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        panel->showImageMessage("保存成功", 3, c.type);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->messageLabel()->frame(), (kit::Rect{10, 50, 170, 100}));
        EXPECT_EQ(panel->messageLabel()->text(), "保存成功");
        const auto& icon = panel->imageView_reminder();
        EXPECT_FALSE(icon->isHidden());
        ASSERT_TRUE(icon->image());
        EXPECT_EQ(icon->image()->pixelAt(0, 0), c.icon);

        // With a time of 3 the panel is still up at 2.9 s and gone at 3.1 s, unlike a plain
        // message, whose time makes no difference.
        clock.advance(2.9);
        EXPECT_FALSE(panel->isHidden());
        clock.advance(0.2);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_TRUE(icon->isHidden());
        EXPECT_DOUBLE_EQ(panel->alpha(), 1);
        EXPECT_FALSE(panel->isLockedForTesting());
    }
}

TEST_F(MessagePanelTest, IconMessageDuringAnActivityIsDropped) {
    const struct {
        const char* name;
        // A pointer to member, so that both ways of starting an activity go through the same
        // steps.
        void (CustomMessageView::*start)(const std::string&);
    } starts[] = {
        {"activity with a message", &CustomMessageView::showActivityWithMessage},
        {"the other activity with a message", &CustomMessageView::showDVKActivityWithMessage}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ((*panel).*start.start)("正在加载");
        EXPECT_FALSE(panel->isHidden());
        EXPECT_TRUE(panel->activityIndicator()->isAnimating());
        EXPECT_EQ(panel->messageLabel()->text(), "正在加载");

        panel->showImageMessage("出错了", 3, 0);
        EXPECT_EQ(panel->messageLabel()->text(), "正在加载");
        EXPECT_TRUE(panel->imageView_reminder()->isHidden());
        // Waits past the 3 s the dropped message asked for; had it scheduled a fade anyway, the
        // panel would be hidden by now.
        clock.advance(5);
        EXPECT_FALSE(panel->isHidden());

        panel->stopActivity();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(panel->activityIndicator()->isAnimating());
        // Free again once stopped.
        panel->showImageMessage("出错了", 3, 0);
        EXPECT_EQ(panel->messageLabel()->text(), "出错了");
        clock.advance(5);
        EXPECT_FALSE(panel->isLockedForTesting());
    }
}

TEST_F(MessagePanelTest, PlainMessageIgnoresTheLockAndReplacesAnActivityText) {
    panel->showActivityWithMessage("正在加载");
    panel->showMessage("已保存", 1);
    EXPECT_EQ(panel->messageLabel()->text(), "已保存");
    // Just past the 0.8 s a plain message lives. The activity's lock must be gone as well, or
    // later icon messages would be dropped.
    clock.advance(0.81);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->isLockedForTesting());
}

TEST_F(MessagePanelTest, MissingPicturesDrawNothingAndDoNotStopThePanel) {
    // While it lives, this empty bundle takes the place of the fixture's, so both the background
    // and the icon come back null.
    test::PictureBundle empty;
    auto bare = CustomMessageView::create({0, 0, 190, 150});
    EXPECT_FALSE(bare->image());
    bare->showImageMessage("出错了", 1, 0);
    EXPECT_FALSE(bare->imageView_reminder()->image());
    EXPECT_TRUE(bare->snapshot(1, false));
}

}  // namespace
