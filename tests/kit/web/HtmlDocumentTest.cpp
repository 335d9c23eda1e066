/*
 * Lays out HTML pages, paints them into off-screen contexts and judges the result by comparing
 * pixels. One test paints a long page whole and then screen by screen, another compares the rows
 * of a numbered list, and the last follows a page through layouts in the background. In that one
 * the order matters: a first layout on the main thread, then the requests, then the checks on the
 * old picture, and then a run of the main loop, which brings the new layout in.
 */
#include "kit/web/HtmlDocument.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

bool samePixel(const kit::Pixel& a, const kit::Pixel& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A screen of a long page draws only what reaches it; it must look exactly like that part of
// the whole page drawn at once.
TEST(HtmlDocument, ScreenOfALongPageMatchesThatPartOfTheWholePage) {
    test::TempDataRoot root;
    std::string html = "<body style='margin:0'>";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        html += "<p style='margin:0;height:20px'>Line " + n + " <b>bold</b> and <i>more</i></p>";
        // Holds for i = 7, 57, 107, 157, 207 and 257, so content that leaves its box turns up six
        // times along the page.
        if (i % 50 == 7) {
            // Content that leaves its parent's box: a float, a shifted box, a negative margin.
            html +=
                "<div><div style='float:right;width:40px;height:90px;background:#f00'></div>"
                "</div><div style='position:relative;top:45px;background:#0f0'>moved</div>"
                "<p style='margin-top:-30px;background:#00f;height:10px'></p>";
        }
    }
    html += "<ul>";
    for (int i = 0; i < 40; ++i) {
        html += "<li>item " + std::to_string(i) + "</li>";
    }
    html += "</ul></body>";
    const auto document = kit::HtmlDocument::create(html, "");
    document->layout(320, 480);
    const double height = document->height();
    // The 300 lines of 20 alone make 6000, and the list comes on top. The height also has to leave
    // room for the fixed start at 3512 below, whose screen reaches down to 3992.
    ASSERT_GT(height, 6000);

    auto whole = kit::DrawingContext::create({320, height}, true, 1);
    // The body sets no background, so both contexts are painted white first; otherwise the
    // comparison would depend on what a new context holds.
    whole->fillRect({0, 0, 320, height}, kit::Color::white());
    document->draw(*whole, {0, 0}, {0, 0, 320, height});
    // Screens whose top edge cuts through what left its box: the float below its empty parent,
    // the shifted box below where it was laid out.
    int firstRed = -1;
    int lastGreen = -1;
    for (int y = 0; y < static_cast<int>(height); ++y) {
        // Column 300 runs through the float, which is 40 wide at the right edge and so spans 280
        // to 320. Column 200 is left of it and meets the shifted green box.
        const kit::Pixel p = whole->pixelAt(300, y);
        if (firstRed < 0 && p.r == 255 && p.g == 0 && p.b == 0) {
            firstRed = y;
        }
        const kit::Pixel q = whole->pixelAt(200, y);
        if (lastGreen < 0 && q.g == 255 && q.r == 0 && q.b == 0) {
            while (whole->pixelAt(200, y + 1).g == 255) {
                ++y;
            }
            lastGreen = y;
        }
    }
    // Both start at -1, meaning not found. Stopping here keeps the starting rows below from being
    // worked out from a colour that was never painted.
    ASSERT_GT(firstRed, 0);
    ASSERT_GT(lastGreen, 0);
    // The float is 90 tall, so a screen that starts 60 rows below its top still has to show the
    // last 30, although the empty parent it hangs from lies wholly above.
    for (const double top : {0.0, firstRed + 60.0, lastGreen - 3.0, 3512.0, height - 480}) {
        SCOPED_TRACE(top);
        auto screen = kit::DrawingContext::create({320, 480}, true, 1);
        screen->fillRect({0, 0, 320, 480}, kit::Color::white());
        // The negative origin moves the page up by top, while the rect limits drawing to the
        // screen. Row y here must then equal row top + y of the whole page.
        document->draw(*screen, {0, -top}, {0, 0, 320, 480});
        int different = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 320; ++x) {
                different +=
                    samePixel(screen->pixelAt(x, y), whole->pixelAt(x, static_cast<int>(top) + y))
                        ? 0
                        : 1;
            }
        }
        EXPECT_EQ(different, 0);
    }
}

// The size is taken from the first context alone, so the second must be at least as large; both
// callers' contexts are made with the same size and scale.
int differentPixels(const kit::DrawingContext& a, const kit::DrawingContext& b) {
    int different = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            different += samePixel(a.pixelAt(x, y), b.pixelAt(x, y)) ? 0 : 1;
        }
    }
    return different;
}

TEST(HtmlDocument, OrderedListItemsKeepTheirNumbers) {
    test::TempDataRoot root;
    const auto document = kit::HtmlDocument::create(
        "<body style='margin:0'><ol style='margin:0'><li style='height:20px'>a</li>"
        "<li style='height:20px'>a</li></ol></body>",
        "");
    document->layout(320, 480);
    auto context = kit::DrawingContext::create({320, 40}, true, 1);
    context->fillRect({0, 0, 320, 40}, kit::Color::white());
    document->draw(*context, {0, 0}, {0, 0, 320, 40});
    // The same letter after different numbers: the rows differ only left of the text.
    int different = 0;
    int inked = 0;
    // Each item is 20 high, so row y + 20 is the same place in the second item. Just the left 40
    // columns are read, where the numbers stand.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const kit::Pixel first = context->pixelAt(x, y);
            different += samePixel(first, context->pixelAt(x, y + 20)) ? 0 : 1;
            inked += first.r < 128 ? 1 : 0;
        }
    }
    // Dark pixels prove that a number was painted at all. The next check proves that the two
    // numbers differ, which a list showing the same one twice would fail.
    EXPECT_GT(inked, 10);
    EXPECT_GT(different, 10);
}

// Later layouts leave main at once: the page shows what it showed until the new one is in.
TEST(HtmlDocument, LayoutsAfterTheFirstRunOffMainShowingTheLastPictureMeanwhile) {
    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::string html = "<body style='margin:0'>";
    for (int i = 0; i < 200; ++i) {
        html += "<p><a href='p" + std::to_string(i) + ".html'>Paragraph " + std::to_string(i) +
                "</a> with enough words to wrap at a narrower width than the first one.</p>";
    }
    const auto document = kit::HtmlDocument::create(html + "</body>", "http://site/");
    // The first layout is finished when this call returns, which gives the height and picture that
    // the later checks are measured against.
    document->layout(320, 480);
    const double firstHeight = document->height();
    int changes = 0;
    document->setLayoutChangedHandler([&changes] { ++changes; });

    auto before = kit::DrawingContext::create({320, 480}, true, 2);
    before->fillRect({0, 0, 320, 480}, kit::Color::white());
    document->draw(*before, {0, -300}, {0, 0, 320, 480});

    document->layoutInBackground(200, 480);
    // Asked for while the layout for 200 is still pending. It is not merged with that one, as the
    // handler is called for each, and its width of 160 is the one that stays.
    document->layoutInBackground(160, 480);
    ASSERT_TRUE(document->isLayingOut());
    auto meanwhile = kit::DrawingContext::create({320, 480}, true, 2);
    meanwhile->fillRect({0, 0, 320, 480}, kit::Color::white());
    document->draw(*meanwhile, {0, -300}, {0, 0, 320, 480});
    EXPECT_EQ(differentPixels(*before, *meanwhile), 0);
    // While a layout is running, links and text come back empty, yet the picture and the height
    // stay those of the last finished layout.
    EXPECT_EQ(document->linkAtPoint({20, 310}), std::nullopt);
    EXPECT_EQ(document->text(), "");
    EXPECT_DOUBLE_EQ(document->height(), firstHeight);

    // The main loop has to run for finished layouts to be taken over; until then the page goes on
    // showing the old state, however far the work has got.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(document->isLayingOut());
    // The second request waited for the first and came after it: the last width holds.
    EXPECT_EQ(changes, 2);
    // At 160, half the first width, the paragraphs wrap into more lines, so the page must have
    // grown by more than half. The old height would fail this.
    EXPECT_GT(document->height(), firstHeight * 3 / 2);
    EXPECT_NE(document->text().find("Paragraph 199"), std::string::npos);
    // The page's href is the relative p0.html; the address passed at creation is put before it.
    EXPECT_EQ(document->linkAtPoint({10, 25}), "http://site/p0.html");
    kit::RunLoop::main().runUntilIdle();
}

}  // namespace
