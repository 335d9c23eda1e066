#pragma once

#include <memory>
#include <vector>

namespace kit {

class Touch;
class View;

// The touches of one moment: every finger down, the changed ones among them. Main thread.
class Event {
public:
    Event(double timestamp, std::vector<std::shared_ptr<Touch>> allTouches);

    [[nodiscard]] double timestamp() const { return m_timestamp; }
    [[nodiscard]] const std::vector<std::shared_ptr<Touch>>& allTouches() const {
        return m_touches;
    }
    // The touches that began in `view`.
    [[nodiscard]] std::vector<std::shared_ptr<Touch>> touchesForView(const View& view) const;

private:
    double m_timestamp = 0;
    std::vector<std::shared_ptr<Touch>> m_touches;
};

}  // namespace kit
