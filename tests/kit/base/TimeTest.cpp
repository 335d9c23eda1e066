/*
 * Checks that a count of Unix seconds is formatted by a pattern at an offset in whole hours, and
 * that the current time agrees with the system clock.
 */
#include "kit/base/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

TEST(Time, FormatsAtAFixedOffset) {
    // 2014-01-01 16:30:05 UTC is 2014-01-02 00:30:05 at +8.
    constexpr std::int64_t kMoment = 1388593805;
    struct Case {
        std::string_view pattern;
        int offset;
        std::string_view expected;
    };
    const Case cases[] = {{"%Y-%m-%d %H:%M:%S", 0, "2014-01-01 16:30:05"},
                          {"%H:%M", 8, "00:30"},
                          {"%m-%d", 8, "01-02"},
                          {"%m-%d", 0, "01-01"},
                          {"%H:%M", -5, "11:30"},
                          {"", 8, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(kit::time::format(kMoment, c.pattern, c.offset), c.expected);
    }
    // Eight hours added to the largest 64-bit value would overflow, so a moment out of range must
    // give an empty text instead of a wrapped date.
    EXPECT_EQ(kit::time::format(std::numeric_limits<std::int64_t>::max(), "%Y", 8), "");
}

TEST(Time, NowIsTheWallClock) {
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(kit::time::now(), system, 5.0);
}

}  // namespace
