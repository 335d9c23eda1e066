/*
 * Checks the title bar in three ways: by the frames and order of its subviews, by where taps on
 * its buttons go, and by the blurred picture it makes of the content beneath it. Layout tests
 * build a bar and read its weak members at once. Tap tests put the bar in the fixture's window and
 * send touches to it, while a small delegate records what arrives. Render tests call
 * renderLayerWithView and then run the main run loop, because the picture is set there and not
 * during the call. A delegate has to be set before a button is added for that button to reach it.
 */
#include "ui/CustomTopView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBundle.h"
#include "tests/support/ScreenProfileScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers only the back button.
class LeftOnly : public kit::Object,
                 public CustomTopViewDelegate,
                 public CustomTopViewDelegate::LeftTouchDown {
public:
    // The constructor is private, so std::make_shared could not call it; the plain new keeps
    // creation inside the class.
    static std::shared_ptr<LeftOnly> create() { return std::shared_ptr<LeftOnly>(new LeftOnly); }
    // Non-owning addresses of the senders, in tap order. Compare them only while the bar still
    // holds the button.
    std::vector<kit::Button*> taps;
    void leftTouchDown(kit::Button& sender) override { taps.push_back(&sender); }

private:
    LeftOnly() = default;
};

// Answers only the middle search button.
class MiddleOnly : public kit::Object,
                   public CustomTopViewDelegate,
                   public CustomTopViewDelegate::MiddleTouchDown {
public:
    // Built with new for the same reason as LeftOnly: the private constructor is out of reach of
    // std::make_shared.
    static std::shared_ptr<MiddleOnly> create() {
        return std::shared_ptr<MiddleOnly>(new MiddleOnly);
    }
    int taps = 0;
    void middleTouchDown(kit::Button&) override { ++taps; }

private:
    MiddleOnly() = default;
};

// Members are destroyed in reverse order, so the clock, declared first, outlives the window and
// the views in it. Tests that tap must add their bar to the window first; the others can leave it
// detached.
class TitleBarTest : public ::testing::Test {
protected:
    test::ManualClockScope clock;
    test::PictureBundle pictures;
    std::shared_ptr<kit::Window> window = kit::Window::create({0, 0, 320, 568});

    test::ScreenProfileScope profileScope;

    void SetUp() override { window->makeKeyAndVisible(); }

    static void useSystemVersion(double version) { test::ScreenProfileScope::use(568, version); }

    void tap(const kit::View& view) {
        // The centre of the view is converted with a null target and used as a position in the
        // window, so the view has to be inside the window. If views overlap at that point, the one
        // in front gets the touch.
        const kit::Point p = view.convertPointToView(
            {view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
        window->sendTouch(1, kit::TouchPhase::Began, p);
        window->sendTouch(1, kit::TouchPhase::Ended, p);
        // Half a second of test time passes after the finger lifts, so two taps in a row stay
        // separate and the caller can check the result at once.
        clock.advance(0.5);
    }

    // A view of two colours side by side, as content under the bar.
    static std::shared_ptr<kit::View> content(const kit::Color& left, const kit::Color& right) {
        // The edge between the colours lies at x = 160, the middle of the 320-point bar. The
        // height of 200 is more than the 65 points the tallest rendered backdrop covers.
        auto view = kit::View::create({0, 0, 320, 200});
        view->setBackgroundColor(left);
        auto half = kit::View::create({160, 0, 160, 200});
        half->setBackgroundColor(right);
        view->addSubview(half);
        return view;
    }

    // Looks at direct subviews only, in their order from back to front. A label inside a button is
    // not counted, so the result holds the bar's own titles.
    static std::vector<std::shared_ptr<kit::Label>> labels(const kit::View& view) {
        std::vector<std::shared_ptr<kit::Label>> found;
        for (const auto& v : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<kit::Label>(v)) {
                found.push_back(label);
            }
        }
        return found;
    }
};

TEST_F(TitleBarTest, StandardBarReachesUnderTheStatusBarFromVersionSeven) {
    // The shadow strip is filled with this picture as a pattern, so it must be registered before a
    // bar is created; the isPattern check below depends on it.
    ASSERT_TRUE(pictures.add("images/custom/topShadow.png", {0, 0, 0, 255}));
    struct Case {
        double systemVersion;
        kit::Rect bar;
        kit::Rect backdrop;
    };
    // From version 7 the bar starts at y = 20 and its backdrop at -20 inside it, so the backdrop
    // covers 0 to 65 in the parent. On 6.1 there is no offset and the backdrop is exactly the bar,
    // 0 to 45.
    const Case cases[] = {{7.0, {0, 20, 320, 45}, {0, -20, 320, 65}},
                          {6.1, {0, 0, 320, 45}, {0, 0, 320, 45}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemVersion);
        // The version must be set before the bar is created, as the frames are read right after
        // creation with no layout call in between.
        useSystemVersion(c.systemVersion);
        auto bar = CustomTopView::create("卡牌资料库");
        EXPECT_EQ(bar->frame(), c.bar);
        // The bar's members are weak, so they are locked and tested before use; a missing subview
        // then stops the test instead of dereferencing null.
        auto shadow = bar->view_shadow.lock();
        auto bg = bar->view_bg.lock();
        auto bg2 = bar->view_bg2.lock();
        ASSERT_TRUE(shadow && bg && bg2);
        EXPECT_EQ(shadow->frame(), (kit::Rect{0, 45, 320, 4}));
        EXPECT_TRUE(shadow->backgroundColor().isPattern());
        EXPECT_EQ(bg->frame(), c.backdrop);
        // The tint starts at 0 and takes the backdrop's height, 65 or 45, so it is placed in the
        // backdrop's coordinates. It is also absent from the bar's own subviews listed below.
        EXPECT_EQ(bg2->frame(), (kit::Rect{0, 0, 320, c.backdrop.height()}));
        EXPECT_EQ(bg2->backgroundColor(), kit::Color::fromRGB255(39, 39, 39));
        EXPECT_DOUBLE_EQ(bg2->alpha(), 0.7);

        const auto found = labels(*bar);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->text(), "卡牌资料库");
        EXPECT_EQ(found[0]->frame(), (kit::Rect{50, 0, 220, 45}));
        EXPECT_EQ(found[0]->textAlignment(), kit::TextAlignment::Center);
        // Shadow, backdrop, title, then the buttons in the order added.
        bar->addleftBackButton();
        bar->addRightButtonWithName("保存");
        const auto& order = bar->subviews();
        ASSERT_EQ(order.size(), 5u);
        EXPECT_EQ(order[0], shadow);
        EXPECT_EQ(order[1], bg);
        EXPECT_EQ(order[2], found[0]);
        EXPECT_EQ(order[3], bar->button_left.lock());
        EXPECT_EQ(order[4], bar->button_right.lock());
    }
}

TEST_F(TitleBarTest, DataBaseBarHasNoTitleAndATallClippingBackdrop) {
    // Both an empty and a real title are tried, since neither may produce a label in this kind of
    // bar.
    for (const std::string text : {"", "卡牌资料库"}) {
        SCOPED_TRACE(text);
        auto bar = CustomTopView::createWithDataBaseTitle(text);
        EXPECT_EQ(bar->frame(), (kit::Rect{0, 0, 320, 45}));
        EXPECT_TRUE(labels(*bar).empty());
        auto bg = bar->view_bg.lock();
        ASSERT_TRUE(bg);
        // The backdrop runs from -20 for 110 points and so ends at 90, which is where the shadow
        // must begin. Change one and the other has to follow.
        EXPECT_EQ(bg->frame(), (kit::Rect{0, -20, 320, 110}));
        EXPECT_TRUE(bg->clipsToBounds());
        EXPECT_EQ(bar->view_shadow.lock()->frame(), (kit::Rect{0, 90, 320, 4}));
    }
}

TEST_F(TitleBarTest, PictureBarShowsItsPictureAndSetTitleAddsTheOnlyLabel) {
    // Four opaque red pixels, 2 by 2. The content does not matter here, because the test compares
    // the image object and its frame.
    auto picture = kit::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, 0xffff0000u));
    ASSERT_TRUE(picture);
    auto bar = CustomTopView::create(picture, {100, 5, 120, 35});
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 0, 320, 45}));
    EXPECT_FALSE(bar->view_bg.lock());
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto image = std::dynamic_pointer_cast<kit::ImageView>(bar->subviews()[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame(), (kit::Rect{100, 5, 120, 35}));
    // Compares pointers: the image view must show the very picture passed in, not a copy.
    EXPECT_EQ(image->image(), picture);
    EXPECT_TRUE(labels(*bar).empty());

    // The first title makes the label, the next one changes its text.
    bar->setTitle("卡牌详情");
    bar->setTitle("套装掉落查询");
    const auto found = labels(*bar);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text(), "套装掉落查询");
}

TEST_F(TitleBarTest, PlainBarTakesAMiddleSearchButtonBesideItsTitle) {
    auto bar = CustomTopView::createWithoutShadowTitle("选择英雄");
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 0, 320, 45}));
    EXPECT_FALSE(bar->view_bg.lock());
    EXPECT_FALSE(bar->view_shadow.lock());
    // Taken before the search button is added, so the later checks see the same label moved and
    // realigned rather than a new one.
    auto found = labels(*bar);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text(), "选择英雄");

    const auto searcher = MiddleOnly::create();
    // Set before the button is added, because a button is wired to the delegate present at that
    // moment.
    bar->delegate = searcher;
    bar->addMiddenSearchButton();
    EXPECT_EQ(found[0]->frame(), (kit::Rect{140, 0, 200, 45}));
    EXPECT_EQ(found[0]->textAlignment(), kit::TextAlignment::Left);
    window->addSubview(bar);
    // The new button is the last subview and therefore in front. Its centre, x = 104 + 52 = 156,
    // also lies inside the moved title, which starts at 140, so the tap shows that the title does
    // not take the touch.
    tap(*bar->subviews().back());
    EXPECT_EQ(searcher->taps, 1);
    EXPECT_EQ(bar->subviews().back()->frame(), (kit::Rect{104, 0, 104, 44}));
}

TEST_F(TitleBarTest, ButtonsSitAtTheSides) {
    auto bar = CustomTopView::create("");
    bar->addleftBackButton();
    // Locked before the next call, because adding another left button makes button_left point to
    // the new one. The first button stays in the bar.
    auto back = bar->button_left.lock();
    bar->addLeftButtonWithName("取消");
    auto cancel = bar->button_left.lock();
    bar->addRightButtonWithName("保存");
    auto save = bar->button_right.lock();
    ASSERT_TRUE(back && cancel && save);
    bar->layoutIfNeeded();
    // The picture inside the button gets its frame from the button's own layout, so laying out the
    // bar alone is not enough to read it.
    back->layoutIfNeeded();

    EXPECT_NE(back, cancel);
    EXPECT_EQ(back->frame(), (kit::Rect{0, 0, 60, 45}));
    EXPECT_EQ(back->imageView()->frame(), (kit::Rect{5, 5, 40, 35}));
    EXPECT_EQ(cancel->frame(), (kit::Rect{0, 0, 60, 45}));
    // Right-aligned: 320 wide less the button's 60 gives x = 260.
    EXPECT_EQ(save->frame(), (kit::Rect{260, 0, 60, 45}));
    EXPECT_EQ(save->currentTitle(), "保存");
    EXPECT_EQ(save->titleColorForState(kit::ControlState::Normal),
              kit::Color::fromRGB255(180, 180, 180));
    EXPECT_EQ(save->titleColorForState(kit::ControlState::Highlighted), kit::Color::white());
}

TEST_F(TitleBarTest, ButtonsWireOnlyToTheDelegateFoundWhenAdded) {
    auto first = LeftOnly::create();
    auto second = LeftOnly::create();
    auto bar = CustomTopView::create("");
    window->addSubview(bar);

    // Added before any delegate: never calls anything.
    bar->addleftBackButton();
    auto early = bar->button_left.lock();
    bar->delegate = first;
    // At this point the early button is the only one on the left, so the touch surely reaches it
    // and the empty list is down to the wiring.
    tap(*early);
    EXPECT_TRUE(first->taps.empty());

    // With a delegate that answers only the left operation.
    bar->addLeftButtonWithName("返回");
    auto left = bar->button_left.lock();
    bar->addRightButtonWithName("保存");
    auto right = bar->button_right.lock();
    // LeftOnly does not implement the right operation, so the tap must be ignored rather than
    // reported as a left one.
    tap(*right);
    EXPECT_TRUE(first->taps.empty());
    // The early button has the same frame but lies behind this one. The touch goes to the button
    // in front, and the recorded sender confirms which of the two it was.
    tap(*left);
    ASSERT_EQ(first->taps.size(), 1u);
    EXPECT_EQ(first->taps[0], left.get());

    // A later delegate does not rewire the buttons already there.
    bar->delegate = second;
    // The count of the first delegate rises from 1 to 2 while the second stays empty, so the
    // target was fixed when the button was added.
    tap(*left);
    EXPECT_EQ(first->taps.size(), 2u);
    EXPECT_TRUE(second->taps.empty());
}

TEST_F(TitleBarTest, BurstOfRendersKeepsThePictureOfTheFirst) {
    auto bar = CustomTopView::create("");
    auto view = content(kit::Color::red(), kit::Color::red());
    // The image view exists as soon as the call returns, while its image comes later from the run
    // loop. That is why it can be locked here already.
    bar->renderLayerWithView(*view);
    auto picture = bar->imageView_main.lock();
    ASSERT_TRUE(picture);
    // The lowest view of the backdrop, reaching under the status bar with it.
    EXPECT_EQ(bar->view_bg.lock()->subviews().front(), picture);
    EXPECT_EQ(picture->frame(), (kit::Rect{0, 0, 320, 65}));

    view->setBackgroundColor(kit::Color{0, 0, 1});
    // The right half is a separate subview with its own colour, so both must change; otherwise the
    // picture would be blue on one side only.
    view->subviews()[0]->setBackgroundColor(kit::Color{0, 0, 1});
    // These two requests arrive while the first is still pending and are ignored. The red pixel
    // below also shows that the content was read during the first call, before it turned blue.
    bar->renderLayerWithView(*view);
    bar->renderLayerWithView(*view);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(picture->image());
    // The backdrop's size, at the screen's scale so frames draw it pixel for pixel.
    EXPECT_EQ(picture->image()->size(), (kit::Size{320, 65}));
    EXPECT_EQ(picture->image()->scale(), kit::Screen::main().scale());
    // 320 by 65 points at scale 2 gives 640 by 130 pixels. Pixel (200, 60) is therefore the point
    // (100, 30), well inside the bar.
    EXPECT_EQ(picture->image()->pixelWidth(), 640);
    EXPECT_EQ(picture->image()->pixelHeight(), 130);
    EXPECT_EQ(picture->image()->pixelAt(200, 60), (kit::Pixel{255, 0, 0, 255}));

    // The next request after the picture came follows the content again.
    bar->renderLayerWithView(*view);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(picture->image()->pixelAt(200, 60), (kit::Pixel{0, 0, 255, 255}));
}

TEST_F(TitleBarTest, RenderBlursAcrossAboutSixtyPixels) {
    auto bar = CustomTopView::create("");
    auto view = content(kit::Color::black(), kit::Color::white());
    // The edge at 160 points is pixel 320. A spread of 60 points reaches from 100 to 220 points,
    // or pixels 200 to 440. Pixels 80 and 560 lie outside and keep pure black and white, 250 and
    // 390 lie inside and must be mixed.
    bar->renderLayerWithView(*view);
    kit::RunLoop::main().runUntilIdle();
    auto picture = bar->imageView_main.lock();
    ASSERT_TRUE(picture && picture->image());
    const auto& image = *picture->image();
    // Three passes of a 41-point box spread an edge over about 60 points to each side; the
    // picture is at scale 2.
    EXPECT_EQ(image.pixelAt(80, 60).r, 0);
    EXPECT_GT(image.pixelAt(250, 60).r, 0);
    // Right on the edge black and white weigh the same, so about half of 255 is expected, with a
    // small allowance for rounding and for the pixel's centre.
    EXPECT_NEAR(image.pixelAt(320, 60).r, 128, 3);
    EXPECT_LT(image.pixelAt(390, 60).r, 255);
    EXPECT_EQ(image.pixelAt(560, 60).r, 255);
}

TEST_F(TitleBarTest, PictureLooksAsTheScaleOneBlurStretchedOnEachFrame) {
    auto bar = CustomTopView::create("");
    auto view = content(kit::Color::black(), kit::Color::white());
    // Three different channel values against black make a swapped or wrongly rounded channel
    // visible, which plain white would hide.
    view->subviews()[0]->setBackgroundColor(kit::Color::fromRGB255(40, 160, 220));
    bar->renderLayerWithView(*view);
    kit::RunLoop::main().runUntilIdle();
    auto picture = bar->imageView_main.lock();
    ASSERT_TRUE(picture && picture->image());
    const double scale = kit::Screen::main().scale();
    // Takes what the image view really draws at the screen's scale, not just the image it holds,
    // so the drawing step is part of the comparison.
    const auto shown = picture->snapshot(scale, false);
    // How the picture was drawn before: blurred at scale 1, stretched by every frame.
    const auto blurred = view->snapshot({0, 0, 320, 65}, 1, false)->boxBlurred(41, 3);
    auto stretched = kit::DrawingContext::create({320, 65}, false, scale);
    ASSERT_TRUE(shown && blurred && stretched);
    stretched->drawImage(*blurred, {0, 0, 320, 65});
    // Collects the largest difference over the whole picture and checks it once, instead of one
    // assertion for each pixel and channel.
    int worst = 0;
    for (int y = 0; y < shown->pixelHeight(); ++y) {
        for (int x = 0; x < shown->pixelWidth(); ++x) {
            const kit::Pixel a = shown->pixelAt(x, y);
            const kit::Pixel b = stretched->pixelAt(x, y);
            // The first std::pair fixes the element type of the list, so the other channels can be
            // written as plain braces.
            for (const auto& [p, q] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}, {a.a, b.a}}) {
                worst = std::max(worst, std::abs(int(p) - int(q)));
            }
        }
    }
    // One step out of 255 is allowed, since blurring and scaling in a different order can round
    // differently.
    EXPECT_LE(worst, 1);
}

TEST_F(TitleBarTest, PictureOfAViewThatWentAwayIsDropped) {
    auto bar = CustomTopView::create("");
    auto view = content(kit::Color::red(), kit::Color::red());
    bar->renderLayerWithView(*view);
    // The test held the only reference, so the view is gone before the run loop delivers the
    // picture.
    view.reset();
    kit::RunLoop::main().runUntilIdle();
    auto picture = bar->imageView_main.lock();
    ASSERT_TRUE(picture);
    // The image view stays in the bar but gets no image: a result whose source has gone is thrown
    // away.
    EXPECT_FALSE(picture->image());

    // The bar is free again for the next request.
    auto other = content(kit::Color::white(), kit::Color::white());
    // Dropping the earlier result must also end the pending state, or this request would be
    // ignored like those in a burst. The view is kept in a variable so that it lives until the run
    // loop has finished.
    bar->renderLayerWithView(*other);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(picture->image());
}

TEST_F(TitleBarTest, BarThatWentAwayDuringARenderIsLeftAlone) {
    auto bar = CustomTopView::create("");
    auto view = content(kit::Color::red(), kit::Color::red());
    bar->renderLayerWithView(*view);
    // Destroys the bar while its render is pending, so the work delivered below must notice that
    // its target has gone.
    bar.reset();
    kit::RunLoop::main().runUntilIdle();
    // No object is left to inspect; getting through the run loop without a crash is the whole
    // check.
    SUCCEED();
}

}  // namespace
