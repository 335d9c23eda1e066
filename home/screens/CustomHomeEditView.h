#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TextField.h"
#include "kit/views/TextView.h"
#include "kit/views/View.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class ImageView;
class Label;
struct Notification;
}  // namespace kit
class CustomHomeEditView;
class QZHomePerosnalEventAppElement;

// What the notepad editor tells its owner; each method is optional.
class CustomHomeEditViewDelegate {
public:
    virtual ~CustomHomeEditViewDelegate() = default;

    struct AddNewWithName {
        virtual ~AddNewWithName() = default;
        virtual void addNewWithName(const std::string& name, const std::string& context) = 0;
    };
    struct ResetWithElement {
        virtual ~ResetWithElement() = default;
        virtual void resetWithElement(
            const std::shared_ptr<QZHomePerosnalEventAppElement>& element) = 0;
    };
    struct CustomHomeEditWillShow {
        virtual ~CustomHomeEditWillShow() = default;
        virtual void customHomeEditWillShow(CustomHomeEditView& view) = 0;
    };
    struct CustomHomeEditDidShow {
        virtual ~CustomHomeEditDidShow() = default;
        virtual void customHomeEditDidShow(CustomHomeEditView& view) = 0;
    };
    struct CustomHomeEditWillHidden {
        virtual ~CustomHomeEditWillHidden() = default;
        virtual void customHomeEditWillHidden(CustomHomeEditView& view) = 0;
    };
    struct CustomHomeEditDidHidden {
        virtual ~CustomHomeEditDidHidden() = default;
        virtual void customHomeEditDidHidden(CustomHomeEditView& view) = 0;
    };
};

// The notepad editor: a sheet with a subject and a body for one of the player's own notes,
// sliding up above the keyboard over a dimmed screen. Main thread only.
class CustomHomeEditView : public kit::View,
                           public kit::TextFieldDelegate,
                           public kit::TextFieldDelegate::ShouldChangeCharactersInRange,
                           public kit::TextViewDelegate,
                           public kit::TextViewDelegate::ShouldChangeTextInRange {
public:
    // Covers the screen, hidden until shown.
    static std::shared_ptr<CustomHomeEditView> create();

    // Edits an existing note.
    void resetElement(std::shared_ptr<QZHomePerosnalEventAppElement> element);
    // A new note: both texts empty, nothing to save yet.
    void resetInfo();
    // Saves only when both the subject and the body have text, then hides.
    void save(kit::Button& sender);
    void close(kit::Button& sender);
    // Each does nothing while the editor is already in that state (hiding always lets the
    // keyboard go).
    void showViewWithAnimation();
    void hiddenWithAnimation();
    void keyboardWillChangeFrame(const kit::Notification& notification);

    [[nodiscard]] std::weak_ptr<CustomHomeEditViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<CustomHomeEditViewDelegate> delegate);
    [[nodiscard]] const std::shared_ptr<QZHomePerosnalEventAppElement>& element_main() const {
        return m_element_main;
    }

    // kit::TextFieldDelegate::ShouldChangeCharactersInRange:
    bool shouldChangeCharactersInRange(kit::TextField& textField,
                                       kit::Range range,
                                       const std::string& replacementString) override;
    // kit::TextViewDelegate::ShouldChangeTextInRange:
    bool shouldChangeTextInRange(kit::TextView& textView,
                                 kit::Range range,
                                 const std::string& replacementText) override;

    std::shared_ptr<kit::TextField> textField_main;
    std::shared_ptr<kit::TextView> textView_main;
    std::shared_ptr<kit::Label> label_placeholder;
    std::shared_ptr<kit::Button> button_close;
    std::shared_ptr<kit::Button> button_save;
    std::shared_ptr<kit::Button> button_bigClose;
    std::shared_ptr<kit::View> view_bg;
    std::shared_ptr<kit::ImageView> imageview_bg;
    // True while hidden.
    bool bool_small = true;

protected:
    CustomHomeEditView() = default;
    void init();
    void addViews();

private:
    void bigCloseTapped(kit::Button& sender);
    // The save picture and whether saving and a tap outside are live, for the subject's text.
    void subjectDidChange(bool empty);

    std::weak_ptr<CustomHomeEditViewDelegate> m_delegate;
    std::shared_ptr<QZHomePerosnalEventAppElement> m_element_main;
    kit::Observation m_keyboardObservation;
    bool m_bigCloseCloses = true;
    // Bumped by each show and hide, so the end of an overtaken slide does nothing.
    unsigned m_generation = 0;
};
