/*
 * Turns finger movement into a pan with a translation and a velocity, both worked out from the
 * centre of the touches in window coordinates and converted to a view on request. Each touch event
 * adds a timed sample; the translation is measured from m_origin, the velocity from the oldest to
 * the newest sample kept. The state stays possible until the movement reaches the threshold, then
 * goes through began and changed to ended or cancelled.
 */
#include "kit/views/PanGestureRecognizer.h"

#include "kit/views/Event.h"
#include "kit/views/Touch.h"
#include "kit/views/View.h"

#include <cmath>

namespace kit {

namespace {

constexpr double kHysteresis = 10;
constexpr double kVelocityWindow = 0.1;

}  // namespace

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create() {
    return std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer);
}

Point PanGestureRecognizer::vectorInView(Point vector, const View* view) {
    if (!view) {
        return vector;
    }
    // Converting both ends and subtracting removes the view's position, which must not count in a
    // vector. In a view placed 100 points to the right, (0, 0) becomes -100 and (10, 0) becomes
    // -90 across, which leaves 10.
    const Point a = view->convertPointFromView({0, 0}, nullptr);
    const Point b = view->convertPointFromView(vector, nullptr);
    return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    const Point p = locationInView(nullptr);
    return vectorInView({p.x - m_origin.x, p.y - m_origin.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    const Point inWindow = view ? Point{view->convertPointToView(translation, nullptr).x -
                                            view->convertPointToView({0, 0}, nullptr).x,
                                        view->convertPointToView(translation, nullptr).y -
                                            view->convertPointToView({0, 0}, nullptr).y}
                                : translation;
    // The origin is moved so that the next reading gives the wanted value: with the centre at 120
    // and a translation of 20, it becomes 100.
    const Point p = locationInView(nullptr);
    m_origin = {p.x - inWindow.x, p.y - inWindow.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (m_samples.size() < 2) {
        return {};
    }
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const double dt = last.time - first.time;
    // Samples with the same timestamp would divide by zero, so they count as no movement.
    if (dt <= 0) {
        return {};
    }
    return vectorInView(
        {(last.location.x - first.location.x) / dt, (last.location.y - first.location.y) / dt},
        view);
}

void PanGestureRecognizer::addSample(double time) {
    m_samples.push_back({time, locationInView(nullptr)});
    // Two samples are kept however old they are, because a velocity needs a pair. With samples at
    // 0, 0.05 and 0.12 seconds, the first is 0.12 old and goes.
    while (m_samples.size() > 2 && time - m_samples.front().time > kVelocityWindow) {
        m_samples.pop_front();
    }
}

void PanGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>&,
                                        const Event& event) {
    if (int(touches().size()) > m_maximumTouches) {
        // Only a pan still waiting to begin fails here; one under way keeps its state.
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
        }
        return;
    }
    // A finger joining moves the centre; the translation carries on from where it stood.
    const Point translation = translationInView(nullptr);
    const Point p = locationInView(nullptr);
    m_origin = m_hasOrigin ? Point{p.x - translation.x, p.y - translation.y} : p;
    m_hasOrigin = true;
    // Older samples belong to a centre with fewer fingers, and the jump to the new centre would
    // read as speed.
    m_samples.clear();
    addSample(event.timestamp());
}

void PanGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&,
                                        const Event& event) {
    addSample(event.timestamp());
    if (state() == GestureState::Possible) {
        if (int(touches().size()) < m_minimumTouches) {
            return;
        }
        const Point t = translationInView(nullptr);
        // The straight-line distance counts: a move of (6, 8) has length 10 and is enough.
        if (std::hypot(t.x, t.y) < kHysteresis) {
            return;
        }
        setState(GestureState::Began);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>& ended,
                                        const Event& event) {
    if (touches().size() > ended.size()) {
        // Fingers remain: the centre jumps; keep the translation continuous.
        return;
    }
    // A finger that rests for half a second and lifts on the spot leaves its last move and this
    // sample, both at one place, so the velocity is zero and not that of the earlier drag.
    addSample(event.timestamp());
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&,
                                            const Event&) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::didBegin() {
    // The pan starts here: its translation counts from this point on.
    m_origin = locationInView(nullptr);
}

void PanGestureRecognizer::reset() {
    // Makes the next first finger set the origin at its own position.
    m_hasOrigin = false;
    m_origin = {};
    m_samples.clear();
}

}  // namespace kit
