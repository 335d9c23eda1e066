#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class AlertView;
class Button;
class Label;

// What an alert tells the object that asked it; each method is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;

    struct ClickedButtonAtIndex {
        virtual ~ClickedButtonAtIndex() = default;
        virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
    };
    struct DidDismissWithButtonIndex {
        virtual ~DidDismissWithButtonIndex() = default;
        virtual void didDismissWithButtonIndex(AlertView& alertView, int buttonIndex) = 0;
    };
};

// A modal message box over the key window: a title, a message and buttons. The cancel button,
// when given, has index 0 and the others follow in order; two buttons sit side by side, more
// are stacked with the cancel button last. One alert shows at a time; later ones wait their
// turn. While shown, the alert keeps itself alive and the dimmed window takes no touches.
// Main thread only.
class AlertView : public View {
public:
    static std::shared_ptr<AlertView> create(std::string title,
                                             std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles);
    ~AlertView() override;

    [[nodiscard]] const std::string& title() const { return m_title; }
    [[nodiscard]] const std::string& message() const { return m_message; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // The new button's index.
    int addButtonWithTitle(std::string title);
    [[nodiscard]] int numberOfButtons() const { return int(m_buttonTitles.size()); }
    [[nodiscard]] std::string buttonTitleAtIndex(int index) const;
    // -1 without a cancel button.
    [[nodiscard]] int cancelButtonIndex() const { return m_cancelIndex; }

    void show();
    [[nodiscard]] bool isVisible() const { return m_visible; }
    // As a tap on the button: the delegate hears of the click, then of the dismissal.
    void clickButtonAtIndex(int index);
    // Without the click: only the dismissal is reported.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The alert on screen, or null; the ones waiting, in order.
    [[nodiscard]] static std::shared_ptr<AlertView> visibleAlert();
    [[nodiscard]] static std::vector<std::shared_ptr<AlertView>> waitingAlerts();

    // kit::View:
    [[nodiscard]] std::string displayedText() const override;

protected:
    AlertView() = default;
    void initWithTitle(std::string title,
                       std::string message,
                       std::weak_ptr<AlertViewDelegate> delegate,
                       std::string cancelButtonTitle,
                       std::vector<std::string> otherButtonTitles);

    // kit::View:
    void layoutSubviews() override;
    void draw(DrawingContext& context, const Rect& rect) override;

private:
    void present();
    void buttonTapped(Button& sender);
    [[nodiscard]] std::vector<int> buttonOrder() const;
    [[nodiscard]] Size layoutSize() const;

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    bool m_visible = false;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

}  // namespace kit
