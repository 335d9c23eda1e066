/*
 * Checks two asynchronous reads: the list of item sets with their items, and the areas and stages
 * where an item drops. Each test opens a manager on a fresh store, starts a read and then runs the
 * main run loop, which delivers the result and tells the delegate. Set names, descriptions and
 * area names come from nav.json, the rest from the database. A newer drop query or a clearing
 * makes the answer of an earlier one void.
 */
#include "cards/QZSetDataManager.h"

#include "carddb/HomeDataManager.h"
#include "cards/QZBossElement.h"
#include "cards/QZDetailSetElement.h"
#include "cards/QZDuplicateSetElement.h"
#include "cards/QZSetElement.h"
#include "kit/base/Json.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "tests/support/CardStoreFixture.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Stages of three areas. Item 101: A (area 11, normal), B (area 12, elite), C (area 11, elite,
// A's name), by getMoney. Item 102: D (normal), then E (elite, another name), both in area 13.
// Item 104: one drop of a stage missing from `pass`, one of D.
std::string databaseSql() {
    std::string sql = cardtest::schemaSql();
    // Item 102 goes in before 101, so the expected order 101, 102 has to come from the query. One
    // image address holds a space and a character outside ASCII, which the load must
    // percent-encode.
    for (const auto& item :
         std::vector<cardtest::Item>{{102, "1", "铁剑", "http://img.example/b.png"},
                                     {101, "1", "木剑", "http://img.example/卡 1.png"},
                                     {201, "2", "皮甲", "http://img.example/c.png"}}) {
        sql += cardtest::insertSql(item);
    }
    for (const auto& stage :
         std::vector<cardtest::Stage>{{1, "A", "11", 300, 1, "http://guide.example/a"},
                                      {2, "B", "12", 200, 2, "http://guide.example/b"},
                                      {3, "A", "11", 100, 2, "http://guide.example/c"},
                                      {4, "D", "13", 300, 1, "http://guide.example/d"},
                                      {5, "E", "13", 200, 2, "http://guide.example/e"}}) {
        sql += cardtest::insertSql(stage);
    }
    // Inserted out of getMoney order: for item 101 the stages 3, 1, 2 have 100, 300 and 200, and
    // the result must list the highest first.
    const std::pair<const char*, std::int64_t> drops[] = {
        {"101", 3}, {"101", 1}, {"101", 2}, {"102", 5}, {"102", 4}, {"104", 99}, {"104", 4}};
    for (const auto& [item, stage] : drops) {
        sql += cardtest::dropSql(item, stage);
    }
    return sql;
}

// As text "10" sorts before "2". Set 10 has no description, set 2 has a number for one, and area
// 13 has no name, so that each gap is covered by one entry.
constexpr std::string_view kNav = R"json({
    "Itemset": {"2": "防具", "10": "饰品", "1": "武器"},
    "Itemset_desc": {"1": "近战", "2": 7},
    "Instance": {"11": "幽暗森林", "12": "火山"}
})json";

class RecordingDelegate : public kit::Object, public QZSetDataManagerDelegate {
public:
    static std::shared_ptr<RecordingDelegate> create() {
        return std::shared_ptr<RecordingDelegate>(new RecordingDelegate);
    }
    void loadingSuccess(bool success, const std::optional<std::string>& error) override {
        // Success, no error and the main thread are folded into one flag, so comparing with a
        // vector holding one true also proves that there was exactly one call.
        setLoads.push_back(success && !error && kit::RunLoop::isMainThread());
    }
    void loadingDuplicateSuccess(bool success, const std::optional<std::string>& error) override {
        dropQueries.push_back(success && !error && kit::RunLoop::isMainThread());
    }
    // One entry per call: whether it came on main with success and no error.
    std::vector<bool> setLoads;
    std::vector<bool> dropQueries;

protected:
    RecordingDelegate() = default;
};

struct Stage {
    std::string id;
    std::string name;
    std::int64_t type;
    std::string url;
    bool operator==(const Stage&) const = default;
};
struct Area {
    std::string id;
    std::string name;
    std::int64_t type;
    std::vector<Stage> stages;
    bool operator==(const Area&) const = default;
};

std::vector<Area> describe(const QZSetDataManager::AreaList& areas) {
    std::vector<Area> described;
    for (const auto& area : areas) {
        Area a{area->string_id, area->string_name, area->type_duplicate, {}};
        for (const auto& stage : area->mutArray) {
            a.stages.push_back(
                {stage->string_id, stage->string_name, stage->type_duplicate, stage->string_url});
        }
        described.push_back(std::move(a));
    }
    return described;
}

// A data root holding the card database and "nav.json", and an empty bundle.
class QZSetDataManagerTest : public ::testing::Test {
protected:
    // Nothing is written to this bundle, so nav.json comes from the documents directory alone.
    QZSetDataManagerTest() {
        kit::Paths::setBundle(m_root.path().parent_path() / "empty-bundle");
        writeNav(kNav);
    }
    // The bundle path is shared by the whole process, so it is put back for later tests.
    ~QZSetDataManagerTest() override { kit::Paths::setBundle({}); }

    static void writeNav(std::string_view text) {
        ASSERT_TRUE(kit::files::writeAtomically(kit::Paths::documents() / "nav.json", text));
    }
    // The store and a delegate on a fresh card database store.
    void open(bool withDatabase = true) {
        // The old manager goes first, so that it does not hold a store on the file while that is
        // removed and written anew.
        m_manager.reset();
        kit::files::remove(kit::Paths::documents() / "cards.sqlite");
        if (withDatabase) {
            cardtest::writeDatabase(kit::Paths::documents() / "cards.sqlite", databaseSql());
        }
        m_manager = QZSetDataManager::create(HomeDataManager::createForTesting(false));
        m_manager->delegate = m_delegate;
    }
    // Returns after the main loop has gone idle, so the areas and the delegate's record can be
    // checked right away.
    void drop(const std::string& itemId) {
        m_manager->startWithDuplicateWithSetId(itemId);
        kit::RunLoop::main().runUntilIdle();
    }

    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    std::shared_ptr<RecordingDelegate> m_delegate = RecordingDelegate::create();
    std::shared_ptr<QZSetDataManager> m_manager;
};

TEST_F(QZSetDataManagerTest, SetLoadListsEverySetInTextOrder) {
    open();
    m_manager->startLoadWithDictionary();
    EXPECT_TRUE(m_manager->mutArray_main.empty());
    kit::RunLoop::main().runUntilIdle();

    EXPECT_EQ(m_delegate->setLoads, std::vector<bool>{true});
    struct Expected {
        std::string id;
        std::string name;
        std::string info;
        std::vector<std::string> items;
    };
    const std::vector<Expected> expected = {
        {"1", "武器", "近战", {"101", "102"}},
        {"10", "饰品", "", {}},
        {"2", "防具", "7", {"201"}},
    };
    ASSERT_EQ(m_manager->mutArray_main.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        const auto& set = m_manager->mutArray_main[i];
        EXPECT_EQ(set->string_id, expected[i].id);
        EXPECT_EQ(set->string_name, expected[i].name);
        EXPECT_EQ(set->string_info, expected[i].info);
        std::vector<std::string> items;
        for (const auto& item : set->mutArray_detailSetElements) {
            items.push_back(item->string_setId);
        }
        EXPECT_EQ(items, expected[i].items);
    }
    const auto& first = m_manager->mutArray_main.front()->mutArray_detailSetElements.front();
    // The element id is the item id with "M" in front; string_setId keeps the plain id.
    EXPECT_EQ(first->string_setElementId, "M101");
    EXPECT_EQ(first->string_name, "木剑");
    // The UTF-8 bytes of the character are E5 8D A1 and the space becomes %20, while the slashes
    // stay as they are.
    EXPECT_EQ(first->string_imageUrl, "http://img.example/%E5%8D%A1%201.png");
}

// An empty list still counts as success, even without a database, so the delegate hears once in
// each case.
TEST_F(QZSetDataManagerTest, SetLoadWithNothingToReadStillTellsTheDelegate) {
    struct Case {
        std::string_view name;
        std::string_view nav;
        bool withDatabase;
    };
    const Case cases[] = {
        {"no item sets", R"({"Instance": {}})", true},
        {"item sets of the wrong kind", R"({"Itemset": ["1", "2"]})", true},
        {"no database", kNav, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_delegate->setLoads.clear();
        writeNav(c.nav);
        open(c.withDatabase);
        m_manager->startLoadWithDictionary();
        kit::RunLoop::main().runUntilIdle();

        EXPECT_EQ(m_delegate->setLoads, std::vector<bool>{true});
        EXPECT_TRUE(m_manager->mutArray_main.empty());
    }
}

TEST_F(QZSetDataManagerTest, DropQueryGroupsStagesByArea) {
    struct Case {
        std::string_view name;
        std::string item;
        std::vector<Area> areas;
    };
    // Item 101 drops in A, B and C. C shares area 11 and the name A with the first stage, so the
    // two become one, and their types 1 and 2 give 4 for both stage and area. E has another name
    // than D, so it stays separate and area 13 keeps D's type 1.
    const Case cases[] = {
        {"same name at two difficulties",
         "101",
         {{"11", "幽暗森林", 4, {{"1", "A", 4, "http://guide.example/a"}}},
          {"12", "火山", 2, {{"2", "B", 2, "http://guide.example/b"}}}}},
        {"area keeps its first stage's difficulty",
         "102",
         {{"13",
           "",
           1,
           {{"4", "D", 1, "http://guide.example/d"}, {"5", "E", 2, "http://guide.example/e"}}}}},
        {"drop of a missing stage skipped",
         "104",
         {{"13", "", 1, {{"4", "D", 1, "http://guide.example/d"}}}}},
        {"dropped nowhere", "103", {}},
        {"quote in the id", "101' or '1'='1", {}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_delegate->dropQueries.clear();
        drop(c.item);

        EXPECT_EQ(m_delegate->dropQueries, std::vector<bool>{true});
        // An item dropped nowhere gives an empty list; an unset one means that no answer has been
        // taken.
        ASSERT_TRUE(m_manager->mutArray_now);
        EXPECT_EQ(describe(*m_manager->mutArray_now), c.areas);
    }
}

TEST_F(QZSetDataManagerTest, DropQueryTakesOnlyTheNewestRequest) {
    open();
    EXPECT_FALSE(m_manager->mutArray_now);
    m_manager->startWithDuplicateWithSetId("101");
    m_manager->startWithDuplicateWithSetId("102");
    kit::RunLoop::main().runUntilIdle();

    // Whichever ends last, the areas are the second item's and the screen hears once.
    EXPECT_EQ(m_delegate->dropQueries, std::vector<bool>{true});
    ASSERT_TRUE(m_manager->mutArray_now);
    // Item 101 would give the two areas 11 and 12, so one area with id 13 can only be the answer
    // for 102.
    ASSERT_EQ(m_manager->mutArray_now->size(), 1u);
    EXPECT_EQ(m_manager->mutArray_now->front()->string_id, "13");
}

TEST_F(QZSetDataManagerTest, ClearingForgetsTheAreasAndTheQueryStillRunning) {
    open();
    drop("101");
    ASSERT_TRUE(m_manager->mutArray_now);
    m_manager->startWithDuplicateWithSetId("102");
    m_manager->clearDropQuery();
    kit::RunLoop::main().runUntilIdle();

    // The answer that arrives after the clearing belongs to the set left behind.
    EXPECT_FALSE(m_manager->mutArray_now);
    // The one entry is from the first query; the cleared one added none.
    EXPECT_EQ(m_delegate->dropQueries, std::vector<bool>{true});
    // A query after the clearing is taken again.
    drop("102");
    ASSERT_TRUE(m_manager->mutArray_now);
    EXPECT_EQ(m_manager->mutArray_now->size(), 1u);
}

// Unlike the set load, a drop query without a database stays silent and leaves the areas unset.
TEST_F(QZSetDataManagerTest, DropQueryThatCannotRunIsNeverReported) {
    open(false);
    drop("101");
    EXPECT_TRUE(m_delegate->dropQueries.empty());
    EXPECT_FALSE(m_manager->mutArray_now);
}

TEST_F(QZSetDataManagerTest, ResultsReachNoDelegateOnceItIsGone) {
    open();
    m_manager->startLoadWithDictionary();
    m_manager->startWithDuplicateWithSetId("101");
    // Both answers are still to be delivered when the reference held by the test goes away, and
    // the manager must store them all the same.
    m_delegate.reset();
    kit::RunLoop::main().runUntilIdle();

    EXPECT_EQ(m_manager->mutArray_main.size(), 3u);
    ASSERT_TRUE(m_manager->mutArray_now);
    EXPECT_EQ(m_manager->mutArray_now->size(), 2u);
}

}  // namespace
