/*
 * Tests the tab frame from the JSON that describes its tabs to the badges on its buttons.
 * tabBarElement entries are read from the bundle's TabBar.json; the fixture gives each a
 * navigation stack, and show() has the CustomTabBarController hide the real tab bar and build its
 * own row of buttons, which a TestDriver then taps. Badges arrive in two ways: as a badge value
 * set on the frame before the row is built, or in a notification posted to the default centre that
 * names the button by index. The UIBadgeView tests check the badge's measured width and its fill
 * without a tab frame.
 */
#include "ui/CustomTabBarController.h"

#include "kit/base/Json.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayout.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableViewCell.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "ui/UIBadgeView.h"
#include "ui/tabBarElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file that is absent, does not parse or is not an array gives an empty list instead of a crash.
// The size check in ReadsTheShippedEntries then reports it, before any entry is indexed.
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

// Alpha is forced to 255, so callers pass just the RGB part. Each call makes a new image, which
// lets the tests tell pictures apart by pointer.
std::shared_ptr<kit::Image> tile(std::uint32_t rgb) {
    return kit::Image::fromPixels(1, 1, {0xff000000u | rgb});
}

std::vector<std::shared_ptr<kit::Image>> tiles(std::uint32_t base, int count) {
    std::vector<std::shared_ptr<kit::Image>> images;
    for (int i = 0; i < count; ++i) {
        images.push_back(tile(base + std::uint32_t(i)));
    }
    return images;
}

// Looks at direct subviews only, so a badge on a button is not counted for the bar and the other
// way round. The pointers are not owning: after a post that may replace or remove a badge, the
// list has to be fetched again.
std::vector<UIBadgeView*> badgesIn(const kit::View& view) {
    std::vector<UIBadgeView*> badges;
    for (const auto& subview : view.subviews()) {
        if (auto* badge = dynamic_cast<UIBadgeView*>(subview.get())) {
            badges.push_back(badge);
        }
    }
    return badges;
}

// The tag sets a picture badge apart from other image views in the same parent. As with badgesIn,
// the pointers last only as long as the subviews do.
std::vector<kit::ImageView*> picturesIn(const kit::View& view, int tag) {
    std::vector<kit::ImageView*> pictures;
    for (const auto& subview : view.subviews()) {
        if (auto* picture = dynamic_cast<kit::ImageView*>(subview.get());
            picture && picture->tag() == tag) {
            pictures.push_back(picture);
        }
    }
    return pictures;
}

// Works out the expected width with the kit's own text measurement, so the frames below do not
// depend on fixed font metrics. The width is rounded up to whole points, and the callers add the
// badge's margin themselves.
double badgeTextWidth(const std::string& text) {
    kit::TextStyle style;
    style.font = kit::Font::boldSystemFont(14);
    return std::ceil(kit::measureText(text, style, {}).width);
}

// A tab frame over the shipped entries, one navigation stack per entry and a sixth plain screen,
// in a window driven by taps.
class CustomTabBarTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the data root and the clock
    // exist before the window and the frame and outlast them.
    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<kit::Window> window = kit::Window::create(kit::Screen::main().bounds());
    std::shared_ptr<CustomTabBarController> frame = CustomTabBarController::create();
    // Kept next to the frame's own list so that a test can push onto a stack, or check its depth,
    // without casting a view controller back.
    std::vector<std::shared_ptr<kit::NavigationController>> stacks;
    std::unique_ptr<kit::TestDriver> driver;

    void SetUp() override {
        kit::Screen::main().setProfile({});
        std::vector<std::shared_ptr<kit::ViewController>> screens;
        for (const auto& element : shippedTabs()) {
            auto page = kit::ViewController::create();
            page->setTitle(element->text);
            stacks.push_back(kit::NavigationController::create(page));
            screens.push_back(stacks.back());
        }
        // The sixth screen has no JSON entry and, as the frame makes five buttons at most here, no
        // button either. It gives the index tests a tab that exists without a button.
        screens.push_back(kit::ViewController::create());
        frame->setViewControllers(screens);
        frame->buttonNormalImages = tiles(0x100000, int(screens.size()));
        frame->buttonSelectedImages = tiles(0x200000, int(screens.size()));
    }
    // Kept out of SetUp so that tests can first change the view controllers, the picture lists or
    // the badge values, which the row picks up as it is built. The driver comes last, once the
    // window is visible with the frame as its root.
    void show() {
        frame->hideRealTabBar();
        frame->customTabBar();
        window->setRootViewController(frame);
        window->makeKeyAndVisible();
        driver = std::make_unique<kit::TestDriver>(window);
    }
    // The selection is shown by replacing the Normal background, so this tells whether a button
    // looks selected; the button must exist.
    std::shared_ptr<kit::Image> normalImage(std::size_t button) const {
        return frame->buttons[button]->backgroundImageForState(kit::ControlState::Normal);
    }
    // Posts with no sender, so the frame has to find its button from userInfo alone.
    void post(const char* name, kit::Json userInfo) {
        kit::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
    }
};

}  // namespace

TEST(TabBarElement, ReadsTheShippedEntries) {
    const auto tabs = shippedTabs();
    ASSERT_EQ(tabs.size(), 5u);
    EXPECT_EQ(tabs[0]->icon, "tab_home");
    EXPECT_EQ(tabs[0]->iconHighlighted, "tab_home_high");
    EXPECT_EQ(tabs[0]->iconSelected, "tab_home_selected");
    EXPECT_EQ(tabs[0]->iconSelectedHigh, "tab_home_selected_high");
    EXPECT_EQ(tabs[0]->urlIcon, "");
    EXPECT_EQ(tabs[0]->controllerName, "QZHomeViewController");
    EXPECT_TRUE(tabs[0]->available);
    EXPECT_EQ(tabs[0]->text, "首页");
    EXPECT_EQ(tabs[0]->desc, "卡牌指南首页");
    EXPECT_EQ(tabs[4]->text, "更多");
}

TEST(TabBarElement, MissingOrWrongKindTextsAreEmptyAndAvailabilityIsTheValuesTruth) {
    // One entry with a number, a null, an array and an object where texts belong. Each must read
    // as an empty string, while the valid remote_icon next to them still comes through.
    const auto odd = tabBarElement::create(*kit::json::parse(
        R"({"icon": 5, "text": null, "URL": ["x"], "desc": {"a": 1}, "remote_icon": "r"})"));
    EXPECT_EQ(odd->icon, "");
    EXPECT_EQ(odd->text, "");
    EXPECT_EQ(odd->url, "");
    EXPECT_EQ(odd->desc, "");
    EXPECT_EQ(odd->controllerName, "");
    EXPECT_EQ(odd->urlIcon, "r");
    // Even a value that is not an object yields an element, and with no key to say otherwise it
    // counts as available.
    EXPECT_TRUE(tabBarElement::create(kit::Json::array())->available);

    struct Case {
        const char* json;
        bool available;
    };
    // An absent key and a null both mean available, whereas an empty string does not. Texts are
    // judged by content: \" +007\" is true despite the space, sign and zeros in front of its 7,
    // while \"0\" and \"no\" are false.
    const Case cases[] = {
        {R"({})", true},
        {R"({"available": null})", true},
        {R"({"available": true})", true},
        {R"({"available": false})", false},
        {R"({"available": 0})", false},
        {R"({"available": 2})", true},
        {R"({"available": "YES"})", true},
        {R"({"available": "no"})", false},
        {R"({"available": "0"})", false},
        {R"({"available": " +007"})", true},
        {R"({"available": ""})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(tabBarElement::create(*kit::json::parse(c.json))->available, c.available);
    }
}

TEST_F(CustomTabBarTest, SixTabsGiveFiveButtonsOf64Points) {
    show();
    ASSERT_EQ(frame->viewControllers().size(), 6u);
    // The row stops at five, and the width is shared among the buttons and not the screens: 320 /
    // 5 = 64, so button 3 starts at 192.
    ASSERT_EQ(frame->buttons.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame->buttons[i]->frame(), (kit::Rect{64.0 * double(i), 0, 64, 49}));
        EXPECT_EQ(frame->buttons[i]->tag(), int(i));
        EXPECT_EQ(frame->buttons[i]->backgroundImageForState(kit::ControlState::Selected),
                  frame->buttonSelectedImages[i]);
    }
    EXPECT_TRUE(frame->tabBar()->isHidden());
    auto background = frame->tabBarBackGroundView.lock();
    ASSERT_TRUE(background);
    // The custom background covers exactly the place of the hidden real bar, and is a child of the
    // frame's view, so hiding the real bar does not hide it.
    EXPECT_EQ(background->frame(), frame->tabBar()->frame());
    EXPECT_EQ(background->superview(), frame->view());
    // The first tab starts selected, its button showing the selected picture.
    EXPECT_EQ(frame->currentSelectedIndex, 0);
    EXPECT_EQ(normalImage(0), frame->buttonSelectedImages[0]);
    EXPECT_EQ(normalImage(1), frame->buttonNormalImages[1]);
    EXPECT_TRUE(frame->buttons[0]->isSelected());
}

TEST_F(CustomTabBarTest, TappingATabSelectsItAndSwapsThePictures) {
    show();
    ASSERT_TRUE(driver->tap(*frame->buttons[2]));
    EXPECT_EQ(frame->currentSelectedIndex, 2);
    EXPECT_EQ(frame->selectedIndex(), 2);
    EXPECT_EQ(normalImage(2), frame->buttonSelectedImages[2]);
    EXPECT_EQ(normalImage(0), frame->buttonNormalImages[0]);
    EXPECT_FALSE(frame->buttons[0]->isSelected());
    // The index alone would not prove the switch: the new tab's view must be in the window and the
    // old one's out of it.
    EXPECT_TRUE(stacks[2]->view()->isDescendantOfView(*window));
    EXPECT_FALSE(stacks[0]->view()->isDescendantOfView(*window));
}

TEST_F(CustomTabBarTest, TappingTheCurrentTabAgainPopsItsStackToTheRoot) {
    show();
    ASSERT_TRUE(driver->tap(*frame->buttons[1]));
    stacks[1]->pushViewController(kit::ViewController::create(), false);
    // Stack 3 is the control: it is just as deep as stack 1, so a frame that popped every stack
    // would be caught.
    stacks[3]->pushViewController(kit::ViewController::create(), false);
    ASSERT_TRUE(driver->tap(*frame->buttons[1]));
    // Lets the pop's transition run to its end before the depth is counted.
    driver->advance(kit::NavigationController::kTransitionDuration);
    EXPECT_EQ(stacks[1]->viewControllers().size(), 1u);
    EXPECT_EQ(stacks[3]->viewControllers().size(), 2u) << "another tab keeps its stack";
    EXPECT_EQ(frame->currentSelectedIndex, 1);
    EXPECT_TRUE(frame->buttons[1]->isSelected());
}

TEST_F(CustomTabBarTest, ReselectingATabThatIsNoNavigationStackLeavesItShown) {
    auto plain = kit::ViewController::create();
    // Replaces the six screens of SetUp before the row is built. The picture lists keep their six
    // entries, so they may be longer than the row.
    frame->setViewControllers({plain, stacks[0]});
    show();
    ASSERT_TRUE(driver->tap(*frame->buttons[0]));
    EXPECT_EQ(frame->selectedViewController(), plain);
    EXPECT_TRUE(plain->view()->isDescendantOfView(*window));
    EXPECT_TRUE(frame->buttons[0]->isSelected());
    // Two tabs: buttons of 160 points.
    EXPECT_EQ(frame->buttons[1]->frame().width(), 160);
}

TEST_F(CustomTabBarTest, AShortPictureListLeavesTheLaterButtonsBare) {
    // Buttons 0 and 1 keep a normal picture and only button 0 a selected one, so buttons 2 to 4
    // have neither.
    frame->buttonNormalImages.resize(2);
    frame->buttonSelectedImages.resize(1);
    show();
    ASSERT_EQ(frame->buttons.size(), 5u);
    EXPECT_EQ(normalImage(1), frame->buttonNormalImages[1]);
    EXPECT_EQ(normalImage(3), nullptr);
    EXPECT_EQ(frame->buttons[3]->backgroundImageForState(kit::ControlState::Selected), nullptr);
    ASSERT_TRUE(driver->tap(*frame->buttons[4]));
    EXPECT_EQ(frame->currentSelectedIndex, 4);
    EXPECT_EQ(normalImage(4), nullptr);
    // Button 4 has nothing to show, yet selecting it must still give button 0 its normal picture
    // back.
    EXPECT_EQ(normalImage(0), frame->buttonNormalImages[0]);
    ASSERT_TRUE(driver->tap(*frame->buttons[1]));
    // Now button 4 is the one being deselected, and the lookup of its normal picture again runs
    // past the end of the list.
    EXPECT_EQ(normalImage(4), nullptr);
    EXPECT_NE(driver->render(), nullptr);
}

TEST_F(CustomTabBarTest, ScreensBadgeValuesShowOnTheBarFromTheStart) {
    // Set before show(), so no notification is involved: the row must pick the values up while it
    // is being built.
    frame->setBadgeValue(1, "3");
    frame->setBadgeValue(4, "新");
    show();
    const auto badges = badgesIn(*frame->tabBarBackGroundView.lock());
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0]->badgeString(), "3");
    // These badges sit on the bar's background, not on the buttons, so x counts from the bar's
    // left edge: button 1 starts at 64 and the badge 22 points before its right end, at 64 + 64 -
    // 22 = 106. For button 4 that is 298.
    EXPECT_EQ(badges[0]->frame(), (kit::Rect{64 + 64 - 22, 1, 20, 20}));
    EXPECT_EQ(badges[0]->badgeColor, kit::Color::red());
    EXPECT_EQ(badges[1]->frame(), (kit::Rect{64 + 4 * 64 - 22, 1, 20, 20}));
}

TEST_F(CustomTabBarTest, TextBadgeIsAddedReplacedAndRemovedByNotification) {
    show();
    const auto& button = frame->buttons[1];
    post(CustomTabBarController::kUpdateBadgeValueNotification,
         {{"badgeValue", "5"}, {"barIndex", 1}});
    auto badges = badgesIn(*button);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->badgeString(), "5");
    EXPECT_EQ(badges[0]->tag(), 11);
    EXPECT_EQ(badges[0]->badgeColor, kit::Color::red());
    const double tw = badgeTextWidth("5");
    // Here the badge is a child of the button. Its width is the text plus 14, and its right edge
    // meets the button's at 64, so a longer text grows to the left.
    EXPECT_EQ(badges[0]->frame(), (kit::Rect{64 - tw - 14, 0, tw + 14, 21}));

    // A second value for the same button must take the place of the first; a count of two would
    // mean badges pile up.
    post(CustomTabBarController::kUpdateBadgeValueNotification,
         {{"badgeValue", "128"}, {"barIndex", 1}});
    badges = badgesIn(*button);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->badgeString(), "128");
    EXPECT_EQ(badges[0]->frame().width(), badgeTextWidth("128") + 14);

    // Without a value nothing changes.
    post(CustomTabBarController::kUpdateBadgeValueNotification, {{"barIndex", 1}});
    EXPECT_EQ(badgesIn(*button).size(), 1u);

    // Both texts mean no badge. Each round first posts a 7, so that there is something to remove.
    for (const char* cleared : {"0", ""}) {
        SCOPED_TRACE(cleared);
        post(CustomTabBarController::kUpdateBadgeValueNotification,
             {{"badgeValue", "7"}, {"barIndex", 1}});
        post(CustomTabBarController::kUpdateBadgeValueNotification,
             {{"badgeValue", cleared}, {"barIndex", 1}});
        EXPECT_TRUE(badgesIn(*button).empty());
    }
}

TEST_F(CustomTabBarTest, BadgesForNoButtonAreIgnored) {
    show();
    // 5 is the telling case: a sixth screen has that index but no button does, so the check must
    // go by the buttons. 7 and -1 lie outside both, and the rest are not numbers at all.
    const kit::Json indexes[] = {7, 5, -1, "x", nullptr, kit::Json::array()};
    for (const auto& index : indexes) {
        SCOPED_TRACE(kit::json::dump(index));
        post(CustomTabBarController::kUpdateBadgeValueNotification,
             {{"badgeValue", "5"}, {"barIndex", index}});
        post(CustomTabBarController::kUpdateBadgeImageNotification,
             {{"badgeValue", "/nowhere.png"}, {"barIndex", index}});
        for (const auto& button : frame->buttons) {
            EXPECT_TRUE(badgesIn(*button).empty());
            // A picture badge is tagged 20 plus its button's tag, so this finds one left on any
            // button.
            EXPECT_EQ(button->viewWithTag(20 + button->tag()), nullptr);
        }
    }
    // The index is left out altogether; it must not be read as 0 and put a badge on the first
    // button.
    post(CustomTabBarController::kUpdateBadgeValueNotification, {{"badgeValue", "5"}});
    for (const auto& button : frame->buttons) {
        EXPECT_TRUE(badgesIn(*button).empty());
    }
}

TEST_F(CustomTabBarTest, PictureBadgeIsCentredWhereTheNotificationSays) {
    show();
    const auto path = root.path() / "dot.png";
    // The notification carries a path, so the picture has to be a real file. The stream is a
    // temporary, closed at the end of this statement, which gets the data onto disk before the
    // post below reads it.
    std::ofstream(path, std::ios::binary)
        << *kit::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xffff0000u))->pngData();
    post(CustomTabBarController::kUpdateBadgeImageNotification,
         {{"badgeValue", path.string()}, {"barIndex", 2}, {"centerPosX", 40}, {"centerPosY", 10}});
    const auto& button = frame->buttons[2];
    auto pictures = picturesIn(*button, 22);
    ASSERT_EQ(pictures.size(), 1u);
    // The centre is in the button's own coordinates, since the picture is its child: 40 points
    // from the left edge of button 2, not of the bar.
    EXPECT_EQ(pictures[0]->center(), (kit::Point{40, 10}));
    EXPECT_NE(pictures[0]->image(), nullptr);

    // Same button, new centre: the old picture must go, leaving a single one at the new place.
    post(CustomTabBarController::kUpdateBadgeImageNotification,
         {{"badgeValue", path.string()}, {"barIndex", 2}, {"centerPosX", 30}, {"centerPosY", 12}});
    pictures = picturesIn(*button, 22);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->center(), (kit::Point{30, 12}));

    // Removal needs no centre, only the value \"0\" and the button's index.
    post(CustomTabBarController::kUpdateBadgeImageNotification,
         {{"badgeValue", "0"}, {"barIndex", 2}});
    EXPECT_TRUE(picturesIn(*button, 22).empty());
}

TEST_F(CustomTabBarTest, AFrameThatIsGoneHearsNoMoreNotifications) {
    show();
    // The window's hold on the frame has to go first, and the driver with it, so that the
    // fixture's pointer is the last one left.
    window->setRootViewController(nullptr);
    driver.reset();
    std::weak_ptr<CustomTabBarController> weakFrame = frame;
    frame.reset();
    // Expiry here shows that neither the notification centre nor the frame's own views and
    // callbacks keep it alive. The post that follows must then find no dead observer to call.
    EXPECT_TRUE(weakFrame.expired());
    post(CustomTabBarController::kUpdateBadgeValueNotification,
         {{"badgeValue", "5"}, {"barIndex", 1}});
}

TEST(UIBadgeView, MeasuresItsTextWhenTheTextIsSet) {
    auto badge = UIBadgeView::create({0, 0, 40, 21});
    // 16 is the margin alone, the width of a badge without text; a text adds its own rounded-up
    // width to it.
    EXPECT_EQ(badge->width, 16u);
    // The short text comes last, so a width that could only grow would fail.
    for (const char* text : {"12", "新消息", "1"}) {
        SCOPED_TRACE(text);
        badge->setBadgeString(text);
        EXPECT_EQ(badge->width, unsigned(badgeTextWidth(text)) + 16);
    }
    badge->setBadgeString("");
    EXPECT_EQ(badge->width, 16u);
}

TEST(UIBadgeView, FillsWithItsColourAndFollowsItsCellsHighlight) {
    test::ManualClockScope clock;
    auto badge = UIBadgeView::create({0, 0, 40, 21});
    badge->setBadgeString("1");
    // A column near the middle of the badge, worked out from the text width so that it follows the
    // font. The context is drawn at scale 1, so points and pixels agree.
    const int middle = int(2 + (badgeTextWidth("1") + 9) / 2);
    // Each call draws into a new context, so the fill of one case cannot show through in the next.
    const auto fillAt = [&] {
        auto context = kit::DrawingContext::create({40, 21}, false, 1);
        badge->renderInContext(*context);
        // Below the text and the gloss, inside the white rim.
        return context->pixelAt(middle, 17);
    };
    struct Case {
        const char* name;
        std::optional<kit::Color> colour;
        bool highlighted;
        kit::Pixel expected;
    };
    // The last two cases share the colour red and differ only in the highlight, which shows that a
    // highlighted cell overrides even a colour set on the badge.
    const Case cases[] = {
        {"default blue", std::nullopt, false, {31, 41, 255, 255}},
        {"its own colour", kit::Color::red(), false, {255, 0, 0, 255}},
        {"white while the cell is highlighted", kit::Color::red(), true, {255, 255, 255, 255}},
    };
    auto cell = kit::TableViewCell::create(kit::TableViewCellStyle::Default, "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        badge->badgeColor = c.colour;
        cell->setHighlighted(c.highlighted, false);
        // The badge learns of the highlight through its parent cell, at the time it draws.
        badge->parent = cell;
        const kit::Pixel p = fillAt();
        // A tolerance of 3 per channel leaves room for rounding in the drawing; alpha must be
        // exact, since the sampled point lies fully inside the fill.
        EXPECT_NEAR(p.r, c.expected.r, 3);
        EXPECT_NEAR(p.g, c.expected.g, 3);
        EXPECT_NEAR(p.b, c.expected.b, 3);
        EXPECT_EQ(p.a, 255);
    }
    // Shadowed, the badge still draws its fill.
    badge->badgeColor.reset();
    cell->setHighlighted(false, false);
    badge->setShadowEnabled(true);
    EXPECT_NEAR(fillAt().b, 255, 3);
}
