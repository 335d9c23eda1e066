#pragma once

#include "kit/views/GestureRecognizer.h"

#include <climits>
#include <deque>

namespace kit {

// Recognises a drag: begins once the fingers have moved 10 points, changes with every move,
// ends when they lift. The translation counts from where the pan began.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create();

    [[nodiscard]] int minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(int touches) { m_minimumTouches = touches < 1 ? 1 : touches; }
    [[nodiscard]] int maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(int touches) { m_maximumTouches = touches; }

    // In `view`'s coordinates (null: the window's). Before the pan begins, the movement so far.
    [[nodiscard]] Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last tenth of a second of movement.
    [[nodiscard]] Point velocityInView(const View* view) const;

protected:
    PanGestureRecognizer() = default;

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
    void didBegin() override;

private:
    struct Sample {
        double time;
        Point location;
    };
    // A window-space vector in `view`'s coordinates.
    [[nodiscard]] static Point vectorInView(Point vector, const View* view);
    void addSample(double time);

    int m_minimumTouches = 1;
    int m_maximumTouches = INT_MAX;
    // Window coordinates: the translation is the centre of the touches minus this.
    Point m_origin;
    bool m_hasOrigin = false;
    std::deque<Sample> m_samples;
};

}  // namespace kit
