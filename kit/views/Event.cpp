/*
 * Holds the touches of one moment and picks out those of a given view by comparing addresses, so
 * touches belonging to its subviews are left out.
 */
#include "kit/views/Event.h"

#include "kit/views/Touch.h"

namespace kit {

Event::Event(double timestamp, std::vector<std::shared_ptr<Touch>> allTouches)
    : m_timestamp(timestamp)
    , m_touches(std::move(allTouches)) {
}

std::vector<std::shared_ptr<Touch>> Event::touchesForView(const View& view) const {
    std::vector<std::shared_ptr<Touch>> touches;
    for (const auto& touch : m_touches) {
        if (touch->view().get() == &view) {
            touches.push_back(touch);
        }
    }
    return touches;
}

}  // namespace kit
