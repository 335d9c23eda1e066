/*
 * Checks the order, independence and accounting of detached tasks, global queues and serial
 * queues. Thread timing is made predictable by two helpers: Gate holds tasks at a known point
 * until the test opens it, and Log collects entries from several threads and lets the test wait
 * for a number of them. A test usually blocks workers, submits work, opens the gate and drains the
 * main loop. That drain must come before the test body ends, because the tasks hold references to
 * its locals.
 */
#include "kit/dispatch/Threads.h"

#include "kit/dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

kit::RunLoop& loop() {
    return kit::RunLoop::main();
}

// Holds workers back until the test lets them go; counts how many are waiting at it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(m_mutex);
        // Counts arrivals and is never lowered, so it still includes tasks that have already
        // passed the gate.
        ++m_waiting;
        // Tasks at the gate and the test waiting for them share one condition variable, so all
        // must be woken; waking one could pick the wrong side.
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void waitForWaiting(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, count] { return m_waiting >= count; });
    }
    void open() {
        std::scoped_lock lock(m_mutex);
        // The gate stays open for good: a task that comes later passes without blocking.
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

// A list appended to from workers.
class Log {
public:
    void add(std::string entry) {
        std::scoped_lock lock(m_mutex);
        m_entries.push_back(std::move(entry));
        m_changed.notify_all();
    }
    void waitForSize(std::size_t size) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, size] { return m_entries.size() >= size; });
    }
    // Returns a copy made under the lock, so the caller can read it while workers go on adding.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::scoped_lock lock(m_mutex);
        return m_entries;
    }

private:
    // Mutable so that the const reader can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { loop().resetForTesting(); }
    void TearDown() override {
        loop().runUntilIdle();
        loop().resetForTesting();
    }
};

TEST_F(ThreadsTest, GlobalQueueStartsHigherPriorityTasksFirst) {
    // Every worker but one is held for the whole test; the last one is held until all three
    // priorities are waiting, then picks them one after another.
    const int workers = kit::GlobalQueue::workerCount();
    Gate others;
    Gate last;
    auto& high = kit::GlobalQueue::get(kit::QueuePriority::High);
    for (int i = 0; i < workers - 1; ++i) {
        high.async([&others] { others.wait(); });
    }
    // All of these must be sitting in workers before the next task is submitted, so that exactly
    // one worker is left for it.
    others.waitForWaiting(workers - 1);
    high.async([&last] { last.wait(); });
    last.waitForWaiting(1);

    Log started;
    // Submitted in an order that differs from the expected one, so plain first-in, first-out
    // handling would fail. The two default tasks check that equal priorities keep their order.
    kit::GlobalQueue::get(kit::QueuePriority::Background).async([&] { started.add("background"); });
    kit::GlobalQueue::get(kit::QueuePriority::Default).async([&] { started.add("default 1"); });
    high.async([&] { started.add("high"); });
    kit::GlobalQueue::get(kit::QueuePriority::Default).async([&] { started.add("default 2"); });
    last.open();
    // The other workers stay held until all four have started. Releasing them sooner would let
    // several tasks start at once and make the order random.
    started.waitForSize(4);
    others.open();
    loop().runUntilIdle();

    EXPECT_EQ(started.entries(),
              (std::vector<std::string>{"high", "default 1", "default 2", "background"}));
}

TEST_F(ThreadsTest, SerialQueueRunsTasksOneAtATimeInSubmissionOrder) {
    auto queue = kit::SerialQueue::create("test.serial");
    // Deliberately without a lock: the queue itself has to keep its tasks from overlapping.
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue->async([i, &order, &running, &overlapped] {
            // The counter is raised on entry and lowered on exit, so any value but 1 means that
            // another task is inside.
            if (++running != 1) {
                overlapped = true;
            }
            order.push_back(i);
            --running;
        });
    }
    loop().runUntilIdle();
    EXPECT_FALSE(overlapped);
    // Ends the test on a wrong size, since the loop below indexes up to 199.
    ASSERT_EQ(order.size(), 200U);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST_F(ThreadsTest, SerialQueuesRunIndependentlyOfEachOther) {
    // Would hang if both queues shared one worker.
    auto first = kit::SerialQueue::create("test.first");
    auto second = kit::SerialQueue::create("test.second");
    Gate gate;
    // The first queue is blocked until a task on the second opens the gate.
    first->async([&gate] { gate.wait(); });
    second->async([&gate] { gate.open(); });
    loop().runUntilIdle();
}

TEST_F(ThreadsTest, SerialQueueSyncWaitsForEarlierTasksAndItsOwn) {
    struct Case {
        const char* name;
        bool fromWorker;
    };
    for (const Case c : {Case{"from main", false}, Case{"from a worker", true}}) {
        SCOPED_TRACE(c.name);
        auto queue = kit::SerialQueue::create("test.sync");
        Gate gate;
        std::vector<std::string> order;
        std::vector<std::string> seenAfterSync;
        queue->async([&] {
            gate.wait();
            order.push_back("earlier");
        });
        auto callSync = [&] {
            queue->sync([&] { order.push_back("sync"); });
            // Copied right after sync() returns, so it shows what had finished by then and nothing
            // later.
            seenAfterSync = order;
        };
        // Has to come before the call: sync() waits for the earlier task, and that one waits at
        // the gate.
        gate.open();
        if (c.fromWorker) {
            kit::detach(callSync);
            loop().runUntilIdle();
        } else {
            callSync();
        }
        EXPECT_EQ(seenAfterSync, (std::vector<std::string>{"earlier", "sync"}));
    }
}

TEST_F(ThreadsTest, SerialQueueFinishesPendingTasksAfterTheLastReferenceIsDropped) {
    auto queue = kit::SerialQueue::create("test.dropped");
    Gate gate;
    Log ran;
    queue->async([&] {
        gate.wait();
        ran.add("first");
    });
    queue->async([&] { ran.add("second"); });
    // Makes sure that the first task is running and the second still queued behind it when the
    // last reference goes.
    gate.waitForWaiting(1);
    queue.reset();
    gate.open();
    loop().runUntilIdle();
    EXPECT_EQ(ran.entries(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ThreadsTest, PendingBackgroundWorkCountsEveryUnfinishedTask) {
    auto queue = kit::SerialQueue::create("test.pending");
    Gate gate;
    kit::detach([&gate] { gate.wait(); });
    kit::GlobalQueue::get(kit::QueuePriority::Default).async([&gate] { gate.wait(); });
    queue->async([&gate] { gate.wait(); });
    queue->async([] {});
    // The queued task counts as soon as it is submitted, before any worker takes it.
    EXPECT_EQ(kit::pendingBackgroundWork(), 4);
    gate.open();
    loop().runUntilIdle();
    EXPECT_EQ(kit::pendingBackgroundWork(), 0);
}

}  // namespace
