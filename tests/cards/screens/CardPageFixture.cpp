/*
 * Sets up card pages on known card data, with a local server for pictures and an opener that
 * records what a page asks for. SQL and JSON texts are built around the server's address, written
 * to the documents folder and then read by the stores, so the server must exist before the texts
 * and the files before the stores. The opener makes further card and web pages with itself as
 * their opener, so a chain of pages is recorded in one place. Tests open a page, settle it and
 * look at the navigation stack or the recorded requests.
 */
#include "tests/cards/screens/CardPageFixture.h"

#include "app/QZMainNavigationController.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZWebViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"
#include "kit/views/Touch.h"
#include "tests/support/CardStoreFixture.h"
#include "ui/QZBasicViewController.h"

#include <gtest/gtest.h>

namespace cardpagetest {

namespace {

// The same touch id marks the press and the release in hold(), so both belong to one finger.
constexpr int kFinger = 3;

std::string q(const std::string& text) {
    return cardtest::quoted(text);
}

// Most arguments are strings in a fixed order, so the compiler does not notice two that are
// swapped. Left out, the last ones mean no earlier stage, no evolution needs, comic 1 and no
// origin page.
Row row(std::string id,
        std::string title,
        int star,
        std::string group,
        std::string suffix,
        int maxLevel,
        std::string leastAttack,
        std::string attack,
        std::string leastBlood,
        std::string blood,
        std::string skill,
        std::string lastId = "",
        std::string evolutionStarHeros = "",
        std::string evolutionMaterial = "",
        std::int64_t comic = 1,
        std::string originUrl = "") {
    Row r;
    r.id = std::move(id);
    r.title = std::move(title);
    r.star = star;
    r.group = std::move(group);
    r.suffix = std::move(suffix);
    r.maxLevel = maxLevel;
    r.leastAttack = std::move(leastAttack);
    r.attack = std::move(attack);
    r.leastBlood = std::move(leastBlood);
    r.blood = std::move(blood);
    r.skill = std::move(skill);
    r.lastId = std::move(lastId);
    r.evolutionStarHeros = std::move(evolutionStarHeros);
    r.evolutionMaterial = std::move(evolutionMaterial);
    r.comic = comic;
    r.originUrl = std::move(originUrl);
    return r;
}

// A solid 60-pixel square whose colour follows the path, so pictures tell apart.
std::string picturePng(const std::string& path) {
    // A 32-bit FNV-1a hash; the unsigned multiplication wraps by design, so a path gives the same
    // colour on every run.
    std::uint32_t hash = 2166136261u;
    for (const char c : path) {
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    }
    // Alpha is full and each colour channel is forced into 0x40 to 0x7f: a hash byte of 0x9c
    // becomes 0x1c, then 0x5c. Different paths can still share a colour, though rarely.
    const std::uint32_t argb = 0xff000000u | (hash & 0x7f7f7f) | 0x404040u;
    auto image = kit::Image::fromPixels(60, 60, std::vector<std::uint32_t>(60 * 60, argb));
    // An image that cannot be made or encoded gives an empty body instead of a crash.
    const auto png = image ? image->pngData() : std::nullopt;
    return png ? *png : std::string();
}

}  // namespace

void applyProfile(const Profile& profile) {
    kit::Settings::shared().set("screen.height", profile.height);
    kit::Settings::shared().set("screen.systemVersion", profile.systemVersion);
    kit::Screen::main().setProfile(kit::ScreenProfile::fromSettings(kit::Settings::shared()));
}

// The values carry no column names, so their order must match the cards table of the schema and
// change together with it. The id goes in unquoted and must be a number, while texts pass through
// q(). Both picture addresses derive from the id: 104 gives "cards/104.png" and "cards/104_s.png"
// under the base.
std::string insertSql(const Row& r, const std::string& base) {
    return "insert into cards values (" + r.id + ", '1', " + q(r.title) + ", '', " +
           q(base + "cards/" + r.id + ".png") + ", " + q(base + "cards/" + r.id + "_s.png") + ", " +
           std::to_string(r.star) + ", " + q(r.suffix) + ", 0, '12', '', 0, '迷雾森林', " +
           q(r.originUrl) + ", '', " + std::to_string(r.maxLevel) + ", " + q(r.leastAttack) + ", " +
           q(r.attack) + ", " + q(r.leastBlood) + ", " + q(r.blood) + ", 'o1', " + q(r.skill) +
           ", 'p1', '', " + q(r.group) + ", " + q(r.lastId) + ", '', '', " +
           q(r.evolutionStarHeros) + ", " + q(r.evolutionMaterial) + ", " +
           std::to_string(r.comic) + ", '');\n";
}

std::string cardsSql(const std::string& base) {
    // The fixture's schema has the item table.
    std::string sql = cardtest::schemaSql();
    // Set "5" gets seven items and set "10" two. Set "99", which card 105 needs, gets none.
    for (int k = 0; k < 7; ++k) {
        sql += "insert into item (itemset_id, name, image) values ('5', 'm" + std::to_string(k) +
               "', '" + base + "items/5-" + std::to_string(k) + ".png');\n";
    }
    for (int k = 0; k < 2; ++k) {
        sql += "insert into item (itemset_id, name, image) values ('10', 'n" + std::to_string(k) +
               "', '" + base + "items/10-" + std::to_string(k) + ".png');\n";
    }
    // The last-id column links the stages of g1 backwards, 104 to 103 to 102 to 101, where the
    // empty value ends the chain. 103 and 102 share title and stars and differ by the "+" and the
    // maximum level. 102 names the same card three times, and the 555 that 101 needs matches no
    // row. The g4 rows have no such links and share only their group.
    const Row rows[] = {
        row("104", "青龙王", 5, "g1", "", 70, "100", "2000", "100", "3000", "7", "103", "", "10"),
        row("103", "青龙", 4, "g1", "+", 60, "100", "1500", "100", "2500", "7", "102", "", "5"),
        row("102",
            "青龙",
            4,
            "g1",
            "",
            50,
            "100",
            "1000",
            "200",
            "2000",
            "7",
            "101",
            "103,103,103"),
        row("101",
            "青龙",
            3,
            "g1",
            "",
            30,
            "10",
            "100",
            "20",
            "200",
            "7",
            "",
            "555",
            "",
            1,
            base + "origin"),
        row("106", "白虎", 3, "g4", "", 20, "5", "50", "5", "50", "", "", "", "5", 0, "ftp://x/y"),
        row("105", "白虎", 2, "g4", "", 10, "1", "10", "1", "10", "", "", "", "99", 0),
        row("201", "紫晶兽", 5, "g201", "", 1, "1", "1", "1", "1", "8"),
        row("202", "金龙", 5, "g202", "", 1, "1", "1", "1", "1", "8"),
        row("203", "幻彩灵蝶", 5, "g203", "", 1, "1", "1", "1", "1", "8"),
        row("301", "青龙", 2, "g3", "", 1, "1", "1", "1", "1", "7"),
    };
    for (const auto& row : rows) {
        sql += insertSql(row, base);
    }
    // The commas around the group list let a search for ",g1," hit a whole entry wherever it
    // stands. All three combinations contain g1. Their first bonuses are numbered 1, 2 and 3, so
    // ordering by bonus gives 10, 2, 1, which neither ascending nor text order of the combination
    // ids would.
    sql += cardtest::combinationSql(
        10, ",g1,g202,g203,", {{1, 4, "十连", "red"}, {9, 5, "十五", "red"}});
    sql += cardtest::combinationSql(2, ",g1,", {{2, 6, "六星", "blue"}});
    sql += cardtest::combinationSql(
        1,
        ",g1,g201,",
        {{3, 4, "攻击+10%", "red"}, {4, 4, "生命+5%", "blue"}, {5, 3, "三星", "red"}});
    return sql;
}

std::string navJson(const std::string& base) {
    std::string json = R"({
  "iniSkill": {"7": "裂空斩", "8": "炎爆术"},
  "iniSkill_desc": {"7": "对敌方单体造成伤害", "8": "对敌方全体造成伤害"},
  "tags": {"1": "战士"},
  "tags_desc": {"o1": "普通攻击", "p1": "生命提升"},
  "upPurple": {"g1": [
    {"Icon": "http://127.0.0.1:1/cards/201_s.png", "Title": "紫晶兽", "instanceName": "迷雾森林", "id": "201"},
    {"Icon": "http://127.0.0.1:1/cards/202_s.png", "Title": "金龙", "instanceName": "落日峡谷", "id": "202"},
    {"Icon": "http://127.0.0.1:1/cards/203_s.png", "Title": "幻彩灵蝶", "instanceName": "熔岩要塞", "id": "203"}]},
  "Itemset": {"5": "秘银套组", "10": "神话套组", "99": "幻影套组"},
  "Itemset_desc": {},
  "Colors": {"red": "255,80,80", "blue": "80,160,255"}
})";
    // Swaps the fixed address prefix for the base, as the server's real address is known only at
    // run time. The search runs over the unchanged text and resumes after each hit, so a base that
    // contains the prefix cannot cause an endless loop. The rest after the last hit is added at
    // the end; the base must end in a slash.
    std::string out;
    const std::string from = "http://127.0.0.1:1/";
    std::size_t start = 0;
    for (std::size_t at = json.find(from); at != std::string::npos; at = json.find(from, start)) {
        out += json.substr(start, at - start) + base;
        start = at + from.size();
    }
    return out + json.substr(start);
}

// The request is recorded before the page is made. The page gets this same opener, so cards opened
// from it are recorded too.
std::shared_ptr<kit::ViewController> RecordingOpener::cardPage(const std::string& cardId) {
    cardIds.push_back(cardId);
    return QZDetailViewController::createWithHeroId(m_cards, m_sets, self.lock(), cardId);
}

// The optional is stored as it came, so a request without a set stays distinct from one with an
// empty id.
std::shared_ptr<kit::ViewController> RecordingOpener::itemSetQuery(
    const std::optional<std::string>& setId) {
    setIds.push_back(setId);
    return QZBasicViewController::create();
}

std::shared_ptr<kit::ViewController> RecordingOpener::webPage(const std::string& url) {
    urls.push_back(url);
    return QZWebViewController::create(self.lock(), url);
}

CardPageFixture::CardPageFixture(Profile profile, const std::string& extraSql) {
    applyProfile(profile);
    // Just the origin path gets a page; any other path gets a picture, so no picture request fails
    // for want of a file. Request paths begin with a slash, unlike those given to url().
    server.setHandler([](const test::RecordedRequest& request) -> std::optional<test::FakeReply> {
        if (request.path == "/origin") {
            auto page = test::FakeReply::text("<html><body><p>卡牌来源</p></body></html>");
            page.contentType = "text/html";
            return page;
        }
        auto picture = test::FakeReply::text(picturePng(request.path));
        picture.contentType = "image/png";
        return picture;
    });
    // The extra SQL runs after the standard rows, so a test can change or delete them as well as
    // add to them.
    cardtest::writeDatabase(kit::Paths::documents() / "cards.sqlite", cardsSql(url("")) + extraSql);
    // An ASSERT contains a return and would not compile in a constructor, so a failed write is
    // reported and the setup goes on.
    EXPECT_TRUE(
        kit::files::writeAtomically(kit::Paths::documents() / "nav.json", navJson(url(""))));
    start();
}

// Writes no database or nav.json and gives the server no handler, so the stores are left with the
// bundle's data.
CardPageFixture::CardPageFixture(Shipped) {
    applyProfile({});
    start();
}

// The order matters: the set store is built on the card store, and the providers dereference both.
// The opener can learn its own address only once it is owned, and it keeps a weak reference, since
// a strong one would keep it alive forever. The driver needs the window, and settle() needs both.
void CardPageFixture::start() {
    cards = HomeDataManager::createForTesting(false);
    sets = QZSetDataManager::create(cards);
    sets->startLoadWithDictionary();
    opener = std::make_shared<RecordingOpener>(cardProvider(), setProvider());
    opener->self = opener;
    navigation = QZMainNavigationController::create(QZBasicViewController::create());
    window = kit::Window::create(kit::Screen::main().bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    driver = std::make_unique<kit::TestDriver>(window);
    settle();
}

// Pending loads end first, then the screens go from the outside in. The run loop is drained while
// the stores and the server still live, so work posted during teardown finds them.
CardPageFixture::~CardPageFixture() {
    settle();
    driver.reset();
    window.reset();
    navigation.reset();
    opener.reset();
    kit::RunLoop::main().runUntilIdle();
    applyProfile({});
}

// The lambda shares ownership of the store, so pages can outlive the fixture's own reference. It
// must be taken after the store is made, or it would capture null.
CardStoreProvider CardPageFixture::cardProvider() const {
    return [store = cards]() -> HomeDataManager& { return *store; };
}

std::function<QZSetDataManager&()> CardPageFixture::setProvider() const {
    return [store = sets]() -> QZSetDataManager& { return *store; };
}

// Uses the fixture's opener, so whatever the page opens shows up in its records.
std::shared_ptr<QZDetailViewController> CardPageFixture::open(const std::string& cardId) {
    auto page =
        QZDetailViewController::createWithHeroId(cardProvider(), setProvider(), opener, cardId);
    push(page);
    return page;
}

void CardPageFixture::push(std::shared_ptr<kit::ViewController> screen) {
    navigation->pushViewController(std::move(screen), false);
    settle();
}

// Advancing the clock can fire timers that post work, hence the second drain before layout.
void CardPageFixture::settle(double seconds) {
    kit::RunLoop::main().runUntilIdle();
    if (seconds > 0) {
        driver->advance(seconds);
        kit::RunLoop::main().runUntilIdle();
    }
    window->layoutIfNeeded();
}

std::shared_ptr<kit::ViewController> CardPageFixture::top() const {
    return navigation->topViewController();
}

// Press and release hit the same window point, so there is no movement to be taken for a drag.
// Only the clock runs in between and nothing is drained after the release, so a caller that
// expects a new page settles first.
void CardPageFixture::hold(const kit::View& view, double seconds) {
    const kit::Rect frame = view.convertRectToView(view.bounds(), nullptr);
    const kit::Point centre{frame.midX(), frame.midY()};
    window->sendTouch(kFinger, kit::TouchPhase::Began, centre);
    driver->advance(seconds);
    window->sendTouch(kFinger, kit::TouchPhase::Ended, centre);
}

}  // namespace cardpagetest
