/*
 * Builds a screen that lays out widgets from the ui folder, with their pictures drawn in code, and
 * a tab bar frame reached from it. The screen creates its views in viewDidLoad, keeps the two it
 * needs later, and ties the flying pictures' animation to appearing and disappearing. The switch
 * bar reports back through its delegate, and a label shows the choice. makeTabFrame turns the
 * bundled tab entries into navigation stacks of TabPage objects, which can push deeper copies of
 * themselves or leave the whole frame.
 */
#include "tools/gallery/GalleryWidgetsScreen.h"

#include "kit/base/Json.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "tools/gallery/Gallery.h"
#include "ui/CustomTabBarController.h"
#include "ui/RJcnvUILabel.h"
#include "ui/UIBadgeView.h"
#include "ui/selectedAnimationView.h"
#include "ui/tabBarElement.h"
#include "ui/tooltipView.h"

#include <string>
#include <utility>
#include <vector>

namespace gallery {

namespace {

const kit::Color kBackground = kit::Color::fromRGB255(39, 39, 39);
const kit::Color kOrange = kit::Color::fromRGB255(255, 153, 0);

// A rounded tile with a centred text, drawn at the screen's scale: the bundle has no pictures
// for these widgets.
std::shared_ptr<kit::Image> tile(kit::Size size,
                                 const kit::Color& fill,
                                 const std::string& text,
                                 const kit::Color& textColor,
                                 double fontSize) {
    // Callers get a null picture when no drawing context can be made, and pass it on as it is.
    auto context = kit::DrawingContext::create(size, false, kit::Screen::main().scale());
    if (!context) {
        return nullptr;
    }
    // The inset of one point a side makes a 106 by 36 picture hold a 104 by 34 tile, so two
    // pictures placed edge to edge still show a gap of two points.
    context->fillRoundedRect({1, 1, size.width - 2, size.height - 2}, 4, fill);
    kit::TextStyle style;
    style.font = kit::Font::boldSystemFont(fontSize);
    style.color = textColor;
    style.alignment = kit::TextAlignment::Center;
    // The text is measured first so that it can be centred by hand: a text 18 high in a 36 high
    // tile starts at y = (36 - 18) / 2 = 9.
    const double height = kit::measureText(text, style, {size.width, 0}).height;
    kit::drawText(*context, text, style, {0, (size.height - height) / 2, size.width, height});
    return context->makeImage();
}

// A tab button's picture: a dot over the tab's text, lit when selected.
std::shared_ptr<kit::Image> tabPicture(const std::string& text, bool selected) {
    // Five pictures of this width span 320 points. The dot is centred across it, 23 + 18 + 23 =
    // 64, and the text band from 29 to 45 stays below the dot and inside the 49 point height.
    const kit::Size size{64, 49};
    auto context = kit::DrawingContext::create(size, true, kit::Screen::main().scale());
    if (!context) {
        return nullptr;
    }
    context->fillRect({0, 0, size.width, size.height},
                      selected ? kit::Color::fromRGB255(70, 70, 70) : kit::Color::grey(0.12));
    const kit::Color ink = selected ? kOrange : kit::Color::grey(0.7);
    context->fillEllipse({23, 6, 18, 18}, ink);
    kit::TextStyle style;
    style.font = kit::Font::systemFont(12);
    style.color = selected ? kit::Color::white() : kit::Color::grey(0.7);
    style.alignment = kit::TextAlignment::Center;
    kit::drawText(*context, text, style, {0, 29, size.width, 16});
    return context->makeImage();
}

// Reads the tab entries in file order. A file that cannot be read or parsed, or whose top level is
// not an array, gives an empty list instead of an error; makeTabFrame adds a page of its own
// afterwards, so the frame still gets one tab.
std::vector<std::shared_ptr<tabBarElement>> shippedTabs() {
    std::vector<std::shared_ptr<tabBarElement>> tabs;
    const auto text = kit::files::read(kit::Paths::bundlePath("TabBar.json"));
    const auto json = text ? kit::json::parse(*text) : std::nullopt;
    if (json && json->is_array()) {
        for (const auto& entry : *json) {
            tabs.push_back(tabBarElement::create(entry));
        }
    }
    return tabs;
}

// One page of a tab's stack: the tab's text and description, a push to the next level and a
// way back out of the frame.
class TabPage : public kit::ViewController {
public:
    // The level counts from 1, the root page of a tab. The constructor is protected, so the object
    // is made with new here rather than through make_shared.
    static std::shared_ptr<TabPage> create(std::string text, std::string desc, int level) {
        return std::shared_ptr<TabPage>(new TabPage(std::move(text), std::move(desc), level));
    }

    void deeperTouchDown(kit::Button&) {
        if (auto navigation = navigationController()) {
            // The push goes to the tab's own stack, so the frame stays in place. The new page
            // repeats this one's text and description and differs in its level.
            navigation->pushViewController(create(m_text, m_desc, m_level + 1), true);
        }
    }
    void leaveTouchDown(kit::Button&) {
        // The tab's own stack sits in the frame, which sits in the gallery's stack.
        auto own = navigationController();
        // Popping the outer stack removes the whole frame in one step, however deep the tab's
        // stack is; popping the inner one would go back a single page. If either controller is
        // missing, the tap does nothing.
        if (auto outer = own ? own->navigationController() : nullptr) {
            outer->popViewControllerAnimated(true);
        }
    }

protected:
    TabPage(std::string text, std::string desc, int level)
        : m_text(std::move(text))
        , m_desc(std::move(desc))
        , m_level(level) {
        // Uses the members because the parameters have been moved from by now. Level 1 keeps the
        // bare tab text, and level 2 adds " · 第 2 层" to it.
        setTitle(m_level == 1 ? m_text : m_text + " · 第 " + std::to_string(m_level) + " 层");
    }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        const auto& root = view();
        const double width = root->bounds().width();
        root->setBackgroundColor(kit::Color::fromRGB255(240, 239, 244));

        auto heading = kit::Label::create({20, 90, width - 40, 30});
        heading->setText(m_text);
        heading->setFont(kit::Font::boldSystemFont(22));
        heading->setTextAlignment(kit::TextAlignment::Center);
        root->addSubview(heading);

        auto body = kit::Label::create({20, 130, width - 40, 70});
        // The description belongs to the first level. Deeper pages show their level and a hint for
        // getting back to the first one with the lit tab.
        body->setText(m_level == 1 ? m_desc
                                   : "第 " + std::to_string(m_level) +
                                         " 层。再点一次下面亮着的标签，回到这个标签的第一层。");
        body->setFont(kit::Font::systemFont(15));
        body->setTextColor(kit::Color::grey(0.3));
        body->setTextAlignment(kit::TextAlignment::Center);
        body->setNumberOfLines(0);
        body->setLineBreakMode(kit::LineBreakMode::WordWrap);
        root->addSubview(body);

        auto deeper = makeButton("推入下一层", {40, 220, width - 80, 44});
        deeper->addTarget(
            kit::weak(this), &TabPage::deeperTouchDown, kit::ControlEvent::TouchUpInside);
        root->addSubview(deeper);
        auto leave = makeButton("返回控件页", {40, 280, width - 80, 44});
        leave->addTarget(
            kit::weak(this), &TabPage::leaveTouchDown, kit::ControlEvent::TouchUpInside);
        root->addSubview(leave);
    }

private:
    std::string m_text;
    std::string m_desc;
    int m_level;
};

}  // namespace

std::shared_ptr<GalleryWidgetsScreen> GalleryWidgetsScreen::create() {
    return std::shared_ptr<GalleryWidgetsScreen>(new GalleryWidgetsScreen);
}

// Places the widgets from top to bottom at fixed heights, with widths taken from the root view
// where a widget spans it. A change in one widget's height therefore does not move those below it,
// and their y values have to be adjusted by hand.
void GalleryWidgetsScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    root->setBackgroundColor(kBackground);

    auto title = kit::Label::create({0, 24, width, 28});
    title->setText("其他控件");
    title->setFont(kit::Font::boldSystemFont(18));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);

    // A switch bar of three pictures.
    auto bar = CustomSwitchBarView::create({0, 58, width, 36}, 0, 0);
    // The order must match the list in SwitchBarDidSelectedChange, because the bar hands over an
    // index and not a name.
    const char* const names[] = {"全部", "英雄", "装备"};
    for (const char* name : names) {
        // The normal and the selected picture are pushed in step, so one index finds both pictures
        // of a name.
        bar->buttonNormalImages.push_back(
            tile({106, 36}, kit::Color::grey(0.2), name, kit::Color::grey(0.75), 15));
        bar->buttonSelectedImages.push_back(
            tile({106, 36}, kOrange, name, kit::Color::white(), 15));
    }
    bar->delegate = kit::weak(this);
    bar->customTabBar();
    root->addSubview(bar);

    // Badges, with the switch bar's choice beside them.
    double x = 20;
    for (const char* text : {"3", "12", "新"}) {
        auto badge = UIBadgeView::create({x, 104, 40, 21});
        badge->setBadgeString(text);
        // The width is read after the text is set and replaces the provisional 40. The next badge
        // starts 12 points after this one: with a width of 21 the first ends at 41 and the second
        // begins at 53.
        badge->setFrame({x, 104, double(badge->width), 21});
        // Goes through std::string because text is a plain pointer, and == on two pointers would
        // compare addresses instead of characters.
        if (std::string(text) == "新") {
            badge->badgeColor = kit::Color::red();
        }
        root->addSubview(badge);
        x += badge->width + 12;
    }
    // Starts at 150 to leave room for the badges and ends 20 points from the right edge: on a 320
    // point view it is 150 wide and ends at 300. The tag lets the label be found from outside the
    // class.
    m_switchStatus = kit::Label::create({150, 104, width - 170, 21});
    m_switchStatus->setTag(kSwitchStatusTag);
    m_switchStatus->setText("当前：全部");
    m_switchStatus->setFont(kit::Font::systemFont(14));
    m_switchStatus->setTextColor(kit::Color::grey(0.85));
    m_switchStatus->setTextAlignment(kit::TextAlignment::Right);
    root->addSubview(m_switchStatus);

    // A keyword in its own colour.
    auto keyword = RJcnvUILabel::create({20, 136, width - 40, 24});
    keyword->setFont(kit::Font::systemFont(16));
    keyword->cnv_setUIlabelTextColor(kit::Color::white(), kOrange);
    keyword->cnv_setUILabelText("本周推荐：火焰龙骑士，攻守兼备", "火焰龙骑士");
    root->addSubview(keyword);

    // Description boxes.
    auto tips = tooltipView::create(std::vector<kit::Json>{
        {{"name", "攻击"}, {"desc", "提高全队攻击力百分之十"}},
        {{"name", "技能"},
         {"desc", "每回合开始时有一定几率对敌方全体造成伤害，并使其一回合内无法行动"}},
        {{"name", "生命"}, {"desc", "提高生命值"}}});
    // updateView returns a rectangle, which is moved down by 170 to sit below the keyword label,
    // so the frame follows the size reported there.
    tips->setFrame(tips->updateView().offset(0, 170));
    root->addSubview(tips);

    // The flying pictures, drawn here.
    m_flights = selectedAnimationView::create();
    const char* const cards[] = {"火焰龙骑士", "冰霜女巫", "雷霆战神", "暗影刺客", "圣光牧师"};
    // The animation view decides how many pictures there are. The five names are reused in turn by
    // the modulo, so picture 5 shows the same name as picture 0.
    for (std::size_t i = 0; i < m_flights->mutArray_main.size(); ++i) {
        m_flights->mutArray_main[i]->setImage(tile({189, 55.5},
                                                   kit::Color::fromRGB255(28, 125, 156),
                                                   cards[i % std::size(cards)],
                                                   kit::Color::white(),
                                                   20));
    }
    root->addSubview(m_flights);

    const double gap = 8;
    // The two buttons share the width between margins of 20 with a gap of 8: on 320 points each is
    // (320 - 40 - 8) / 2 = 136 wide, and the second runs from 164 to 300.
    const double buttonWidth = (width - 40 - gap) / 2;
    auto tabs = makeButton("标签栏", {20, 518, buttonWidth, 32});
    tabs->addTarget(
        kit::weak(this), &GalleryWidgetsScreen::tabsTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(tabs);
    auto back = makeButton("返回", {20 + buttonWidth + gap, 518, buttonWidth, 32});
    back->addTarget(
        kit::weak(this), &GalleryWidgetsScreen::backTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(back);
}

void GalleryWidgetsScreen::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Runs on each appearance, not once at loading, so the pictures fly again after the tab frame
    // is popped. m_flights comes from viewDidLoad, which has to have run before.
    m_flights->startAnimation();
}

void GalleryWidgetsScreen::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Pairs with the start in viewDidAppear, so the animation does not go on while another screen
    // covers this one.
    m_flights->stopAnimation();
}

void GalleryWidgetsScreen::SwitchBarDidSelectedChange(CustomSwitchBarView& bar) {
    const char* const names[] = {"全部", "英雄", "装备"};
    const int index = bar.currentSelectedIndex();
    // An index outside the names, such as a negative one, leaves the last text standing. The size
    // is cast to int so that the comparison stays signed.
    if (index >= 0 && index < int(std::size(names))) {
        m_switchStatus->setText(std::string("当前：") + names[index]);
    }
}

void GalleryWidgetsScreen::tabsTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        // A new frame is built for each tap, so its stacks begin at their first level and its
        // badges at their first values, whatever was done in an earlier frame.
        navigation->pushViewController(makeTabFrame(), true);
    }
}

void GalleryWidgetsScreen::backTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

// Collects the text and description pairs first, then makes a screen and two pictures from each,
// so the three lists have the same length and order. The frame gets its screens and pictures
// before the bar is customised, and the second badge arrives last by notification.
std::shared_ptr<CustomTabBarController> makeTabFrame() {
    auto frame = CustomTabBarController::create();
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& element : shippedTabs()) {
        entries.emplace_back(element->text, element->desc);
    }
    // Added after the bundled entries, so it takes the last place. With five of those it is the
    // sixth tab, the one its own text describes as having no button.
    entries.emplace_back("第六页", "这一页没有按钮：标签栏最多放五个。");
    std::vector<std::shared_ptr<kit::ViewController>> screens;
    for (const auto& [text, desc] : entries) {
        // A separate navigation controller for each tab keeps the pages pushed in one tab out of
        // the others. It is also the inner stack that TabPage::leaveTouchDown steps over.
        screens.push_back(kit::NavigationController::create(TabPage::create(text, desc, 1)));
        frame->buttonNormalImages.push_back(tabPicture(text, false));
        frame->buttonSelectedImages.push_back(tabPicture(text, true));
    }
    frame->setViewControllers(std::move(screens));
    frame->setBadgeValue(1, "3");
    frame->hideRealTabBar();
    frame->customTabBar();
    // This badge takes the notification route, while the one above is set by a direct call. The
    // post names no sender and does not mention the frame, so whoever observes this name in the
    // default centre receives it; the frame must exist by then to be among them.
    kit::NotificationCenter::defaultCenter().post(
        CustomTabBarController::kUpdateBadgeValueNotification,
        nullptr,
        {{"badgeValue", "新"}, {"barIndex", 3}});
    return frame;
}

}  // namespace gallery
