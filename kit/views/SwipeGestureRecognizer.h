#pragma once

#include "kit/views/GestureRecognizer.h"

namespace kit {

// Directions as a mask, with the platform's values (right is 1).
enum class SwipeDirection : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
[[nodiscard]] constexpr SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
    return SwipeDirection(unsigned(a) | unsigned(b));
}
[[nodiscard]] constexpr bool contains(SwipeDirection mask, SwipeDirection direction) {
    return (unsigned(mask) & unsigned(direction)) != 0;
}

// Recognises a quick straight stroke in one of its directions: 30 points within half a
// second, at least twice as far along the direction as across it. Discrete.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create();

    // Right by default.
    [[nodiscard]] SwipeDirection direction() const { return m_direction; }
    void setDirection(SwipeDirection direction) { m_direction = direction; }
    [[nodiscard]] int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

protected:
    SwipeGestureRecognizer() = default;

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
    SwipeDirection m_direction = SwipeDirection::Right;
    int m_touchesRequired = 1;
    bool m_started = false;
    Point m_start;
    double m_startTime = 0;
};

}  // namespace kit
