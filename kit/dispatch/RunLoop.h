#pragma once

#include "kit/dispatch/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

using Task = std::function<void()>;

// Cancels its delayed call or repeating timer when cancelled or destroyed. Main thread only.
class Timer {
public:
    Timer() = default;
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    [[nodiscard]] bool isActive() const;

private:
    friend class RunLoop;
    explicit Timer(std::uint64_t id);
    std::uint64_t m_id = 0;
};

// The main thread's loop: posted tasks, due timers, and the host's frame work. Tasks posted from
// any thread run on main in posting order; timers due at the same time run in scheduling order.
class RunLoop {
public:
    // The one main loop; the thread that first calls it is the main thread.
    static RunLoop& main();
    // Any thread.
    [[nodiscard]] static bool isMainThread();

    // Any thread.
    void post(Task task);
    // Runs the task on main and waits for it; runs it inline when already on main. Never call
    // while holding a lock that a main-thread task may take. Any thread.
    void postAndWait(Task task);

    // Main thread. `seconds` from now by the loop's clock.
    [[nodiscard]] Timer schedule(double seconds, Task task);
    [[nodiscard]] Timer scheduleRepeating(double interval, Task task);
    // A delayed call that nothing cancels (performSelector:afterDelay: without a cancel).
    void postAfter(double seconds, Task task);

    // Any thread.
    [[nodiscard]] double now() const;
    // Main thread; the reference lasts until the next setClock or resetForTesting.
    [[nodiscard]] Clock& clock() const;
    // Main thread, before any timer is scheduled, or in tests between cases.
    void setClock(std::shared_ptr<Clock> clock);

    // The host's loop: runs until stop(). Between turns it waits for posted work, the next timer,
    // or `wake()` from the host. Main thread.
    void run();
    // Ends run() after its current turn; a stop before run() makes the next run() return after
    // one turn. Any thread.
    void stop();
    // Ends run()'s wait so it takes another turn, without posting anything. Any thread.
    void wake();
    // Runs posted tasks and due timers once; answers whether anything ran. Main thread.
    bool runOnce();
    // Seconds until the next timer is due (none pending: a negative number). Main thread.
    [[nodiscard]] double secondsUntilNextTimer() const;
    // Called (any thread) whenever a task is posted, so a host waiting on its own events wakes.
    void setWakeHandler(std::function<void()> handler);
    // Called once per turn of run() after tasks and timers: the host's input, animation and
    // rendering. Main thread.
    void setTurnHandler(std::function<void()> handler);

    // Tests with a manual clock: moves the clock forward in steps to each due timer, running
    // posted work and timers in order, then to now + seconds.
    void advance(double seconds);
    // Drains posted work, waiting for tracked detached threads and queues, until nothing is left.
    // Fires timers that are due, never future ones. Main thread.
    void runUntilIdle();

    // Drops pending tasks and timers, clears the handlers and a pending stop, and sets a fresh
    // ManualClock at 0. Background work still running is not waited for. Main thread.
    void resetForTesting();

private:
    friend class Timer;
    friend class BackgroundWork;
    RunLoop();
    [[nodiscard]] std::uint64_t addTimer(double seconds, double interval, Task task);
    void cancelTimer(std::uint64_t id);
    [[nodiscard]] bool isTimerActive(std::uint64_t id) const;
    bool runPosted();
    bool runDueTimers();
    void backgroundWorkBegan();
    void backgroundWorkEnded();
    [[nodiscard]] int backgroundWorkCount() const;

    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace kit
