#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/views/TextField.h"
#include "kit/views/ViewController.h"

#include <memory>

namespace kit {
class Button;
class Label;
}  // namespace kit

namespace gallery {

// A sign-in form: an account field and a secure password field. While one takes text the
// keyboard covers the bottom of the screen, and the sign-in button rides up above it.
class GalleryFormScreen : public kit::ViewController,
                          public kit::TextFieldDelegate,
                          public kit::TextFieldDelegate::TextFieldShouldReturn {
public:
    static std::shared_ptr<GalleryFormScreen> create();

    [[nodiscard]] const std::shared_ptr<kit::TextField>& accountField() const { return m_account; }
    [[nodiscard]] const std::shared_ptr<kit::TextField>& passwordField() const {
        return m_password;
    }
    [[nodiscard]] const std::shared_ptr<kit::Button>& signInButton() const { return m_signIn; }

    void backTouchDown(kit::Button& sender);
    void signInTouchUpInside(kit::Button& sender);

    // kit::TextFieldDelegate::TextFieldShouldReturn:
    bool textFieldShouldReturn(kit::TextField& textField) override;

protected:
    GalleryFormScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void keyboardWillShow(const kit::Notification& notification);
    void keyboardWillHide(const kit::Notification& notification);
    void moveSignInButton(double y, double duration);
    void signIn();

    std::shared_ptr<kit::TextField> m_account;
    std::shared_ptr<kit::TextField> m_password;
    std::shared_ptr<kit::Button> m_signIn;
    std::shared_ptr<kit::Label> m_status;
    // The button's place while the keyboard is down.
    double m_signInRestingY = 0;
    kit::Observation m_keyboardShowObservation;
    kit::Observation m_keyboardHideObservation;
};

}  // namespace gallery
