#include "kit/dispatch/Completion.h"

namespace kit {

void Completion::signal() {
    // Notified under the lock: the waiter may destroy this as soon as it sees m_done.
    std::scoped_lock lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
}

void Completion::wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done; });
}

}  // namespace kit
