#pragma once

#include "kit/views/ImageView.h"

#include <memory>

namespace kit {
class Button;
class Label;
}  // namespace kit
class CustomBottomView;

class CustomBottomViewDelegate {
public:
    virtual ~CustomBottomViewDelegate() = default;

    struct TouchWithButton {
        virtual ~TouchWithButton() = default;
        // The clear-all button.
        virtual void touchWithButton(kit::Button& sender) = 0;
    };
};

// The my-cards page's bottom bar: how many cards are kept, and the clear-all button over the
// whole bar. Main thread only.
class CustomBottomView : public kit::ImageView {
public:
    static std::shared_ptr<CustomBottomView> initWithSelectedStycle(const kit::Rect& frame);

    std::weak_ptr<CustomBottomViewDelegate> delegate;
    std::shared_ptr<kit::Label> label_number;
    std::shared_ptr<kit::Button> button_clean;

    void updateWithNumber(int number);
    // A thin line at the point; kept for layouts that want one.
    void addLeftlineWithPoint(kit::Point point);

protected:
    CustomBottomView() = default;
    void initWithFrame(const kit::Rect& frame);

private:
    void touched(kit::Button& sender);
};
