#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class RemoteImageView;
}  // namespace kit
class CustomSwitchView;

// What the icon row tells its owner.
class CustomSwitchViewDelegate {
public:
    virtual ~CustomSwitchViewDelegate() = default;
    // A tap chose another cell; `currentSelectedIndex` holds it.
    virtual void SwitchBarDidSelectedChange(CustomSwitchView&) {}
};

// A row of equal cells, one item picture each, with a selection background that moves to the
// tapped cell. The cells are rebuilt from the picture addresses by customTabBar. Main thread.
class CustomSwitchView : public kit::View {
public:
    static std::shared_ptr<CustomSwitchView> create(const kit::Rect& frame);

    // One picture address per cell; customTabBar shows them.
    std::vector<std::string> array_normalImages;
    // One tap area (tagged with its index) and one icon per cell.
    std::vector<std::shared_ptr<kit::Button>> mutArray_buttons;
    std::vector<std::shared_ptr<kit::RemoteImageView>> mutArray_img;
    // Made by the first build with cells.
    std::shared_ptr<kit::ImageView> imageview_bg;
    // The cell width; 0 without cells.
    double float_width = 0;
    std::weak_ptr<CustomSwitchViewDelegate> delegate;

    void setArray_normalImages(std::vector<std::string> images);
    // Builds one cell per address, of the row's width divided by their number, and selects the
    // first; the cells of the addresses before go. No address: no cells.
    void customTabBar();
    // The tap on a cell: selects it and tells the delegate, unless it is selected already.
    void selectedTab(kit::Button& sender);

    [[nodiscard]] int currentSelectedIndex() const { return m_currentSelectedIndex; }
    // Moves the selection without telling the delegate; an index without a cell is ignored.
    void setCurrentSelectedIndex(int index);

protected:
    CustomSwitchView() = default;
    void initWithFrame(const kit::Rect& frame);

private:
    int m_currentSelectedIndex = 0;
};
