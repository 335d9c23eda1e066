#pragma once

#include "kit/base/Json.h"
#include "kit/views/TableView.h"
#include "kit/views/View.h"

#include <memory>

namespace kit {
class Button;
}
class chooseElement;

class CustomSelectFilterViewDelegate {
public:
    virtual ~CustomSelectFilterViewDelegate() = default;
    // An option of the list was chosen.
    virtual void touchWithDictionary(const kit::Json&) {}
};

// A pop-up list of one condition's options ("排序顺序") over the whole screen: a tap beside the
// panel or on its close button closes it. Main thread only.
class CustomSelectFilterView : public kit::View,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public kit::TableViewDelegate::HeightForHeaderInSection,
                               public kit::TableViewDelegate::ViewForHeaderInSection,
                               public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    static std::shared_ptr<CustomSelectFilterView> create(std::shared_ptr<chooseElement> element);

    std::shared_ptr<chooseElement> element_main;
    std::shared_ptr<kit::TableView> tableView_main;
    std::shared_ptr<kit::View> view_bg;
    // Whether the list is off the window.
    bool bool_hidden = true;
    std::weak_ptr<CustomSelectFilterViewDelegate> delegate;

    // Onto the key window.
    void show();
    void hidden();
    void changgeView();
    void closeTouchDown(kit::Button& sender);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForHeaderInSection:
    double heightForHeaderInSection(kit::TableView& tableView, int section) override;
    // kit::TableViewDelegate::ViewForHeaderInSection:
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                      int section) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

protected:
    CustomSelectFilterView() = default;
    void initWithElement(std::shared_ptr<chooseElement> element);
};
