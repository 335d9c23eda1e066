#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class Label;
}  // namespace kit
class CustomEditBottomVIew;

class CustomEditBottomViewDelegate {
public:
    virtual ~CustomEditBottomViewDelegate() = default;

    // The user chose another title; the bar's currentSelectedIndex is the new one.
    virtual void SwitchBarDidSelectedChange(CustomEditBottomVIew&) {}
};

// The switch along the bottom of a card list: one title per kind of card, the chosen one
// golden over a marker. Main thread only.
class CustomEditBottomVIew : public kit::View {
public:
    static std::shared_ptr<CustomEditBottomVIew> create(const kit::Rect& frame, int currect);

    std::weak_ptr<CustomEditBottomViewDelegate> delegate;
    std::vector<std::string> mutArray_string;
    std::vector<std::shared_ptr<kit::Button>> mutArray_buttons;
    std::vector<std::shared_ptr<kit::Label>> mutArray_labels;
    std::shared_ptr<kit::ImageView> imageview_bg;

    // Before customTabBar.
    void setMutArray_string(std::vector<std::string> titles) {
        mutArray_string = std::move(titles);
    }
    // Builds the titles and selects the first.
    void customTabBar();
    void selectedTab(kit::Button& sender);
    // Ignored for an index without a title.
    void setCurrentSelectedIndex(int index);
    [[nodiscard]] int currentSelectedIndex() const { return m_currentSelectedIndex; }
    void slideTabBg(kit::Button& sender);

protected:
    CustomEditBottomVIew() = default;
    void initWithFrame(const kit::Rect& frame, int currect);

private:
    int m_currentSelectedIndex = 0;
    double m_itemWidth = 0;
};
