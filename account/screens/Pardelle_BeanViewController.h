#pragma once

#include "account/AccountReply.h"
#include "account/AccountRequest.h"
#include "kit/base/Json.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Geometry.h"
#include "kit/views/TextField.h"
#include "kit/views/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class Label;
class ScrollView;
class TapGestureRecognizer;
}  // namespace kit
class Pardelle_AlertView;
class AccountPanel;

// The base of every account screen: a content container the size of the entry container with a
// title, a back and a close button, keyboard avoidance on phones, tap-to-dismiss, the waiting
// overlay, the request pattern with its in-flight lock, and the code button's countdown.
// Main thread.
class Pardelle_BeanViewController : public kit::ViewController,
                                    public kit::TextFieldDelegate,
                                    public kit::TextFieldDelegate::TextFieldDidBeginEditing,
                                    public kit::TextFieldDelegate::TextFieldShouldReturn {
public:
    using Reply = std::optional<kit::Json>;

    ~Pardelle_BeanViewController() override;

    // 72 on a tablet, where the container is 444 wide, else 0.
    double offsetx = 0;
    // Every element of the screen goes in here; the keyboard moves it.
    std::shared_ptr<kit::ScrollView> DisplayView;
    std::shared_ptr<kit::Label> titleLabel;
    // The field that last began editing.
    std::weak_ptr<kit::TextField> theCurtext;
    // The overlay last shown through this screen; the window keeps it.
    std::weak_ptr<Pardelle_AlertView> theAlertView;
    // True while a request of this screen is in flight.
    bool lock = false;
    std::weak_ptr<kit::Button> closeButton;
    std::weak_ptr<kit::Button> backButton;

    // Ends editing, then closes the whole account overlay.
    virtual void closeView(kit::Button& sender);
    // Ends editing, then pops this screen.
    virtual void backView(kit::Button& sender);
    // The "请求中" overlay.
    void showWaiting();
    virtual void clickHidden(kit::TapGestureRecognizer& recognizer);

    // kit::TextFieldDelegate::TextFieldDidBeginEditing:
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    // kit::TextFieldDelegate::TextFieldShouldReturn:
    bool textFieldShouldReturn(kit::TextField& textField) override;

    // The countdown button's title counts down from 60 while this is set (tests).
    [[nodiscard]] bool isCountingDownForTesting() const { return m_countdownTimer.isActive(); }

protected:
    Pardelle_BeanViewController() = default;

    // Builds the container, then addDetailView. Screens call it first.
    void viewDidLoad() override;
    // The title, the close button and the back button.
    virtual void addDetailView();
    // The close button alone, for screens that build their own header.
    void addCloseButton();
    // On phones: lifts the content so the edited field clears the keyboard.
    virtual void keyboardWillShow(const kit::Notification& notification);
    // On phones: puts the content back.
    virtual void UIKeyboardWillHide(const kit::Notification& notification);
    // Added to the lift for the edited field (the login screen's name field sits in a box).
    [[nodiscard]] virtual double keyboardAdjustment(const kit::TextField& field) const;

    // The entry container whose stack holds this screen, or none.
    [[nodiscard]] std::shared_ptr<AccountPanel> entry() const;
    // Pushes onto the container, animated, only while this screen is its top: a second tap
    // during the slide pushes nothing more.
    void pushScreen(std::shared_ptr<kit::ViewController> screen);
    void endEditing();
    // The module's alert "温馨提示" / message / "确定".
    static void showMessage(const std::string& message);
    // A success toast, kept as theAlertView; it fades out by itself.
    void showSuccess(const std::string& title);
    // A code and an address about to go into a body as they are: false, after the message of
    // the first that fails, unless both pass.
    static bool checkCodeAndEmail(const std::string& vcode, const std::string& email);

    // The request pattern's start, once the checks passed: nothing while a request is in
    // flight; else the lock, the waiting overlay, `started` (screen changes such as the
    // countdown), and `build` and the request on a fresh thread. `build` gets only what the
    // caller captured on main. `end` runs on main after the lock is released and the overlay
    // closed; the screen lives until then. False when a request was already in flight.
    bool startRequest(std::function<AccountRequest()> build,
                      std::function<void(const Reply&)> end,
                      const std::function<void()>& started = {});
    // The failure outcomes' alerts: "请检查网络" without a reply, else the server's message.
    // True when `outcome` was a failure.
    static bool reportFailure(AccountReply::Outcome outcome, const Reply& reply);

    // The code button's 60-second countdown; the e-mail field (when given) is disabled while it
    // runs. One timer per screen, holding the screen weakly: a start or reset cancels the
    // running one.
    void startCountdown(kit::Button& button, const std::shared_ptr<kit::TextField>& email);
    // After a failed code request: the button and the field are usable again at once.
    void resetCountdown();

    // The module's shared looks.
    [[nodiscard]] static std::shared_ptr<kit::Button> primaryButton(const kit::Rect& frame,
                                                                    const std::string& title);
    static void setButtonGreyed(kit::Button& button, bool greyed);
    // An input box in DisplayView with its field (the screen as the delegate).
    std::shared_ptr<kit::TextField> addInputBox(const kit::Rect& frame,
                                                const std::string& placeholder);
    // A field with the boxes' look (the screen as the delegate).
    std::shared_ptr<kit::TextField> boxTextField(const kit::Rect& frame,
                                                 const std::string& placeholder);
    // A grey panel in DisplayView of 44-point rows, each a caption and a field at `fieldX`,
    // ruled apart; its fields in row order.
    struct PanelRow {
        std::string label;
        std::string placeholder;
        bool secure = false;
    };
    std::vector<std::shared_ptr<kit::TextField>> addInputPanel(const kit::Rect& frame,
                                                               const std::vector<PanelRow>& rows,
                                                               double fieldX);
    [[nodiscard]] static std::shared_ptr<kit::Label> hintLabel(const kit::Rect& frame,
                                                               const std::string& text);
    // The container's size (the screen's bounds while outside one).
    [[nodiscard]] kit::Size containerSize();

private:
    void tick();

    kit::Observation m_keyboardShow;
    kit::Observation m_keyboardHide;
    kit::Timer m_countdownTimer;
    std::weak_ptr<kit::Button> m_countdownButton;
    std::weak_ptr<kit::TextField> m_countdownField;
};
