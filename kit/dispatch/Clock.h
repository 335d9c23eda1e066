#pragma once

#include <atomic>

namespace kit {

// Where the run loop reads time, in seconds from an arbitrary origin. Any thread.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual double now() const = 0;
    // True for a clock that only moves when told to (tests).
    [[nodiscard]] virtual bool isManual() const { return false; }
};

class SteadyClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
};

// Moves only through RunLoop::advance (or set); workers may read it while main moves it.
class ManualClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
    [[nodiscard]] bool isManual() const override { return true; }
    void set(double seconds);

private:
    std::atomic<double> m_now = 0;
};

}  // namespace kit
