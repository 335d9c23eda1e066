/*
 * Builds the account page: a logged-in and a logged-out panel in the same spot, a chat-group row
 * that opens a join link, and two lines of text at the bottom. resetUserInfo alone decides which
 * panel shows, from the user in the personal store; it runs on login and logout notices, when the
 * page has appeared and after either panel's button. The group number starts as built-in text, and
 * a cached file read on a worker thread may replace it and supply the join link.
 */
#include "mycards/screens/QZUserViewController.h"

#include "account/Pardelle_Element.h"
#include "common/ResourceTexts.h"
#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/dispatch/Threads.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/web/WebView.h"
#include "mycards/PlayerFiles.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "ui/BundleImage.h"
#include "ui/CustomMessageView.h"
#include "ui/CustomTopView.h"

#include <utility>

namespace {

constexpr const char* kContactFile = "QZContactInfo";
constexpr double kJumpMessageSeconds = 3;

// A picture missing from the bundle gives null instead of being stretched.
std::shared_ptr<kit::Image> userImage(const std::string& name) {
    auto image = bundleImage("images/user/" + name + ".png");
    return image ? image->stretchable(5, 5) : nullptr;
}

// Touches are off so that a label lying over a button lets the tap through to it. White is the
// default; the two bottom lines change it to grey.
std::shared_ptr<kit::Label> label(const kit::Rect& frame, const kit::Font& font) {
    auto made = kit::Label::create(frame);
    made->setFont(font);
    made->setTextColor(kit::Color::white());
    made->setUserInteractionEnabled(false);
    return made;
}

std::string qqLine(const std::string& number) {
    return "玩家交流QQ群：" + number;
}

}  // namespace

std::shared_ptr<QZUserViewController> QZUserViewController::create(
    std::shared_ptr<QZPersonalHerosDataManager> personal) {
    std::shared_ptr<QZUserViewController> self(new QZUserViewController);
    self->m_personalStore = std::move(personal);
    return self;
}

QZUserViewController::~QZUserViewController() = default;

void QZUserViewController::viewDidLoad() {
    addDetailBG();
    auto& center = kit::NotificationCenter::defaultCenter();
    // One handler serves both notices, because resetUserInfo looks at the store and not at which
    // notice came. The weak pointer keeps the registrations from holding the page.
    const auto reset = [weak = kit::weak(this)](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->resetUserInfo();
        }
    };
    m_loginNotice = center.addObserver("QZLoginNotice", nullptr, reset);
    m_logoutNotice = center.addObserver("QZLogoutNotice", nullptr, reset);
    addTopView();
    addViews();
    QZBasicViewController::viewDidLoad();
}

// The activity message started here is ended by resetUserInfo in viewDidAppear, so the two must
// stay paired.
void QZUserViewController::viewWillAppear(bool animated) {
    if (auto message = messageView_main.lock()) {
        message->showActivityWithMessage("加载中");
    }
    QZBasicViewController::viewWillAppear(animated);
}

void QZUserViewController::viewDidAppear(bool animated) {
    resetUserInfo();
    QZBasicViewController::viewDidAppear(animated);
}

void QZUserViewController::addTopView() {
    auto bar = CustomTopView::create("更多");
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    view()->addSubview(std::move(bar));
}

// Lays out the page with fixed frames, apart from the two bottom lines, which are measured up from
// the application frame's height: at 460 they cover 415 to 435 and 435 to 460. The two panels
// share one frame and rely on resetUserInfo to hide one of them.
void QZUserViewController::addViews() {
    const kit::Rect app = kit::Screen::main().applicationFrame();
    const double w = app.width();
    const double h = app.height();

    view_login = kit::View::create({8, 54, 304, 88});
    if (auto background = userImage("bg-1")) {
        auto picture = kit::ImageView::create(kit::Rect{0, 0, 304, 88});
        picture->setImage(std::move(background));
        view_login->addSubview(std::move(picture));
    }
    // The names go by state, not by action: button_login and loginButtonForLogout belong to the
    // logged-in panel and log out, while button_logout and logoutButtonForLogin log in.
    auto logoutButton = kit::Button::create({223, 25, 73, 39});
    logoutButton->setTitle("注销");
    logoutButton->setBackgroundImage(userImage("logoutUp"));
    logoutButton->setBackgroundImage(userImage("logoutDown"), kit::ControlState::Highlighted);
    logoutButton->addTarget(kit::weak(this),
                            &QZUserViewController::loginButtonForLogout,
                            kit::ControlEvent::TouchUpInside);
    button_login = logoutButton;
    view_login->addSubview(std::move(logoutButton));
    auto name = label({21, 36, 200, 22}, kit::Font::boldSystemFont(17));
    name->setText("账号：");
    // Stored before the next line moves the local pointer away and leaves it empty. The panel
    // keeps the label alive; resetUserInfo has to lock label_name to reach it.
    label_name = name;
    view_login->addSubview(std::move(name));
    view_basic->addSubview(view_login);

    view_logout = kit::View::create({8, 54, 304, 88});
    // The button fills the whole panel. The icon and the two labels above it take no touches, so a
    // tap anywhere on the panel logs in.
    auto loginButton = kit::Button::create({0, 0, 304, 88});
    loginButton->setBackgroundImage(userImage("bg-1"));
    loginButton->setBackgroundImage(userImage("bg-1-d"), kit::ControlState::Highlighted);
    loginButton->addTarget(kit::weak(this),
                           &QZUserViewController::logoutButtonForLogin,
                           kit::ControlEvent::TouchUpInside);
    button_logout = loginButton;
    view_logout->addSubview(std::move(loginButton));
    auto icon = kit::ImageView::create(kit::Rect{14, 20, 50, 50});
    icon->setImage(bundleImage("images/user/y.png"));
    icon->setUserInteractionEnabled(false);
    view_logout->addSubview(std::move(icon));
    auto heading = label({83, 20, 215, 22}, kit::Font::boldSystemFont(17));
    heading->setText(ResourceTexts::text("moreLoginHeading"));
    view_logout->addSubview(std::move(heading));
    auto subheading = label({83, 50, 215, 22}, kit::Font::boldSystemFont(14));
    subheading->setText("卡牌数据免费云端保存，永不丢失");
    view_logout->addSubview(std::move(subheading));
    view_basic->addSubview(view_logout);

    auto jump = kit::Button::create({8, 152, 304, 50});
    jump->addTarget(
        kit::weak(this), &QZUserViewController::jumpUrl, kit::ControlEvent::TouchUpInside);
    button_jump = jump;
    view_basic->addSubview(std::move(jump));
    // This picture covers the jump button exactly and is drawn over it; with its touches off, taps
    // still reach the button.
    auto group = kit::ImageView::create(kit::Rect{8, 152, 304, 50});
    group->setImage(userImage("bg-2"));
    group->setUserInteractionEnabled(false);
    auto qq = label({21, 0, 270, 50}, kit::Font::boldSystemFont(17));
    qq->setText(qqLine(ResourceTexts::text("moreGroupNumber")));
    labelqq = qq;
    group->addSubview(std::move(qq));
    view_basic->addSubview(std::move(group));

    const kit::Color grey = kit::Color::fromRGB255(145, 146, 146);
    auto business = label({0, h - 45, w, 20}, kit::Font::systemFont(15));
    business->setText("商务合作 : QQ" + ResourceTexts::text("moreBusinessNumber"));
    business->setTextColor(grey);
    business->setTextAlignment(kit::TextAlignment::Center);
    view_basic->addSubview(std::move(business));
    auto notice = label({0, h - 25, w, 25}, kit::Font::systemFont(13));
    notice->setText(ResourceTexts::text("moreLegalNotice"));
    notice->setTextColor(grey);
    notice->setTextAlignment(kit::TextAlignment::Center);
    view_basic->addSubview(std::move(notice));

    getContact();
}

void QZUserViewController::resetUserInfo() {
    const auto user = m_personalStore ? m_personalStore->element_main : nullptr;
    // A user without an ID, or with an empty one, counts as logged out, as does a missing store.
    const bool loggedIn = user != nullptr && !user->userID.value_or("").empty();
    view_login->setHidden(!loggedIn);
    view_logout->setHidden(loggedIn);
    if (loggedIn) {
        if (auto name = label_name.lock()) {
            name->setText("账号：" + user->userName.value_or(""));
        }
    }
    if (auto message = messageView_main.lock()) {
        message->stopActivity();
    }
}

// The panels are refreshed at once as well as on the logout notice. Running resetUserInfo twice
// does no harm, since it derives everything from the store.
void QZUserViewController::loginButtonForLogout(kit::Button&) {
    if (m_personalStore && m_personalStore->element_main) {
        (void)m_personalStore->logout();
    }
    resetUserInfo();
}

// If the user is not there yet when login returns, this refresh keeps the logged-out panel, and
// the login notice brings the next one.
void QZUserViewController::logoutButtonForLogin(kit::Button&) {
    if (m_personalStore && !m_personalStore->element_main) {
        m_personalStore->login();
    }
    resetUserInfo();
}

// Reads the cached reply on a worker and applies it on the main thread. The worker keeps the page
// alive meanwhile. Without a cached reply the built-in number stays and there is no join link.
void QZUserViewController::getContact() {
    kit::GlobalQueue::get(kit::QueuePriority::Background)
        .async([self = kit::retain(this)]() mutable {
            // Worker: the cached version reply.
            const auto contact = PlayerFiles::read(kContactFile);
            // Waiting is required: the block uses the worker's own self and contact by reference,
            // and they must outlive it. Moving self into page lets the worker's reference go on
            // the main thread, so if it is the last one, the page and its views are destroyed
            // there.
            kit::RunLoop::main().postAndWait([&self, &contact] {
                // Main: the chat-group line and the join link; the page may go here, on main.
                const auto page = std::move(self);
                if (contact) {
                    page->applyContact(*contact);
                }
            });
        });
}

void QZUserViewController::applyContact(const kit::Json& contact) {
    // A number of the wrong kind keeps the built-in one.
    if (const auto number = kit::json::text(contact, "qq"); number && !number->empty()) {
        if (auto qq = labelqq.lock()) {
            qq->setText(qqLine(*number));
        }
    }
    // Unlike the number, the link has no built-in value: if it is absent the string is empty and
    // jumpUrl does nothing.
    string_jumps = kit::json::string(contact, "qqlink").value_or("");
}

void QZUserViewController::jumpUrl(kit::Button&) {
    if (string_jumps.empty()) {
        return;
    }
    // Only a web address is loaded; anything else could name a local program or file.
    if (!kit::url::isHttpOrHttps(string_jumps)) {
        kit::logWarning("mycards", "join link is not a web address; not opened");
        return;
    }
    // The web view has no size and is not added to the page, so the load shows nothing here. The
    // member keeps it alive after this method returns.
    webview = kit::WebView::create({0, 0, 0, 0});
    webview->loadRequest(string_jumps);
    if (auto message = messageView_main.lock()) {
        message->showActivityWithMessage("跳转中");
    }
    // The message ends after a fixed 3 seconds, whatever became of the load.
    m_endActTimer = kit::RunLoop::main().schedule(kJumpMessageSeconds, [weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->endAct();
        }
    });
}

void QZUserViewController::endAct() {
    if (auto message = messageView_main.lock()) {
        message->stopActivity();
    }
}

// Does nothing when the page is not inside a navigation controller.
void QZUserViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}
