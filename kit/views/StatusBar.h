#pragma once

#include <string>

namespace kit {

class DrawingContext;

// Default: dark text (over a grey ground before system version 7); LightContent: light text;
// BlackOpaque: light text, over a black ground before system version 7.
enum class StatusBarStyle { Default, LightContent, BlackOpaque };

// The 20-point bar at the top of the screen, drawn by the host over the window: the time, the
// battery and, while requests run, the network-activity spinner. Main thread.
class StatusBar {
public:
    static constexpr double kHeight = 20;

    static StatusBar& shared();

    [[nodiscard]] StatusBarStyle style() const { return m_style; }
    void setStyle(StatusBarStyle style);
    [[nodiscard]] bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Follows kit::NetworkActivity.
    [[nodiscard]] bool isNetworkActivityIndicatorVisible() const;
    // The host sets the clock's text; images made in tests keep the fixed default.
    [[nodiscard]] const std::string& timeText() const { return m_timeText; }
    void setTimeText(std::string text);

    // Paints the bar `width` points wide at the context's origin.
    void draw(DrawingContext& context, double width) const;

private:
    StatusBar();
    void changed();

    StatusBarStyle m_style = StatusBarStyle::Default;
    bool m_hidden = false;
    std::string m_timeText = "12:00";
};

}  // namespace kit
