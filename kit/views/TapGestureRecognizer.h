#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/GestureRecognizer.h"

namespace kit {

// Recognises taps: the required number of fingers down and up, the required number of times,
// each tap near the first and soon after the last. Discrete: one action, in the ended state.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create();

    [[nodiscard]] int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps < 1 ? 1 : taps; }
    [[nodiscard]] int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

protected:
    TapGestureRecognizer() = default;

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
    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    std::size_t m_mostTouches = 0;
    bool m_hasStart = false;
    Point m_start;
    Timer m_nextTapTimer;
};

}  // namespace kit
