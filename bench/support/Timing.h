#pragma once

#include <chrono>

namespace bench {

// Seconds since `start` on the steady clock.
[[nodiscard]] inline double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The mean time of one call, over `calls` calls in a row.
template <typename Body>
double perCall(Body&& body, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        body();
    }
    return seconds(start) / calls;
}

}  // namespace bench
