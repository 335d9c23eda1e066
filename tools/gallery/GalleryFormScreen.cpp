/*
 * Shows a sign-in form that keeps its button clear of the keyboard. viewDidLoad builds two fields
 * in a card, a status line and the button, then subscribes to the keyboard's show and hide
 * notices. Those notices move the button up from its resting place and back, both through
 * moveSignInButton. The button and the return key of the password field lead to signIn, which
 * checks that both fields are filled and writes the outcome to the status line; no account is
 * looked up.
 */
#include "tools/gallery/GalleryFormScreen.h"

#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "tools/gallery/Gallery.h"

#include <algorithm>

namespace gallery {

namespace {

// Room kept between the raised button and the keyboard.
constexpr double kKeyboardGap = 10;

// The y is relative to the card, and 44 is the height of a row, the same as the field beside it.
std::shared_ptr<kit::Label> fieldTitle(const std::string& text, double y) {
    auto label = kit::Label::create({10, y, 50, 44});
    label->setText(text);
    label->setFont(kit::Font::systemFont(16));
    label->setTextColor(kit::Color::fromRGB255(80, 80, 80));
    return label;
}

std::shared_ptr<kit::TextField> field(const std::string& placeholder, double y, double width) {
    // The width passed in is the card's, not the screen's. For a card of 290 the field runs from
    // 65 to 280, clear of the title on the left and 10 points short of the right edge.
    auto textField = kit::TextField::create({65, y, width - 75, 44});
    textField->setPlaceholder(placeholder);
    textField->setFont(kit::Font::systemFont(16));
    textField->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    textField->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
    textField->setAutocapitalizationType(kit::AutocapitalizationType::None);
    return textField;
}

}  // namespace

std::shared_ptr<GalleryFormScreen> GalleryFormScreen::create() {
    return std::shared_ptr<GalleryFormScreen>(new GalleryFormScreen);
}

void GalleryFormScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    root->setBackgroundColor(kit::Color::fromRGB255(240, 239, 244));

    auto title = kit::Label::create({0, 26, width, 32});
    title->setText("登录");
    title->setFont(kit::Font::boldSystemFont(18));
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);
    auto back = makeButton("返回", {8, 26, 56, 32});
    back->addTarget(
        kit::weak(this), &GalleryFormScreen::backTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(back);

    // The height of 89 is two rows of 44 and a dividing line of 1, which is why the second row
    // starts at 45.
    auto card = kit::View::create({15, 80, width - 30, 89});
    card->setBackgroundColor(kit::Color::white());
    card->setCornerRadius(6);
    card->setBorderWidth(0.5);
    card->setBorderColor(kit::Color::fromRGB255(200, 199, 204));
    card->addSubview(fieldTitle("账号", 0));
    card->addSubview(fieldTitle("密码", 45));
    // Starts 10 points in, level with the titles, and runs to the card's right edge: 10 + (width -
    // 40) equals the card's width of width - 30.
    auto line = kit::View::create({10, 44, width - 40, 1});
    line->setBackgroundColor(kit::Color::fromRGB255(224, 224, 224));
    card->addSubview(line);
    m_account = field("请输入账号", 0, width - 30);
    m_account->setKeyboardType(kit::KeyboardType::AsciiCapable);
    // The key's label matches what textFieldShouldReturn does: Next goes on to the password, Done
    // on the other field signs in.
    m_account->setReturnKeyType(kit::ReturnKeyType::Next);
    m_account->setDelegate(kit::weak(this));
    card->addSubview(m_account);
    m_password = field("请输入密码", 45, width - 30);
    m_password->setSecureTextEntry(true);
    m_password->setReturnKeyType(kit::ReturnKeyType::Done);
    m_password->setDelegate(kit::weak(this));
    card->addSubview(m_password);
    root->addSubview(card);

    m_status = kit::Label::create({20, 180, width - 40, 24});
    m_status->setText("点击输入框，键盘从底部弹出");
    m_status->setFont(kit::Font::systemFont(13));
    m_status->setTextColor(kit::Color::fromRGB255(110, 110, 110));
    m_status->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(m_status);

    // At the bottom, where the keyboard would cover it: it moves while the keyboard is up.
    m_signInRestingY = height - 74;
    // The resting place is 74 above the bottom, so this 44-point button leaves 30 points below it.
    // In a view 480 high it spans 406 to 450.
    m_signIn = makeButton("登录", {40, m_signInRestingY, width - 80, 44});
    m_signIn->addTarget(
        kit::weak(this), &GalleryFormScreen::signInTouchUpInside, kit::ControlEvent::TouchUpInside);
    root->addSubview(m_signIn);

    auto& center = kit::NotificationCenter::defaultCenter();
    // The observation is kept in a member, and the closure holds the screen weakly so that the
    // notification centre doesn't keep it alive.
    m_keyboardShowObservation =
        center.addObserver(kit::kKeyboardWillShowNotification,
                           nullptr,
                           [weak = kit::weak(this)](const kit::Notification& notification) {
                               if (auto self = weak.lock()) {
                                   self->keyboardWillShow(notification);
                               }
                           });
    m_keyboardHideObservation =
        center.addObserver(kit::kKeyboardWillHideNotification,
                           nullptr,
                           [weak = kit::weak(this)](const kit::Notification& notification) {
                               if (auto self = weak.lock()) {
                                   self->keyboardWillHide(notification);
                               }
                           });
}

void GalleryFormScreen::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The keyboard goes with the screen rather than staying over the one below.
    view()->endEditing(true);
}

// Actions.

void GalleryFormScreen::backTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

void GalleryFormScreen::signInTouchUpInside(kit::Button&) {
    signIn();
}

// The keyboard.

void GalleryFormScreen::keyboardWillShow(const kit::Notification& notification) {
    // The frame is optional; without one there is no position to work out and the button stays
    // where it is.
    const auto frame = kit::Keyboard::frameFromUserInfo(notification.userInfo);
    if (!frame || !isViewLoaded()) {
        return;
    }
    // Converted into this view's coordinates, because the button's frame is measured in those.
    const double keyboardTop = view()->convertRectFromView(*frame, nullptr).y();
    // The 44 is the button's height. With a resting place of 406 and a keyboard top of 264 the
    // result is 264 - 10 - 44 = 210, so the button ends at 254. With a top of 470 the sum gives
    // 416 and the minimum keeps the button at 406.
    const double y = std::min(m_signInRestingY, keyboardTop - kKeyboardGap - 44);
    moveSignInButton(y,
                     kit::Keyboard::animationDurationFromUserInfo(notification.userInfo)
                         .value_or(kit::Keyboard::kAnimationDuration));
}

// Goes back to the stored resting place rather than undoing a distance, so repeated show notices
// can't make the button drift.
void GalleryFormScreen::keyboardWillHide(const kit::Notification& notification) {
    moveSignInButton(m_signInRestingY,
                     kit::Keyboard::animationDurationFromUserInfo(notification.userInfo)
                         .value_or(kit::Keyboard::kAnimationDuration));
}

void GalleryFormScreen::moveSignInButton(double y, double duration) {
    // Position and size are read before the animation starts; y alone is replaced.
    const kit::Rect f = m_signIn->frame();
    kit::Animation::animate(duration, [button = m_signIn, f, y] {
        button->setFrame({f.x(), y, f.width(), f.height()});
    });
}

void GalleryFormScreen::signIn() {
    // Editing ends before the check, whatever its result. The account is tested first, so with
    // both fields empty the message asks for the account.
    view()->endEditing(true);
    // The password is never shown back, not even its length.
    m_status->setText(m_account->text().empty()    ? "请输入账号"
                      : m_password->text().empty() ? "请输入密码"
                                                   : "欢迎回来，" + m_account->text());
}

// kit::TextFieldDelegate

bool GalleryFormScreen::textFieldShouldReturn(kit::TextField& textField) {
    // The two fields share this delegate and are told apart by address; the account field passes
    // the focus on, the other one submits.
    if (&textField == m_account.get()) {
        (void)m_password->becomeFirstResponder();
    } else {
        signIn();
    }
    return true;
}

}  // namespace gallery
