#pragma once

namespace test {

// How many times longer than in the plain build a real-time limit of a test must be: the
// sanitizers run the same code several times slower.
#if defined(__SANITIZE_THREAD__)
inline constexpr double kTimeScale = 10;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr double kTimeScale = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr double kTimeScale = 10;
#elif __has_feature(address_sanitizer)
inline constexpr double kTimeScale = 3;
#else
inline constexpr double kTimeScale = 1;
#endif
#else
inline constexpr double kTimeScale = 1;
#endif

}  // namespace test
