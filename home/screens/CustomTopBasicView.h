#pragma once

#include "kit/views/View.h"

#include <cstdint>
#include <memory>

namespace kit {
class Button;
class Image;
class ImageView;
class SwipeGestureRecognizer;
}  // namespace kit
class dvkLeftDeleteTableView;

// What the pull-down panel tells its owner; each method is optional.
class CustomTopBasicViewDelegate {
public:
    virtual ~CustomTopBasicViewDelegate() = default;

    struct TouchTableViewWithIndex {
        virtual ~TouchTableViewWithIndex() = default;
        // A row was tapped while no row was swiped open.
        virtual void touchTableViewWithIndex(int index) = 0;
    };
    struct WillScrollWithTableWith {
        virtual ~WillScrollWithTableWith() = default;
        // The panel starts to open or close; bool_show already holds the new state.
        virtual void willScrollWithTableWith(dvkLeftDeleteTableView& tableView) = 0;
    };
    struct ScrollWithTableWith {
        virtual ~ScrollWithTableWith() = default;
        virtual void scrollWithTableWith(dvkLeftDeleteTableView& tableView) = 0;
    };
};

// A panel at the top of a screen holding a swipe table, with a bar along its bottom edge whose
// button (or a downward swipe on it) opens the panel to its tall height and closes it again. A
// subclass sets the heights and pictures. Clips its content. Main thread only.
class CustomTopBasicView : public kit::View {
public:
    static std::shared_ptr<CustomTopBasicView> create(const kit::Rect& frame);

    // How long the bar's open and close take.
    static constexpr double kSwitchDuration = 0.3;

    // Runs showAnimation with kSwitchDuration after flipping bool_show.
    void touchUpWithButton(kit::Button& sender);
    void touchdown(kit::Button& sender);
    // A downward swipe opens a closed panel; it never closes an open one.
    void switchJump(kit::SwipeGestureRecognizer& recognizer);
    // Moves everything to the state bool_show holds.
    void showAnimation(bool animated, double time);
    // Runs after each move, with true when the panel has closed.
    virtual void showResultIfClose(bool close);
    void showTableView();
    void hiddenTableView();

    [[nodiscard]] std::shared_ptr<dvkLeftDeleteTableView> dvkLeftDeleteTableView_main() const {
        return m_dvkLeftDeleteTableView_main.lock();
    }
    [[nodiscard]] std::weak_ptr<CustomTopBasicViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<CustomTopBasicViewDelegate> delegate);

    std::shared_ptr<kit::ImageView> imageview_arrow;
    std::shared_ptr<kit::View> view_bottom;
    std::shared_ptr<kit::Button> button_control;
    std::shared_ptr<kit::ImageView> imageview_bg;
    std::shared_ptr<kit::SwipeGestureRecognizer> swipeGestureRecognizer;
    // The number of rows, set by the data source; the last row is the short one.
    std::int32_t index_all = 0;
    bool bool_show = false;
    // The table's height open and closed, the bar's height, the panel's height closed and open.
    double f_bigHeight = 0;
    double f_smallHeight = 0;
    double f_buttonHeight = 0;
    double f_allSmallHeight = 0;
    double f_allBigHeight = 0;
    // The arrow closed, closed and pressed, open, open and pressed.
    std::shared_ptr<kit::Image> imageSmallUp;
    std::shared_ptr<kit::Image> imageSmallDown;
    std::shared_ptr<kit::Image> imageBigUp;
    std::shared_ptr<kit::Image> imageBigDown;

protected:
    CustomTopBasicView() = default;
    void initWithFrame(const kit::Rect& frame);

    // Closed, every height 0; a subclass sets its heights after the base.
    virtual void resetData();
    // The background picture, the swipe table and the bar; a subclass places and fills them.
    virtual void addViews();

private:
    // Not owned: the view tree keeps it.
    std::weak_ptr<dvkLeftDeleteTableView> m_dvkLeftDeleteTableView_main;
    std::weak_ptr<CustomTopBasicViewDelegate> m_delegate;
};
