/*
 * Reads time in seconds, either from the steady clock or from an atomic number that set stores for
 * other threads.
 */
#include "kit/dispatch/Clock.h"

#include <chrono>

namespace kit {

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ManualClock::now() const {
    return m_now.load(std::memory_order_acquire);
}

void ManualClock::set(double seconds) {
    m_now.store(seconds, std::memory_order_release);
}

}  // namespace kit
