#pragma once

#include "kit/graphics/Geometry.h"
#include "mycards/screens/QZSelectedViewController.h"
#include "tests/support/HomeScreenFixture.h"
#include "tests/support/PlayerStoreFixture.h"
#include "ui/ScreenOpener.h"

#include <memory>
#include <string>
#include <vector>

class CustomHeroChooseView;
class CustomHeroEditView;

namespace mycardspagetest {

// Cards 1 to 30 (card n in family "g<n>", n % 7 + 1 stars) and a family "evo" of three forms,
// 41 then 42 then 43, at 7 stars.
[[nodiscard]] std::string cardsSql();

// Records what the page asks of it; line-ups and card pages are plain screens.
class RecordingOpener : public ScreenOpener {
public:
    std::shared_ptr<kit::ViewController> cardPage(const std::string& cardId) override;
    std::shared_ptr<kit::ViewController> lineUps() override;
    std::vector<std::string> cardPages;
    std::vector<std::shared_ptr<kit::ViewController>> lineUpScreens;
};

// The home page on the fixture's stores with the given owned cards ("PersonalInfo"), logged out.
class MyCards {
public:
    // Logged in as `userId` when one is given, the server's list being the owned cards.
    explicit MyCards(const std::vector<std::string>& owned,
                     hometest::Profile profile = {},
                     const std::string& userId = "");

    // Taps the home page's title-bar button and lets the push end.
    [[nodiscard]] std::shared_ptr<QZSelectedViewController> openFromHome();
    // Pushes a page made on a recording opener.
    [[nodiscard]] std::shared_ptr<QZSelectedViewController> pushWithRecorder();
    void settle(double seconds = 0) { home.settle(seconds); }

    // The picker's tile of the card as the grid shows it, or none.
    [[nodiscard]] std::shared_ptr<CustomHeroEditView> pickerTile(const std::string& cardId) const;
    // The page's tile of the family at `index`, or none.
    [[nodiscard]] std::shared_ptr<CustomHeroChooseView> pageTile(int index) const;
    // Opens the picker through the page's add button and lets the opening end.
    void openPicker(QZSelectedViewController& page);
    // A button of the picker, and the closing's end.
    void closePicker(QZSelectedViewController& page, bool keep);

    mycardstest::PlayerStoreFixture fixture;
    hometest::HomeScreen home;
    std::shared_ptr<RecordingOpener> recorder = std::make_shared<RecordingOpener>();
};

// The ids of the page's kept cards.
[[nodiscard]] std::vector<std::string> keptIds(const QZSelectedViewController& page);

}  // namespace mycardspagetest
