#include "kit/base/Time.h"

#include <chrono>
#include <ctime>

namespace kit::time {

double now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

std::string format(std::int64_t seconds, std::string_view pattern, int utcOffsetHours) {
    // libstdc++ 12 has no chrono time zones; a fixed offset is all the app needs, so the shifted
    // time is formatted as if it were UTC.
    std::int64_t shifted = 0;
    if (__builtin_add_overflow(
            seconds, static_cast<std::int64_t>(utcOffsetHours) * 3600, &shifted)) {
        return "";
    }
    const auto time = static_cast<std::time_t>(shifted);
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr || pattern.empty()) {
        return "";
    }
    const std::string format(pattern);
    // strftime gives 0 both for a too small buffer and for an empty result, so grow a few times.
    for (std::size_t size = 64; size <= 64 * 1024; size *= 4) {
        std::string out(size, '\0');
        const std::size_t written = std::strftime(out.data(), out.size(), format.c_str(), &parts);
        if (written > 0) {
            out.resize(written);
            return out;
        }
    }
    return "";
}

}  // namespace kit::time
