/*
 * Checks the logger from two sides: lines gathered in memory by a scoped capture, and text written
 * to standard error. A capture collects what is logged during its lifetime, and debug output to
 * standard error depends on a process-wide switch.
 */
#include "kit/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Log, CaptureCollectsEveryLevel) {
    const kit::ScopedLogCapture capture;
    kit::logDebug("net", "debug line");
    kit::logInfo("net", "POST api/version -> 200");
    kit::logError("store", "write failed");
    const auto lines = capture.lines();
    // Fatal, because the lines below index up to element 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, kit::LogLevel::Debug);
    EXPECT_EQ(lines[1].area, "net");
    EXPECT_EQ(lines[1].message, "POST api/version -> 200");
    EXPECT_EQ(lines[2].level, kit::LogLevel::Error);
    EXPECT_TRUE(capture.contains("-> 200"));
    // The word "store" occurs only as an area, so the search must cover areas as well as messages.
    EXPECT_TRUE(capture.contains("store"));
    EXPECT_FALSE(capture.contains("secret"));
}

TEST(Log, NewCaptureStartsEmpty) {
    {
        const kit::ScopedLogCapture capture;
        kit::logInfo("a", "first");
    }
    const kit::ScopedLogCapture capture;
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, WritesAreaAndMessageToStandardError) {
    testing::internal::CaptureStderr();
    kit::logWarning("files", "fell back to the bundle");
    kit::setDebugLogging(false);
    kit::logDebug("files", "dropped");
    kit::setDebugLogging(true);
    kit::logDebug("files", "kept");
    // The switch outlives this test, so it is turned off again for those that run afterwards.
    kit::setDebugLogging(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "files: fell back to the bundle\nfiles: kept\n");
}

TEST(Log, LinesFromSeveralThreadsAreAllKept) {
    const kit::ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                kit::logInfo("thread", std::to_string(t));
            }
        });
    }
    // All writers are joined before counting; 4 threads with 100 lines each must give 400, with
    // none lost to a race.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.lines().size(), 400u);
}

}  // namespace
