#pragma once

#include "kit/views/TextField.h"
#include "kit/views/View.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
class ImageView;
}  // namespace kit
class CustomSearchBar;

// What the search bar tells its owner; each method is optional.
class CustomSearchBarDelegate {
public:
    virtual ~CustomSearchBarDelegate() = default;

    struct StartShowWith {
        virtual ~StartShowWith() = default;
        virtual void startShowWith(CustomSearchBar& bar) = 0;
    };
    struct EndShowWith {
        virtual ~EndShowWith() = default;
        virtual void endShowWith(CustomSearchBar& bar) = 0;
    };
    struct ChangeWithString {
        virtual ~ChangeWithString() = default;
        // The field's whole new text after an edit that leaves some; clearing sends nothing.
        virtual void changeWithString(const std::string& text) = 0;
    };
};

// The keyword field of a card list's title bar: collapsed a 160-point pill that a touch opens;
// open as wide as the screen, with the keyboard up and a cancel button that closes it. Main
// thread only.
class CustomSearchBar : public kit::View,
                        public kit::TextFieldDelegate,
                        public kit::TextFieldDelegate::ShouldChangeCharactersInRange {
public:
    static constexpr double kCollapsedWidth = 160;

    static std::shared_ptr<CustomSearchBar> create(kit::Point point);

    std::weak_ptr<CustomSearchBarDelegate> delegate;
    std::shared_ptr<kit::TextField> textField_main;
    std::shared_ptr<kit::ImageView> imageView_bg;
    std::shared_ptr<kit::Image> image_up;
    std::shared_ptr<kit::Image> image_down;
    std::shared_ptr<kit::Button> button_cancel;
    // Transparent, over the collapsed bar; takes no touches while the bar is open.
    std::shared_ptr<kit::Button> button_show;

    void addTextField();
    void addBgViews();
    // Opens the bar.
    void showKeyBoardWithButton(kit::Button& sender);
    void showViews();
    // Closes the bar; the cancel button's action.
    void hiddenKeyBoardButton(kit::Button& sender);
    void hiddenViews();

    [[nodiscard]] bool isOpen() const { return m_open; }

    // kit::TextFieldDelegate::ShouldChangeCharactersInRange: always allowed.
    bool shouldChangeCharactersInRange(kit::TextField& textField,
                                       kit::Range range,
                                       const std::string& replacementString) override;

protected:
    CustomSearchBar() = default;
    void initWithPoint(kit::Point point);

private:
    void setWidth(double width);

    bool m_open = false;
};
