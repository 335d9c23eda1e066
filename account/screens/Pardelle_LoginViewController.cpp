/*
 * Runs the sign-in form and the drop-down of remembered accounts, and keeps the two in step.
 * viewDidLoad lays the list over the form and fetches the accounts on a worker; endLoad fills
 * theArray on main and picks the first row. curDic decides how login goes: set by selectRow, it
 * makes the request carry a name alone; dropped by an edit, a clear or a delete, it leaves a login
 * with the typed name and password. endLogin stores the outcome and posts a notification, and on
 * success closes the container. The switch buttons hold no state: Preferences does, and the
 * buttons just draw it.
 */
#include "account/screens/Pardelle_LoginViewController.h"

#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "account/screens/AccountImage.h"
#include "account/screens/AccountLoginMemory.h"
#include "account/screens/Pardelle_AlertView.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "account/screens/Pardelle_RegisterViewController.h"
#include "account/screens/Pardelle_RetrieveViewController.h"
#include "account/screens/UserTableView.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Preferences.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TapGestureRecognizer.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace {

constexpr const char* kCellIdentifier = "UserTableViewCell";
constexpr double kRowHeight = 44;

std::string text(const std::string& fixed) {
    return Pardelle_AppUtil::KqLocalizedString(fixed);
}

// "1" reads true; "0" or nothing false.
bool storedFlag(std::string_view key) {
    return kit::Preferences::standard().string(key) == "1";
}

// Writes the two strings storedFlag tells apart. The login request also sends the stored
// "remember" string as it stands, so changing the format here changes what goes to the server.
void setStoredFlag(std::string_view key, bool on) {
    kit::Preferences::standard().setString(std::string(key), on ? "1" : "0");
}

// The server's "remember" of a remembered account, whatever kind it came as.
bool remembersPassword(const kit::Json& account) {
    // Numbers and strings share one path through their text: 1, "1" and "true" count as
    // remembered, 0 and "0" do not. A missing member, a null, an array or an object reads as
    // false, so such an account asks for its password again.
    const kit::Json* value = kit::json::member(account, "remember");
    if (value == nullptr) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number() || value->is_string()) {
        const auto textValue = kit::json::text(*value).value_or("");
        return textValue == "true" || kit::json::intValue(textValue) != 0;
    }
    return false;
}

std::string username(const kit::Json& account) {
    return kit::json::text(account, "username").value_or("");
}

// Localizes the title itself, so callers pass the raw string and must not run it through text()
// first.
std::shared_ptr<kit::Label> formLabel(const kit::Rect& frame,
                                      const std::string& title,
                                      double size) {
    auto label = kit::Label::create(frame);
    label->setText(text(title));
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(kit::Color::grey(0.6));
    return label;
}

}  // namespace

std::shared_ptr<Pardelle_LoginViewController> Pardelle_LoginViewController::create(bool autoLogin) {
    std::shared_ptr<Pardelle_LoginViewController> self(new Pardelle_LoginViewController);
    // Has to be set before addDetailView runs, which reads it to decide whether to log in at once.
    self->autoLogin = autoLogin;
    return self;
}

// The base class goes first because addUserView needs DisplayView to exist, and because the list
// must be added after the form's box to open on top of it.
void Pardelle_LoginViewController::viewDidLoad() {
    Pardelle_BeanViewController::viewDidLoad();
    addUserView();
    auto waiting = Pardelle_AlertView::create(Pardelle_AlertView::kWaiting, text("获取用户列表"));
    // theAlert is a weak reference, there just so that endLoad can close the alert; it does not
    // keep the alert alive once this method returns.
    theAlert = waiting;
    waiting->show();
    // The worker holds a strong reference, so the screen outlives the request even if it is closed
    // meanwhile. That reference is moved on into the main-thread task, which is why the lambda is
    // mutable: the worker keeps none, and the screen is not released off the main thread.
    kit::detach([self = kit::retain(this)]() mutable {
        // Worker: the accounts remembered for this device.
        auto reply = AccountRequest::getulist(AccountSigning::current()).send();
        kit::RunLoop::main().post([self = std::move(self), reply = std::move(reply)] {
            // Main: the list.
            self->endLoad(reply);
        });
    });
}

// Builds the whole form without calling the base version, then fills it from the stored login and
// may start a login at once. It creates theShowButton, which endLoad, selectRow and the keyboard
// handlers use without a null check, so it must run before any of them.
void Pardelle_LoginViewController::addDetailView() {
    addCloseButton();

    auto title = kit::Label::create({offsetx, 25, 300, 18});
    title->setText(text("用户登录"));
    title->setFont(kit::Font::systemFont(18));
    title->setTextColor(kit::Color::grey(0.4));
    title->setTextAlignment(kit::TextAlignment::Center);
    DisplayView->addSubview(std::move(title));

    // Two 44-point rows split by a thin line at y 44: the name above, the password below.
    // addUserView's frame is worked out from this position, so the two must move together.
    auto box = kit::View::create({offsetx + 30, 85, 240, 90});
    box->setBackgroundColor(kit::Color::grey(245.0 / 255));
    box->setCornerRadius(5);
    box->setBorderWidth(0.5);
    box->setBorderColor(kit::Color::grey(0.6));
    auto line = kit::View::create({0, 44, 240, 0.5});
    line->setBackgroundColor(kit::Color::grey(0.6));
    box->addSubview(std::move(line));
    box->addSubview(formLabel({10, 0, 100, 44}, "用户名", 15));
    const auto makeField = [this](const kit::Rect& frame, const std::string& placeholder) {
        auto field = kit::TextField::create(frame);
        field->setFont(kit::Font::systemFont(14));
        field->setTextColor(kit::Color::black());
        field->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
        field->setAutocapitalizationType(kit::AutocapitalizationType::None);
        field->setDelegate(kit::weak(this));
        field->setPlaceholder(text(placeholder));
        return field;
    };
    auto name = makeField({65, 0, 174, 44}, "请输入用户名");
    box->addSubview(name);
    // Lies over the right end of the name field, which spans x 65 to 239 while the button spans
    // 211 to 236. It is added after the field so that it gets the touches there. While the
    // keyboard is up it is hidden and the field's clear button is turned on instead.
    theShowButton = kit::Button::create({211, 9, 25, 25});
    theShowButton->setImage(accountImage("img_down_icon.png"));
    theShowButton->addTarget(kit::weak(this),
                             &Pardelle_LoginViewController::changeTableView,
                             kit::ControlEvent::TouchUpInside);
    box->addSubview(theShowButton);
    box->addSubview(formLabel({10, 44, 100, 44}, "密   码", 15));
    auto password = makeField({65, 44, 174, 44}, "请输入密码");
    password->setSecureTextEntry(true);
    box->addSubview(password);
    DisplayView->addSubview(std::move(box));
    // The members are weak; the view tree owns the fields. Other methods therefore lock them and
    // cope with a null.
    userTextField = name;
    passwordTextField = password;

    auto remember = kit::Button::create({offsetx + 30, 186, 20, 20});
    remember->addTarget(kit::weak(this),
                        &Pardelle_LoginViewController::changeRemember,
                        kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(remember);
    DisplayView->addSubview(formLabel({offsetx + 55, 189, 98, 15}, "记住密码", 14));
    auto automatic = kit::Button::create({offsetx + 192, 186, 20, 20});
    automatic->addTarget(kit::weak(this),
                         &Pardelle_LoginViewController::changeAutoLogin,
                         kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(automatic);
    DisplayView->addSubview(formLabel({offsetx + 217, 189, 98, 15}, "自动登录", 14));
    changeButton = remember;
    autoLoginButton = automatic;

    auto loginButton = primaryButton({offsetx + 30, 227, 240, 50}, "登  录");
    loginButton->addTarget(
        kit::weak(this), &Pardelle_LoginViewController::login, kit::ControlEvent::TouchUpInside);
    DisplayView->addSubview(std::move(loginButton));

    const double h = DisplayView->bounds().height();
    auto forgetLink = formLabel({offsetx + 30, h - 67, 140, 38}, "忘记账号/密码", 17);
    // A label must have interaction turned on here for its tap recognizer to receive touches.
    forgetLink->setUserInteractionEnabled(true);
    auto forgetTap = kit::TapGestureRecognizer::create();
    forgetTap->addTarget(kit::weak(this), &Pardelle_LoginViewController::forget);
    forgetLink->addGestureRecognizer(std::move(forgetTap));
    DisplayView->addSubview(std::move(forgetLink));
    auto registLink = formLabel({offsetx + 205, h - 67, 140, 38}, "注册账号", 17);
    registLink->setUserInteractionEnabled(true);
    auto registTap = kit::TapGestureRecognizer::create();
    registTap->addTarget(kit::weak(this), &Pardelle_LoginViewController::regist);
    registLink->addGestureRecognizer(std::move(registTap));
    DisplayView->addSubview(std::move(registLink));

    if (const auto stored = AccountLoginMemory::userName()) {
        name->setText(*stored);
    }
    const bool rememberOn = storedFlag(kPardelle_Remember);
    setSwitch(*remember, rememberOn);
    // The stored password is filled in just when the remember switch is on; otherwise the field
    // stays empty even if a name was filled in above.
    if (rememberOn) {
        password->setText(AccountLoginMemory::password().value_or(""));
    }
    const bool autoOn = storedFlag(kPardelle_AutoLogin);
    setSwitch(*automatic, autoOn && autoLogin);
    // Needs the stored switch, the caller's permission and an earlier successful login together.
    // It comes last because login reads the fields filled above. No account is picked yet, so this
    // goes out as a typed login with the stored name and password. The button argument is ignored
    // by login.
    if (autoOn && autoLogin && AccountLoginMemory::hasSuccessfulLogin()) {
        login(*automatic);
    }
}

void Pardelle_LoginViewController::addUserView() {
    // Starts closed, with height 0, right under the name row: the box begins at y 85 and the row
    // is 44 high, which gives 129. Height 0 is also what changeTableView takes as the closed
    // state.
    userTableView = UserTableView::create({offsetx + 30, 129, 240, 0});
    userTableView->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    userTableView->setRowHeight(kRowHeight);
    userTableView->setDataSource(kit::weak(this));
    userTableView->setDelegate(kit::weak(this));
    DisplayView->addSubview(userTableView);
}

// Changes the picture and nothing else; callers store the flag themselves.
void Pardelle_LoginViewController::setSwitch(kit::Button& button, bool on) {
    button.setImage(accountImage(on ? "Pardelle_sure.png" : "Pardelle_desure.png"));
}

// Switches and links.

void Pardelle_LoginViewController::changeAutoLogin(kit::Button& sender) {
    // Flips the stored value, not what the button shows, since the button cannot be asked for its
    // state.
    const bool on = !storedFlag(kPardelle_AutoLogin);
    setSwitch(sender, on);
    setStoredFlag(kPardelle_AutoLogin, on);
}

// Affects the stored flag, which the next login sends. Picking an account from the list overwrites
// it with that account's own setting.
void Pardelle_LoginViewController::changeRemember(kit::Button& sender) {
    const bool on = !storedFlag(kPardelle_Remember);
    setSwitch(sender, on);
    setStoredFlag(kPardelle_Remember, on);
}

void Pardelle_LoginViewController::regist(kit::TapGestureRecognizer&) {
    pushScreen(Pardelle_RegisterViewController::create());
}

void Pardelle_LoginViewController::forget(kit::TapGestureRecognizer&) {
    pushScreen(Pardelle_RetrieveViewController::create());
}

// The login.

void Pardelle_LoginViewController::login(kit::Button&) {
    endEditing();
    const auto nameField = userTextField.lock();
    const auto passwordField = passwordTextField.lock();
    if (!nameField || !passwordField) {
        return;
    }
    const std::string name = nameField->text();
    const std::string password = passwordField->text();
    if (!Pardelle_AppUtil::validateNickname(name)) {
        showMessage(text("请输入正确的用户名!"));
        return;
    }
    const bool picked = curDic != nullptr;
    // A picked account with a remembered password skips the check, as its field holds just the
    // mask. A picked account without one had its field emptied by selectRow, so the check runs on
    // that empty text; typing a password then drops curDic and the login becomes a typed one.
    if ((!picked || !remembersPassword(*curDic)) && !Pardelle_AppUtil::validatePassword(password)) {
        showMessage(text("请输入正确的密码!"));
        return;
    }
    // Everything the request sends is taken here, on main, as the fields stand.
    const auto remember = kit::Preferences::standard().string(kPardelle_Remember);
    // None for a picked account, which keeps the mask out of the request. The same value later
    // tells endLogin whether there is a password to store.
    const std::optional<std::string> sent =
        picked ? std::nullopt : std::optional<std::string>(password);
    (void)startRequest(
        [name, sent, remember] {
            auto signing = AccountSigning::current();
            signing.remember = remember;
            return sent ? AccountRequest::uid(signing, name, *sent)
                        : AccountRequest::uid2(signing, name);
        },
        [weak = kit::weak(this), name, sent](const Reply& reply) {
            // A weak reference, unlike in the list load: if the screen is gone when the answer
            // comes, the result is dropped, with nothing stored or posted.
            if (auto self = weak.lock()) {
                self->endLogin(reply, name, sent);
            }
        });
}

// On failure the screen stays open for another try and the raw reply goes out as the
// notification's user info, null if there was none. On success the login is stored before the
// notification goes out, so observers find it in place, and the container closes last.
void Pardelle_LoginViewController::endLogin(const Reply& reply,
                                            const std::string& name,
                                            const std::optional<std::string>& password) {
    auto& center = kit::NotificationCenter::defaultCenter();
    if (reportFailure(AccountReply::loginOutcome(reply), reply)) {
        AccountLoginMemory::forgetSuccess();
        center.post(kPardelle_NSNotificationCenterFailLogin, nullptr, reply.value_or(nullptr));
        return;
    }
    AccountLoginMemory::rememberLogin(name, password);
    showSuccess(text("登录成功"));
    center.post(kPardelle_NSNotificationCenterSucessLogin, AccountReply::userRecord(*reply));
    endEditing();
    if (auto container = entry()) {
        container->closeView();
    }
}

// The remembered accounts.

void Pardelle_LoginViewController::endLoad(const Reply& reply) {
    if (auto waiting = theAlert.lock()) {
        waiting->close();
    }
    theArray.clear();
    for (auto& account : AccountReply::rememberedAccounts(reply)) {
        theArray.push_back(std::make_shared<const kit::Json>(std::move(account)));
    }
    if (theArray.empty()) {
        // With nothing to drop down, the arrow goes away. The member still owns the button, so
        // later calls on it stay valid.
        theShowButton->removeFromSuperview();
    } else {
        selectRow(0);
    }
    userTableView->reloadData();
}

// Makes a row the current account and copies it into the form, closing the list on the way. A row
// outside theArray changes nothing. curDic shares ownership of the account, so it stays valid if
// theArray is refilled.
void Pardelle_LoginViewController::selectRow(int row) {
    if (row < 0 || std::size_t(row) >= theArray.size()) {
        return;
    }
    curDic = theArray[std::size_t(row)];
    kit::Animation::animate(0.3, [this] {
        theShowButton->setTransform(kit::AffineTransform::identity());
        const kit::Rect frame = userTableView->frame();
        userTableView->setFrame({frame.x(), frame.y(), frame.width(), 0});
    });
    if (auto name = userTextField.lock()) {
        name->setText(username(*curDic));
    }
    const bool remembered = remembersPassword(*curDic);
    if (auto remember = changeButton.lock()) {
        setSwitch(*remember, remembered);
    }
    // The account's setting replaces the user's switch in storage too, because login sends the
    // stored flag and not the picture.
    setStoredFlag(kPardelle_Remember, remembered);
    if (auto password = passwordTextField.lock()) {
        password->setText(remembered ? kRememberedMask : "");
    }
}

// Removes an account from the server's list, the local store, the form and the table. The match is
// by pointer, so two accounts with equal contents remain separate rows.
void Pardelle_LoginViewController::clickDelete(const std::shared_ptr<const kit::Json>& dic) {
    const auto it = std::find(theArray.begin(), theArray.end(), dic);
    if (!dic || it == theArray.end()) {
        return;
    }
    // Copied now, because resetting curDic and erasing the row below may release the account.
    const std::string name = username(*dic);
    // Only a name the module would accept goes into the raw body.
    if (Pardelle_AppUtil::validateNickname(name)) {
        kit::detach([name] {
            // Worker: the server forgets the account; its answer changes nothing.
            (void)AccountRequest::delname(AccountSigning::current(), name).send();
        });
    }
    // The stored login and both fields are cleared whichever row was deleted, not just when it was
    // the one picked.
    AccountLoginMemory::forgetAll();
    if (auto field = userTextField.lock()) {
        field->setText("");
    }
    if (auto field = passwordTextField.lock()) {
        field->setText("");
    }
    curDic.reset();
    // Worked out before the erase, which invalidates the iterator.
    const int row = int(it - theArray.begin());
    theArray.erase(it);
    // The array has to shrink first: the table gets its row count from numberOfRowsInSection,
    // which must already agree with the deletion. If the table cannot delete the row, a full
    // reload brings it back in line.
    if (!userTableView->deleteRowsAtIndexPaths({kit::IndexPath::forRow(row, 0)},
                                               kit::TableViewRowAnimation::Fade)) {
        userTableView->reloadData();
    }
}

// Opens the list to at most three rows or closes it, judging by the present height. Two accounts
// give 44 * 2 = 88, five give 44 * 3 = 132, and the rest are reached by scrolling.
void Pardelle_LoginViewController::changeTableView(kit::Button&) {
    const kit::Rect frame = userTableView->frame();
    const bool collapsed = frame.height() == 0;
    const double rows = double(std::min<std::size_t>(theArray.size(), 3));
    // Captures locals by reference, so the block has to run before this method returns.
    kit::Animation::animate(0.3, [&] {
        theShowButton->setTransform(collapsed ? kit::AffineTransform::rotation(std::numbers::pi)
                                              : kit::AffineTransform::identity());
        userTableView->setFrame(
            {frame.x(), frame.y(), frame.width(), collapsed ? kRowHeight * rows : 0});
    });
}

int Pardelle_LoginViewController::numberOfRowsInSection(kit::TableView&, int) {
    return int(theArray.size());
}

std::shared_ptr<kit::TableViewCell> Pardelle_LoginViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; a new one is made in either case.
    auto cell = std::dynamic_pointer_cast<UserTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = UserTableViewCell::create(kCellIdentifier);
    }
    // Set on reused cells as well, so that a delete tap reaches this screen.
    cell->delegate = kit::weak(this);
    const auto row = std::size_t(indexPath.row);
    // A row past the end gets a null account. A negative row turns into a huge unsigned number and
    // fails the same test.
    cell->updateWithDic(row < theArray.size() ? theArray[row] : nullptr);
    return cell;
}

double Pardelle_LoginViewController::heightForRowAtIndexPath(kit::TableView&,
                                                             const kit::IndexPath&) {
    return kRowHeight;
}

void Pardelle_LoginViewController::didSelectRowAtIndexPath(kit::TableView&,
                                                           const kit::IndexPath& indexPath) {
    selectRow(indexPath.row);
}

// Fields and keyboard.

bool Pardelle_LoginViewController::shouldChangeCharactersInRange(kit::TextField& textField,
                                                                 kit::Range,
                                                                 const std::string&) {
    // Any edit ends the use of a picked account, so the next login sends what is typed. Editing
    // the name also empties the password, which belonged to the former name.
    curDic.reset();
    if (&textField == userTextField.lock().get()) {
        if (auto password = passwordTextField.lock()) {
            password->setText("");
        }
    }
    return true;
}

// Clearing either field empties the password and drops the picked account; returning true lets the
// clear itself go ahead.
bool Pardelle_LoginViewController::textFieldShouldClear(kit::TextField&) {
    if (auto password = passwordTextField.lock()) {
        password->setText("");
    }
    curDic.reset();
    return true;
}

double Pardelle_LoginViewController::keyboardAdjustment(const kit::TextField& field) const {
    // Compared by address. If the name field is gone the lock gives null, which matches no field,
    // and the result is 0.
    return &field == userTextField.lock().get() ? -56 : 0;
}

void Pardelle_LoginViewController::keyboardWillShow(const kit::Notification& notification) {
    // The arrow and the clear button share the right end of the name field, so one makes way for
    // the other; UIKeyboardWillHide swaps them back.
    theShowButton->setHidden(true);
    if (auto name = userTextField.lock()) {
        name->setClearButtonMode(kit::TextFieldViewMode::Always);
    }
    Pardelle_BeanViewController::keyboardWillShow(notification);
}

void Pardelle_LoginViewController::UIKeyboardWillHide(const kit::Notification& notification) {
    theShowButton->setHidden(false);
    if (auto name = userTextField.lock()) {
        name->setClearButtonMode(kit::TextFieldViewMode::Never);
    }
    Pardelle_BeanViewController::UIKeyboardWillHide(notification);
}
