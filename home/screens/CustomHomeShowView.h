#pragma once

#include "kit/views/View.h"

#include <memory>

namespace kit {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace kit
class CustomHomeShowView;
class QZHomeEventAppElement;

// What the event pop-up tells its owner; each method is optional.
class CustomHomeShowViewDelegate {
public:
    virtual ~CustomHomeShowViewDelegate() = default;

    struct CustomHomeTouchRemoveButtonWithView {
        virtual ~CustomHomeTouchRemoveButtonWithView() = default;
        virtual void customHomeTouchRemoveButtonWithView(CustomHomeShowView& view) = 0;
    };
    struct CustomHomeTouchEditButtonWithView {
        virtual ~CustomHomeTouchEditButtonWithView() = default;
        virtual void customHomeTouchEditButtonWithView(CustomHomeShowView& view) = 0;
    };
    struct CustomHomeWillShow {
        virtual ~CustomHomeWillShow() = default;
        virtual void customHomeWillShow(CustomHomeShowView& view) = 0;
    };
    struct CustomHomeDidShow {
        virtual ~CustomHomeDidShow() = default;
        virtual void customHomeDidShow(CustomHomeShowView& view) = 0;
    };
    struct CustomHomeWillHidden {
        virtual ~CustomHomeWillHidden() = default;
        virtual void customHomeWillHidden(CustomHomeShowView& view) = 0;
    };
    struct CustomHomeDidHidden {
        virtual ~CustomHomeDidHidden() = default;
        virtual void customHomeDidHidden(CustomHomeShowView& view) = 0;
    };
};

// The home page's event pop-up: dims the screen and pops up a card with an event's title and
// text; any tap on it closes it again. Its delete and edit buttons show only for the player's
// own notes. Main thread only.
class CustomHomeShowView : public kit::View {
public:
    // Covers the screen, hidden until shown.
    static std::shared_ptr<CustomHomeShowView> create();

    // Shows the event's title and text.
    void resetWithElemet(std::shared_ptr<QZHomeEventAppElement> element);
    // Each does nothing while the pop-up is already in that state.
    void showViewWithAnimation();
    void hiddenWithAnimation();

    void touchEditButton(kit::Button& sender);
    void touchRemoveButton(kit::Button& sender);

    [[nodiscard]] std::weak_ptr<CustomHomeShowViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<CustomHomeShowViewDelegate> delegate);
    [[nodiscard]] const std::shared_ptr<QZHomeEventAppElement>& element_main() const {
        return m_element_main;
    }

    std::shared_ptr<kit::Label> label_main;
    std::shared_ptr<kit::TextView> textView;
    std::shared_ptr<kit::Button> button_remove;
    std::shared_ptr<kit::Button> button_edit;
    std::shared_ptr<kit::View> view_bg;
    std::shared_ptr<kit::ImageView> imageview_bg;
    // True while hidden.
    bool bool_small = true;

protected:
    CustomHomeShowView() = default;
    void init();
    void addViews();

private:
    void hideTapped(kit::Button& sender);

    std::weak_ptr<CustomHomeShowViewDelegate> m_delegate;
    std::shared_ptr<QZHomeEventAppElement> m_element_main;
    // Bumped by each show and hide, so the steps of an overtaken animation do nothing.
    unsigned m_generation = 0;
};
