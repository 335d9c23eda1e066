#pragma once

#include "cards/screens/CustomTableButtonView.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/views/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class Image;
class ImageView;
}  // namespace kit
class chooseElement;

// What the filter bar tells its owner; each method is optional.
class ConditionsViewDelegate {
public:
    virtual ~ConditionsViewDelegate() = default;

    struct ChangeConditions {
        virtual ~ChangeConditions() = default;
        // The user chose an option of `condition`; the owner restarts its list.
        virtual void changeConditions(const std::shared_ptr<chooseElement>& condition) = 0;
    };
    struct ShowConditionsViewWithHeight {
        virtual ~ShowConditionsViewWithHeight() = default;
        // A list starts opening to `height`, coming from the list last opened (0 for none).
        virtual void showConditionsViewWithHeight(double height, double lastHeight) = 0;
    };
    struct CloseConditionsView {
        virtual ~CloseConditionsView() = default;
        // A list starts closing.
        virtual void closeConditionsView() = 0;
    };
};

// The filter bar over a card list: one button per condition, each dropping down a grid of the
// condition's options on the display view; choosing an option sets the condition and tells the
// owner. Below the bar a clear button as wide as the display view closes an open list. Main
// thread only.
class ConditionsView : public kit::View,
                       public CustomTableButtonViewDataSource,
                       public CustomTableButtonViewDataSource::TitleForRowAtIndex,
                       public CustomTableButtonViewDataSource::TitleColorForRowAtIndex,
                       public CustomTableButtonViewDataSource::ImageForRowAtIndex,
                       public CustomTableButtonViewDelegate,
                       public CustomTableButtonViewDelegate::DidSelectRowAtIndex {
public:
    static constexpr int kButtonTagBase = 1000;
    static constexpr int kGridTagBase = 10000;
    static constexpr int kLabelTag = 100;
    static constexpr int kMarkerTag = 1234;
    static constexpr double kAnimationSeconds = 0.3;

    // The grids and the closing button go on `displayView`; `colors` names the option colours.
    static std::shared_ptr<ConditionsView> create(
        const kit::Rect& frame,
        std::vector<std::shared_ptr<chooseElement>> conditions,
        const std::shared_ptr<kit::View>& displayView,
        std::map<std::string, kit::Color> colors);
    ~ConditionsView() override;

    std::weak_ptr<ConditionsViewDelegate> delegate;
    // The owner's conditions, with the options the user chose.
    std::vector<std::shared_ptr<chooseElement>> theConditionsArray;
    std::vector<std::shared_ptr<kit::Button>> buttonsArray;
    std::vector<std::shared_ptr<CustomTableButtonView>> tableViewsArray;
    std::vector<std::shared_ptr<kit::ImageView>> imageViewsArray;
    std::shared_ptr<kit::Image> image_point;
    std::shared_ptr<kit::Image> image_arrow;

    // Closes every open list.
    void closeSelf(kit::Button& sender);
    void reductionView();
    // A condition's button: opens its list, or closes it when open.
    void clickChoose(kit::Button& sender);
    void openAnim(CustomTableButtonView& grid, kit::Button& button);
    void closeAnim(CustomTableButtonView& grid, kit::Button& button);

    // The list that is open or opening, as the owner was last told (0 when none).
    [[nodiscard]] double openHeight() const { return m_openHeight; }
    [[nodiscard]] const std::shared_ptr<kit::Button>& closingButton() const {
        return m_closingButton;
    }

    // CustomTableButtonViewDataSource:
    int customTableButtonView(CustomTableButtonView& grid) override;
    // CustomTableButtonViewDataSource::TitleForRowAtIndex: "全部" for the first option.
    std::string titleForRowAtIndex(CustomTableButtonView& grid, int index) override;
    // CustomTableButtonViewDataSource::TitleColorForRowAtIndex: white without a colour.
    kit::Color titleColorForRowAtIndex(CustomTableButtonView& grid, int index) override;
    // CustomTableButtonViewDataSource::ImageForRowAtIndex:
    std::optional<std::string> imageForRowAtIndex(CustomTableButtonView& grid, int index) override;
    // CustomTableButtonViewDelegate::DidSelectRowAtIndex:
    void didSelectRowAtIndex(CustomTableButtonView& grid, int index) override;

protected:
    ConditionsView() = default;
    void initWithFrame(const kit::Rect& frame,
                       std::vector<std::shared_ptr<chooseElement>> conditions,
                       const std::shared_ptr<kit::View>& displayView,
                       std::map<std::string, kit::Color> colors);

private:
    // With no button, closes every open list.
    void choose(kit::Button* button);
    void updateClosingButton();
    // The condition and the option of a grid's cell; null when either is missing.
    [[nodiscard]] chooseElement* conditionOf(const CustomTableButtonView& grid) const;
    [[nodiscard]] const kit::Json* optionOf(const CustomTableButtonView& grid, int index) const;
    [[nodiscard]] std::optional<kit::Color> colorOf(const kit::Json& option) const;

    std::weak_ptr<kit::View> m_displayView;
    std::map<std::string, kit::Color> m_colors;
    std::shared_ptr<kit::Button> m_closingButton;
    double m_openHeight = 0;
};
