/*
 * Runs kit::Download against a local fake server and checks what reaches the disk, the delegate
 * and the server. Bytes collect in a partial file named after the address; success moves that file
 * to the destination and queues a report, which the delegate receives when the main run loop runs.
 * Tests therefore set up replies and files, start the download, call runUntilIdle and only then
 * look at results. A failure shows as silence: no delegate call, and a destination left as it was.
 */
#include "kit/net/Download.h"

#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::FakeHttpServer;
using test::FakeReply;

// Notes the thread and the download's state at the moment of the callback, since the test looks at
// them only afterwards. Only successful ends are recorded, so an empty list is how the tests
// recognise a failed download.
class RecordingDelegate : public kit::DownloadDelegate {
public:
    struct Call {
        bool onMain;
        kit::Json userInfo;
        long status;
    };
    void requestFinished(kit::Download& download) override {
        calls.push_back({kit::RunLoop::isMainThread(), download.userInfo(), download.status()});
    }
    std::vector<Call> calls;
};

// A file that cannot be opened reads as an empty string, so a comparison with "" accepts both an
// absent and an empty file.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The parent directories may not exist yet in the temporary root, and an output stream does
    // not create them. An existing file is replaced.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Repeats a to z, so a piece that is lost, doubled or out of place normally shows in a comparison.
// Offset 400, for instance, holds 'k' (400 % 26 = 10), not the 'a' a restarted file begins with.
std::string numberedBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>('a' + i % 26);
    }
    return bytes;
}

class DownloadTest : public ::testing::Test {
protected:
    // Mirrors where a download keeps its unfinished bytes, so tests can plant a partial file or
    // check that none is left. The hash covers the whole address, query included.
    std::filesystem::path partialFileFor(const std::string& url) const {
        return kit::Paths::library() / "Caches" / "downloads" / kit::crypto::md5Hex(url, false);
    }

    // Returns as soon as the download is under way; the outcome is there after the main loop has
    // run. Callers may drop the returned pointer, as several tests do, and the download still
    // completes.
    std::shared_ptr<kit::Download> start(const std::string& url,
                                         const std::filesystem::path& destination) {
        auto download = kit::Download::create(url, destination);
        download->setDelegate(delegate);
        download->setUserInfo(kit::Json{{"type", 1}, {"version", "7"}});
        // Short, so that tests with stalled replies end quickly, and stretched by the common
        // factor for slow builds.
        download->setTimeoutSeconds(0.3 * test::kTimeScale);
        download->start();
        return download;
    }

    // The temporary root comes first and so is removed last, after the server and the loop that
    // work while its files are in use.
    test::TempDataRoot root;
    test::ManualClockScope loop;
    FakeHttpServer server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DownloadTest, FinishedReplyMovesToDestinationAndReportsOnMain) {
    server.setReply("GET", "/sql.db", FakeReply::text("CREATE TABLE t(x);"));
    // The "fresh" directory does not exist, so the download has to create it before moving the
    // file in.
    const auto destination = root.path() / "Documents" / "fresh" / "sql.db";

    auto download = start(server.url("sql.db?v=7"), destination);
    kit::RunLoop::main().runUntilIdle();

    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_TRUE(delegate->calls[0].onMain);
    EXPECT_EQ(delegate->calls[0].userInfo, (kit::Json{{"type", 1}, {"version", "7"}}));
    EXPECT_EQ(delegate->calls[0].status, 200);
    EXPECT_TRUE(download->didFinish());
    EXPECT_EQ(readFile(destination), "CREATE TABLE t(x);");
    // The partial file was moved, not copied: nothing is left to resume from.
    EXPECT_FALSE(std::filesystem::exists(partialFileFor(download->url())));
}

TEST_F(DownloadTest, ErrorStatusIsNotReportedAndLeavesDestinationAlone) {
    // 304 belongs here too: it brings no new content, so it must not replace the file or count as
    // finished.
    for (const int status : {404, 500, 304}) {
        SCOPED_TRACE(status);
        delegate->calls.clear();
        server.setReply("GET", "/missing", FakeReply::text("error page", status));
        const auto destination = root.path() / "Documents" / "nav.json";
        writeFile(destination, "old");

        auto download = start(server.url("missing"), destination);
        kit::RunLoop::main().runUntilIdle();

        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_FALSE(download->didFinish());
        // The status stays readable on the download even though the delegate heard nothing.
        EXPECT_EQ(download->status(), status);
        EXPECT_EQ(readFile(destination), "old");
        // An error page must not become the start of a later resume.
        EXPECT_EQ(readFile(partialFileFor(download->url())), "");
    }
}

TEST_F(DownloadTest, ResumesOnlyItsOwnPartialFile) {
    const std::string whole = numberedBytes(1000);
    writeFile(root.path() / "served" / "big.bin", whole);
    server.serveFiles("/files", root.path() / "served");
    const std::string url = server.url("files/big.bin");
    // With 400 of 1000 bytes already there, the request must ask for "bytes=400-" and append the
    // 600 that come back with status 206.
    writeFile(partialFileFor(url), whole.substr(0, 400));
    // Another address's partial file is no head start for this one.
    writeFile(partialFileFor(server.url("files/other.bin")), "zzzz");

    const auto destination = root.path() / "Documents" / "big.bin";
    start(url, destination);
    kit::RunLoop::main().runUntilIdle();

    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].status, 206);
    EXPECT_EQ(readFile(destination), whole);
    const auto arrived = server.requestsTo("/files/big.bin");
    // A single request: the resume happens without first asking the server for the size.
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].header("Range"), "bytes=400-");
}

TEST_F(DownloadTest, WholeReplyToARangeRestartsTheFile) {
    server.setReply("GET", "/nav.json", FakeReply::json(R"({"nav":2})"));
    const std::string url = server.url("nav.json");
    // The planted text is 4 bytes long, hence "bytes=4-" below. The fake server ignores the range
    // and sends the whole document; appending it would give {"na{"nav":2}, so the old bytes must
    // be dropped.
    writeFile(partialFileFor(url), R"({"na)");

    const auto destination = root.path() / "Documents" / "nav.json";
    start(url, destination);
    kit::RunLoop::main().runUntilIdle();

    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(readFile(destination), R"({"nav":2})");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=4-");
}

TEST_F(DownloadTest, RetriesTwiceAfterTimeOuts) {
    FakeReply stalled = FakeReply::text("late");
    // Far longer than the timeout set by start(), so an attempt that gets this reply is given up.
    stalled.delaySeconds = 30;
    struct Case {
        const char* name;
        std::vector<FakeReply> replies;
        std::size_t requests;
        bool finished;
    };
    // Replies are handed out in order, one for each request. In the last row a fourth request
    // would succeed, so exactly 3 requests and no file prove that the download stops after two
    // retries.
    const Case cases[] = {
        {"second attempt answers", {stalled, FakeReply::text("ok")}, 2, true},
        {"third attempt answers", {stalled, stalled, FakeReply::text("ok")}, 3, true},
        {"every attempt stalls", {stalled, stalled, stalled, FakeReply::text("ok")}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        server.clearRequests();
        server.setReplies("GET", "/slow", c.replies);
        const auto destination = root.path() / "Documents" / "slow.txt";
        // Removes what an earlier row downloaded, or the existence check would pass without this
        // one.
        std::filesystem::remove(destination);

        start(server.url("slow"), destination);
        kit::RunLoop::main().runUntilIdle();

        EXPECT_EQ(server.requestCount(), c.requests);
        EXPECT_EQ(delegate->calls.size(), c.finished ? 1u : 0u);
        EXPECT_EQ(kit::files::exists(destination), c.finished);
    }
}

TEST_F(DownloadTest, TakesTheBytesAsSentAndCapsTheirSize) {
    constexpr std::size_t kCap = 64u << 10;
    // Small on the wire, far past the cap once decoded.
    const FakeReply bomb = FakeReply::gzip(std::string(kCap * 16, 'a'), true);
    ASSERT_LT(bomb.body.size(), kCap);
    const std::string whole = numberedBytes(kCap + 1);
    writeFile(root.path() / "served" / "big.bin", whole);
    server.serveFiles("/files", root.path() / "served");
    struct Case {
        const char* name;
        std::string path;
        std::string partial;
        bool finished;
    };
    // The cap is 65536 and the served file 65537 bytes. In the last row 100 bytes are on disk and
    // the remaining 65437 would fit alone, so it fails only if resumed bytes count towards the
    // cap.
    const Case cases[] = {
        {"compressed, kept compressed", "bomb", "", true},
        {"one byte past the cap", "files/big.bin", "", false},
        {"past the cap with the resumed bytes", "files/big.bin", whole.substr(0, 100), false},
    };
    server.setReply("GET", "/bomb", bomb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        server.clearRequests();
        const auto url = server.url(c.path);
        if (!c.partial.empty()) {
            writeFile(partialFileFor(url), c.partial);
        }
        const auto destination = root.path() / "Documents" / "capped";
        std::filesystem::remove(destination);
        // Built by hand instead of through start(), because the cap has to be set before the
        // download begins.
        auto download = kit::Download::create(url, destination);
        download->setDelegate(delegate);
        download->setTimeoutSeconds(2);
        download->setMaxBytes(kCap);
        download->start();
        kit::RunLoop::main().runUntilIdle();

        EXPECT_EQ(download->didFinish(), c.finished);
        EXPECT_EQ(delegate->calls.size(), c.finished ? 1u : 0u);
        if (c.finished) {
            // The file equals the compressed body: nothing was decoded on the way to disk.
            EXPECT_EQ(readFile(destination), bomb.body);
        } else {
            EXPECT_FALSE(std::filesystem::exists(destination));
            // What was refused is no start for a later resume.
            EXPECT_FALSE(std::filesystem::exists(partialFileFor(url)));
        }
        ASSERT_FALSE(server.requests().empty());
        // Asks the server not to compress. The first row's server does so anyway, which is why the
        // bytes have to be kept as sent.
        EXPECT_EQ(server.requests()[0].header("Accept-Encoding"), "identity");
    }
}

TEST_F(DownloadTest, FollowsRedirectsOnlyOnItsOwnOrigin) {
    // A second server on its own port, which makes it another origin even on the same machine.
    FakeHttpServer other;
    other.setReply("GET", "/nav.json", FakeReply::json(R"({"nav":"other"})"));
    server.setReply("GET", "/nav.json", FakeReply::json(R"({"nav":"own"})"));
    struct Case {
        const char* name;
        std::string target;
        bool finished;
    };
    const Case cases[] = {
        {"own origin", server.url("nav.json"), true},
        {"another port", other.url("nav.json"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        server.setReply("GET", "/moved", FakeReply::redirect(c.target, 302));
        const auto destination = root.path() / "Documents" / "nav.json";
        std::filesystem::remove(destination);

        auto download = start(server.url("moved"), destination);
        kit::RunLoop::main().runUntilIdle();

        EXPECT_EQ(download->didFinish(), c.finished);
        EXPECT_EQ(readFile(destination), c.finished ? R"({"nav":"own"})" : "");
        // The foreign address must not be contacted at all; discarding its answer would not be
        // enough.
        EXPECT_EQ(other.requestCount(), 0u);
    }
}

TEST_F(DownloadTest, RunSynchronouslyWaitsAndStillReportsOnMain) {
    server.setReply("GET", "/TabBar.json", FakeReply::json("[]"));
    const auto destination = root.path() / "Documents" / "TabBar.json_temp";
    auto download = kit::Download::create(server.url("TabBar.json"), destination);
    download->setDelegate(delegate);

    bool finished = false;
    // The main thread blocks in join without running its loop, so a call that waited for the
    // main-thread report would hang here. Joining also makes the result readable without a lock.
    std::thread worker([&] { finished = download->runSynchronously(); });
    worker.join();

    EXPECT_TRUE(finished);
    EXPECT_EQ(readFile(destination), "[]");
    // The file is complete but the report is still queued; it arrives only when the main loop
    // runs.
    EXPECT_TRUE(delegate->calls.empty());
    kit::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_TRUE(delegate->calls[0].onMain);
}

}  // namespace
