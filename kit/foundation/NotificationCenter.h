#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit {

struct Notification {
    std::string name;
    std::shared_ptr<Object> object;
    Json userInfo;  // an object, or null
};

// Ends its registration when cancelled or destroyed.
class Observation {
public:
    Observation() = default;
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation();
    void cancel();

private:
    friend class NotificationCenter;
    explicit Observation(std::uint64_t id);
    std::uint64_t m_id = 0;
};

// Delivers each notification synchronously on the posting thread, to observers in the order
// they registered. An observer may remove itself or others during delivery. Any thread.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    // `object` null: every sender; otherwise only notifications whose object is that one.
    [[nodiscard]] Observation addObserver(std::string name,
                                          const std::shared_ptr<Object>& object,
                                          std::function<void(const Notification&)> handler);
    void post(const std::string& name,
              std::shared_ptr<Object> object = nullptr,
              Json userInfo = nullptr);
};

}  // namespace kit
