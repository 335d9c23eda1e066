#pragma once

#include "kit/base/Json.h"
#include "kit/views/Button.h"
#include "kit/views/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageView;
class Label;
class RemoteImageView;
}  // namespace kit

// What the drop-down selector tells its owner; the one method is optional.
class CustomDuplicateButtonDelegate {
public:
    virtual ~CustomDuplicateButtonDelegate() = default;

    struct SwitchTableViewWithIndex {
        virtual ~SwitchTableViewWithIndex() = default;
        // An option was chosen from the list.
        virtual void switchTableViewWithIndex(int index) = 0;
    };
};

// A drop-down selector: the chosen option's picture and name, and below it a list of every
// option that unfolds on a tap. Each option is an object with "name" and either "image" (a
// picture of the bundle's "images/detail/") or "imageUrl" (a picture address). Main thread.
class CustomDuplicateButton : public kit::Button,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    static constexpr double kRowHeight = 47;

    // 114 by 47 at the point, added to `superView` with its list panel.
    static std::shared_ptr<CustomDuplicateButton> create(kit::Point point,
                                                         kit::View& superView,
                                                         std::vector<kit::Json> array);

    std::vector<kit::Json> array_main;
    int number_index = 0;
    // Whether the list is unfolded.
    bool show = false;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::RemoteImageView> imageview_left;
    // The list panel, in the holding view; 0 high while folded.
    std::shared_ptr<kit::ImageView> view_list;
    std::shared_ptr<kit::TableView> tableView_main;
    std::weak_ptr<CustomDuplicateButtonDelegate> delegate;

    void middleViewShow(kit::Button& sender);
    void hiddenTableView();
    void showAnimation(bool animated, double time);
    // Shows option i; an index past the options changes nothing.
    void resetAtIndex(int index);
    void resetWithArray(std::vector<kit::Json> array);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

protected:
    CustomDuplicateButton() = default;
    void initWithPoint(kit::Point point, kit::View& superView, std::vector<kit::Json> array);

private:
    void addTableView(kit::View& superView);
};
