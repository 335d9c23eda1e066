#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/GestureRecognizer.h"

namespace kit {

// Recognises a finger held still: begins after the minimum duration, changes as it then moves,
// ends when it lifts. Moving further than the allowable movement first makes it fail.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create();

    // Seconds; 0.5 by default.
    [[nodiscard]] double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    // Points; 10 by default.
    [[nodiscard]] double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }
    [[nodiscard]] int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

protected:
    LongPressGestureRecognizer() = default;

    // kit::GestureRecognizer:
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches,
                      const Event& event) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches,
                      const Event& event) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches,
                      const Event& event) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches,
                          const Event& event) override;
    void reset() override;

private:
    double m_minimumDuration = 0.5;
    double m_allowableMovement = 10;
    int m_touchesRequired = 1;
    Point m_start;
    Timer m_timer;
};

}  // namespace kit
