/*
 * Loads tiny pictures from a fake HTTP server into a remote image view and checks what the view
 * holds at each stage. Each test registers its replies first, then setImageUrl starts a load, and
 * the answer is taken in while the main run loop runs until idle. Assertions before that call
 * therefore see the view with its request still out, and assertions after it see the settled
 * state.
 */
#include "kit/views/RemoteImageView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::FakeReply;

// Four equal pixels make a 2 by 2 picture, so 0xFFFF0000, with alpha in the top byte, reads back
// as kRed from pixel (0, 0).
FakeReply pngReply(std::uint32_t argb, double delaySeconds = 0) {
    const std::vector<std::uint32_t> pixels(4, argb);
    FakeReply reply;
    reply.body = kit::Image::fromPixels(2, 2, pixels)->pngData().value_or("");
    reply.contentType = "image/png";
    reply.delaySeconds = delaySeconds;
    return reply;
}

// Without an image this gives a default Pixel, so a comparison fails instead of reading through
// null.
kit::Pixel shownPixel(const kit::RemoteImageView& view) {
    return view.image() ? view.image()->pixelAt(0, 0) : kit::Pixel{};
}

constexpr kit::Pixel kRed{255, 0, 0, 255};
constexpr kit::Pixel kBlue{0, 0, 255, 255};

class RemoteImageViewTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::FakeHttpServer server;
    std::shared_ptr<kit::RemoteImageView> view =
        kit::RemoteImageView::create(kit::Rect{0, 0, 65, 73});
    std::shared_ptr<kit::Image> placeholder =
        kit::Image::fromPixels(1, 1, std::vector<std::uint32_t>{0xFF00FF00});
};

TEST_F(RemoteImageViewTest, ShowsThePlaceholderUntilThePictureArrives) {
    server.setReply("GET", "/red.png", pngReply(0xFFFF0000));
    view->setImageUrl(server.url("red.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(shownPixel(*view), kRed);

    // Held in memory now: another view shows it at once, without the placeholder.
    auto other = kit::RemoteImageView::create();
    other->setImageUrl(server.url("red.png"), placeholder);
    EXPECT_EQ(shownPixel(*other), kRed);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemoteImageViewTest, LateAnswerForAnOlderAddressIsIgnored) {
    // The delay of 0.3 seconds brings the older answer in after the newer one, the order in which
    // red could overwrite blue.
    server.setReply("GET", "/slow.png", pngReply(0xFFFF0000, 0.3));
    server.setReply("GET", "/fast.png", pngReply(0xFF0000FF));
    view->setImageUrl(server.url("slow.png"));
    view->setImageUrl(server.url("fast.png"));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(view->imageUrl(), server.url("fast.png"));
    EXPECT_EQ(shownPixel(*view), kBlue);
}

TEST_F(RemoteImageViewTest, ResetClearsAndDropsTheAnswerOnItsWay) {
    server.setReply("GET", "/red.png", pngReply(0xFFFF0000, 0.1));
    view->setImageUrl(server.url("red.png"), placeholder);
    view->reset();
    EXPECT_FALSE(view->image());
    EXPECT_EQ(view->imageUrl(), "");
    // Running the loop lets the delayed answer arrive after the reset; the request count of 1
    // shows that it really was asked for.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(view->image());
}

TEST_F(RemoteImageViewTest, FailedOrRefusedAddressKeepsThePlaceholder) {
    server.setReply("GET", "/missing.png", FakeReply::text("no", 404));
    // One address gets a 404 from the server and the other is not an HTTP address; both must leave
    // the very same placeholder object in place.
    for (const std::string& url : {server.url("missing.png"), std::string("file:///etc/hosts")}) {
        SCOPED_TRACE(url);
        view->setImageUrl(url, placeholder);
        kit::RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->image(), placeholder);
    }
}

}  // namespace
