#include "kit/dispatch/Threads.h"

#include "kit/base/Check.h"
#include "kit/dispatch/BackgroundWork.h"
#include "kit/dispatch/Completion.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kit {

namespace {

// Linux keeps 15 characters of a thread's name; the rest is cut.
void nameThisThread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Runs the task, then lets its captures go before the work counts as finished.
void runTracked(Task& task) {
    task();
    task = nullptr;
    BackgroundWork::ended();
}

// The threads behind the global queues. One pool serves every priority, so a waiting
// high-priority task takes the next free worker ahead of the others.
class WorkerPool {
public:
    static WorkerPool& shared() {
        // Never destroyed: its workers wait on it until the process exits.
        static WorkerPool* const s_pool = new WorkerPool;
        return *s_pool;
    }

    [[nodiscard]] int workerCount() const { return m_workerCount; }

    void submit(QueuePriority priority, Task task) {
        BackgroundWork::began();
        std::scoped_lock lock(m_mutex);
        m_tasks[static_cast<std::size_t>(priority)].push_back(std::move(task));
        m_ready.notify_one();
    }

private:
    WorkerPool()
        : m_workerCount(
              static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 4U, 16U))) {
        for (int i = 0; i < m_workerCount; ++i) {
            std::thread([this] { work(); }).detach();
        }
    }

    void work() {
        nameThisThread("kit.global");
        for (;;) {
            Task task = next();
            runTracked(task);
        }
    }

    [[nodiscard]] Task next() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The array is in priority order, highest first.
            for (auto& tasks : m_tasks) {
                if (!tasks.empty()) {
                    Task task = std::move(tasks.front());
                    tasks.pop_front();
                    return task;
                }
            }
            m_ready.wait(lock);
        }
    }

    const int m_workerCount;
    // Guards m_tasks.
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::array<std::deque<Task>, 3> m_tasks;
};

}  // namespace

void detach(Task task) {
    BackgroundWork::began();
    std::thread([task = std::move(task)]() mutable {
        // Worker: the caller's work, alone on this thread.
        runTracked(task);
    }).detach();
}

int pendingBackgroundWork() {
    return BackgroundWork::pending();
}

// GlobalQueue

GlobalQueue::GlobalQueue(QueuePriority priority)
    : m_priority(priority) {
}

GlobalQueue& GlobalQueue::get(QueuePriority priority) {
    static GlobalQueue* const s_queues[] = {new GlobalQueue(QueuePriority::High),
                                            new GlobalQueue(QueuePriority::Default),
                                            new GlobalQueue(QueuePriority::Background)};
    return *s_queues[static_cast<std::size_t>(priority)];
}

void GlobalQueue::async(Task task) {
    WorkerPool::shared().submit(m_priority, std::move(task));
}

int GlobalQueue::workerCount() {
    return WorkerPool::shared().workerCount();
}

// SerialQueue

struct SerialQueue::State {
    explicit State(std::string queueName)
        : name(std::move(queueName)) {}

    const std::string name;
    // Guards tasks and draining.
    std::mutex mutex;
    std::deque<Task> tasks;
    // Whether a worker is running this queue's tasks.
    bool draining = false;
};

namespace {

// The queue whose task this thread is running, so sync can refuse to wait on itself.
thread_local const void* s_currentQueue = nullptr;

}  // namespace

std::shared_ptr<SerialQueue> SerialQueue::create(std::string name) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(name)));
}

SerialQueue::SerialQueue(std::string name)
    : m_name(name)
    , m_state(std::make_shared<State>(std::move(name))) {
}

SerialQueue::~SerialQueue() = default;

void SerialQueue::async(Task task) {
    BackgroundWork::began();
    bool startWorker = false;
    {
        std::scoped_lock lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
        startWorker = !std::exchange(m_state->draining, true);
    }
    if (startWorker) {
        std::thread([state = m_state] {
            // Worker: this queue's tasks, in order, until none is left.
            nameThisThread(state->name);
            s_currentQueue = state.get();
            for (;;) {
                Task next;
                {
                    std::scoped_lock lock(state->mutex);
                    if (state->tasks.empty()) {
                        state->draining = false;
                        return;
                    }
                    next = std::move(state->tasks.front());
                    state->tasks.pop_front();
                }
                runTracked(next);
            }
        }).detach();
    }
}

void SerialQueue::sync(Task task) {
    // Waiting on our own queue from inside it would never return.
    KIT_CHECK(s_currentQueue != m_state.get());
    Completion done;
    async([&task, &done] {
        // Worker: the caller is blocked until this has run.
        task();
        done.signal();
    });
    done.wait();
}

}  // namespace kit
