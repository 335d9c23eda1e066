/*
 * Tests the gallery from outside: it taps, drags and types through a TestDriver, then checks
 * screen state, status texts and rendered pixels. The fixture serves two web pages from a fake
 * server and opens the window on them, with a clock that moves when a test advances it. open()
 * pushes a screen from a button's text and returns it by class, so most tests begin there. Since
 * animations and queued work do not finish by themselves, a test advances by the transition or
 * slide duration, or runs until idle, before it looks. Pixel checks work in device pixels, while
 * view frames and touches are in points.
 */
#include "tools/gallery/Gallery.h"

#include "cards/screens/QZCommonSkillViewController.h"
#include "cards/screens/QZSkillViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/AlertView.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "kit/web/HtmlDocument.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "tools/gallery/GalleryFormScreen.h"
#include "tools/gallery/GalleryScreen.h"
#include "tools/gallery/GalleryTableCell.h"
#include "tools/gallery/GalleryTableScreen.h"
#include "tools/gallery/GalleryWebScreen.h"
#include "tools/gallery/GalleryWidgetsScreen.h"
#include "ui/CustomSwitchBarView.h"
#include "ui/CustomTabBarController.h"
#include "ui/RJcnvUILabel.h"
#include "ui/UIBadgeView.h"
#include "ui/selectedAnimationView.h"
#include "ui/tooltipView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <numbers>
#include <optional>
#include <set>
#include <string>

namespace {

test::FakeReply htmlReply(std::string html) {
    test::FakeReply reply;
    reply.body = std::move(html);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// Allows 3 steps either way on each channel, so an expected 39 accepts 36 to 42. Alpha is not
// compared.
bool near(const kit::Pixel& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

bool isPicture(const kit::Pixel& p) {
    return near(p, gallery::kWebPictureRed, gallery::kWebPictureGreen, gallery::kWebPictureBlue);
}

// Takes a plain function pointer, so a lambda passed here must capture nothing. The count is in
// device pixels and grows with the square of the screen's scale.
int countPixels(const kit::Image& image, bool (*test)(const kit::Pixel&)) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            count += test(image.pixelAt(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The centre of the pixels that pass `test`, in points; none when no pixel does.
std::optional<kit::Point> centreOfPixels(const kit::Image& image,
                                         bool (*test)(const kit::Pixel&),
                                         double scale) {
    // The box starts inside out, minimum at the far edge and maximum at -1, so the first hit sets
    // all four sides.
    int minX = image.pixelWidth();
    int minY = image.pixelHeight();
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (test(image.pixelAt(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // maxX is still -1 just when no pixel passed, because a hit sets it to 0 or more.
    if (maxX < 0) {
        return std::nullopt;
    }
    // This is the middle of the bounding box, not the average of the pixels. With hits from x = 40
    // to 99 at scale 2 it gives 69.5 / 2 = 34.75; dividing by 2.0 keeps the half.
    return kit::Point{(minX + maxX) / 2.0 / scale, (minY + maxY) / 2.0 / scale};
}

// Gives each test its own data folder, clock, server and window. Destruction runs in reverse order
// of declaration, so the window and its screens go before the server and the clock they use.
class GalleryTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::FakeHttpServer site;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;

    void SetUp() override {
        kit::Screen::main().setProfile({});
        // The replies are in place before the window receives the address, so no request can come
        // ahead of them.
        site.setReply("GET", "/gallery/index.html", htmlReply(gallery::webIndexPage()));
        site.setReply("GET", "/gallery/next.html", htmlReply(gallery::webNextPage()));
        window = gallery::makeWindow(site.url("gallery/index.html"));
        driver = std::make_unique<kit::TestDriver>(window);
    }
    std::string status() const {
        // A label that is absent or of another class reads as empty text, so a comparison with an
        // expected status fails instead of reading through null.
        auto label = std::dynamic_pointer_cast<kit::Label>(
            driver->findByTag(gallery::GalleryScreen::kStatusTag));
        return label ? label->text() : "";
    }
    // Taps the main screen's button and lets the push finish; the screen on top after it.
    template <typename Screen>
    std::shared_ptr<Screen> open(std::string_view button) {
        auto view = driver->findByText(button);
        if (!view || !driver->tap(*view)) {
            return nullptr;
        }
        // Only the clock moves here. A test whose screen loads data has to call runUntilIdle
        // itself before it counts rows or reads the page.
        driver->advance(kit::NavigationController::kTransitionDuration);
        auto navigation =
            std::dynamic_pointer_cast<kit::NavigationController>(window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController())
                          : nullptr;
    }
    kit::Point centreInWindow(const kit::View& view) const {
        // Layout comes first, as bounds may be stale after a push or a scroll. A null target view
        // asks for window coordinates, the ones the drags are given in.
        window->layoutIfNeeded();
        const kit::Rect b = view.bounds();
        return view.convertPointToView({b.midX(), b.midY()}, nullptr);
    }
};

// Null when the table has no cell to give for the row or the cell is of another class; rows count
// from 0 in the single section used here.
std::shared_ptr<gallery::GalleryTableCell> rowCell(gallery::GalleryTableScreen& screen, int row) {
    return std::dynamic_pointer_cast<gallery::GalleryTableCell>(
        screen.tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
}

}  // namespace

TEST_F(GalleryTest, RendersEveryGlyphAndItsPixels) {
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    auto image = driver->render();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    driver->saveSnapshot("GalleryTest.RendersEveryGlyphAndItsPixels");
    struct Case {
        const char* name;
        int x, y;
        kit::Pixel expected;
    };
    // Positions are device pixels in the 640 × 1136 image, two to a point, so (320, 880) is the
    // point (160, 440). Anything that moves the first screen's layout has to be followed here.
    const Case cases[] = {
        {"black opaque status bar: the screen reaches under it", 20, 20, {39, 39, 39, 255}},
        {"screen background", 20, 600, {39, 39, 39, 255}},
        {"stretched button middle", 120, 470, {0, 155, 255, 255}},
        {"button cap keeps its dark rim", 80, 505, {0, 70, 140, 255}},
        {"card background", 560, 300, {245, 245, 245, 255}},
        {"turned square centre", 320, 880, {255, 153, 0, 255}},
        // A corner of the unturned square's box is background: the square is turned.
        {"outside the turned square", 262, 822, {39, 39, 39, 255}},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure, which would otherwise show bare channel values.
        SCOPED_TRACE(c.name);
        const kit::Pixel p = image->pixelAt(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 3);
        EXPECT_NEAR(p.g, c.expected.g, 3);
        EXPECT_NEAR(p.b, c.expected.b, 3);
    }
}

TEST_F(GalleryTest, PushesAndPopsTheDetailScreen) {
    auto push = driver->findByText("推入新页面");
    ASSERT_NE(push, nullptr);
    ASSERT_TRUE(driver->tap(*push));
    driver->advance(kit::NavigationController::kTransitionDuration);
    auto back = driver->findByText("返回");
    ASSERT_NE(back, nullptr);
    // findByText no longer finds the first screen's button while the detail screen is on top, so
    // presence and absence together tell which of the two is showing.
    EXPECT_EQ(driver->findByText("推入新页面"), nullptr);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.PushesAndPopsTheDetailScreen");
    ASSERT_TRUE(driver->tap(*back));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_EQ(driver->findByText("返回"), nullptr);
    EXPECT_NE(driver->findByText("推入新页面"), nullptr);
}

TEST_F(GalleryTest, AlertAnswersThroughItsDelegate) {
    ASSERT_TRUE(driver->tap(*driver->findByText("显示提示框")));
    ASSERT_NE(kit::AlertView::visibleAlert(), nullptr);
    // The alert covers the screen: the button below no longer takes the tap.
    EXPECT_FALSE(driver->tap(*driver->findByText("旋转方块")));
    driver->advance(0.2);
    driver->saveSnapshot("GalleryTest.AlertAnswersThroughItsDelegate");
    ASSERT_TRUE(driver->tap(*driver->findByText("取消")));
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
    // The status is written by the screen, so this text shows that the answer reached it and that
    // it was taken as the cancel button.
    EXPECT_EQ(status(), "选择了取消");
}

TEST_F(GalleryTest, SquareTurnsOverHalfASecond) {
    auto square = driver->findByTag(gallery::GalleryScreen::kSpinnerTag);
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(driver->tap(*driver->findByText("旋转方块")));
    EXPECT_EQ(status(), "旋转中…");
    driver->advance(0.25);
    // For a pure rotation a is the cosine and b the sine, so atan2(b, a) gives the angle. The
    // presentation transform is read because it holds the value in mid-animation.
    const double angle =
        std::atan2(square->presentationTransform().b, square->presentationTransform().a);
    // The bounds are an angle of π/8 and a quarter turn beyond it, each drawn in by 0.1: about
    // 0.49 to 1.86 radians. A square still at the start, or one that jumped straight to the end,
    // falls outside.
    EXPECT_GT(angle, std::numbers::pi / 8 + 0.1);
    EXPECT_LT(angle, std::numbers::pi / 8 + std::numbers::pi / 2 - 0.1);
    // A second tap takes the transform over: the first reports itself interrupted.
    ASSERT_TRUE(driver->tap(*driver->findByText("旋转方块")));
    // The second turn runs from 0.25 to 0.75 seconds. At 0.5 the status still tells of the first
    // turn's interruption; the completion seen at 0.75 is the second's own.
    driver->advance(0.25);
    EXPECT_EQ(status(), "旋转被打断");
    driver->advance(0.25);
    EXPECT_EQ(status(), "旋转完成");
}

TEST_F(GalleryTest, LongTableReusesAFewCellsWhileScrolledFar) {
    auto screen = open<gallery::GalleryTableScreen>("长列表");
    ASSERT_NE(screen, nullptr);
    const auto& table = screen->tableView();
    window->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRowsInSection(0), gallery::GalleryTableScreen::kRowCount);
    const int shown = int(table->visibleCells().size());
    EXPECT_GE(shown, 8);

    // Every cell the table ever showed, kept alive so their addresses stay their own.
    std::set<std::shared_ptr<kit::TableViewCell>> cells;
    const double bottom = table->maximumContentOffset().y;
    // Steps of 587 points are shorter than the 600 added to the limit, so at least one step lands
    // at or past the bottom and is clamped to it. With a bottom of 1000, y takes 0, 587 and 1174,
    // and the last becomes 1000. The loop therefore ends with the last row in view.
    for (double y = 0; y < bottom + 600; y += 587) {
        table->setContentOffset({0, std::min(y, bottom)});
        // The table has to be laid out at the new offset before its visible rows and cells are
        // read.
        window->layoutIfNeeded();
        const auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        const auto first = rowCell(*screen, paths.front().row);
        ASSERT_NE(first, nullptr);
        // Hero numbers start at 1: a reused cell shows its new row, not its old one.
        EXPECT_EQ(first->nameLabel()->text().substr(first->nameLabel()->text().find('#')),
                  "#" + std::to_string(paths.front().row + 1));
        for (const auto& cell : table->visibleCells()) {
            cells.insert(cell);
        }
    }
    // The set holds distinct cell objects, so a table that made new cells while scrolling would
    // soon pass the first screenful plus two.
    EXPECT_LE(int(cells.size()), shown + 2);
    // Found because the loop above left the table at its bottom.
    EXPECT_NE(driver->findByText("赤焰剑士 #1000"), nullptr);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.LongTableReusesAFewCellsWhileScrolledFar");
}

TEST_F(GalleryTest, SidewaysDragOpensTheRowAndTheTableStays) {
    auto screen = open<gallery::GalleryTableScreen>("长列表");
    ASSERT_NE(screen, nullptr);
    const auto cell = rowCell(*screen, 2);
    ASSERT_NE(cell, nullptr);
    const kit::Point centre = centreInWindow(*cell);
    // A little vertical wobble, as a thumb makes.
    driver->drag({centre.x + 100, centre.y}, {centre.x - 20, centre.y + 6}, 0.2);
    // The row finishes its slide in this time, which is what allows the exact comparisons below.
    driver->advance(gallery::GalleryTableScreen::kSlideDuration);

    // The finger went 120 points sideways and 6 down. The row has to claim such a drag whole: the
    // table neither scrolls nor takes it for a tap that selects the row.
    EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y, 0);
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    ASSERT_EQ(screen->openRow(), kit::IndexPath::forRow(2, 0));
    EXPECT_DOUBLE_EQ(cell->revealOffset(), gallery::GalleryTableCell::kRevealWidth);
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().x(), -gallery::GalleryTableCell::kRevealWidth);
    EXPECT_DOUBLE_EQ(rowCell(*screen, 1)->revealOffset(), 0);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.SidewaysDragOpensTheRowAndTheTableStays");

    // The uncovered button takes the tap and the row goes.
    const std::string third = cell->nameLabel()->text();
    ASSERT_TRUE(driver->tap(*cell->deleteButton()));
    driver->advance(0.5);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0),
              gallery::GalleryTableScreen::kRowCount - 1);
    EXPECT_FALSE(screen->openRow());
    EXPECT_EQ(driver->findByText(third), nullptr);
    // Row 2 held hero #3. With it deleted, the next hero moves up and keeps its number, so the row
    // reads #4; a reveal offset of 0 shows that the open state did not pass to the newcomer.
    const auto next = rowCell(*screen, 2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->nameLabel()->text(), "暗影刺客 #4");
    EXPECT_DOUBLE_EQ(next->revealOffset(), 0);
}

TEST_F(GalleryTest, VerticalDragScrollsAndTheRowStaysClosed) {
    struct Case {
        const char* name;
        // A row opened before the drag: scrolling closes it.
        bool rowOpenFirst;
    };
    const Case cases[] = {{"no row open", false}, {"another row open", true}};
    // Both cases share one window, so each ends by going back to the main screen, where open() can
    // find its button again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open<gallery::GalleryTableScreen>("长列表");
        ASSERT_NE(screen, nullptr);
        if (c.rowOpenFirst) {
            // Inside this block the name hides the fixture's open(), so the list has to be opened
            // before it.
            const kit::Point open = centreInWindow(*rowCell(*screen, 0));
            driver->drag({open.x + 100, open.y}, {open.x - 20, open.y}, 0.2);
            driver->advance(gallery::GalleryTableScreen::kSlideDuration);
            // Without this check the second case could pass with no row ever opened, and would
            // prove nothing about closing.
            ASSERT_TRUE(screen->openRow());
        }
        const auto cell = rowCell(*screen, 4);
        ASSERT_NE(cell, nullptr);
        const kit::Point centre = centreInWindow(*cell);
        // Mostly upwards, with some sideways drift.
        driver->drag(centre, {centre.x - 15, centre.y - 250}, 0.3);
        driver->advance(gallery::GalleryTableScreen::kSlideDuration);

        EXPECT_GT(screen->tableView()->contentOffset().y, 150);
        EXPECT_FALSE(screen->openRow());
        EXPECT_DOUBLE_EQ(cell->revealOffset(), 0);
        // Cells that came into view during the scroll are looked at too, so a reused cell that
        // kept a shifted content view would show here.
        for (const auto& shown : screen->tableView()->visibleCells()) {
            EXPECT_DOUBLE_EQ(shown->contentView()->frame().x(), 0);
        }
        // Gives the scroll time to come to rest, so that the back button is tapped on a quiet
        // screen.
        driver->advance(3);
        ASSERT_TRUE(driver->tap(*driver->findByText("返回")));
        driver->advance(kit::NavigationController::kTransitionDuration);
    }
}

TEST_F(GalleryTest, FormTakesTypedTextWithTheKeyboardUp) {
    auto screen = open<gallery::GalleryFormScreen>("表单");
    ASSERT_NE(screen, nullptr);
    const double height = kit::Screen::main().bounds().height();
    const double keyboardTop = height - kit::Keyboard::kDefaultHeight;
    const double scale = kit::Screen::main().scale();
    // Below the sign-in button's resting place, where only the keyboard ever draws.
    const kit::Point probe{20, height - 10};
    // Renders anew at each call, so the same spot can be compared before, during and after the
    // keyboard. Points become pixels through the scale: (20, 558) on a screen 568 points high is
    // pixel (40, 1116) at scale 2.
    const auto pixelAtProbe = [&] {
        return driver->render()->pixelAt(int(probe.x * scale), int(probe.y * scale));
    };
    const kit::Pixel background = pixelAtProbe();
    EXPECT_TRUE(near(background, 240, 239, 244));

    ASSERT_TRUE(driver->tap(*screen->accountField()));
    EXPECT_TRUE(screen->accountField()->isEditing());
    driver->typeText("hero2024");
    // The keyboard has to be fully up before its colour and the button's new place are read.
    driver->advance(kit::Keyboard::kAnimationDuration);
    EXPECT_EQ(screen->accountField()->text(), "hero2024");
    EXPECT_TRUE(near(pixelAtProbe(), 209, 213, 219));
    EXPECT_LE(screen->signInButton()->frame().maxY(), keyboardTop);

    // Return moves on to the password, which shows bullets only.
    driver->pressReturn();
    EXPECT_TRUE(screen->passwordField()->isEditing());
    driver->typeText("密码12");
    EXPECT_EQ(screen->passwordField()->text(), "密码12");
    // One bullet stands for each character, not each byte: two Chinese characters and two digits
    // give four bullets, though the text takes eight bytes in UTF-8.
    EXPECT_EQ(screen->passwordField()->visibleText(), "••••");
    // Looks through the texts the driver reports for the whole window, so the password would be
    // caught in a label as well as in its own field.
    for (const auto& text : driver->texts()) {
        EXPECT_EQ(text.find("密码12"), std::string::npos) << text;
    }
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.FormTakesTypedTextWithTheKeyboardUp");

    // Return on the password signs in: the keyboard goes and the button comes back down.
    driver->pressReturn();
    driver->advance(kit::Keyboard::kAnimationDuration);
    EXPECT_FALSE(window->wantsTextInput());
    EXPECT_TRUE(near(pixelAtProbe(), 240, 239, 244));
    EXPECT_GT(screen->signInButton()->frame().y(), keyboardTop);
    EXPECT_NE(driver->findByText("欢迎回来，hero2024"), nullptr);
}

TEST_F(GalleryTest, WebPageShowsThePictureOnceItArrivesAndTellsOfTheTappedLink) {
    // Declared ahead of the handler, which captures it by reference. It is still null until open()
    // returns, so the look on main has to test it first.
    std::shared_ptr<gallery::GalleryWebScreen> screen;
    // What the screen showed while the picture was still on its way, seen on main just before
    // the server answers for the picture.
    struct Before {
        // -1 means that nobody looked, which keeps a look that never took place apart from a true
        // count of 0.
        int pending = -1;
        int picturePixels = -1;
        std::string status;
    };
    Before before;
    const std::string picture = gallery::webPicturePng();
    ASSERT_FALSE(picture.empty());
    // An empty result leaves the request to the replies registered in SetUp; just the picture is
    // handled here.
    site.setHandler([&](const test::RecordedRequest& request) -> std::optional<test::FakeReply> {
        if (request.path != "/gallery/card.png") {
            return std::nullopt;
        }
        // Server thread: look on main, then answer. Answers anyway should main not come.
        auto looked = std::make_shared<std::promise<void>>();
        auto done = looked->get_future();
        // Views and rendering belong to the main thread, so the look is posted there. The server
        // thread waits meanwhile, which holds the picture back for as long as main is looking.
        kit::RunLoop::main().post([&, looked] {
            // Main: the page is shown, the picture not yet.
            if (screen && screen->webView()->document()) {
                before.pending = screen->webView()->document()->pendingImageCount();
                before.picturePixels = countPixels(*driver->render(), isPicture);
                before.status = screen->statusText();
            }
            looked->set_value();
        });
        done.wait_for(std::chrono::seconds(10));
        test::FakeReply reply;
        reply.body = picture;
        reply.contentType = "image/png";
        return reply;
    });

    screen = open<gallery::GalleryWebScreen>("网页");
    ASSERT_NE(screen, nullptr);
    // Carries the page load, the posted look and the picture's arrival to their end, so the values
    // in before are filled from here on.
    driver->runUntilIdle();
    EXPECT_EQ(before.pending, 1);
    EXPECT_EQ(before.picturePixels, 0);
    // The page's load is over once it is shown; its picture fills in after.
    EXPECT_EQ(before.status, "加载完成：" + site.url("gallery/index.html"));

    const auto page = driver->render();
    // 112 × 72 points of the picture's colour, less its sun, at the screen's scale.
    EXPECT_GT(countPixels(*page, isPicture), 20000);
    EXPECT_EQ(screen->statusText(), "加载完成：" + site.url("gallery/index.html"));
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.WebPageShowsThePictureOnceItArrivesAndTellsOfTheTappedLink");

    // The link is located by its ink: pixels strong in blue and weak in red and green. The middle
    // of their box, turned back into points, is where the tap goes.
    const auto link = centreOfPixels(
        *page,
        [](const kit::Pixel& p) { return p.b > 180 && p.r < 80 && p.g < 80; },
        kit::Screen::main().scale());
    ASSERT_TRUE(link);
    driver->tap(*link);
    // Has to be read before the run loop is drained, since the finished load of the next page
    // replaces this text.
    EXPECT_EQ(screen->statusText(), "打开链接：" + site.url("gallery/next.html"));
    driver->runUntilIdle();
    // Exactly one request shows that the tap led to a single load.
    EXPECT_EQ(site.requestsTo("/gallery/next.html").size(), 1u);
    EXPECT_EQ(screen->webView()->url(), site.url("gallery/next.html"));
    EXPECT_NE(screen->webView()->displayedText().find("第二页"), std::string::npos);
    EXPECT_EQ(screen->statusText(), "加载完成：" + site.url("gallery/next.html"));
}

TEST_F(GalleryTest, SkillGuideListsTheShippedSkillsAndOpensTheirCards) {
    auto guide = open<QZSkillViewController>("技能攻略");
    ASSERT_NE(guide, nullptr);
    // The list is filled by queued work after the push, so it is drained before the rows are
    // counted.
    driver->runUntilIdle();
    window->layoutIfNeeded();
    auto& table = *guide->tablewview_main;
    ASSERT_GT(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.SkillGuide");

    // The row is tapped by its place and not by its text, so the test does not depend on which
    // skill comes first. Its rect is in the table's own coordinates and has to be converted for
    // the driver.
    const kit::Rect row = table.rectForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    driver->tap(table.convertPointToView({row.midX(), row.midY()}, nullptr));
    driver->advance(kit::NavigationController::kTransitionDuration);
    driver->runUntilIdle();
    auto navigation =
        std::dynamic_pointer_cast<kit::NavigationController>(window->rootViewController());
    ASSERT_TRUE(navigation);
    auto list =
        std::dynamic_pointer_cast<QZCommonSkillViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_GT(list->tableview_main->numberOfRowsInSection(0), 0);
}

TEST_F(GalleryTest, WidgetsPageShowsEveryWidgetAndFliesItsPictures) {
    auto screen = open<gallery::GalleryWidgetsScreen>("控件");
    ASSERT_NE(screen, nullptr);
    auto bar = driver->find<CustomSwitchBarView>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons.size(), 3u);
    EXPECT_EQ(driver->findAll<UIBadgeView>().size(), 3u);
    auto tips = driver->find<tooltipView>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->subviews().size(), 3u);
    auto keyword = driver->find<RJcnvUILabel>();
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->list.size(), 1u);
    auto flights = driver->find<selectedAnimationView>();
    ASSERT_NE(flights, nullptr);
    EXPECT_TRUE(flights->bool_animations());

    // Three pictures are on their way after five seconds.
    driver->advance(5);
    int flying = 0;
    // Only pictures that are not hidden count as flying, but each one in the array, hidden or not,
    // must hold an image.
    for (const auto& picture : flights->mutArray_main) {
        flying += picture->isHidden() ? 0 : 1;
        EXPECT_NE(picture->image(), nullptr);
    }
    EXPECT_EQ(flying, 3);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.WidgetsPageShowsEveryWidgetAndFliesItsPictures");

    // The keyword's own colour shows inside the label.
    auto image = driver->render();
    ASSERT_NE(image, nullptr);
    const double scale = kit::Screen::main().scale();
    const kit::Rect label = keyword->convertRectToView(keyword->bounds(), nullptr);
    int orange = 0;
    // The search is confined to the label's own box, so orange elsewhere on the page cannot count.
    // Letter edges blend with the background and may miss the colour, which is why the limit is a
    // mere 20 pixels.
    for (int y = int(label.minY() * scale); y < int(label.maxY() * scale); ++y) {
        for (int x = int(label.minX() * scale); x < int(label.maxX() * scale); ++x) {
            orange += near(image->pixelAt(x, y), 255, 153, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(orange, 20);

    // The switch bar tells the page what was chosen.
    ASSERT_TRUE(driver->tap(*bar->buttons[1]));
    auto status = std::dynamic_pointer_cast<kit::Label>(
        driver->findByTag(gallery::GalleryWidgetsScreen::kSwitchStatusTag));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "当前：英雄");
    EXPECT_EQ(bar->currentSelectedIndex(), 1);

    // Leaving stops the loop; the page goes once its flights are over.
    std::weak_ptr<gallery::GalleryWidgetsScreen> weakScreen = screen;
    std::weak_ptr<selectedAnimationView> weakFlights = flights;
    screen.reset();
    flights.reset();
    bar.reset();
    tips.reset();
    keyword.reset();
    ASSERT_TRUE(driver->tap(*driver->findByText("返回")));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_NE(driver->findByText("控件"), nullptr);
    // A flight begun just before the pop needs this whole time to land, so it is the longest the
    // page may have to wait.
    driver->advance(selectedAnimationView::kFlightSeconds);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakFlights.expired());
}

TEST_F(GalleryTest, TabFrameOverTheShippedTabsSwitchesAndPopsToTheRoot) {
    // The tab frame is opened from a button on the widgets page, so that page is pushed first and
    // open() is then used a second time from there.
    ASSERT_NE(open<gallery::GalleryWidgetsScreen>("控件"), nullptr);
    auto frame = open<CustomTabBarController>("标签栏");
    ASSERT_NE(frame, nullptr);
    // Six screens but five buttons: the counts differ on purpose in this check, so an index into
    // one list need not fit the other.
    EXPECT_EQ(frame->viewControllers().size(), 6u);
    ASSERT_EQ(frame->buttons.size(), 5u);
    // Five equal buttons across 320 points are 64 wide each, so the fifth starts at 4 × 64 = 256.
    EXPECT_EQ(frame->buttons[4]->frame(), (kit::Rect{256, 0, 64, 49}));
    EXPECT_NE(driver->findByText("卡牌指南首页"), nullptr);
    // The badge the second screen came with and the one the notification put on the fourth.
    const auto badges = driver->findAll<UIBadgeView>();
    // The checks below rely on the badges being found in tab order.
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0]->badgeString(), "3");
    EXPECT_EQ(badges[1]->badgeString(), "新");
    EXPECT_EQ(badges[1]->superview(), frame->buttons[3]);
    EXPECT_EQ(driver->unknownGlyphCount(), 0);
    driver->saveSnapshot("GalleryTest.TabFrameOverTheShippedTabsSwitchesAndPopsToTheRoot");

    ASSERT_TRUE(driver->tap(*frame->buttons[2]));
    EXPECT_EQ(frame->currentSelectedIndex, 2);
    EXPECT_NE(driver->findByText("管理自己拥有的卡牌"), nullptr);
    EXPECT_EQ(driver->findByText("卡牌指南首页"), nullptr);

    // The selected tab holds a navigation stack of its own, apart from the one the tab frame was
    // pushed on.
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(frame->selectedViewController());
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(driver->tap(*driver->findByText("推入下一层")));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    driver->saveSnapshot("GalleryTest.TabFrameOverTheShippedTabsSwitchesAndPopsToTheRoot.deeper");
    // This tab is already the selected one, so the tap changes no tab and takes its stack from two
    // screens back to its root.
    ASSERT_TRUE(driver->tap(*frame->buttons[2]));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // Leaves the tab frame itself, through the outer stack; the button that opened it is in view
    // again.
    ASSERT_TRUE(driver->tap(*driver->findByText("返回控件页")));
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_NE(driver->findByText("标签栏"), nullptr);
    EXPECT_EQ(driver->findByText("返回控件页"), nullptr);
}
