/*
 * Keeps one finger's current and previous positions in window coordinates and converts them to a
 * view's coordinates only when asked.
 */
#include "kit/views/Touch.h"

#include "kit/views/View.h"
#include "kit/views/Window.h"

namespace kit {

std::shared_ptr<Touch> Touch::create(int identifier, Point windowLocation, double timestamp) {
    return std::shared_ptr<Touch>(new Touch(identifier, windowLocation, timestamp));
}

Touch::Touch(int identifier, Point location, double timestamp)
    : m_identifier(identifier)
    , m_location(location)
    , m_previousLocation(location)
    , m_timestamp(timestamp) {
}

Point Touch::locationInView(const View* view) const {
    if (!view) {
        return m_location;
    }
    // A null source stands for the root of the view's own tree, which is the window once the view
    // sits in one.
    return view->convertPointFromView(m_location, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) {
        return m_previousLocation;
    }
    return view->convertPointFromView(m_previousLocation, nullptr);
}

void Touch::moveTo(TouchPhase phase, Point location, double timestamp) {
    m_phase = phase;
    // Must run before the location is overwritten, or both would be equal.
    m_previousLocation = m_location;
    m_location = location;
    m_timestamp = timestamp;
}

}  // namespace kit
