/*
 * Gives the account module's screens a common page, keyboard handling, navigation, requests, a
 * countdown and styled controls. viewDidLoad builds one white scroll view, DisplayView, which
 * holds the controls and moves when the keyboard appears; text fields made here report to this
 * object, which remembers the one being edited in theCurtext. A request goes from startRequest on
 * main to a worker and back to main, with lock refusing a second one meanwhile. The countdown
 * keeps its state in the button: the tag counts the seconds down, and switched-off touches mean it
 * is running.
 */
#include "account/screens/Pardelle_BeanViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/screens/AccountImage.h"
#include "account/screens/AccountPanel.h"
#include "account/screens/Pardelle_AlertView.h"
#include "kit/dispatch/Threads.h"
#include "kit/views/AlertView.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TapGestureRecognizer.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kCountdownSeconds = 60;
const kit::Color kBlue = kit::Color::rgba(0, 155.0 / 255, 1);
const kit::Color kGreyed = kit::Color::fromRGB255(218, 218, 218);
const kit::Color kBoxBorder = kit::Color::fromRGB255(153, 153, 153);

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

bool isPad() {
    return Pardelle_AppUtil::getDeviceString() == "ipad";
}

std::string countdownTitle(int seconds) {
    return "(" + std::to_string(seconds) + ")秒后重新获取验证码";
}

}  // namespace

Pardelle_BeanViewController::~Pardelle_BeanViewController() = default;

void Pardelle_BeanViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    // The content is 300 wide: it fills the phone panel, and in the 444 wide one a margin of 72 on
    // each side centres it.
    offsetx = kit::Screen::main().idiom() == kit::UserInterfaceIdiom::Phone ? 0 : 72;
    auto& center = kit::NotificationCenter::defaultCenter();
    // The observers hold the screen weakly, so being registered does not keep it alive; a
    // notification that comes after it has gone does nothing.
    m_keyboardShow = center.addObserver(
        kit::kKeyboardWillShowNotification, nullptr, [weak = kit::weak(this)](const auto& n) {
            if (auto self = weak.lock()) {
                self->keyboardWillShow(n);
            }
        });
    m_keyboardHide = center.addObserver(
        kit::kKeyboardWillHideNotification, nullptr, [weak = kit::weak(this)](const auto& n) {
            if (auto self = weak.lock()) {
                self->UIKeyboardWillHide(n);
            }
        });
    const kit::Size size = containerSize();
    DisplayView = kit::ScrollView::create({0, 0, size.width, size.height});
    DisplayView->setBackgroundColor(kit::Color::white());
    DisplayView->setScrollEnabled(false);
    // Added before the controls, so it lies behind them and gets the taps that miss them; such a
    // tap ends the editing.
    auto tapArea = kit::View::create({0, 0, size.width, size.height});
    auto tap = kit::TapGestureRecognizer::create();
    tap->addTarget(kit::weak(this), &Pardelle_BeanViewController::clickHidden);
    tapArea->addGestureRecognizer(std::move(tap));
    DisplayView->addSubview(std::move(tapArea));
    view()->addSubview(DisplayView);
    addDetailView();
}

kit::Size Pardelle_BeanViewController::containerSize() {
    // The container's panel has its final size before a screen is pushed, so it is preferred to
    // this screen's own view. It is asked only when its view is already loaded, so this call does
    // not trigger the loading.
    if (auto container = navigationController(); container && container->isViewLoaded()) {
        return container->view()->bounds().size;
    }
    return view()->bounds().size;
}

void Pardelle_BeanViewController::addDetailView() {
    titleLabel = kit::Label::create({offsetx, 25, 300, 18});
    titleLabel->setFont(kit::Font::systemFont(17));
    titleLabel->setTextAlignment(kit::TextAlignment::Center);
    DisplayView->addSubview(titleLabel);

    addCloseButton();

    auto back = kit::Button::create({8, 8, 44, 44});
    back->setImage(accountImage("Pardelle_back_def.png"));
    back->setImage(accountImage("Pardelle_back_se.png"), kit::ControlState::Disabled);
    back->addTarget(
        kit::weak(this), &Pardelle_BeanViewController::backView, kit::ControlEvent::TouchUpInside);
    backButton = back;
    DisplayView->addSubview(std::move(back));
}

void Pardelle_BeanViewController::addCloseButton() {
    // Leaves 8 points at the right edge: 248 + 44 = 292 of 300, or 392 + 44 = 436 of 444.
    auto close = kit::Button::create({2 * offsetx + 248, 8, 44, 44});
    close->setImage(accountImage("Pardelle_close_def.png"));
    close->setImage(accountImage("Pardelle_close_se.png"), kit::ControlState::Disabled);
    close->addTarget(
        kit::weak(this), &Pardelle_BeanViewController::closeView, kit::ControlEvent::TouchUpInside);
    closeButton = close;
    DisplayView->addSubview(std::move(close));
}

// Keyboard.

double Pardelle_BeanViewController::keyboardAdjustment(const kit::TextField&) const {
    return 0;
}

void Pardelle_BeanViewController::keyboardWillShow(const kit::Notification& notification) {
    const auto field = theCurtext.lock();
    if (isPad() || !DisplayView || !field) {
        return;
    }
    const auto frame = kit::json::object(notification.userInfo, kit::kKeyboardFrameKey);
    const double k = frame ? kit::json::number(*frame, "height").value_or(0) : 0;
    // The page's origin seen from the field, so p.y is minus the field's distance from the top.
    // With no adjustment, a field 200 down gives -200, then -119 after the fixed 81; a screen 568
    // high makes it -84, and a keyboard over 216 takes 20 more, to -104.
    const kit::Point p = DisplayView->convertPointToView({0, 0}, field.get());
    double y = std::trunc(p.y + 35 + 46 + keyboardAdjustment(*field));
    if (std::abs(kit::Screen::main().bounds().height() - 568) <=
        std::numeric_limits<double>::epsilon()) {
        y += 35;
    }
    if (k > 216) {
        y -= 20;
    }
    const kit::Rect current = DisplayView->frame();
    // The page is not moved down here: a field 50 from the top gives 31, which is greater than the
    // current 0 and becomes 0. Going from a low field to a higher one likewise keeps the present
    // shift.
    if (y > current.y()) {
        y = std::trunc(current.y());
    }
    kit::Animation::animate(kit::Keyboard::kAnimationDuration, [&] {
        // No frame or no height in the notification counts as no keyboard, and the page returns to
        // the middle.
        if (k == 0) {
            DisplayView->setCenter(view()->bounds().center());
        } else {
            DisplayView->setFrame({current.x(), y, current.width(), current.height()});
        }
    });
}

void Pardelle_BeanViewController::UIKeyboardWillHide(const kit::Notification&) {
    if (isPad() || !DisplayView) {
        return;
    }
    kit::Animation::animate(kit::Keyboard::kAnimationDuration,
                            [&] { DisplayView->setCenter(view()->bounds().center()); });
}

void Pardelle_BeanViewController::clickHidden(kit::TapGestureRecognizer&) {
    endEditing();
}

void Pardelle_BeanViewController::endEditing() {
    if (auto field = theCurtext.lock()) {
        field->endEditing(true);
    }
}

void Pardelle_BeanViewController::textFieldDidBeginEditing(kit::TextField& textField) {
    // The keyboard handling and endEditing find the field through this, and do nothing once the
    // field has gone.
    theCurtext = kit::weak(&textField);
}

bool Pardelle_BeanViewController::textFieldShouldReturn(kit::TextField& textField) {
    textField.endEditing(true);
    return true;
}

// Navigation.

std::shared_ptr<AccountPanel> Pardelle_BeanViewController::entry() const {
    // Null when the screen stands in some other navigation controller, and closeView then only
    // ends the editing.
    return std::dynamic_pointer_cast<AccountPanel>(navigationController());
}

void Pardelle_BeanViewController::closeView(kit::Button&) {
    endEditing();
    if (auto container = entry()) {
        container->closeView();
    }
}

void Pardelle_BeanViewController::backView(kit::Button&) {
    endEditing();
    if (auto container = navigationController()) {
        (void)container->popViewControllerAnimated(true);
    }
}

void Pardelle_BeanViewController::pushScreen(std::shared_ptr<kit::ViewController> screen) {
    auto container = navigationController();
    // Once another screen is on top this does nothing, so a repeated tap cannot push twice.
    if (!container || container->topViewController().get() != this) {
        return;
    }
    container->pushViewController(std::move(screen), true);
}

// Requests.

void Pardelle_BeanViewController::showWaiting() {
    auto waiting = Pardelle_AlertView::create(Pardelle_AlertView::kWaiting, text("请求中"));
    theAlertView = waiting;
    waiting->show();
}

void Pardelle_BeanViewController::showMessage(const std::string& message) {
    kit::AlertView::create(text("温馨提示"), message, {}, text("确定"), {})->show();
}

void Pardelle_BeanViewController::showSuccess(const std::string& title) {
    auto toast = Pardelle_AlertView::create(Pardelle_AlertView::kSuccess, title);
    theAlertView = toast;
    toast->show();
    toast->autoclose();
}

bool Pardelle_BeanViewController::checkCodeAndEmail(const std::string& vcode,
                                                    const std::string& email) {
    if (!Pardelle_AppUtil::validateVerificationCode(vcode)) {
        showMessage(text("请输入正确的验证码!"));
        return false;
    }
    if (!Pardelle_AppUtil::validateEmail(email)) {
        showMessage(text("请输入正确的邮箱!"));
        return false;
    }
    return true;
}

// Runs one request at a time. On main it takes lock, shows the waiting overlay and calls started;
// a worker then calls build and sends, and end gets the reply back on main. False means a request
// is still under way and none of the three callbacks will run. build runs off main, so it must not
// touch views.
bool Pardelle_BeanViewController::startRequest(std::function<AccountRequest()> build,
                                               std::function<void(const Reply&)> end,
                                               const std::function<void()>& started) {
    if (lock) {
        return false;
    }
    lock = true;
    showWaiting();
    if (started) {
        started();
    }
    kit::detach(
        [self = kit::retain(this), build = std::move(build), end = std::move(end)]() mutable {
            // Worker: the body and the request.
            auto reply = build().send();
            // Moving self and end into the posted task leaves the worker's own copies empty, so
            // these two are released on main.
            kit::RunLoop::main().post(
                [self = std::move(self), end = std::move(end), reply = std::move(reply)]() mutable {
                    // Main: the outcome.
                    self->lock = false;
                    // Closed before end runs, because end may put up a toast of its own and
                    // replace theAlertView. lock is already free, so end may also start the next
                    // request.
                    if (auto overlay = self->theAlertView.lock()) {
                        overlay->close();
                    }
                    end(reply);
                    // The screen may go here, on main.
                    end = nullptr;
                    self.reset();
                });
        });
    return true;
}

// True means the failure was shown and the caller should stop; false is left for Success.
bool Pardelle_BeanViewController::reportFailure(AccountReply::Outcome outcome, const Reply& reply) {
    switch (outcome) {
        case AccountReply::Outcome::Success:
            return false;
        case AccountReply::Outcome::NoReply:
            showMessage(text("请检查网络"));
            return true;
        case AccountReply::Outcome::ServerFailure:
            showMessage(reply ? AccountReply::errorDescription(*reply) : std::string());
            return true;
    }
    return true;
}

// The countdown.

void Pardelle_BeanViewController::startCountdown(kit::Button& button,
                                                 const std::shared_ptr<kit::TextField>& email) {
    // A restart drops the pending tick first, or two chains would count the same tag down.
    m_countdownTimer.cancel();
    m_countdownButton = kit::weak(&button);
    m_countdownField = email;
    if (email) {
        email->setEnabled(false);
    }
    button.setTitle(countdownTitle(kCountdownSeconds));
    setButtonGreyed(button, true);
    button.setTag(kCountdownSeconds);
    m_countdownTimer = kit::RunLoop::main().schedule(1.0, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->tick();
        }
    });
}

void Pardelle_BeanViewController::tick() {
    const auto button = m_countdownButton.lock();
    // Enabled touches mean the countdown was ended elsewhere, so the chain of timers stops here.
    if (!button || button->isUserInteractionEnabled()) {
        return;
    }
    // The first tick sees 60 and the sixtieth sees 1, so the button comes back after about 60
    // seconds.
    if (button->tag() <= 1) {
        resetCountdown();
        return;
    }
    button->setTitle(countdownTitle(button->tag()));
    button->setTag(button->tag() - 1);
    // Each tick schedules the next one, and the weak capture lets the screen go in mid-count.
    m_countdownTimer = kit::RunLoop::main().schedule(1.0, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->tick();
        }
    });
}

void Pardelle_BeanViewController::resetCountdown() {
    // Also works before the time is up: it stops the pending tick, and skips a button or field
    // that has gone.
    m_countdownTimer.cancel();
    if (auto button = m_countdownButton.lock()) {
        button->setTitle(text("获取验证码"));
        setButtonGreyed(*button, false);
    }
    if (auto field = m_countdownField.lock()) {
        field->setEnabled(true);
    }
}

// Looks.

std::shared_ptr<kit::Button> Pardelle_BeanViewController::primaryButton(const kit::Rect& frame,
                                                                        const std::string& title) {
    auto button = kit::Button::create(frame);
    button->setTitle(text(title));
    button->setTitleColor(kit::Color::white());
    button->titleLabel()->setFont(kit::Font::systemFont(19));
    button->setBackgroundColor(kBlue);
    button->setCornerRadius(5);
    return button;
}

void Pardelle_BeanViewController::setButtonGreyed(kit::Button& button, bool greyed) {
    button.setBackgroundColor(greyed ? kGreyed : kBlue);
    // tick reads this flag to tell whether the countdown still runs, so the look and the flag have
    // to change together.
    button.setUserInteractionEnabled(!greyed);
}

std::shared_ptr<kit::TextField> Pardelle_BeanViewController::addInputBox(
    const kit::Rect& frame, const std::string& placeholder) {
    auto box = kit::View::create(frame);
    box->setBorderWidth(0.5);
    box->setBorderColor(kBoxBorder);
    box->setCornerRadius(5);
    auto field = boxTextField({5, 0, 215, 44}, placeholder);
    box->addSubview(field);
    DisplayView->addSubview(std::move(box));
    return field;
}

std::shared_ptr<kit::TextField> Pardelle_BeanViewController::boxTextField(
    const kit::Rect& frame, const std::string& placeholder) {
    auto field = kit::TextField::create(frame);
    field->setFont(kit::Font::systemFont(14));
    field->setTextColor(kit::Color::black());
    // Without the delegate theCurtext would not be set, and neither the keyboard shift nor a tap
    // outside would reach the field.
    field->setDelegate(kit::weak(this));
    field->setAutocapitalizationType(kit::AutocapitalizationType::None);
    field->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
    field->setPlaceholder(text(placeholder));
    return field;
}

std::vector<std::shared_ptr<kit::TextField>> Pardelle_BeanViewController::addInputPanel(
    const kit::Rect& frame, const std::vector<PanelRow>& rows, double fieldX) {
    auto panel = kit::View::create(frame);
    panel->setBackgroundColor(kit::Color::fromRGB255(245, 245, 245));
    panel->setCornerRadius(5);
    panel->setBorderWidth(0.5);
    panel->setBorderColor(kBoxBorder);
    std::vector<std::shared_ptr<kit::TextField>> fields;
    // Rows are 44 high, so the third starts at 88 and the frame needs 44 for each. Every row but
    // the first gets a rule along its top edge, and the fields are returned in row order.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = 44.0 * double(i);
        if (i > 0) {
            auto rule = kit::View::create({0, y, frame.width(), 0.5});
            rule->setBackgroundColor(kBoxBorder);
            panel->addSubview(std::move(rule));
        }
        auto caption = kit::Label::create({10, y, 100, 44});
        caption->setText(text(rows[i].label));
        caption->setFont(kit::Font::systemFont(15));
        caption->setTextColor(kBoxBorder);
        panel->addSubview(std::move(caption));
        auto field = boxTextField({fieldX, y, 174, 44}, rows[i].placeholder);
        field->setSecureTextEntry(rows[i].secure);
        panel->addSubview(field);
        fields.push_back(std::move(field));
    }
    DisplayView->addSubview(std::move(panel));
    return fields;
}

std::shared_ptr<kit::Label> Pardelle_BeanViewController::hintLabel(const kit::Rect& frame,
                                                                   const std::string& hint) {
    auto label = kit::Label::create(frame);
    label->setText(text(hint));
    label->setFont(kit::Font::systemFont(16));
    label->setTextColor(kBoxBorder);
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}
