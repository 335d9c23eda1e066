#include "kit/foundation/NotificationCenter.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {

namespace {

struct Registration {
    std::string name;
    // Compared by owner, so a new object at a dead one's address never matches.
    std::weak_ptr<Object> object;
    bool anyObject = true;
    // Shared so a handler that cancels its own registration keeps running to its end.
    std::shared_ptr<const std::function<void(const Notification&)>> handler;
};

struct Registry {
    // Guards nextId and registrations.
    std::mutex mutex;
    std::uint64_t nextId = 1;
    // Ordered by id, which is the order of registration.
    std::map<std::uint64_t, Registration> registrations;
};

Registry& registry() {
    static Registry* s_registry = new Registry;
    return *s_registry;
}

bool sameOwner(const std::weak_ptr<Object>& a, const std::shared_ptr<Object>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

Observation::Observation(std::uint64_t id)
    : m_id(id) {
}

Observation::Observation(Observation&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)) {
}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        cancel();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Observation::~Observation() {
    cancel();
}

void Observation::cancel() {
    if (m_id == 0) {
        return;
    }
    // The handler is released outside the lock: its captures may own observations of their own.
    std::shared_ptr<const std::function<void(const Notification&)>> handler;
    {
        std::scoped_lock lock(registry().mutex);
        auto it = registry().registrations.find(m_id);
        if (it != registry().registrations.end()) {
            handler = std::move(it->second.handler);
            registry().registrations.erase(it);
        }
    }
    m_id = 0;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* s_center = new NotificationCenter;
    return *s_center;
}

Observation NotificationCenter::addObserver(std::string name,
                                            const std::shared_ptr<Object>& object,
                                            std::function<void(const Notification&)> handler) {
    Registration registration{
        std::move(name),
        object,
        object == nullptr,
        std::make_shared<const std::function<void(const Notification&)>>(std::move(handler))};
    std::scoped_lock lock(registry().mutex);
    const std::uint64_t id = registry().nextId++;
    registry().registrations.emplace(id, std::move(registration));
    return Observation(id);
}

void NotificationCenter::post(const std::string& name,
                              std::shared_ptr<Object> object,
                              Json userInfo) {
    using Handler = std::shared_ptr<const std::function<void(const Notification&)>>;
    std::vector<std::pair<std::uint64_t, Handler>> matching;
    {
        std::scoped_lock lock(registry().mutex);
        for (const auto& [id, registration] : registry().registrations) {
            if (registration.name == name &&
                (registration.anyObject || sameOwner(registration.object, object))) {
                matching.emplace_back(id, registration.handler);
            }
        }
    }
    const Notification notification{name, std::move(object), std::move(userInfo)};
    for (const auto& [id, handler] : matching) {
        // An earlier handler may have removed this one; a removed observer hears nothing more.
        {
            std::scoped_lock lock(registry().mutex);
            if (registry().registrations.count(id) == 0) {
                continue;
            }
        }
        if (*handler) {
            (*handler)(notification);
        }
    }
}

}  // namespace kit
