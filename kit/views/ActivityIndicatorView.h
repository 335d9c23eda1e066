#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/views/View.h"

namespace kit {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinning wheel of twelve spokes: 37 points (large) or 20 points across, centred in its
// bounds. It turns one spoke a twelfth of a second while animating and in a window, and is
// hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(
        ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicatorView() override;

    [[nodiscard]] ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    void setColor(const Color& color);
    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    [[nodiscard]] bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // kit::View:
    [[nodiscard]] Size sizeThatFits(Size size) const override;

protected:
    ActivityIndicatorView() = default;
    void initWithStyle(ActivityIndicatorStyle style);

    // kit::View:
    void draw(DrawingContext& context, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    void updateTimer();

    ActivityIndicatorStyle m_style = ActivityIndicatorStyle::White;
    Color m_color = Color::white();
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    Timer m_timer;
};

}  // namespace kit
