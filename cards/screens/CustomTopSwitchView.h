#pragma once

#include "cards/screens/CustomSwitchView.h"
#include "kit/views/TableView.h"
#include "kit/views/View.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class ImageView;
class Label;
}  // namespace kit
class BackdropRenderer;

// What the item-set header tells its owner; each method is optional.
class CustomTopSwitchViewDelegate {
public:
    virtual ~CustomTopSwitchViewDelegate() = default;

    struct TouchTableViewWithIndex {
        virtual ~TouchTableViewWithIndex() = default;
        // A set was chosen in the list.
        virtual void touchTableViewWithIndex(int index) = 0;
    };
    struct TouchSwitchViewWithIndex {
        virtual ~TouchSwitchViewWithIndex() = default;
        // Another item icon was chosen.
        virtual void touchSwitchViewWithIndex(int index) = 0;
    };
    struct TouchLeftWithButton {
        virtual ~TouchLeftWithButton() = default;
        virtual void touchLeftWithButton(kit::Button& sender) = 0;
    };
    struct TouchRightWithButton {
        virtual ~TouchRightWithButton() = default;
        virtual void touchRightWithButton(kit::Button& sender) = 0;
    };
};

// The item-set screen's header: a title row with the set's name and an arrow that opens a
// drop-down list of every set, and under it the row of the set's item icons, over a blurred
// backdrop of the content beneath. The owner is the list's data source. Main thread.
class CustomTopSwitchView : public kit::View,
                            public CustomSwitchViewDelegate,
                            public kit::TableViewDelegate,
                            public kit::TableViewDelegate::HeightForRowAtIndexPath,
                            public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    // The list's rows and its height open; the title row's height.
    static constexpr double kListRowHeight = 53;
    static constexpr double kListHeight = 265;
    static constexpr double kTitleHeight = 52;
    static constexpr double kIconRowHeight = 55;

    // Below the status bar from system version 7 on; the point's y is not used.
    static std::shared_ptr<CustomTopSwitchView> create(kit::Point point);
    ~CustomTopSwitchView() override;

    std::weak_ptr<CustomTopSwitchViewDelegate> delegate;
    std::shared_ptr<kit::TableView> tableView_main;
    std::shared_ptr<CustomSwitchView> switchView_main;
    // The set last chosen in the list and the icon last chosen.
    int index_all = 0;
    int index_item = 0;
    // The list is open or opening.
    bool bool_show = false;
    // The backdrop reaching up under the status bar, and its blurred picture (made by the
    // first render).
    std::shared_ptr<kit::View> view_bg;
    std::weak_ptr<kit::ImageView> imageView_main;
    // The band holding the icon row.
    std::shared_ptr<kit::View> view_bottom;
    // The shadow under the title row, shown while the list is open.
    std::shared_ptr<kit::View> view_shadow;
    // The title row's tap area, its arrow and the set's name.
    std::shared_ptr<kit::Button> button_control;
    std::shared_ptr<kit::ImageView> imageview_arrow;
    std::shared_ptr<kit::Label> label_name;
    // Never given a text.
    std::shared_ptr<kit::Label> label_info;

    void addBGView();
    void addViews();
    // Set the delegate first: the button is wired only when the delegate answers then.
    void addleftBackButton();

    // The title row's tap: opens a closed list and closes an open one.
    void touchUpWithButton(kit::Button& sender);
    void showTableView();
    // Closes an open list; nothing when it is closed or closing.
    void hiddenTableView();
    // Moves everything to the state bool_show holds, over `time` seconds when animated.
    void showAnimation(bool animated, double time);
    // The name, centred with its arrow; the description is not shown.
    void resetWithName(const std::string& name, const std::string& title);
    // Refreshes the blurred backdrop from the top of `view`.
    void renderLayerWithView(kit::View& view);

    // The header's height closed and open.
    [[nodiscard]] static double closedHeight();
    [[nodiscard]] static double openHeight();

    // CustomSwitchViewDelegate:
    void SwitchBarDidSelectedChange(CustomSwitchView& switchBar) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath:
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

protected:
    CustomTopSwitchView() = default;
    void initWithPoint(kit::Point point);

private:
    std::shared_ptr<BackdropRenderer> m_backdrop;
};
