/*
 * Drives the process-wide main loop through its tasks, timers, clock, background work and run/stop
 * cycle. The fixture resets the loop around each test, and most tests follow the same path: queue
 * work that records itself, move the loop with advance() or runUntilIdle(), then compare what was
 * recorded. Time stands still unless a test advances it, so due times can be compared exactly; one
 * test swaps in a real clock. The thread running the tests is the loop's main thread, and other
 * threads hand their results over through posted tasks or finish before runUntilIdle() returns.
 */
#include "kit/dispatch/RunLoop.h"

#include "kit/dispatch/Clock.h"
#include "kit/dispatch/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

kit::RunLoop& loop() {
    return kit::RunLoop::main();
}

// A fresh loop on a manual clock at 0 for every test, with nothing left running afterwards.
class RunLoopTest : public ::testing::Test {
public:
    void SetUp() override { loop().resetForTesting(); }
    // Background work is drained before the reset, so no worker of one test posts into the next.
    // Locals of the test body are already gone by now, so a test whose workers or tasks capture
    // them by reference must drain the loop itself.
    void TearDown() override {
        loop().runUntilIdle();
        loop().resetForTesting();
    }

    // What ran, with the clock's time when it ran.
    struct Event {
        std::string name;
        double at;
        // Times are compared exactly, which works because the tests use steps such as 0.25 and 0.5
        // that a double holds without rounding.
        bool operator==(const Event&) const = default;
        // GoogleTest finds this by name and uses it to print events when a comparison fails.
        friend void PrintTo(const Event& event, std::ostream* os) {
            *os << event.name << " at " << event.at;
        }
    };
    // The time is read when the task runs, not when it is made. The task keeps a pointer to the
    // fixture, so it must not outlive the test.
    kit::Task record(std::string name) {
        return [this, name = std::move(name)] { events.push_back({name, loop().now()}); };
    }
    // Needs no lock as long as it is touched only on the main thread, where the loop runs recorded
    // tasks.
    std::vector<Event> events;
};

// For tests where only the order matters and not the time.
std::vector<std::string> names(const std::vector<RunLoopTest::Event>& events) {
    std::vector<std::string> result;
    for (const auto& event : events) {
        result.push_back(event.name);
    }
    return result;
}

TEST_F(RunLoopTest, PostedTasksRunOnMainInPostingOrderFromEveryThread) {
    constexpr int kThreads = 4;
    constexpr int kTasks = 50;
    // Sized up front and written only by tasks on the main thread, so the inner lists need no
    // lock. Each thread has its own list because order is promised per posting thread, not between
    // threads.
    std::vector<std::vector<int>> seen(kThreads);
    // Atomic because a failing loop would write it from another thread.
    std::atomic<bool> offMain = false;
    for (int t = 0; t < kThreads; ++t) {
        kit::detach([t, &seen, &offMain] {
            for (int i = 0; i < kTasks; ++i) {
                loop().post([t, i, &seen, &offMain] {
                    if (!kit::RunLoop::isMainThread()) {
                        offMain = true;
                    }
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Must also wait for the detached threads, which may not have posted anything yet when this
    // starts.
    loop().runUntilIdle();

    EXPECT_FALSE(offMain);
    std::vector<int> expected;
    for (int i = 0; i < kTasks; ++i) {
        expected.push_back(i);
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t], expected) << "thread " << t;
    }
}

TEST_F(RunLoopTest, PostAndWaitRunsInlineOnMain) {
    loop().post(record("posted earlier"));
    // On the main thread the task has to run at once, ahead of work already queued: waiting for
    // the loop would block the very thread that runs it.
    loop().postAndWait(record("inline"));
    EXPECT_EQ(names(events), std::vector<std::string>{"inline"});
    loop().runUntilIdle();
    EXPECT_EQ(names(events), (std::vector<std::string>{"inline", "posted earlier"}));
}

TEST_F(RunLoopTest, PostAndWaitFromWorkerWaitsForMain) {
    bool ranOnMain = false;
    bool sawResult = false;
    kit::detach([&ranOnMain, &sawResult] {
        int value = 0;
        // The task writes to the worker's stack, which is valid only because the worker stays
        // blocked until the task has run.
        loop().postAndWait([&value, &ranOnMain] {
            ranOnMain = kit::RunLoop::isMainThread();
            value = 42;
        });
        sawResult = value == 42;
    });
    loop().runUntilIdle();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(sawResult);
}

TEST_F(RunLoopTest, PostAndWaitReturnsWhenResetDropsItsTask) {
    std::mutex mutex;
    std::condition_variable posted;
    bool didPost = false;
    // Signals that the worker's task has reached the loop. Without it the reset could come before
    // the post, and there would be no task to drop.
    loop().setWakeHandler([&] {
        std::scoped_lock lock(mutex);
        didPost = true;
        posted.notify_all();
    });
    bool ran = false;
    kit::detach([&ran] { loop().postAndWait([&ran] { ran = true; }); });
    {
        std::unique_lock lock(mutex);
        // The predicate covers a post that lands before this wait begins.
        posted.wait(lock, [&] { return didPost; });
    }
    loop().resetForTesting();
    // Hangs here if the waiting worker is never released.
    loop().runUntilIdle();
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, IsMainThreadOnlyOnMain) {
    EXPECT_TRUE(kit::RunLoop::isMainThread());
    // Starts with the wrong answer, so the test also fails if the worker never runs.
    std::atomic<bool> workerIsMain = true;
    kit::detach([&workerIsMain] { workerIsMain = kit::RunLoop::isMainThread(); });
    loop().runUntilIdle();
    EXPECT_FALSE(workerIsMain);
}

TEST_F(RunLoopTest, TimersRunInDueThenSchedulingOrderAtTheirDueTime) {
    // The handles are kept in variables because destroying one cancels its timer. postAfter()
    // gives no handle, so its task cannot be cancelled that way.
    const kit::Timer late = loop().schedule(0.5, record("late first"));
    const kit::Timer early = loop().schedule(0.25, record("early"));
    loop().postAfter(0.25, record("early after"));
    const kit::Timer lateSecond = loop().schedule(0.5, record("late second"));
    const kit::Timer beyond = loop().schedule(2, record("beyond"));

    loop().advance(1);

    EXPECT_EQ(
        events,
        (std::vector<Event>{
            {"early", 0.25}, {"early after", 0.25}, {"late first", 0.5}, {"late second", 0.5}}));
    EXPECT_EQ(loop().now(), 1);
    EXPECT_TRUE(beyond.isActive());
    EXPECT_FALSE(early.isActive());
    // The clock stands at 1 and the remaining timer is due at 2.
    EXPECT_EQ(loop().secondsUntilNextTimer(), 1);
}

TEST_F(RunLoopTest, TimerHandleCancelsUnlessMovedOn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*act)(std::optional<kit::Timer>& timer, std::optional<kit::Timer>& other);
        bool fires;
    };
    const Case cases[] = {
        {"kept", [](auto&, auto&) {}, true},
        {"cancelled", [](auto& timer, auto&) { timer->cancel(); }, false},
        {"destroyed", [](auto& timer, auto&) { timer.reset(); }, false},
        {"moved out, then the source destroyed",
         [](auto& timer, auto& other) {
             other.emplace(std::move(*timer));
             timer.reset();
         },
         true},
        {"moved out, then the target destroyed",
         [](auto& timer, auto& other) {
             other.emplace(std::move(*timer));
             other.reset();
         },
         false},
        {"overwritten by another timer",
         [](auto& timer, auto&) { *timer = loop().schedule(5, [] {}); },
         false},
    };
    // The loop is reset for each case, so that every timer starts from time 0. Optionals let a
    // case destroy a handle before its scope ends. The replacement timer of the last case is due
    // at 5, outside the one second advanced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop().resetForTesting();
        bool fired = false;
        std::optional<kit::Timer> timer = loop().schedule(1, [&fired] { fired = true; });
        std::optional<kit::Timer> other;
        c.act(timer, other);
        loop().advance(1);
        EXPECT_EQ(fired, c.fires);
    }
}

TEST_F(RunLoopTest, MovingOverAnActiveTimerCancelsTheOverwrittenOne) {
    kit::Timer first = loop().schedule(1, record("first"));
    kit::Timer second = loop().schedule(1, record("second"));
    // The handle gives up its own timer before it takes the other one, so only "second" is left to
    // fire.
    first = std::move(second);
    loop().advance(1);
    EXPECT_EQ(names(events), std::vector<std::string>{"second"});
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    kit::Timer timer = loop().scheduleRepeating(0.25, record("tick"));
    // The end of the range is included: the tick due exactly at 1 fires.
    loop().advance(1);
    EXPECT_EQ(events,
              (std::vector<Event>{{"tick", 0.25}, {"tick", 0.5}, {"tick", 0.75}, {"tick", 1}}));
    EXPECT_TRUE(timer.isActive());

    timer.cancel();
    loop().advance(1);
    EXPECT_EQ(events.size(), 4U);
}

TEST_F(RunLoopTest, RepeatingTimerCanCancelItselfFromItsCallback) {
    int ticks = 0;
    // Shared so the callback's captures outlive the timer it destroys.
    auto timer = std::make_shared<std::optional<kit::Timer>>();
    *timer = loop().scheduleRepeating(0.25, [&ticks, timer] {
        // Destroying the handle inside the callback must stop the later ticks; without it there
        // would be eight in two seconds.
        if (++ticks == 2) {
            timer->reset();
        }
    });
    loop().advance(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RunLoopTest, ZeroDelayTimerFromCallbackRunsAfterTheCurrentOne) {
    // Declared outside the callback, since a handle local to it would cancel the inner timer on
    // return.
    kit::Timer inner;
    const kit::Timer outer = loop().schedule(0.5, [this, &inner] {
        events.push_back({"outer begins", loop().now()});
        inner = loop().schedule(0, record("inner"));
        events.push_back({"outer ends", loop().now()});
    });
    const kit::Timer sameTime = loop().schedule(0.5, record("same time"));
    loop().advance(1);
    // The inner timer is due at 0.5 as well but was scheduled last, so it waits for the running
    // callback and for "same time".
    EXPECT_EQ(events,
              (std::vector<Event>{
                  {"outer begins", 0.5}, {"outer ends", 0.5}, {"same time", 0.5}, {"inner", 0.5}}));
}

// Both timers are due at 1 and the killer was scheduled first. The loop must therefore check each
// timer just before running it, even when several fall due together.
TEST_F(RunLoopTest, CancellingFromCallbackPreventsTimerDueAtTheSameTime) {
    kit::Timer victim;
    const kit::Timer killer = loop().schedule(1, [this, &victim] {
        events.push_back({"killer", loop().now()});
        victim.cancel();
    });
    victim = loop().schedule(1, record("victim"));
    loop().advance(1);
    EXPECT_EQ(names(events), std::vector<std::string>{"killer"});
}

TEST_F(RunLoopTest, AdvanceRunsPostedWorkBetweenSteps) {
    const kit::Timer first = loop().schedule(0.25, [this] {
        events.push_back({"first", loop().now()});
        loop().post(record("posted by first"));
    });
    const kit::Timer second = loop().schedule(0.5, record("second"));
    loop().post(record("posted before"));
    // Posted work is run before the first step and again after each one, so "posted by first"
    // still sees 0.25 and not 0.5.
    loop().advance(0.75);
    EXPECT_EQ(
        events,
        (std::vector<Event>{
            {"posted before", 0}, {"first", 0.25}, {"posted by first", 0.25}, {"second", 0.5}}));
    EXPECT_EQ(loop().now(), 0.75);
}

TEST_F(RunLoopTest, AdvanceFiresTimersScheduledDuringTheStepWhenDueInRange) {
    kit::Timer chained;
    // The chained timer is due at 0.25 + 0.5 = 0.75, inside the range. A list of due timers made
    // once at the start of advance() would miss it.
    const kit::Timer first = loop().schedule(
        0.25, [this, &chained] { chained = loop().schedule(0.5, record("chained")); });
    loop().advance(1);
    EXPECT_EQ(events, (std::vector<Event>{{"chained", 0.75}}));
}

TEST_F(RunLoopTest, RunUntilIdleFiresDueTimersButNotFutureOnes) {
    const kit::Timer due = loop().schedule(0, record("due"));
    const kit::Timer future = loop().schedule(0.25, record("future"));
    loop().runUntilIdle();
    EXPECT_EQ(names(events), std::vector<std::string>{"due"});
    // Draining the loop must not move the clock, or timers of the future would come due.
    EXPECT_EQ(loop().now(), 0);
    EXPECT_TRUE(future.isActive());
}

TEST_F(RunLoopTest, RunUntilIdleWaitsForEveryKindOfBackgroundWorkAndWhatItPostsBack) {
    auto queue = kit::SerialQueue::create("test.idle");
    std::vector<std::string> arrived;
    // Workers hand over their entries by posting, so the list is changed only on the main thread.
    // Each hop posts before it starts the next, which fixes the order.
    auto arrive = [&arrived](std::string name) {
        loop().post([&arrived, name = std::move(name)] { arrived.push_back(name); });
    };
    // Each hop starts the next one, so every kind must be waited for in turn.
    kit::detach([&] {
        arrive("detached");
        kit::GlobalQueue::get(kit::QueuePriority::Background).async([&] {
            arrive("global");
            queue->async([&] {
                arrive("serial");
                loop().post([&] {
                    arrived.push_back("main");
                    // New background work started by a posted task: the loop has to look again
                    // after it has run its tasks.
                    kit::detach([&] { arrive("detached again"); });
                });
            });
        });
    });
    loop().runUntilIdle();
    EXPECT_EQ(arrived,
              (std::vector<std::string>{"detached", "global", "serial", "main", "detached again"}));
    EXPECT_EQ(kit::pendingBackgroundWork(), 0);
}

TEST_F(RunLoopTest, RunUntilIdleReturnsAfterWorkersReleasedTheirCaptures) {
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    auto queue = kit::SerialQueue::create("test.captures");
    kit::detach([captured] {});
    kit::GlobalQueue::get(kit::QueuePriority::Default).async([captured] {});
    queue->async([captured] {});
    // Leaves the workers' copies as the only owners. Idle must mean that the closures are
    // destroyed, not merely that they have run.
    captured.reset();
    loop().runUntilIdle();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, ResetDropsPendingTasksAndTimersAndRewindsTheClock) {
    loop().post(record("posted"));
    const kit::Timer timer = loop().schedule(0.5, record("timer"));
    loop().postAfter(0.5, record("delayed"));
    loop().advance(0.25);
    loop().resetForTesting();
    EXPECT_EQ(loop().now(), 0);
    EXPECT_FALSE(timer.isActive());
    // A negative value means that no timer is waiting.
    EXPECT_LT(loop().secondsUntilNextTimer(), 0);
    // Advancing has already run "posted", so the list is emptied to show only what survives the
    // reset.
    events.clear();
    loop().advance(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(RunLoopTest, RunTurnsUntilStoppedFromATask) {
    int turns = 0;
    loop().setTurnHandler([&turns] { ++turns; });
    loop().post(record("first"));
    // Stopping takes effect at the end of the turn, so a task already queued behind it still runs.
    loop().post([] { loop().stop(); });
    loop().post(record("same turn"));
    loop().run();
    EXPECT_EQ(names(events), (std::vector<std::string>{"first", "same turn"}));
    EXPECT_EQ(turns, 1);
}

TEST_F(RunLoopTest, RunWaitsForWorkFromOtherThreadsAndStopsFromAnyThread) {
    // Atomic because the wake handler can be called on the thread that posts.
    std::atomic<int> wakes = 0;
    loop().setWakeHandler([&wakes] { ++wakes; });
    int turns = 0;
    loop().setTurnHandler([&turns] { ++turns; });
    // The worker's post lands while run() waits; its stop comes from the worker itself.
    kit::detach([this] {
        loop().postAndWait(record("from worker"));
        // Reached only after the recorded task has run, so the loop cannot stop before the event
        // is there.
        loop().stop();
    });
    loop().run();
    EXPECT_EQ(names(events), std::vector<std::string>{"from worker"});
    // How many turns and wakes it takes depends on thread timing, so only a lower bound is
    // checked.
    EXPECT_GE(turns, 1);
    EXPECT_GE(wakes, 1);
}

TEST_F(RunLoopTest, RunFiresDueTimersAndWakesForTheNextOneOnTheSteadyClock) {
    // A manual clock would never reach the second timer while run() waits, so real time is needed.
    loop().setClock(std::make_shared<kit::SteadyClock>());
    const kit::Timer now = loop().schedule(0, record("now"));
    // Run would wait forever if it missed the timer's due time.
    const kit::Timer soon = loop().schedule(0.005, [this] {
        // A fixed time is recorded because the real one differs from run to run.
        events.push_back({"soon", 0});
        loop().stop();
    });
    loop().run();
    EXPECT_EQ(names(events), (std::vector<std::string>{"now", "soon"}));
}

TEST_F(RunLoopTest, StopBeforeRunEndsItAfterOneTurn) {
    int turns = 0;
    loop().setTurnHandler([&turns] { ++turns; });
    // The request is remembered until run() starts, so a stop that comes early is not lost.
    loop().stop();
    loop().run();
    EXPECT_EQ(turns, 1);
}

TEST_F(RunLoopTest, CancelledTimersDoNotPileUp) {
    // Cancelled entries are skipped lazily; the next due timer must still be found among them.
    for (int i = 0; i < 1000; ++i) {
        // The handle dies at the end of each pass and cancels its timer. Those due at 10 to 20,
        // eleven of them, lie ahead of the kept one at 20.5.
        kit::Timer timer = loop().schedule(10 + i, [] {});
    }
    const kit::Timer kept = loop().schedule(20.5, record("kept"));
    EXPECT_EQ(loop().secondsUntilNextTimer(), 20.5);
    loop().advance(100);
    EXPECT_EQ(events, (std::vector<Event>{{"kept", 20.5}}));
}

}  // namespace
