#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/View.h"

#include <memory>
#include <vector>

namespace kit {
class ImageView;
}

// A black strip in which five pictures fly off one after another, shrinking towards the top
// left, in a loop. Main thread only.
class selectedAnimationView : public kit::View {
public:
    static constexpr double kFlightSeconds = 10;
    static constexpr double kStartInterval = 2;

    static std::shared_ptr<selectedAnimationView> create();

    std::vector<std::shared_ptr<kit::ImageView>> mutArray_main;
    [[nodiscard]] bool bool_animations() const { return m_animations; }

    // Starts picture i after 2 × i seconds; a start while the loop runs is ignored.
    void startAnimation();
    // One flight of the picture, then the next, while the loop runs.
    void showAnimationWithImagView(const std::shared_ptr<kit::ImageView>& picture);
    // Every picture stops after its current flight.
    void stopAnimation();

protected:
    selectedAnimationView() = default;
    void init();

private:
    bool m_animations = false;
    // The delayed first flights; they hold the view weakly.
    std::vector<kit::Timer> m_starts;
};
