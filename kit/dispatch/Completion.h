#pragma once

#include <condition_variable>
#include <mutex>

namespace kit {

// A one-time signal one thread waits on until another has done its part. Internal to
// kit/dispatch. Any thread.
class Completion {
public:
    void signal();
    void wait();

private:
    // Guards m_done.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
};

}  // namespace kit
