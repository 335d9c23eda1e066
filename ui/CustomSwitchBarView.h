#pragma once

#include "kit/views/View.h"

#include <memory>
#include <vector>

namespace kit {
class Button;
class Image;
class ImageView;
}  // namespace kit

class CustomSwitchBarView;

struct CustomSwitchBarDelegate {
    virtual ~CustomSwitchBarDelegate() = default;
    // Named apart from its method, whose name already starts with a capital.
    struct OnSwitchBarDidSelectedChange {
        virtual ~OnSwitchBarDidSelectedChange() = default;
        virtual void SwitchBarDidSelectedChange(CustomSwitchBarView& bar) = 0;
    };
};

// A row of image buttons, one of them selected: style 0 swaps the buttons' pictures (and label
// views), style 1 slides a background under the chosen one. Main thread only.
class CustomSwitchBarView : public kit::View {
public:
    static constexpr int kNoSelection = -1;

    static std::shared_ptr<CustomSwitchBarView> create(const kit::Rect& frame,
                                                       int style,
                                                       int currect);

    std::weak_ptr<CustomSwitchBarDelegate> delegate;
    [[nodiscard]] int currentSelectedIndex() const { return m_currentSelectedIndex; }
    // kNoSelection is ignored, and so is an index past the buttons; otherwise as a tap.
    void setCurrentSelectedIndex(int index);
    [[nodiscard]] int style() const { return m_style; }

    // Set before customTabBar; the selected list may be shorter (a button without a picture).
    std::vector<std::shared_ptr<kit::Image>> buttonNormalImages;
    std::vector<std::shared_ptr<kit::Image>> buttonSelectedImages;
    // Optional, one per button.
    std::vector<std::shared_ptr<kit::View>> buttonNormalTexts;
    std::vector<std::shared_ptr<kit::View>> buttonSelectedTexts;
    std::vector<std::shared_ptr<kit::Button>> buttons;
    std::vector<std::shared_ptr<kit::View>> buttonLabels;

    // Builds the row: a button per normal picture, with a 1-point separator before each.
    void customTabBar();
    // Touch-up inside: tells the delegate.
    void selectedTab2(kit::Button& sender);
    // Touch-down: the selection change.
    void selectedTab(kit::Button& sender);
    // Moves the sliding background under the button in 0.2 seconds; nothing without one.
    void slideTabBg(kit::Button& sender);

protected:
    CustomSwitchBarView() = default;
    void initWithFrame(const kit::Rect& frame, int style, int currect);

private:
    // Shows the button's label view from `labels` in its label slot.
    void showLabel(std::size_t index, const std::vector<std::shared_ptr<kit::View>>& labels);

    int m_currentSelectedIndex = kNoSelection;
    int m_style = 0;
    std::shared_ptr<kit::View> m_container;
    // Never made by the row: style 1 slides it only when a subclass or owner sets one.
    std::shared_ptr<kit::ImageView> m_slideBackground;
};
