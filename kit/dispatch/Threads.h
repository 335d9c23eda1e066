#pragma once

#include "kit/dispatch/RunLoop.h"

#include <memory>
#include <string>

namespace kit {

// A fresh thread for one piece of work, tracked so RunLoop::runUntilIdle can wait for it.
// Any thread.
void detach(Task task);

// How many detached threads, queue tasks and queued tasks are still to finish. Any thread.
[[nodiscard]] int pendingBackgroundWork();

enum class QueuePriority { High, Default, Background };

// The shared worker pool, by priority: tasks of higher priority start first. Any thread.
class GlobalQueue {
public:
    static GlobalQueue& get(QueuePriority priority);
    void async(Task task);
    // The pool's size, shared by all priorities; fixed at first use.
    [[nodiscard]] static int workerCount();

private:
    explicit GlobalQueue(QueuePriority priority);
    QueuePriority m_priority;
};

// Runs its tasks one at a time in submission order on a worker of its own, started when work
// arrives and gone when the queue runs dry. Queued tasks keep the queue's state alive, so
// dropping the last reference lets them finish. Any thread.
class SerialQueue : public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create(std::string name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    [[nodiscard]] const std::string& name() const { return m_name; }
    void async(Task task);
    // Runs the task on the queue and waits for it. Never from a task of the same queue.
    void sync(Task task);

private:
    explicit SerialQueue(std::string name);
    struct State;
    std::string m_name;
    std::shared_ptr<State> m_state;
};

}  // namespace kit
