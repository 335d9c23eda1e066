/*
 * Tests the item-set screen from the home page's third tile down to its stage table: the header
 * with its fold-out list of sets, the row of item icons, and the stages that drop the chosen item.
 * Choosing a set fills the icons and queries the first item, tapping an icon queries that item,
 * and the answer fills the table; tests settle between these steps because queries and animations
 * end later. ItemSetScreen runs this on a database made here, with pictures from a fake server,
 * while ShippedItemSets shows the screen alone on the app's own card data. The rest covers loads
 * that overlap a choice, row reuse, and snapshots at two screen sizes.
 */
#include "cards/screens/QZSetViewController.h"

#include "app/AppScreens.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/QZSetDataManager.h"
#include "cards/QZSetElement.h"
#include "cards/screens/CustomSwitchView.h"
#include "cards/screens/CustomTopSwitchView.h"
#include "cards/screens/QZSetTopTableViewCell.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"
#include "tests/support/HomeScreenFixture.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using hometest::HomeScreen;
using mycardstest::PlayerStoreFixture;
using Lines = std::vector<std::string>;

// The shipped "nav.json" names six sets, listed as "1", "10", "2", "3", "4", "5", and the areas
// 1 落日峡谷, 2 迷雾森林, 3 熔岩要塞 and 4 天空之城. Items per set here: "1" four (101 to 104),
// "10" none, "2" five, "3" and "4" one, "5" six (501 to 506). Item 101 drops in 落日王座 of
// area 1 at two difficulties, 雾林深处 (elite) and twelve more normal stages of area 1, enough
// to scroll; 102 in 熔岩之主 (hero) and 云端阶梯 (normal); 501 in 要塞大门 (elite).
struct ItemSet {
    const char* set;
    int first;
    int count;
};
constexpr ItemSet kItemSets[] = {
    {"1", 101, 4}, {"2", 201, 5}, {"3", 301, 1}, {"4", 401, 1}, {"5", 501, 6}};

// The statements run after the fixture's default card data, so a table is created only if it is
// not there yet.
std::string itemSetSql() {
    std::string sql = R"sql(
create table if not exists item (id integer primary key, item_code text, name text, image text,
                                 itemset_id text);
create table if not exists pass (id integer primary key, name text, instance_id text,
                                 getMoney integer, getExp integer, power integer, type integer,
                                 url text);
create table if not exists pass_item (id integer primary key, item_id integer, pass_id integer);
)sql";
    for (const auto& set : kItemSets) {
        // Item 101 becomes code M101, name 材料101 and image ICONS/101.png; the ICONS/ part is a
        // placeholder that withIcons replaces with the server's address.
        for (int id = set.first; id < set.first + set.count; ++id) {
            sql += "insert into item (id, item_code, name, image, itemset_id) values (" +
                   std::to_string(id) + ", 'M" + std::to_string(id) + "', '材料" +
                   std::to_string(id) + "', 'ICONS/" + std::to_string(id) + ".png', '" + set.set +
                   "');\n";
        }
    }
    int drop = 0;
    // Adds a stage and one drop of it. A stage id already in the table keeps its existing row,
    // while the drop is still added under the next running number.
    auto stage = [&sql, &drop](
                     int id, const std::string& name, int area, int money, int type, int item) {
        sql +=
            "insert or ignore into pass (id, name, instance_id, getMoney, getExp, power, type, "
            "url) values (" +
            std::to_string(id) + ", '" + name + "', '" + std::to_string(area) + "', " +
            std::to_string(money) + ", 0, 0, " + std::to_string(type) + ", '');\n";
        sql += "insert into pass_item (id, item_id, pass_id) values (" + std::to_string(++drop) +
               ", " + std::to_string(item) + ", " + std::to_string(id) + ");\n";
    };
    // Money falls from 900 for item 101, so 落日王座 leads and its area comes first. Stages 1 and 3
    // have the same name and area but difficulties 1 and 3, the pair that must show as one row.
    stage(1, "落日王座", 1, 900, 1, 101);
    stage(2, "雾林深处", 2, 800, 2, 101);
    stage(3, "落日王座", 1, 700, 3, 101);
    for (int i = 0; i < 12; ++i) {
        // Ids 4 to 15 with money from 600 down to 589 keep the levels in order, below the three
        // stages above.
        stage(4 + i, "峡谷第" + std::to_string(i + 1) + "层", 1, 600 - i, 1, 101);
    }
    stage(20, "熔岩之主", 3, 500, 3, 102);
    stage(21, "云端阶梯", 4, 400, 1, 102);
    stage(22, "要塞大门", 3, 300, 2, 501);
    return sql;
}

void execute(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((kit::Paths::documents() / "cards.sqlite").c_str(), &db), SQLITE_OK);
    // The result is kept and the connection closed before the check, because a failed assertion
    // returns from this function at once. It does not end the calling test, which goes on.
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK);
}

// The item pictures, one colour each, from the fake content server.
PlayerStoreFixture& withIcons(PlayerStoreFixture& fixture) {
    const std::string any = fixture.server().fileUrl("x.png");
    // Cuts the five characters of x.png, which leaves the server's address up to and including the
    // last slash.
    const std::string prefix = any.substr(0, any.size() - 5);
    for (const auto& set : kItemSets) {
        for (int id = set.first; id < set.first + set.count; ++id) {
            // The shift leaves 24 bits of colour computed from the id, and the top byte makes the
            // pixel opaque.
            const std::uint32_t argb = 0xff000000u | ((std::uint32_t(id) * 2654435761u) >> 8);
            auto image = kit::Image::fromPixels(36, 36, std::vector<std::uint32_t>(36 * 36, argb));
            EXPECT_TRUE(image);
            const auto png = image ? image->pngData() : std::nullopt;
            EXPECT_TRUE(png);
            fixture.server().addFile(std::to_string(id) + ".png", png.value_or(""));
        }
    }
    // Turns ICONS/101.png into the server's address followed by 101.png.
    execute("update item set image = replace(image, 'ICONS/', " + cardtest::quoted(prefix) + ");");
    return fixture;
}

// The home page on a card database with the item sets above; open() taps its third tile.
class ItemSetScreen {
public:
    // Members are built in the order of their declaration, so the database exists before withIcons
    // updates it, and the addresses are in place before the home page is built and can read them.
    explicit ItemSetScreen(hometest::Profile profile = {})
        : fixture(PlayerStoreFixture::defaultCardsSql() + itemSetSql())
        , home(withIcons(fixture), profile) {}

    std::shared_ptr<QZSetViewController> open() {
        auto tile = home.screen->scrollview_main->viewWithTag(3);
        EXPECT_TRUE(tile && home.driver->tap(*tile));
        // The first wait lets the push finish, so that the top controller is the new screen; the
        // second, further down, lets its sets and first query arrive.
        home.settle(0.6);
        screen =
            std::dynamic_pointer_cast<QZSetViewController>(home.navigation->topViewController());
        EXPECT_TRUE(screen) << "the third tile pushed no item-set screen";
        home.settle(0.6);
        return screen;
    }

    // These shortcuts read through the screen, so open() must have succeeded, or the test must
    // have set the screen itself.
    CustomTopSwitchView& header() const { return *screen->switchview_main; }
    CustomSwitchView& icons() const { return *screen->switchview_main->switchView_main; }
    kit::TableView& list() const { return *screen->switchview_main->tableView_main; }
    kit::TableView& stages() const { return *screen->tableview_main; }

    // The addresses the icon row shows, by item id ("101"), left to right.
    std::vector<std::string> iconItems() const {
        std::vector<std::string> ids;
        for (const auto& icon : icons().mutArray_img) {
            const std::string& url = icon->imageUrl();
            const auto slash = url.rfind('/');
            // Keeps what lies between the last slash and the extension: the 5 taken off are the
            // slash and the four characters of .png, so 101.png gives 101.
            ids.push_back(url.substr(slash + 1, url.size() - slash - 5));
        }
        return ids;
    }

    // The stage table as shown, top to bottom: "# " and an area's header, or a stage's name.
    Lines stageLines() const {
        // Each line is stored with its height in the table's own coordinates, because headers and
        // cells come from two separate searches and have to be merged by position.
        std::vector<std::pair<double, std::string>> lines;
        const auto labels = home.driver->findAll([this](const kit::View& view) {
            const auto* label = dynamic_cast<const kit::Label*>(&view);
            // Area headers are recognised by their 20-point labels inside the stage table; a
            // change of that font size would make them vanish from the result.
            return label && label->font().size == 20 && view.isDescendantOfView(stages());
        });
        for (const auto& view : labels) {
            const auto label = std::static_pointer_cast<kit::Label>(view);
            lines.emplace_back(label->convertPointToView({0, 0}, &stages()).y,
                               "# " + label->text());
        }
        for (const auto& cell : stages().visibleCells()) {
            lines.emplace_back(cell->frame().y(), cell->textLabel()->text());
        }
        // The stable sort keeps headers, which were added first, ahead of a cell at the same
        // height.
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return a.first < b.first;
        });
        Lines texts;
        for (auto& line : lines) {
            texts.push_back(std::move(line.second));
        }
        return texts;
    }

    void tapIcon(int index) {
        // The cast also turns a negative index into a huge one, so it fails here and not in the
        // array access.
        ASSERT_LT(std::size_t(index), icons().mutArray_buttons.size());
        ASSERT_TRUE(home.driver->tap(*icons().mutArray_buttons[std::size_t(index)]));
        home.settle(0.4);
    }
    void toggleList() {
        ASSERT_TRUE(home.driver->tap(*header().button_control));
        home.settle(0.4);
    }
    // A point of a list row in window coordinates.
    kit::Point listRowPoint(int row) const {
        const kit::Rect rect = list().rectForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        return list().convertPointToView({rect.midX(), rect.midY()}, nullptr);
    }

    // The fixture comes before the home page and so outlives it; the database and the server stay
    // up until the screens are gone.
    PlayerStoreFixture fixture;
    HomeScreen home;
    std::shared_ptr<QZSetViewController> screen;
};

TEST(QZSetViewController, ThirdTileOpensTheFirstSetAndAnIconShowsTheStagesThatDropIt) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.header().label_name->text(), "翠玉套组");
    EXPECT_EQ(s.iconItems(), (Lines{"101", "102", "103", "104"}));
    // Four icons share the 320 points, 80 each, so the second begins at 80.
    EXPECT_EQ(s.icons().mutArray_buttons[1]->frame(), (kit::Rect{80, 0, 80, 55}));
    // The first item's stages: one area with a stage at two difficulties, so no difficulty.
    const Lines first = s.stageLines();
    // Only the first lines are compared, since how many of the thirteen rows fit depends on the
    // screen. 峡谷第1层 straight after 落日王座 shows that the second difficulty added no row.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ((Lines{first[0], first[1], first[2]}),
              (Lines{"# 落日峡谷", "落日王座", "峡谷第1层"}));

    s.tapIcon(1);
    EXPECT_EQ(s.header().index_item, 1);
    // Each area here has stages of one difficulty, so the difficulty appears in its title, unlike
    // the mixed area above.
    EXPECT_EQ(s.stageLines(),
              (Lines{"# 熔岩要塞(英雄)", "熔岩之主", "# 天空之城(普通)", "云端阶梯"}));

    // The chosen icon again asks nothing: the areas shown are still the same objects.
    const auto* shown = s.screen->dataManager_main->areaOfSection(1);
    s.tapIcon(1);
    EXPECT_EQ(s.screen->dataManager_main->areaOfSection(1), shown);
}

// Sets are listed as "1", "10", "2" and so on, which puts "2" at index 2 and "5" at index 5. An id
// no set has, such as "99", falls back to the first.
TEST(QZSetViewController, OpensOnTheSetItIsGiven) {
    const struct {
        const char* setId;
        const char* shown;
        int index;
    } cases[] = {{"5", "秘银套组", 5}, {"2", "赤金套组", 2}, {"99", "翠玉套组", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setId);
        ItemSetScreen s;
        // As the card page's evolution box opens it.
        auto screen = std::dynamic_pointer_cast<QZSetViewController>(
            s.home.screens->itemSetQuery(std::string(c.setId)));
        ASSERT_TRUE(screen);
        s.home.navigation->pushViewController(screen, false);
        s.screen = screen;
        s.home.settle(0.6);
        EXPECT_EQ(s.header().label_name->text(), c.shown);
        EXPECT_EQ(s.header().index_all, c.index);
    }
}

TEST(QZSetViewController, ListScrollsToTheSixthSetAndItsSixIconsReplaceTheFour) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    ASSERT_EQ(s.iconItems().size(), 4u);
    s.toggleList();
    ASSERT_TRUE(s.header().bool_show);
    EXPECT_FALSE(s.list().isHidden());
    // The closed header is 127 points high and the open list adds five rows of 53, which is 265.
    EXPECT_EQ(s.header().frame().height(), 392);

    // Five rows fit; the sixth comes up with a drag, and the list stays open.
    const kit::Point from = s.listRowPoint(3);
    s.home.driver->drag(from, {from.x, from.y - 120}, 0.3);
    s.home.settle(1.5);
    EXPECT_TRUE(s.header().bool_show);
    EXPECT_FALSE(s.list().isHidden());
    // Six rows are 318 points, so the list can scroll by 318 - 265 = 53 and no more; the 120-point
    // drag ends at that limit.
    EXPECT_EQ(s.list().contentOffset().y, 6 * 53 - 265);

    s.home.driver->tap(s.listRowPoint(5));
    s.home.settle(0.4);
    EXPECT_FALSE(s.header().bool_show);
    EXPECT_EQ(s.header().index_all, 5);
    EXPECT_EQ(s.header().label_name->text(), "秘银套组");
    EXPECT_EQ(s.iconItems(), (Lines{"501", "502", "503", "504", "505", "506"}));
    // The icon width follows the number of items, so six share the 320 points where four had 80
    // each.
    EXPECT_EQ(s.icons().float_width, 320.0 / 6);
    EXPECT_EQ(s.stageLines(), (Lines{"# 熔岩要塞(精英)", "要塞大门"}));
    // The last item is reachable too.
    s.tapIcon(5);
    EXPECT_EQ(s.header().index_item, 5);
}

TEST(QZSetViewController, ScrollingTheStagesClosesTheOpenListInAThirdOfASecond) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    s.toggleList();
    ASSERT_TRUE(s.header().bool_show);

    // The drag starts at 540, below the open header's lower edge at 392, so the stage table takes
    // it and not the list.
    s.home.driver->drag({160, 540}, {160, 480}, 0.1);
    // Checked without settling: the flag must change with the scroll itself, before the closing
    // animation is over.
    EXPECT_FALSE(s.header().bool_show);
    EXPECT_GT(s.stages().contentOffset().y, 0);
    // With the 0.1 seconds of the drag this makes 0.35, just past a third of a second.
    s.home.settle(0.25);
    EXPECT_TRUE(s.list().isHidden());
    EXPECT_EQ(s.header().frame().height(), 127);
    // The presentation frame is what is on screen during an animation; matching the plain frame
    // shows that the closing has ended.
    EXPECT_EQ(s.header().presentationFrame().height(), 127);
    EXPECT_EQ(s.header().view_bottom->frame().y(), 52);
    // The scroll asked for a new backdrop, blurred from the stages.
    s.home.settle(1.5);
    const auto picture = s.header().imageView_main.lock();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
    // The first subview is drawn at the back, so the blurred picture lies behind the rest of the
    // header.
    EXPECT_EQ(s.header().view_bg->subviews().front(), picture);
}

TEST(QZSetViewController, SetLoadsKeepTheFirstSetUntilThePlayerChooses) {
    ItemSetScreen s;
    // A load already on its way when the screen opens; the screen starts one more.
    s.home.sets->startLoadWithDictionary();
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.header().label_name->text(), "翠玉套组");

    struct Case {
        const char* name;
        int choose;
        const char* shown;
        Lines icons;
    };
    const Case cases[] = {
        {"no choice", -1, "翠玉套组", {"101", "102", "103", "104"}},
        {"a set chosen", 5, "秘银套组", {"501", "502", "503", "504", "505", "506"}}};
    // The cases run in order on one screen: first a reload with nothing chosen, then one after a
    // choice that the reload must keep.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.choose >= 0) {
            s.screen->touchTableViewWithIndex(c.choose);
            s.home.settle(0.4);
        }
        // The test and the screen share this store, so a load started here reaches the screen like
        // one of its own.
        s.home.sets->startLoadWithDictionary();
        s.home.settle(0.4);
        EXPECT_EQ(s.header().label_name->text(), c.shown);
        EXPECT_EQ(s.iconItems(), c.icons);
        EXPECT_EQ(s.header().index_all, std::max(c.choose, 0));
    }
}

TEST(QZSetViewController, SetWithoutItemsEmptiesTheStagesEvenWithAQueryInFlight) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    ASSERT_FALSE(s.stageLines().empty());

    // The first set's query is still running when the empty set is chosen.
    s.screen->touchTableViewWithIndex(0);
    s.screen->touchTableViewWithIndex(1);
    s.home.settle(0.4);
    EXPECT_EQ(s.header().label_name->text(), "神话套组");
    EXPECT_TRUE(s.iconItems().empty());
    EXPECT_TRUE(s.stageLines().empty());
    // There is no result at all here, which differs from an answer that lists no areas.
    EXPECT_FALSE(s.screen->dataManager_main->mutArray_now);
    // The next set with items asks again.
    s.screen->touchTableViewWithIndex(2);
    // Index 2 is the set "2" with five items; its icons show that the empty set did not block
    // later choices.
    s.home.settle(0.4);
    EXPECT_EQ(s.iconItems().size(), 5u);
}

TEST(QZSetViewController, ListRowShowsOnlyItsOwnSetAndNeverANegativeWidth) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    const auto& sets = s.screen->dataManager_main->mutArray_main;
    ASSERT_EQ(sets.size(), 6u);
    // The row is asked of the screen directly, which gives the sixth set's row without opening or
    // scrolling the list.
    auto row = std::dynamic_pointer_cast<QZSetTopTableViewCell>(
        s.screen->cellForRowAtIndexPath(s.list(), kit::IndexPath::forRow(5, 0)));
    ASSERT_TRUE(row);
    auto shownIcons = [&row] {
        Lines urls;
        for (int k = 0; k < QZSetTopTableViewCell::kIcons; ++k) {
            const auto icon = std::dynamic_pointer_cast<kit::RemoteImageView>(
                row->viewWithTag(QZSetTopTableViewCell::kFirstIconTag + k));
            urls.push_back(icon ? icon->imageUrl() : "<none>");
        }
        return urls;
    };
    // Six items: the first five have pictures.
    const Lines six = shownIcons();
    EXPECT_EQ(std::count(six.begin(), six.end(), ""), 0);

    auto longName = QZSetElement::create();
    longName->string_name = "一个名字长得放不下说明文字的套装";
    longName->string_info = "说明";
    // One row object goes through the cases in this order, so pictures left from the previous set
    // would be counted: the fifth from six items, then all four.
    const struct {
        const char* name;
        const QZSetElement* set;
        int pictures;
    } cases[] = {{"four items after six", sets[0].get(), 4},
                 {"no items after four", sets[1].get(), 0},
                 {"a name wider than the room", longName.get(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->resetWithElement(*c.set);
        const Lines urls = shownIcons();
        // The row has five icon places, and a place without a picture has an empty address.
        EXPECT_EQ(5 - std::count(urls.begin(), urls.end(), ""), c.pictures);
        EXPECT_EQ(row->label_name->text(), c.set->string_name);
        EXPECT_GE(row->label_info->frame().width(), 0);
        // Measured from the 13-point margin, the info text must end within the text width. If the
        // name alone already reaches past it, the limit becomes the info's own start, which leaves
        // a width of exactly 0.
        EXPECT_LE(row->label_info->frame().x() - 13 + row->label_info->frame().width(),
                  std::max(QZSetTopTableViewCell::kTextWidth, row->label_info->frame().x() - 13));
    }
}

TEST(QZSetViewController, BackButtonReturnsToTheHomePage) {
    ItemSetScreen s;
    ASSERT_TRUE(s.open());
    // The back button is picked as the last button the driver finds, so a button added later in
    // the view tree would be tapped in its place.
    ASSERT_TRUE(s.home.driver->tap(*s.home.driver->findAll<kit::Button>().back()));
    s.home.settle(0.6);
    EXPECT_EQ(s.home.navigation->topViewController(), s.home.screen);
}

// The screen alone on the card database the app ships, in a window of its own.
class ShippedItemSets {
public:
    ShippedItemSets() {
        cards = HomeDataManager::createForTesting(false);
        // Lets the store finish its start-up work, because the update below needs the card
        // database with its item table in the documents folder.
        kit::RunLoop::main().runUntilIdle();
        // The shipped pictures live on the development server; nothing is fetched here.
        execute("update item set image_url = '';");
        // Created after the update, so the sets are read with the blank addresses.
        sets = QZSetDataManager::create(cards);
        screen = QZSetViewController::create(sets, std::nullopt);
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        driver = std::make_unique<kit::TestDriver>(window);
        settle(0.5);
    }
    // Lets running work and animations end while the screen and the stores still exist.
    ~ShippedItemSets() { settle(0.5); }

    void settle(double seconds) {
        kit::RunLoop::main().runUntilIdle();
        driver->advance(seconds);
        // The advance can start new work or bring its results due, so the loop is emptied a second
        // time before the layout.
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }

    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<QZSetViewController> screen;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::TestDriver> driver;
};

TEST(QZSetViewController, EveryShippedSetAndItemIsReachableAndShowsItsStages) {
    ShippedItemSets app;
    auto& header = *app.screen->switchview_main;
    auto& list = *header.tableView_main;
    const auto& shipped = app.sets->mutArray_main;
    ASSERT_EQ(shipped.size(), 6u);
    int items = 0;
    int itemsWithStages = 0;
    for (std::size_t set = 0; set < shipped.size(); ++set) {
        SCOPED_TRACE(shipped[set]->string_name);
        // Choosing a set folds the list away, so it has to be opened again on each round.
        ASSERT_TRUE(app.driver->tap(*header.button_control));
        app.settle(0.4);
        const kit::IndexPath row = kit::IndexPath::forRow(int(set), 0);
        // The list shows 265 points, five rows of 53. The fifth row ends at exactly 265 and needs
        // no drag; the sixth ends at 318 and does when the list is at the top.
        if (list.rectForRowAtIndexPath(row).maxY() > list.contentOffset().y + 265) {
            const kit::Point from = list.convertPointToView({160, 200}, nullptr);
            app.driver->drag(from, {from.x, from.y - 150}, 0.3);
            app.settle(1.5);
        }
        const kit::Rect rect = list.rectForRowAtIndexPath(row);
        app.driver->tap(list.convertPointToView({rect.midX(), rect.midY()}, nullptr));
        app.settle(0.4);
        ASSERT_EQ(header.index_all, int(set));
        EXPECT_EQ(header.label_name->text(), shipped[set]->string_name);

        const auto& buttons = header.switchView_main->mutArray_buttons;
        const auto& elements = shipped[set]->mutArray_detailSetElements;
        ASSERT_EQ(buttons.size(), elements.size());
        for (std::size_t k = 0; k < buttons.size(); ++k) {
            // The first item's stages come with the set; the others with a tap.
            if (k > 0) {
                ASSERT_TRUE(app.driver->tap(*buttons[k]));
                app.settle(0.4);
            }
            ++items;
            EXPECT_EQ(header.index_item, int(k));
            ASSERT_TRUE(app.sets->mutArray_now);
            // A missing answer was ruled out just above, so an empty list here means that the item
            // drops nowhere.
            itemsWithStages += app.sets->mutArray_now->empty() ? 0 : 1;
            // One section more than there are areas, for the table's header; an item without drops
            // still has that one.
            EXPECT_EQ(app.screen->tableview_main->numberOfSections(),
                      int(app.sets->mutArray_now->size()) + 1);
        }
    }
    EXPECT_EQ(items, 25);
    // One item of the last set, 神话之心, drops nowhere yet.
    EXPECT_EQ(itemsWithStages, 24);
}

TEST(QZSetViewController, AreaTitleNamesTheDifficulty) {
    const struct {
        std::int64_t difficulty;
        const char* title;
    } cases[] = {{1, "火山(普通)"}, {2, "火山(精英)"}, {3, "火山(英雄)"}, {4, "火山"}, {0, "火山"}};
    // Only 1 to 3 have a suffix. Other values, such as the 0 and 4 here, leave the area's name as
    // it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        EXPECT_EQ(QZSetViewController::areaTitle("火山", c.difficulty), c.title);
    }
}

TEST(QZSetViewController, SnapshotsWithTheListClosedAndOpen) {
    const hometest::Profile profiles[] = {{568, 7.0}, {480, 6.1}};
    for (const auto& profile : profiles) {
        // The name carries height and system version, as in QZSetViewController.Snapshot.568-7.0,
        // so the two profiles do not overwrite each other's pictures.
        const std::string name = "QZSetViewController.Snapshot." +
                                 std::to_string(int(profile.height)) + "-" +
                                 (profile.systemVersion >= 7 ? "7.0" : "6.1");
        SCOPED_TRACE(name);
        ItemSetScreen s(profile);
        ASSERT_TRUE(s.open());
        s.tapIcon(1);
        // At rest the first area's header begins below the icon row.
        const kit::Rect band =
            s.header().view_bottom->convertRectToView(s.header().view_bottom->bounds(), nullptr);
        const kit::Rect firstRow = s.stages().convertRectToView(
            s.stages().rectForRowAtIndexPath(kit::IndexPath::forRow(0, 1)), nullptr);
        // The area header is 34 points high, so its top lies that much above the first row; it
        // must not start under the icon row.
        EXPECT_GE(firstRow.y() - 34, band.maxY());
        // A small scroll renders the backdrop, blurred on a worker.
        const double bottom = profile.height - 40;
        s.home.driver->drag({160, bottom}, {160, bottom - 20}, 0.2);
        s.home.settle(1.5);
        // The header is 20 points shorter on the older system, closed and open alike: 107 and 372
        // against 127 and 392. The list adds 265 in both.
        EXPECT_EQ(s.header().frame().height(), profile.systemVersion >= 7 ? 127 : 107);
        EXPECT_TRUE(s.home.driver->saveSnapshot(name + ".closed"));
        EXPECT_EQ(s.home.driver->unknownGlyphCount(), 0);

        s.toggleList();
        EXPECT_EQ(s.header().frame().height(), profile.systemVersion >= 7 ? 392 : 372);
        EXPECT_TRUE(s.home.driver->saveSnapshot(name + ".open"));
        EXPECT_EQ(s.home.driver->unknownGlyphCount(), 0);
    }
}

}  // namespace
