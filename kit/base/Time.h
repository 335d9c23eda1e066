#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit::time {

// Seconds since 1970 from the system clock (wall time, not the run loop's clock).
[[nodiscard]] double now();
// strftime-style text of `seconds` since 1970 at a fixed offset east of UTC, in hours
// (Asia/Shanghai has kept +8 without daylight saving since 1991).
[[nodiscard]] std::string format(std::int64_t seconds,
                                 std::string_view pattern,
                                 int utcOffsetHours);

}  // namespace kit::time
