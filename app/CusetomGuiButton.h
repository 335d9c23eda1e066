#pragma once

#include "kit/views/ScrollView.h"
#include "kit/views/View.h"

#include <memory>
#include <vector>

namespace kit {
class Button;
class Image;
class PageControl;
}  // namespace kit

// The picture tour laid over the whole window on the very first launch. The pictures page
// sideways; the close button, or dragging on past the last picture, fades the tour out. It is
// never taken out of the window: once faded it stays invisible and lets touches through, back
// on its first page. Main thread only.
class CusetomGuiButton : public kit::View,
                         public kit::ScrollViewDelegate,
                         public kit::ScrollViewDelegate::ScrollViewDidScroll,
                         public kit::ScrollViewDelegate::ScrollViewDidEndDecelerating {
public:
    // How far past the last picture a drag must go to leave the tour.
    static constexpr double kPhoneOvershoot = 100;
    static constexpr double kPadOvershoot = 320;
    static constexpr double kFadeSeconds = 0.3;

    // Starts hidden; showButton brings it in.
    static std::shared_ptr<CusetomGuiButton> create(
        const kit::Rect& frame, std::vector<std::shared_ptr<kit::Image>> theImageArray);

    // In page order; a picture that did not load leaves its page blank.
    std::vector<std::shared_ptr<kit::Image>> imageArray;
    // Page dots: only the tablet layout makes them, and nothing builds that, so none.
    std::shared_ptr<kit::PageControl> thePageControl;

    // The tablet layout: as the phone's, with page dots and the close button further right.
    void addMainViewPad();
    void addMainView();
    // Fades in over 0.3 seconds, taking no touches until it is in.
    void showButton();
    // The close button: fades out over 0.3 seconds, then hides, back on the first page.
    void hiddenButton(kit::Button& sender);

    [[nodiscard]] const std::shared_ptr<kit::ScrollView>& scrollViewForTesting() const {
        return m_scrollView;
    }
    [[nodiscard]] const std::shared_ptr<kit::Button>& closeButtonForTesting() const {
        return m_closeButton;
    }

    // kit::ScrollViewDelegate::ScrollViewDidScroll:
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // kit::ScrollViewDelegate::ScrollViewDidEndDecelerating:
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    CusetomGuiButton() = default;
    void initWithFrame(const kit::Rect& frame,
                       std::vector<std::shared_ptr<kit::Image>> theImageArray);

private:
    // The pager with its pictures.
    void addPager();
    void addCloseButton(const kit::Rect& frame,
                        std::shared_ptr<kit::Image> normal,
                        std::shared_ptr<kit::Image> highlighted);
    // Back to the first picture (and dot), ready to be shown again.
    void rewind();

    std::shared_ptr<kit::ScrollView> m_scrollView;
    std::shared_ptr<kit::Button> m_closeButton;
};
