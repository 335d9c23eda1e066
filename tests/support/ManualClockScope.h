#pragma once

#include <memory>

namespace kit {
class ManualClock;
}

namespace test {

// A clean main run loop on a manual clock for one test; the loop is reset again on the way out,
// dropping whatever the test left posted or scheduled. Main thread.
class ManualClockScope {
public:
    ManualClockScope();
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    [[nodiscard]] kit::ManualClock& clock() const { return *m_clock; }
    // Moves the clock on, firing what falls due (RunLoop::advance).
    void advance(double seconds);

private:
    std::shared_ptr<kit::ManualClock> m_clock;
};

}  // namespace test
