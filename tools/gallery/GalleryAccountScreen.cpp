/*
 * Runs the two account panels against a fake server that lives as long as the screen. The
 * constructor starts the server, adds the accounts and points the shared settings and credential
 * store at the demonstration, so panels opened later pick these up; the destructor puts the server
 * address back. viewDidLoad builds the labels and buttons and hooks up the mail handler, which
 * carries codes from the server's thread to the main run loop. The panels report back through the
 * delegate methods, which share one status label.
 */
#include "tools/gallery/GalleryAccountScreen.h"

#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "tests/support/FakeAccountServer.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

// Eight letters and digits, new for every run: nothing to remember or leak.
std::string runPassword() {
    // The letters l and o and the digits 0 and 1 are left out because they are easily confused
    // when read off the screen. That leaves 24 letters and 8 digits.
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string password;
    for (const char byte : kit::crypto::randomBytes(8)) {
        // sizeof counts the closing zero byte, hence the minus one. 256 is a multiple of 32, so
        // each character is equally likely; a byte of 200 gives 200 % 32 = 8, the letter i.
        password += kAlphabet[static_cast<unsigned char>(byte) % (sizeof kAlphabet - 1)];
    }
    return password;
}

std::shared_ptr<kit::Label> line(const kit::Rect& frame, const std::string& text, double size) {
    auto label = kit::Label::create(frame);
    label->setText(text);
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(kit::Color::grey(0.85));
    label->setNumberOfLines(0);
    label->setLineBreakMode(kit::LineBreakMode::WordWrap);
    return label;
}

}  // namespace

std::shared_ptr<GalleryAccountScreen> GalleryAccountScreen::create() {
    return std::shared_ptr<GalleryAccountScreen>(new GalleryAccountScreen);
}

GalleryAccountScreen::GalleryAccountScreen()
    : m_password(runPassword()) {
    auto& settings = kit::Settings::shared();
    // The server takes its client id and secret from the same settings the panels are given later,
    // so both sides work with the same pair.
    m_server = std::make_unique<test::FakeAccountServer>(
        test::FakeAccountServer::Keys{settings.string("account.clientId"),
                                      settings.string("account.clientSecret"),
                                      settings.string("account.ivInfix")});
    // The id is kept because the password panel is opened for a user id, not for a name.
    m_boundUserId = m_server->addAccount(kBoundName, m_password, "gallery01@example.com");
    (void)m_server->addAccount(kUnboundName, m_password);
    // Must be read before the next line overwrites it, since the destructor writes this value
    // back.
    m_previousServer = settings.string("accountServer");
    settings.set("accountServer", m_server->baseAddress());
    // The panels keep the client secret; the page's store lives in the data root, not the
    // desktop's keyring.
    kit::CredentialStore::setSharedForTesting(
        kit::CredentialStore::createFileStore(kit::Paths::library() / "credentials",
                                              kit::Paths::configDir() / "gallery-credentials.key"));
}

GalleryAccountScreen::~GalleryAccountScreen() {
    // Taken off first, while the server still exists; the server itself goes with the members
    // after this body.
    m_server->setMailHandler(nullptr);
    kit::Settings::shared().set("accountServer", m_previousServer);
    kit::CredentialStore::setSharedForTesting(nullptr);
}

void GalleryAccountScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    root->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));

    auto title = kit::Label::create({0, 30, width, 30});
    title->setText("账号安全 · 修改密码");
    title->setFont(kit::Font::boldSystemFont(20));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);

    root->addSubview(line({20, 70, width - 40, 40},
                          "应用里没有页面打开这两个面板；它们连接这里自带的账号服务器。",
                          14));
    root->addSubview(line({20, 118, width - 40, 60},
                          std::string("演示账号 ") + kBoundName + "（已绑定邮箱）和 " +
                              kUnboundName + "（未绑定），密码都是 " + m_password,
                          15));
    // Kept as a member because showMail replaces this text with each code that arrives.
    m_mail = line({20, 184, width - 40, 40}, "服务器发出的验证码会显示在这里。", 14);
    m_mail->setTag(kMailTag);
    root->addSubview(m_mail);

    const struct {
        const char* title;
        double y;
        void (GalleryAccountScreen::*action)(kit::Button&);
    } buttons[] = {{"账号安全", 240, &GalleryAccountScreen::safetyTouchDown},
                   {"修改密码", 295, &GalleryAccountScreen::passwordTouchDown},
                   {"返回", 350, &GalleryAccountScreen::backTouchDown}};
    // Rows 55 points apart with buttons 44 high leave gaps of 11 points. The member pointer in
    // each entry lets one loop connect three different actions.
    for (const auto& entry : buttons) {
        auto button = makeButton(entry.title, {40, entry.y, width - 80, 44});
        button->addTarget(kit::weak(this), entry.action, kit::ControlEvent::TouchUpInside);
        root->addSubview(button);
    }

    m_status = kit::Label::create({0, 420, width, 24});
    m_status->setTag(kStatusTag);
    m_status->setFont(kit::Font::systemFont(14));
    m_status->setTextColor(kit::Color::white());
    m_status->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(m_status);

    // The handler holds the screen weakly, so a waiting message doesn't keep it alive. The address
    // and code are copied into the posted task because that task runs later, on another thread
    // than this call.
    m_server->setMailHandler([weak = kit::weak(this)](const test::FakeAccountServer::Mail& mail) {
        // The server's thread.
        kit::RunLoop::main().post([weak, email = mail.email, code = mail.content] {
            // The screen may have gone between the post and this moment; the code is then dropped.
            if (auto self = weak.lock()) {
                self->showMail(email, code);
            }
        });
    });
}

void GalleryAccountScreen::showMail(const std::string& email, const std::string& code) {
    m_mail->setText("发往 " + email + " 的验证码：" + code);
}

void GalleryAccountScreen::safetyTouchDown(kit::Button&) {
    auto& settings = kit::Settings::shared();
    auto panel = Pardelle_UserSafetyNavViewController::create(
        0, settings.string("account.clientId"), settings.string("account.clientSecret"));
    // Cleared for each new panel, because closeSucess takes an empty status to mean that no result
    // has been reported.
    m_status->setText("");
    panel->setNavDelegate(std::weak_ptr<Pardelle_UserSafetyNavDelegate>(kit::retain(this)));
    // A weak reference: it doesn't keep the panel alive once this method returns, and panel()
    // gives null after the panel has gone.
    m_panel = panel;
    panel->showView();
}

void GalleryAccountScreen::passwordTouchDown(kit::Button&) {
    auto& settings = kit::Settings::shared();
    auto panel =
        Pardelle_ChangePasswordNavController::create(0,
                                                     settings.string("account.clientId"),
                                                     settings.string("account.clientSecret"),
                                                     m_boundUserId);
    // Without this, the result of an earlier panel would still stand and closeSucess would leave
    // it there.
    m_status->setText("");
    panel->setNavDelegate(std::weak_ptr<Pardelle_ChangePasswordNavDelegate>(kit::retain(this)));
    m_panel = panel;
    panel->showView();
}

void GalleryAccountScreen::backTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        (void)navigation->popViewControllerAnimated(true);
    }
}

void GalleryAccountScreen::closeSucess() {
    // A result set by updateSucess or updateFail before the panel closes stays readable; the plain
    // closing text appears only when there is none.
    if (m_status->text().empty()) {
        m_status->setText("面板已关闭");
    }
}

void GalleryAccountScreen::updateSucess() {
    m_status->setText("密码已修改");
}

void GalleryAccountScreen::updateFail(const kit::Json&) {
    m_status->setText("密码修改失败");
}

}  // namespace gallery
