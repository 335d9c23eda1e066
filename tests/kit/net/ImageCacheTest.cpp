/*
 * Drives kit::ImageCache against a fake HTTP server, checking where a picture comes from: memory,
 * a file on disk, or a fetch. A load is started through load(), which records the callback's
 * result in a shared Answer; the main run loop must then run before any answer that is not
 * immediate can be read. Tests tell the sources apart by whether the callback ran inside the call
 * and by how many requests the server counted. A new cache object starts with empty memory but
 * sees files written by an earlier one.
 */
#include "kit/net/ImageCache.h"

#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::FakeReply;

// Takes one 0xAARRGGBB value for the whole picture. The disk test encodes the same picture twice
// and compares the bytes, so equal arguments must give equal output.
std::string pngBytes(int width, int height, std::uint32_t argb) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
    return kit::Image::fromPixels(width, height, pixels)->pngData().value_or("");
}

FakeReply pngReply(int width, int height, std::uint32_t argb) {
    FakeReply reply;
    reply.body = pngBytes(width, height, argb);
    reply.contentType = "image/png";
    return reply;
}

// What one loadImage call answered, and whether it answered before returning.
struct Answer {
    bool returned = false;
    bool answered = false;
    // True when the callback ran while loadImage was still on the stack, which is how a memory hit
    // or a refusal differs from a fetch or a disk read.
    bool atOnce = false;
    std::shared_ptr<kit::Image> image;
};

std::shared_ptr<Answer> load(kit::ImageCache& cache, const std::string& url) {
    auto answer = std::make_shared<Answer>();
    // The callback holds its own reference to the Answer, so a late reply still has somewhere to
    // write. The flag at the end of this function must be set after loadImage returns, or every
    // answer would look late.
    cache.loadImage(url, [answer](std::shared_ptr<kit::Image> image) {
        answer->answered = true;
        answer->atOnce = !answer->returned;
        answer->image = std::move(image);
    });
    answer->returned = true;
    return answer;
}

class ImageCacheTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the data root is set up before
    // the server starts and outlives it.
    test::TempDataRoot root;
    test::ManualClockScope clock;
    test::FakeHttpServer server;
};

TEST_F(ImageCacheTest, SecondLoadAnswersAtOnceFromMemory) {
    server.setReply("GET", "/a.png", pngReply(3, 2, 0xFFFF0000));
    auto cache = kit::ImageCache::create();

    auto first = load(*cache, server.url("a.png"));
    EXPECT_FALSE(first->answered);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(first->answered);
    ASSERT_TRUE(first->image);
    EXPECT_EQ(first->image->pixelWidth(), 3);
    EXPECT_EQ(first->image->pixelAt(1, 1), (kit::Pixel{255, 0, 0, 255}));

    auto second = load(*cache, server.url("a.png"));
    EXPECT_TRUE(second->atOnce);
    // Compares pointers, not pixels: a memory hit hands back the very image the first load
    // produced.
    EXPECT_EQ(second->image, first->image);
    EXPECT_EQ(server.requestsTo("/a.png").size(), 1u);
}

TEST_F(ImageCacheTest, FreshCacheReadsTheDiskCopyNamedByTheAddressMd5) {
    server.setReply("GET", "/card/1.png", pngReply(4, 4, 0xFF00FF00));
    // The reply is registered for the bare path while the request carries a query, and the query
    // still counts as part of the cache key.
    const std::string url = server.url("card/1.png") + "?v=2";
    // The pointer from create() is dropped when this statement ends, before the run loop runs, so
    // the fetch must complete and write its file without the test holding the cache.
    auto first = load(*kit::ImageCache::create(), url);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(first->image);

    const auto file = kit::Paths::library() / "Caches" / "images" / kit::crypto::md5Hex(url, false);
    EXPECT_EQ(kit::ImageCache::fileForUrl(url), file);
    EXPECT_EQ(kit::files::read(file), pngBytes(4, 4, 0xFF00FF00));

    auto fresh = kit::ImageCache::create();
    auto second = load(*fresh, url);
    // A disk hit is answered through the run loop, unlike a memory hit. The request count of 1
    // below shows that the second picture did not come from the server.
    EXPECT_FALSE(second->atOnce);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(second->image);
    EXPECT_EQ(second->image->pixelAt(0, 0), (kit::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageCacheTest, RefusesAddressesThatAreNotHttpAtOnce) {
    const std::string local = root.path().string() + "/x.png";
    // Puts a decodable picture at the local path, so the file cases are refused because of their
    // address and not because nothing is there.
    ASSERT_TRUE(kit::files::writeAtomically(local, pngBytes(1, 1, 0xFF000000)));
    const std::string cases[] = {"", "file://" + local, local, "ftp://127.0.0.1/x.png", "card:12"};
    auto cache = kit::ImageCache::create();
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto answer = load(*cache, url);
        EXPECT_TRUE(answer->atOnce);
        EXPECT_FALSE(answer->image);
    }
    // Gives a request queued by mistake the chance to reach the server before the count is
    // checked.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageCacheTest, RequestsForOneAddressShareOneFetch) {
    FakeReply slow = pngReply(2, 2, 0xFF0000FF);
    slow.delaySeconds = 0.2;
    server.setReply("GET", "/b.png", slow);
    auto cache = kit::ImageCache::create();
    auto first = load(*cache, server.url("b.png"));
    // The run loop has not run since the first load, so this one arrives while that fetch is still
    // pending and has to join it.
    auto second = load(*cache, server.url("b.png"));
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(first->image);
    EXPECT_EQ(second->image, first->image);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageCacheTest, FailedFetchAnswersNoneAndIsTriedAgain) {
    struct Case {
        const char* name;
        FakeReply reply;
    };
    const Case cases[] = {{"not found", FakeReply::text("missing", 404)},
                          {"not a picture", FakeReply::text("<html></html>")},
                          {"server error with a picture", [] {
                               // The body decodes perfectly well here, so an empty answer shows
                               // that the status is checked and not just the data.
                               FakeReply reply = pngReply(1, 1, 0xFF000000);
                               reply.status = 500;
                               return reply;
                           }()}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/c.png", c.reply);
        server.clearRequests();
        // Gives the cases separate addresses, ending in case=1, case=2 and case=3, so a file left
        // by one could not answer the next.
        const std::string url = server.url("c.png") + "?case=" + std::to_string(++index);
        auto cache = kit::ImageCache::create();
        auto answer = load(*cache, url);
        kit::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(answer->answered);
        EXPECT_FALSE(answer->image);
        EXPECT_FALSE(kit::files::exists(kit::ImageCache::fileForUrl(url)));

        auto again = load(*cache, url);
        EXPECT_FALSE(again->atOnce);
        kit::RunLoop::main().runUntilIdle();
        // One request per load since clearRequests: a failure is remembered neither in memory nor
        // on disk.
        EXPECT_EQ(server.requestCount(), 2u);
    }
}

TEST_F(ImageCacheTest, PictureTooLargeToDecodeIsRefusedAndNotKept) {
    FakeReply reply = pngReply(4, 4, 0xFF000000);
    // 20000 by 20000 in its header, and megabytes of noise after it.
    for (const std::size_t at : {16u, 20u}) {
        reply.body.replace(at, 4, std::string("\x00\x00\x4e\x20", 4));
    }
    reply.body += std::string(8u << 20, '\x55');
    server.setReply("GET", "/huge.png", reply);
    const std::string url = server.url("huge.png");
    auto cache = kit::ImageCache::create();
    auto answer = load(*cache, url);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answer->answered);
    EXPECT_FALSE(answer->image);
    EXPECT_FALSE(kit::files::exists(kit::ImageCache::fileForUrl(url)));
}

TEST_F(ImageCacheTest, MemoryKeepsTheMostRecentlyUsedWithinItsBound) {
    for (const char* path : {"/1.png", "/2.png", "/3.png"}) {
        server.setReply("GET", path, pngReply(10, 10, 0xFF808080));
    }
    // Room for two 10 x 10 pictures.
    auto cache = kit::ImageCache::create(2 * 10 * 10 * 4);
    for (const char* path : {"1.png", "2.png"}) {
        auto answer = load(*cache, server.url(path));
        // Finishing one load before starting the next fixes the order of use: 1.png is older than
        // 2.png until the lookup below.
        kit::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(answer->image);
    }
    EXPECT_TRUE(cache->cachedImage(server.url("1.png")));  // now the most recent
    auto third = load(*cache, server.url("3.png"));
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(third->image);

    EXPECT_TRUE(cache->cachedImage(server.url("1.png")));
    // At 4 bytes a pixel a picture takes 400 bytes, so the third would bring the total to 1200
    // against a bound of 800. The lookup made 1.png newer, which leaves 2.png to be dropped.
    EXPECT_FALSE(cache->cachedImage(server.url("2.png")));
    EXPECT_TRUE(cache->cachedImage(server.url("3.png")));
    EXPECT_EQ(cache->memoryBytes(), 2u * 10 * 10 * 4);
}

}  // namespace
