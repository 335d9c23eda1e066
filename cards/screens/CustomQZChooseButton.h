#pragma once

#include "kit/graphics/Color.h"
#include "kit/views/Button.h"
#include "kit/views/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageView;
class Label;
}  // namespace kit
class QZHeroAppElement;

// What the stage chooser tells its owner; optional.
class CustomQZChooseButtonDelegate {
public:
    virtual ~CustomQZChooseButtonDelegate() = default;

    struct SwitchTableViewWithIndex {
        virtual ~SwitchTableViewWithIndex() = default;
        // A row of the list was chosen.
        virtual void switchTableViewWithIndex(int index) = 0;
    };
};

// The card page's family-stage chooser: a button named after the chosen card's star class that
// opens a drop-down list of the family's cards, each named and coloured by its class. The list
// panel lives in the view given at creation, at a position fixed then. Main thread only.
class CustomQZChooseButton : public kit::Button,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public kit::TableViewDelegate::HeightForRowAtIndexPath,
                             public kit::TableViewDelegate::DidSelectRowAtIndexPath {
public:
    // A class name and its colour.
    struct ClassName {
        std::string text;
        kit::Color color;
    };

    // The button at the point in `superView`, its list panel 40 points below its lower edge.
    static std::shared_ptr<CustomQZChooseButton> create(kit::Point point,
                                                        kit::View& superView,
                                                        const std::string& title);

    bool show = false;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::ImageView> imageview_arrow;
    std::shared_ptr<kit::ImageView> imageview_middle;
    std::shared_ptr<kit::TableView> tableview_main;
    std::vector<std::shared_ptr<QZHeroAppElement>> array_main;
    std::string string_titile;
    std::weak_ptr<CustomQZChooseButtonDelegate> delegate;

    void resetWithArray(std::vector<std::shared_ptr<QZHeroAppElement>> cards);
    void resetWithElement(const QZHeroAppElement& card);
    // Nothing for an index outside the list.
    void resetAtIndex(int index);
    void middleViewShow(kit::Button& sender);
    void hiddenTableView();
    void showAnimation(bool animated, double time);
    // The class name followed by the card's suffix, in the class colour.
    [[nodiscard]] static ClassName getNameWithElement(const QZHeroAppElement& card);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::HeightForRowAtIndexPath:
    double heightForRowAtIndexPath(kit::TableView& tableView,
                                   const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

protected:
    CustomQZChooseButton() = default;
    void initWithPoint(kit::Point point, kit::View& superView);
    std::shared_ptr<kit::ImageView> addTableView(kit::Point point);

private:
    // The panel's height when open: every row whole below the panel's top margin.
    [[nodiscard]] double openHeight() const;
};
