/*
 * Builds the card page for screen tests, from the card table and the owned cards up to the taps
 * that open and close the page and its picker. The data is ready before the home screen is built,
 * so the stores start on it. A test reaches the page through the home button or pushes it with a
 * recorder as its opener, then finds tiles by card or index. Each action settles for half a second
 * before its result is read.
 */
#include "tests/mycards/screens/MyCardsPageFixture.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Button.h"
#include "kit/views/NavigationController.h"
#include "kit/views/ViewController.h"
#include "mycards/screens/CustomHeroChooseView.h"
#include "mycards/screens/CustomHeroEditView.h"
#include "mycards/screens/QZSelectedDataManager.h"
#include "tests/support/CardStoreFixture.h"

#include <gtest/gtest.h>

namespace mycardspagetest {

namespace {

// Whether the view is shown all the way up to the window.
bool isShown(const kit::View& view) {
    // A view that is not hidden itself can still sit inside a hidden ancestor, so the walk covers
    // the view and everything above it.
    for (const kit::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden()) {
            return false;
        }
    }
    return view.window() != nullptr;
}

}  // namespace

// Cards 1 to 30 each have their own last field, g1 to g30, while 41 to 43 share "evo" and are
// chained 41, 42, 43 through NextId and LastId. The value n % 7 + 1 stays within 1 to 7: card 6
// gets 7 and card 7 gets 1. The updates follow the inserts because they need the rows to exist.
std::string cardsSql() {
    std::vector<cardtest::Card> cards;
    for (int n = 1; n <= 30; ++n) {
        cards.emplace_back(n,
                           "card" + std::to_string(n),
                           "card" + std::to_string(n),
                           n % 7 + 1,
                           0,
                           "g" + std::to_string(n));
    }
    for (int n = 41; n <= 43; ++n) {
        cards.emplace_back(n, "evo" + std::to_string(n), "evo" + std::to_string(n), 7, 0, "evo");
    }
    return cardtest::insertSql(cards) +
           "update cards set NextId='42' where id=41;"
           "update cards set LastId='41', NextId='43' where id=42;"
           "update cards set LastId='42' where id=43;";
}

// Notes the id and returns a blank controller, so navigation can go on without the real card page.
std::shared_ptr<kit::ViewController> RecordingOpener::cardPage(const std::string& cardId) {
    cardPages.push_back(cardId);
    return kit::ViewController::create();
}

// Keeps each controller it hands out, so a test can compare it with the one on screen.
std::shared_ptr<kit::ViewController> RecordingOpener::lineUps() {
    lineUpScreens.push_back(kit::ViewController::create());
    return lineUpScreens.back();
}

namespace {

// Returns the fixture it was given, so it can run inside the MyCards initialiser list before home
// is built. Owned cards go into the file, and for a user also into the server reply, which a
// logged-in store prefers: cards 1 and 2 give "1,2".
mycardstest::PlayerStoreFixture& withOwned(mycardstest::PlayerStoreFixture& fixture,
                                           const std::vector<std::string>& owned,
                                           const std::string& userId) {
    if (!owned.empty()) {
        fixture.writePlayerFile("PersonalInfo", kit::Json(owned));
    }
    // A picture for every card, served as the content server serves them.
    auto context = kit::DrawingContext::create({88, 100}, false, 2);
    context->fillRoundedRect({4, 4, 80, 92}, 8, kit::Color::fromRGB255(70, 120, 180));
    context->fillEllipse({24, 20, 40, 40}, kit::Color::fromRGB255(235, 200, 120));
    fixture.server().addFile("card.png", context->makeImage()->pngData().value_or(""));
    // With no where clause this gives every card the same picture. The address comes from the
    // running fake server, so it is set here and not in cardsSql.
    EXPECT_TRUE(fixture.cards().execSql(
        "update cards set Image = " + cardtest::quoted(fixture.server().url("files/card.png")) +
        ";"));
    if (!userId.empty()) {
        std::string ret;
        for (const auto& cardId : owned) {
            ret += (ret.empty() ? "" : ",") + cardId;
        }
        fixture.server().setReply("api/mycards", {{"code", 0}, {"ret", ret}});
        fixture.logIn(userId);
    }
    return fixture;
}

}  // namespace

// Members are built in declaration order, so fixture must stay declared before home, whose
// initialiser uses it.
MyCards::MyCards(const std::vector<std::string>& owned,
                 hometest::Profile profile,
                 const std::string& userId)
    : fixture(cardsSql())
    , home(withOwned(fixture, owned, userId), profile) {
}

// Returns null if the tap did not bring up the card page, so callers should check the result.
std::shared_ptr<QZSelectedViewController> MyCards::openFromHome() {
    const auto bar = home.screen->topView_main.lock();
    const auto button = bar ? bar->button_right.lock() : nullptr;
    EXPECT_TRUE(button && home.driver->tap(*button));
    settle(0.5);
    return std::dynamic_pointer_cast<QZSelectedViewController>(
        home.navigation->topViewController());
}

// The lambda holds its own share of the card store, so the reference it returns stays valid while
// the page keeps the lambda.
std::shared_ptr<QZSelectedViewController> MyCards::pushWithRecorder() {
    auto cards = fixture.cardStore();
    auto page = QZSelectedViewController::create(
        [cards]() -> HomeDataManager& { return *cards; }, home.personal, recorder);
    home.navigation->pushViewController(page, true);
    settle(0.5);
    return page;
}

std::shared_ptr<CustomHeroEditView> MyCards::pickerTile(const std::string& cardId) const {
    for (const auto& tile : home.driver->findAll<CustomHeroEditView>()) {
        if (tile->heroAppElement && tile->heroAppElement->string_id == cardId && isShown(*tile)) {
            return tile;
        }
    }
    return nullptr;
}

// Matches the tag, not a card id, and passes over tiles that carry no group.
std::shared_ptr<CustomHeroChooseView> MyCards::pageTile(int index) const {
    for (const auto& tile : home.driver->findAll<CustomHeroChooseView>()) {
        if (tile->heroInfoGroup && tile->tag() == index && isShown(*tile)) {
            return tile;
        }
    }
    return nullptr;
}

// A failed ASSERT leaves only this function, so the calling test goes on unless it checks for the
// failure.
void MyCards::openPicker(QZSelectedViewController& page) {
    // With no cards the empty state lies over the add button and offers its own.
    std::shared_ptr<kit::Button> button = page.button_add;
    if (page.view_empty && !page.view_empty->isHidden()) {
        // Only direct subviews are searched and the last button wins; if there is none, button_add
        // is tapped.
        for (const auto& sub : page.view_empty->subviews()) {
            if (auto b = std::dynamic_pointer_cast<kit::Button>(sub)) {
                button = b;
            }
        }
    }
    ASSERT_TRUE(home.driver->tap(*button));
    settle(0.5);
    ASSERT_TRUE(page.selectingVC_Main);
    ASSERT_TRUE(page.selectingVC_Main->isShown());
}

// Needs openPicker to have run, since the picker is dereferenced at once.
void MyCards::closePicker(QZSelectedViewController& page, bool keep) {
    auto& picker = *page.selectingVC_Main;
    ASSERT_TRUE(home.driver->tap(keep ? *picker.button_save : *picker.button_close));
    settle(0.5);
}

std::vector<std::string> keptIds(const QZSelectedViewController& page) {
    std::vector<std::string> ids;
    for (const auto& card : page.dataManager_main->getChooseHeroInfo()) {
        ids.push_back(card->string_id);
    }
    return ids;
}

}  // namespace mycardspagetest
