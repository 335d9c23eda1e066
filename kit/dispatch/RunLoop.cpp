#include "kit/dispatch/RunLoop.h"

#include "kit/base/Check.h"
#include "kit/dispatch/Clock.h"
#include "kit/dispatch/Completion.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

namespace {

// Set once, by the thread that constructs the main loop.
std::atomic<std::thread::id> s_mainThread;

// A timer's place in the heap. Entries are never removed early: one whose record is gone, or
// whose record has moved on to a later sequence number, is stale and skipped when it surfaces.
struct HeapEntry {
    double due;
    // Scheduling order, which breaks ties between timers due at the same time.
    std::uint64_t sequence;
    std::uint64_t id;
};

// Orders the heap so the earliest due, then earliest scheduled, entry is on top.
struct LaterFirst {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const {
        if (a.due != b.due) {
            return a.due > b.due;
        }
        return a.sequence > b.sequence;
    }
};

struct TimerRecord {
    // Shared so a repeating timer's callback survives being cancelled from inside itself.
    std::shared_ptr<Task> task;
    // Zero for a one-shot timer.
    double interval = 0;
    // The sequence number of the record's one live heap entry.
    std::uint64_t sequence = 0;
};

// Below this a repeating timer would fire again within the same pass of a manual clock.
constexpr double kMinimumInterval = 1e-6;

// Signals a thread in postAndWait when its task has run, or when the task is dropped unrun (the
// loop was reset), so the waiter never hangs.
struct CompletionGuard {
    explicit CompletionGuard(std::shared_ptr<Completion> done)
        : completion(std::move(done)) {}
    CompletionGuard(const CompletionGuard&) = delete;
    CompletionGuard& operator=(const CompletionGuard&) = delete;
    ~CompletionGuard() { completion->signal(); }
    std::shared_ptr<Completion> completion;
};

}  // namespace

struct RunLoop::State {
    // Guards everything up to the main-thread-only members below.
    mutable std::mutex mutex;
    // Notified on a post, a stop, a wake, and background work finishing.
    std::condition_variable changed;
    std::deque<Task> posted;
    std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    std::shared_ptr<const std::function<void()>> wakeHandler;
    bool stopRequested = false;
    bool wakeRequested = false;
    int backgroundWork = 0;

    // Main thread only.
    std::function<void()> turnHandler;
    std::vector<HeapEntry> heap;
    std::unordered_map<std::uint64_t, TimerRecord> timers;
    std::uint64_t nextTimerId = 1;
    std::uint64_t nextSequence = 1;

    [[nodiscard]] std::shared_ptr<Clock> currentClock() const {
        std::scoped_lock lock(mutex);
        return clock;
    }

    void pushEntry(double due, std::uint64_t id, TimerRecord& record) {
        record.sequence = nextSequence++;
        heap.push_back({due, record.sequence, id});
        std::push_heap(heap.begin(), heap.end(), LaterFirst{});
    }

    [[nodiscard]] bool isLive(const HeapEntry& entry) const {
        const auto it = timers.find(entry.id);
        return it != timers.end() && it->second.sequence == entry.sequence;
    }

    // Leaves a live entry (or nothing) on top of the heap.
    void dropStaleTop() {
        while (!heap.empty() && !isLive(heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), LaterFirst{});
            heap.pop_back();
        }
    }

    // Cancelled far-future timers would otherwise pile up until their due time.
    void compactIfMostlyStale() {
        if (heap.size() <= 2 * timers.size() + 64) {
            return;
        }
        std::erase_if(heap, [this](const HeapEntry& entry) { return !isLive(entry); });
        std::make_heap(heap.begin(), heap.end(), LaterFirst{});
    }
};

// Timer

Timer::Timer(std::uint64_t id)
    : m_id(id) {
}

Timer::Timer(Timer&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)) {
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Timer::~Timer() {
    cancel();
}

void Timer::cancel() {
    if (m_id != 0) {
        RunLoop::main().cancelTimer(std::exchange(m_id, 0));
    }
}

bool Timer::isActive() const {
    return m_id != 0 && RunLoop::main().isTimerActive(m_id);
}

// RunLoop

RunLoop::RunLoop()
    : m_state(std::make_unique<State>()) {
    s_mainThread.store(std::this_thread::get_id());
}

RunLoop& RunLoop::main() {
    // Never destroyed: detached workers may still post while the process exits.
    static RunLoop* const s_main = new RunLoop;
    return *s_main;
}

bool RunLoop::isMainThread() {
    return s_mainThread.load() == std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    std::shared_ptr<const std::function<void()>> wakeHandler;
    {
        std::scoped_lock lock(m_state->mutex);
        m_state->posted.push_back(std::move(task));
        wakeHandler = m_state->wakeHandler;
        m_state->changed.notify_all();
    }
    if (wakeHandler) {
        (*wakeHandler)();
    }
}

void RunLoop::postAndWait(Task task) {
    if (isMainThread()) {
        task();
        return;
    }
    auto completion = std::make_shared<Completion>();
    auto guard = std::make_shared<CompletionGuard>(completion);
    post([task = std::move(task), guard = std::move(guard)] {
        // Main: the waiter resumes once this lambda, and with it the guard, is destroyed.
        task();
    });
    completion->wait();
}

Timer RunLoop::schedule(double seconds, Task task) {
    return Timer(addTimer(seconds, 0, std::move(task)));
}

Timer RunLoop::scheduleRepeating(double interval, Task task) {
    return Timer(addTimer(interval, std::max(interval, kMinimumInterval), std::move(task)));
}

void RunLoop::postAfter(double seconds, Task task) {
    static_cast<void>(addTimer(seconds, 0, std::move(task)));
}

std::uint64_t RunLoop::addTimer(double seconds, double interval, Task task) {
    KIT_DCHECK(isMainThread());
    State& s = *m_state;
    const std::uint64_t id = s.nextTimerId++;
    TimerRecord& record = s.timers[id];
    record.task = std::make_shared<Task>(std::move(task));
    record.interval = interval;
    s.pushEntry(now() + std::max(seconds, 0.0), id, record);
    return id;
}

void RunLoop::cancelTimer(std::uint64_t id) {
    KIT_DCHECK(isMainThread());
    // Extracted first: the callback's captures may cancel other timers as they are destroyed.
    auto node = m_state->timers.extract(id);
    m_state->compactIfMostlyStale();
}

bool RunLoop::isTimerActive(std::uint64_t id) const {
    return m_state->timers.contains(id);
}

double RunLoop::now() const {
    return m_state->currentClock()->now();
}

Clock& RunLoop::clock() const {
    return *m_state->currentClock();
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    KIT_DCHECK(isMainThread());
    KIT_CHECK(clock != nullptr);
    std::scoped_lock lock(m_state->mutex);
    m_state->clock = std::move(clock);
}

bool RunLoop::runPosted() {
    // Only what was posted before this call, so a task that posts again cannot starve timers.
    std::size_t count = 0;
    {
        std::scoped_lock lock(m_state->mutex);
        count = m_state->posted.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Task task;
        {
            std::scoped_lock lock(m_state->mutex);
            if (m_state->posted.empty()) {
                break;
            }
            task = std::move(m_state->posted.front());
            m_state->posted.pop_front();
        }
        task();
    }
    return count > 0;
}

bool RunLoop::runDueTimers() {
    State& s = *m_state;
    const double current = now();
    // Timers scheduled by a callback wait for the next pass, even when due at once.
    const std::uint64_t passEnd = s.nextSequence;
    bool ran = false;
    for (;;) {
        s.dropStaleTop();
        if (s.heap.empty()) {
            break;
        }
        const HeapEntry entry = s.heap.front();
        if (entry.due > current || entry.sequence >= passEnd) {
            break;
        }
        std::pop_heap(s.heap.begin(), s.heap.end(), LaterFirst{});
        s.heap.pop_back();
        auto it = s.timers.find(entry.id);
        std::shared_ptr<Task> task = it->second.task;
        if (it->second.interval > 0) {
            const double interval = it->second.interval;
            // Late ticks of the steady clock are skipped rather than fired in a burst.
            double next = entry.due + interval;
            if (next <= current) {
                next = current + interval;
            }
            s.pushEntry(next, entry.id, it->second);
        } else {
            s.timers.erase(it);
        }
        ran = true;
        (*task)();
    }
    return ran;
}

bool RunLoop::runOnce() {
    KIT_DCHECK(isMainThread());
    const bool ranPosted = runPosted();
    const bool ranTimers = runDueTimers();
    return ranPosted || ranTimers;
}

double RunLoop::secondsUntilNextTimer() const {
    m_state->dropStaleTop();
    if (m_state->heap.empty()) {
        return -1;
    }
    return std::max(m_state->heap.front().due - now(), 0.0);
}

void RunLoop::run() {
    KIT_DCHECK(isMainThread());
    State& s = *m_state;
    for (;;) {
        runOnce();
        if (s.turnHandler) {
            s.turnHandler();
        }
        const double untilTimer = secondsUntilNextTimer();
        // A manual clock never reaches a future timer by waiting.
        const bool waitForTimer = untilTimer >= 0 && !clock().isManual();
        std::unique_lock lock(s.mutex);
        const auto woken = [&s] { return !s.posted.empty() || s.stopRequested || s.wakeRequested; };
        if (waitForTimer) {
            s.changed.wait_for(lock, std::chrono::duration<double>(untilTimer), woken);
        } else if (untilTimer != 0) {
            s.changed.wait(lock, woken);
        }
        s.wakeRequested = false;
        if (s.stopRequested) {
            s.stopRequested = false;
            return;
        }
    }
}

void RunLoop::stop() {
    std::shared_ptr<const std::function<void()>> wakeHandler;
    {
        std::scoped_lock lock(m_state->mutex);
        m_state->stopRequested = true;
        wakeHandler = m_state->wakeHandler;
        m_state->changed.notify_all();
    }
    if (wakeHandler) {
        (*wakeHandler)();
    }
}

void RunLoop::wake() {
    std::scoped_lock lock(m_state->mutex);
    m_state->wakeRequested = true;
    m_state->changed.notify_all();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    auto shared =
        handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
    std::scoped_lock lock(m_state->mutex);
    m_state->wakeHandler = std::move(shared);
}

void RunLoop::setTurnHandler(std::function<void()> handler) {
    KIT_DCHECK(isMainThread());
    m_state->turnHandler = std::move(handler);
}

void RunLoop::advance(double seconds) {
    KIT_DCHECK(isMainThread());
    auto* manual = dynamic_cast<ManualClock*>(&clock());
    KIT_CHECK(manual != nullptr);
    const double target = manual->now() + std::max(seconds, 0.0);
    for (;;) {
        if (runOnce()) {
            continue;
        }
        m_state->dropStaleTop();
        if (!m_state->heap.empty() && m_state->heap.front().due <= target) {
            manual->set(std::max(m_state->heap.front().due, manual->now()));
            continue;
        }
        if (manual->now() < target) {
            manual->set(target);
            continue;
        }
        return;
    }
}

void RunLoop::runUntilIdle() {
    KIT_DCHECK(isMainThread());
    State& s = *m_state;
    for (;;) {
        if (runOnce()) {
            continue;
        }
        std::unique_lock lock(s.mutex);
        if (s.posted.empty() && s.backgroundWork == 0) {
            return;
        }
        s.changed.wait(lock, [&s] { return !s.posted.empty() || s.backgroundWork == 0; });
    }
}

void RunLoop::resetForTesting() {
    KIT_DCHECK(isMainThread());
    State& s = *m_state;
    // Destroyed after the swap, outside the lock: their captures may post or cancel timers.
    std::deque<Task> posted;
    std::unordered_map<std::uint64_t, TimerRecord> timers;
    std::vector<HeapEntry> heap;
    std::function<void()> turnHandler;
    std::shared_ptr<const std::function<void()>> wakeHandler;
    {
        std::scoped_lock lock(s.mutex);
        posted.swap(s.posted);
        wakeHandler = std::exchange(s.wakeHandler, nullptr);
        s.clock = std::make_shared<ManualClock>();
        s.stopRequested = false;
        s.wakeRequested = false;
    }
    timers.swap(s.timers);
    heap.swap(s.heap);
    turnHandler.swap(s.turnHandler);
}

void RunLoop::backgroundWorkBegan() {
    std::scoped_lock lock(m_state->mutex);
    ++m_state->backgroundWork;
}

void RunLoop::backgroundWorkEnded() {
    std::scoped_lock lock(m_state->mutex);
    KIT_DCHECK(m_state->backgroundWork > 0);
    --m_state->backgroundWork;
    m_state->changed.notify_all();
}

int RunLoop::backgroundWorkCount() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->backgroundWork;
}

}  // namespace kit
