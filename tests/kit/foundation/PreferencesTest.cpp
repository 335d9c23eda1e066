/*
 * Exercises the shared kit::Preferences store through its JSON file under a temporary data root.
 * Values are set through the shared instance, resetForTesting drops what is held in memory, and
 * the next read has to come from disk, which shows that the file holds everything. References to
 * the shared instance stay usable across that reset.
 */
#include "kit/foundation/Preferences.h"

#include "kit/base/Json.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test its own data root, so no preference leaks from one test to the next.
class PreferencesTest : public ::testing::Test {
protected:
    // Spelled out by hand instead of asked from kit::Paths, so a change of location makes these
    // tests fail.
    [[nodiscard]] std::filesystem::path file() const {
        return m_root.path() / "Library" / "Preferences" / "preferences.json";
    }

    test::TempDataRoot m_root;
};

TEST_F(PreferencesTest, ValuesSurviveAReloadFromDisk) {
    auto& preferences = kit::Preferences::standard();
    preferences.setString("defaultkey", "tremolanth");
    preferences.setValue("version_nav", 12);
    preferences.setValue("Pardelle_Remember", true);
    preferences.setValue("list", kit::Json::array({"a", "b"}));
    preferences.setValue("gone", 1);
    preferences.remove("gone");

    // The file is written through, before any reset.
    const auto written = kit::json::parse(kit::files::read(file()).value_or(""));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(kit::json::string(*written, "defaultkey"), "tremolanth");

    // From here on the values can only come from the file.
    kit::Preferences::resetForTesting();
    EXPECT_EQ(preferences.string("defaultkey"), "tremolanth");
    EXPECT_EQ(preferences.integer("version_nav"), 12);
    EXPECT_EQ(preferences.boolean("Pardelle_Remember"), true);
    EXPECT_EQ(preferences.value("list"), kit::Json::array({"a", "b"}));
    EXPECT_EQ(preferences.value("gone"), std::nullopt);
}

// Nothing is converted between kinds: the text "12" is no integer, 12.5 is not cut to 12, and a
// stored null reads like a missing key.
TEST_F(PreferencesTest, WrongKindReadsAsNone) {
    auto& preferences = kit::Preferences::standard();
    preferences.setValue("text", "12");
    preferences.setValue("number", 12.5);
    preferences.setValue("null", nullptr);
    EXPECT_EQ(preferences.integer("text"), std::nullopt);
    EXPECT_EQ(preferences.boolean("text"), std::nullopt);
    EXPECT_EQ(preferences.string("number"), std::nullopt);
    EXPECT_EQ(preferences.integer("number"), std::nullopt);
    EXPECT_EQ(preferences.value("null"), std::nullopt);
    EXPECT_EQ(preferences.string("missing"), std::nullopt);
}

// Covers text that is not valid JSON and valid JSON that is not an object.
TEST_F(PreferencesTest, AnUnreadableFileStartsEmptyAndIsReplaced) {
    for (const char* bytes : {"{broken", "[1, 2]", ""}) {
        SCOPED_TRACE(bytes);
        // Written before the reset, so that the next access loads these bytes.
        ASSERT_TRUE(kit::files::writeAtomically(file(), bytes));
        kit::Preferences::resetForTesting();
        auto& preferences = kit::Preferences::standard();
        EXPECT_EQ(preferences.value("anything"), std::nullopt);
        preferences.setValue("fresh", 1);
        kit::Preferences::resetForTesting();
        EXPECT_EQ(preferences.integer("fresh"), 1);
        // The unreadable file is kept beside the new one, so no key is lost for good.
        EXPECT_EQ(kit::files::read(kit::files::brokenCopyPath(file())), bytes);
    }
}

// Four threads write 20 keys each, and all 80 must be in the file afterwards. Two writers saving
// from separate snapshots would drop each other's keys.
TEST_F(PreferencesTest, ConcurrentWritersLoseNothing) {
    auto& preferences = kit::Preferences::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // still run.
        threads.emplace_back([&preferences, t] {
            for (int i = 0; i < 20; ++i) {
                preferences.setValue("key" + std::to_string(t) + "." + std::to_string(i), i);
                (void)preferences.integer("key0.0");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Without this reset the loop would check memory only, not what the last write left on disk.
    kit::Preferences::resetForTesting();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(preferences.integer("key" + std::to_string(t) + "." + std::to_string(i)), i);
        }
    }
}

}  // namespace
