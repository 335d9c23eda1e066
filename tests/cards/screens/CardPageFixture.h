#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "ui/ScreenOpener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QZDetailViewController;

namespace cardpagetest {

// One row of `cards` with every column the card page reads.
struct Row {
    std::string id;
    std::string title;
    int star = 1;
    std::string group;
    std::string suffix;
    int maxLevel = 1;
    std::string leastAttack = "0";
    std::string attack = "0";
    std::string leastBlood = "0";
    std::string blood = "0";
    std::string skill;
    std::string lastId;
    std::string evolutionStarHeros;
    std::string evolutionMaterial;
    std::int64_t comic = 1;
    std::string originUrl;
};
[[nodiscard]] std::string insertSql(const Row& row);

// The card data of these tests: family g1 of four stages (104 star 5 needs set "10", 103 star 4
// needs set "5", 102 star 4 needs three of 103, 101 star 3 needs a card the family lacks) with
// three purple-upgrade entries (201 to 203); family g4 (106 needs set "5", 105 a set the store
// lacks, no comic); 301 shares skill "7" and the name "青龙" with g1; combinations 10, 2 and 1
// in that order of their first bonus.
// Pictures and pages are addresses under `base` ("http://host:port/").
[[nodiscard]] std::string cardsSql(const std::string& base);
[[nodiscard]] std::string navJson(const std::string& base);

// What the card page opens through its opener, recorded; the pages it asks for are made on the
// fixture's stores, the item-set query is a plain screen.
class RecordingOpener : public ScreenOpener {
public:
    RecordingOpener(CardStoreProvider cards, std::function<QZSetDataManager&()> sets)
        : m_cards(std::move(cards))
        , m_sets(std::move(sets)) {}

    std::shared_ptr<kit::ViewController> cardPage(const std::string& cardId) override;
    std::shared_ptr<kit::ViewController> itemSetQuery(
        const std::optional<std::string>& setId) override;
    std::shared_ptr<kit::ViewController> webPage(const std::string& url) override;

    std::vector<std::string> cardIds;
    std::vector<std::optional<std::string>> setIds;
    std::vector<std::string> urls;
    // Set by the fixture: the opener handed to the pages it makes.
    std::weak_ptr<ScreenOpener> self;

private:
    CardStoreProvider m_cards;
    std::function<QZSetDataManager&()> m_sets;
};

struct Profile {
    double height = 568;
    double systemVersion = 7.0;
};

// A temporary data root with the card data above, its card and item-set stores (sets loaded),
// a server for its pictures, a recording opener and a window whose navigation controller starts on
// a plain screen.
class CardPageFixture {
public:
    explicit CardPageFixture(Profile profile = {}, const std::string& extraSql = "");
    // On the shipped card database and "nav.json" of the build's bundle instead.
    struct Shipped {};
    explicit CardPageFixture(Shipped);
    ~CardPageFixture();
    CardPageFixture(const CardPageFixture&) = delete;
    CardPageFixture& operator=(const CardPageFixture&) = delete;

    // Pushes the page of a card id (not animated) and lets its load end.
    std::shared_ptr<QZDetailViewController> open(const std::string& cardId);
    void push(std::shared_ptr<kit::ViewController> screen);
    // Runs posted and background work, then the clock by `seconds`, then lays the window out.
    void settle(double seconds = 0);
    [[nodiscard]] std::shared_ptr<kit::ViewController> top() const;
    // A finger down on the view's centre, held for `seconds` of the manual clock, then up.
    void hold(const kit::View& view, double seconds);

    [[nodiscard]] CardStoreProvider cardProvider() const;
    [[nodiscard]] std::function<QZSetDataManager&()> setProvider() const;

    // The address of a picture or page the fixture's server answers.
    [[nodiscard]] std::string url(const std::string& path) const { return server.url(path); }

    test::TempDataRoot root;
    test::ManualClockScope clock;
    // Answers every picture with a small solid one and "origin" with a page.
    test::FakeHttpServer server;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<RecordingOpener> opener;
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;

private:
    void start();
};

void applyProfile(const Profile& profile);

}  // namespace cardpagetest
