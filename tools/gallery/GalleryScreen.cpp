/*
 * Builds the gallery's menu screen and answers its buttons. viewDidLoad lays the views out once at
 * fixed heights and ties each button to a member function through a weak reference. Most of those
 * functions create a new screen on every press and hand it to push, which needs a navigation
 * controller to show it. The guides and the hero chooser share one card store and one screen
 * factory, which screens() builds on first use and this screen then keeps. The alert and the
 * turning square stay here and report their outcome in the status label.
 */
#include "tools/gallery/GalleryScreen.h"

#include "app/AppScreens.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/DermaUtil.h"
#include "cards/screens/QZDuplicateViewController.h"
#include "cards/screens/QZSkillViewController.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryAccountScreen.h"
#include "tools/gallery/GalleryChooserScreen.h"
#include "tools/gallery/GalleryDetailScreen.h"
#include "tools/gallery/GalleryFormScreen.h"
#include "tools/gallery/GalleryTableScreen.h"
#include "tools/gallery/GalleryWebScreen.h"
#include "tools/gallery/GalleryWidgetsScreen.h"

#include <iterator>
#include <numbers>

namespace gallery {

std::shared_ptr<GalleryScreen> GalleryScreen::create(std::string webPageUrl) {
    // Uses new because the constructor is protected, so std::make_shared could not call it.
    return std::shared_ptr<GalleryScreen>(new GalleryScreen(std::move(webPageUrl)));
}

GalleryScreen::GalleryScreen(std::string webPageUrl)
    : m_webPageUrl(std::move(webPageUrl)) {
}

void GalleryScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    root->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));

    auto title = kit::Label::create({0, 30, width, 30});
    title->setText("卡牌图鉴 · 控件一览");
    title->setFont(kit::Font::boldSystemFont(20));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);

    auto body = kit::Label::create({20, 70, width - 40, 60});
    body->setText("英雄、装备与副本：这里展示标签、可拉伸按钮、推入的页面、提示框和旋转动画。");
    body->setFont(kit::Font::systemFont(14));
    body->setTextColor(kit::Color::grey(0.85));
    body->setNumberOfLines(0);
    body->setLineBreakMode(kit::LineBreakMode::WordWrap);
    root->addSubview(body);

    auto card = kit::View::create({20, 140, width - 40, 70});
    card->setBackgroundColor(kit::Color::fromRGB255(245, 245, 245));
    card->setCornerRadius(5);
    card->setBorderWidth(1);
    card->setBorderColor(kit::Color::fromRGB255(153, 153, 153));
    // Inset by 10 on both sides of the card: at a width of 320 the card is 280 wide and its text
    // 260.
    auto cardText = kit::Label::create({10, 0, width - 60, 70});
    cardText->setText("五星英雄 · 攻击 1200 · 生命 3500");
    cardText->setFont(kit::Font::systemFont(15));
    cardText->setTextColor(kit::Color::fromRGB255(28, 125, 156));
    card->addSubview(cardText);
    root->addSubview(card);

    // The three wide buttons are 44 high and start 55 apart, which leaves 11 between them; the
    // last ends at 384, above the guide buttons at 405. The target is weak because this screen
    // holds the view that holds the button, and a strong reference back would keep all of them
    // alive.
    addButton("推入新页面", 230)
        ->addTarget(
            kit::weak(this), &GalleryScreen::pushTouchDown, kit::ControlEvent::TouchUpInside);
    addButton("显示提示框", 285)
        ->addTarget(
            kit::weak(this), &GalleryScreen::alertTouchDown, kit::ControlEvent::TouchUpInside);
    addButton("旋转方块", 340)
        ->addTarget(
            kit::weak(this), &GalleryScreen::spinTouchDown, kit::ControlEvent::TouchUpInside);

    // At a width of 320 the square spans 130 to 190. Tilted by 22.5 degrees it reaches about 39
    // sideways from its centre, to 121 and 199, which clears the guide buttons ending at 110 and
    // starting at 210.
    m_square = kit::View::create({(width - 60) / 2, 410, 60, 60});
    m_square->setBackgroundColor(kit::Color::fromRGB255(255, 153, 0));
    // This tag marks the turning square, not the activity indicator added further down.
    m_square->setTag(kSpinnerTag);
    m_square->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 8));
    root->addSubview(m_square);

    m_status = kit::Label::create({0, 490, width, 24});
    m_status->setTag(kStatusTag);
    m_status->setText("准备就绪");
    m_status->setFont(kit::Font::systemFont(13));
    m_status->setTextColor(kit::Color::white());
    m_status->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(m_status);

    // Small, left of the status line: the rows below are full.
    auto account = makeButton("账号", {20, 486, 64, 28});
    account->addTarget(
        kit::weak(this), &GalleryScreen::accountTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(account);

    auto spinner = kit::ActivityIndicatorView::create(kit::ActivityIndicatorStyle::White);
    spinner->setCenter({width - 30, 500});
    spinner->startAnimating();
    root->addSubview(spinner);

    // Smaller buttons in one row: the screen has no room left for more full-width ones.
    struct Entry {
        const char* title;
        void (GalleryScreen::*action)(kit::Button&);
    };
    const Entry entries[] = {{"长列表", &GalleryScreen::tableTouchDown},
                             {"表单", &GalleryScreen::formTouchDown},
                             {"网页", &GalleryScreen::webTouchDown},
                             {"技能攻略", &GalleryScreen::skillTouchDown},
                             {"控件", &GalleryScreen::widgetsTouchDown}};
    const double gap = 8;
    const double count = double(std::size(entries));
    // Divides what is left after a margin of 20 at each edge and the gaps. At a width of 320 with
    // five entries that is (320 - 40 - 4 * 8) / 5 = 49.6, so the buttons start at 20, 77.6 and so
    // on, and the last ends at 300. Another entry narrows them all.
    const double buttonWidth = (width - 40 - (count - 1) * gap) / count;
    double x = 20;
    for (const auto& entry : entries) {
        auto button = makeButton(entry.title, {x, 520, buttonWidth, 32});
        button->addTarget(kit::weak(this), entry.action, kit::ControlEvent::TouchUpInside);
        root->addSubview(button);
        x += buttonWidth + gap;
    }
    addGuideButtons();
}

void GalleryScreen::addGuideButtons() {
    // Beside the square: the guides on the left, the hero chooser on the right.
    const double width = view()->bounds().width();
    struct Entry {
        const char* title;
        kit::Rect frame;
        void (GalleryScreen::*action)(kit::Button&);
    };
    // Frames are listed one by one because the buttons form no even row. The right-hand one is
    // measured from the far edge, so it keeps the same margin of 20 as the left-hand pair.
    const Entry entries[] = {
        {"副本攻略", {20, 405, 90, 30}, &GalleryScreen::bossGuideTouchDown},
        {"自杀刷卡", {20, 442, 90, 30}, &GalleryScreen::farmingTouchDown},
        {"选择英雄", {width - 110, 405, 90, 30}, &GalleryScreen::chooserTouchDown}};
    for (const auto& entry : entries) {
        auto button = makeButton(entry.title, entry.frame);
        button->addTarget(kit::weak(this), entry.action, kit::ControlEvent::TouchUpInside);
        view()->addSubview(std::move(button));
    }
}

std::shared_ptr<kit::Button> GalleryScreen::addButton(const std::string& title, double y) {
    // The view holds the button from here on; it is returned only so that the caller can attach an
    // action.
    auto button = makeButton(title, {40, y, view()->bounds().width() - 80, 44});
    view()->addSubview(button);
    return button;
}

void GalleryScreen::pushTouchDown(kit::Button&) {
    push(GalleryDetailScreen::create());
}

void GalleryScreen::tableTouchDown(kit::Button&) {
    push(GalleryTableScreen::create());
}

void GalleryScreen::formTouchDown(kit::Button&) {
    push(GalleryFormScreen::create());
}

void GalleryScreen::webTouchDown(kit::Button&) {
    // The member is passed without std::move, because the button can be pressed again and the next
    // page needs the same value.
    push(GalleryWebScreen::create(m_webPageUrl));
}

void GalleryScreen::skillTouchDown(kit::Button&) {
    push(QZSkillViewController::create(screens().stores().cards, m_screens));
}

void GalleryScreen::bossGuideTouchDown(kit::Button&) {
    // The boss and farming guides are one controller class; the last argument picks which of them
    // it shows.
    push(QZDuplicateViewController::create(
        screens().stores().cards, m_screens, QZDuplicateViewController::kBoss));
}

void GalleryScreen::farmingTouchDown(kit::Button&) {
    push(QZDuplicateViewController::create(
        screens().stores().cards, m_screens, QZDuplicateViewController::kSuicide));
}

void GalleryScreen::chooserTouchDown(kit::Button&) {
    push(GalleryChooserScreen::create(screens().stores().cards, m_screens, DermaUtil::create()));
}

AppScreens& GalleryScreen::screens() {
    // Later calls skip this block and return the same factory, so the card store is not opened
    // again for each page.
    if (!m_screens) {
        // The shipped card database on the gallery's own data root, opened on first use.
        auto cards = HomeDataManager::createForTesting(false);
        auto sets = QZSetDataManager::create(cards);
        sets->startLoadWithDictionary();
        // The lambdas hold the shared pointers by value, so both stores live as long as the
        // lambdas that return references to them. The two stores in the middle are null: this
        // factory offers only cards and sets.
        m_screens =
            AppScreens::create(AppScreens::Stores{[cards]() -> HomeDataManager& { return *cards; },
                                                  nullptr,
                                                  nullptr,
                                                  [sets]() -> QZSetDataManager& { return *sets; }});
    }
    return *m_screens;
}

void GalleryScreen::widgetsTouchDown(kit::Button&) {
    push(GalleryWidgetsScreen::create());
}

void GalleryScreen::accountTouchDown(kit::Button&) {
    push(GalleryAccountScreen::create());
}

void GalleryScreen::push(std::shared_ptr<kit::ViewController> screen) {
    // Outside a navigation controller the press has no effect, and the screen just created is
    // released.
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void GalleryScreen::alertTouchDown(kit::Button&) {
    // clickedButtonAtIndex relies on the order of these titles: it takes index 0 as the confirming
    // button.
    kit::AlertView::create(
        "温馨提示", "这是一个提示框，请选择一个按钮。", kit::weak(this), "确定", {"取消"})
        ->show();
}

void GalleryScreen::spinTouchDown(kit::Button&) {
    // Counted up before the angle is worked out, or the first press would aim at the tilt the
    // square already has. The target is absolute: 22.5 + 90 = 112.5 degrees on the first press,
    // 202.5 on the second, even if a turn is still running.
    ++m_turns;
    const double angle = std::numbers::pi / 8 + m_turns * std::numbers::pi / 2;
    m_status->setText("旋转中…");
    kit::Animation::animate(
        0.5,
        0,
        kit::AnimationCurve::EaseInOut,
        [square = m_square, angle] {
            // Replaces the whole transform, so the enlargement stays at 1.2 however often the
            // button is pressed. The square keeps that size afterwards.
            square->setTransform(kit::AffineTransform::rotation(angle).scaled(1.2, 1.2));
        },
        [weak = kit::weak(this)](bool finished) {
            // The weak reference lets the screen go away during the turn; the completion then does
            // nothing.
            if (auto self = weak.lock()) {
                self->m_status->setText(finished ? "旋转完成" : "旋转被打断");
            }
        });
}

void GalleryScreen::clickedButtonAtIndex(kit::AlertView&, int buttonIndex) {
    // Any index other than 0 is reported as a cancel.
    m_status->setText(buttonIndex == 0 ? "选择了确定" : "选择了取消");
}

}  // namespace gallery
