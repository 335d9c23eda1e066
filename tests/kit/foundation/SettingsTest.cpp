/*
 * Tests how kit::Settings turns command-line flags into key and value pairs, and how load layers
 * them over two JSON files. The bundle's settings.json is the base, the one in the data root
 * overrides it, and flags override both. parseFlags is tested by itself, while the fixture tests
 * share the one Settings::shared() instance and load it again with files of their own. The last
 * test reads the settings file in the repository's resources folder.
 */
#include "kit/foundation/Settings.h"

#include "kit/base/Json.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "tests/kit/foundation/TemporaryFolder.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Flags = std::vector<std::string>;

// Dotted keys name nested values, as in screen.height. Numbers and switches must arrive as JSON
// numbers and booleans, not as text.
TEST(Settings, ParseFlagsMapsEachFlagToItsKey) {
    struct Case {
        Flags flags;
        const char* key;
        kit::Json value;
    };
    // The --set flag splits at the first equals sign, so equation=a=b gives the key equation and
    // the value a=b. A value that parses as JSON keeps its kind, as 0.5, false and the quoted
    // "pad" do; anything else, such as Card guide, is taken as plain text.
    const Case cases[] = {
        {{"--content-server", "http://127.0.0.1:1/"}, "contentServer", "http://127.0.0.1:1/"},
        {{"--account-server", "http://127.0.0.1:2"}, "accountServer", "http://127.0.0.1:2"},
        {{"--screen-height", "480"}, "screen.height", 480},
        {{"--system-version", "6.1"}, "screen.systemVersion", 6.1},
        {{"--window-scale", "1.5"}, "window.scale", 1.5},
        {{"--offline"}, "offline", true},
        {{"--headless"}, "headless", true},
        {{"--verbose"}, "verbose", true},
        {{"--version"}, "version", true},
        {{"--exit-after-first-frame"}, "exit-after-first-frame", true},
        {{"--snapshot", "out.png"}, "snapshot", "out.png"},
        {{"--set", "timeouts.form=0.5"}, "timeouts.form", 0.5},
        {{"--set", "screen.idiom=\"pad\""}, "screen.idiom", "pad"},
        {{"--set", "texts.title=Card guide"}, "texts.title", "Card guide"},
        {{"--set", "flag=false"}, "flag", false},
        {{"--set", "equation=a=b"}, "equation", "a=b"},
        {{"--set", "empty="}, "empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.front() + " " + (c.flags.size() > 1 ? c.flags[1] : ""));
        const auto parsed = kit::Settings::parseFlags(c.flags);
        ASSERT_TRUE(parsed.has_value());
        // Fatal, because the next lines index the first element.
        ASSERT_EQ(parsed->values.size(), 1u);
        EXPECT_EQ(parsed->values[0].first, c.key);
        EXPECT_EQ(parsed->values[0].second, c.value);
    }

    // The two folder flags fill fields of their own and do not count as values, so --offline alone
    // remains in the list.
    const auto folders = kit::Settings::parseFlags({"--home", "/h", "--bundle", "/b", "--offline"});
    ASSERT_TRUE(folders.has_value());
    EXPECT_EQ(folders->home, "/h");
    EXPECT_EQ(folders->bundle, "/b");
    EXPECT_EQ(folders->values.size(), 1u);
}

TEST(Settings, ParseFlagsRefusesBadInput) {
    // Besides unknown flags and missing arguments, this covers numbers with trailing text (568px,
    // 2x), a height of 500 where 480 and 568 are accepted, window scales of 0 and 5, and --set
    // without an equals sign or without a key.
    const Flags cases[] = {
        {"--unknown"},
        {"--home"},
        {"--screen-height", "500"},
        {"--screen-height", "568px"},
        {"--system-version", "seven"},
        {"--window-scale", "0"},
        {"--window-scale", "5"},
        {"--window-scale", "2x"},
        {"--set", "novalue"},
        {"--set", "=1"},
        {"positional"},
        {"--content-server"},
    };
    for (const auto& flags : cases) {
        SCOPED_TRACE(flags.front());
        std::string error;
        // A refusal returns no result at all, even for the flags that were fine, and leaves a
        // message in error.
        EXPECT_EQ(kit::Settings::parseFlags(flags, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
}

// Settings::shared() is loaded afresh by each test, with a bundle of its own.
class SettingsTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the bundle override is gone before the folder it
    // points to is deleted.
    ~SettingsTest() override { kit::Paths::setBundle({}); }

    // A failed ASSERT here leaves only this helper. The test goes on with the failure recorded.
    void writeJson(const std::filesystem::path& path, const kit::Json& value) {
        ASSERT_TRUE(kit::files::writeAtomically(path, kit::json::dump(value)));
    }

    test::TempDataRoot m_root;
    foundationtest::TemporaryFolder m_folder;
};

// Key a is set in one layer, b in two and c in three, so each layer is seen to win once.
TEST_F(SettingsTest, FlagsBeatTheDataRootFileWhichBeatsTheBundle) {
    const auto bundle = m_folder.path() / "bundle";
    const auto home = m_root.path();
    writeJson(bundle / "settings.json",
              {{"a", "bundle"},
               {"b", "bundle"},
               {"c", "bundle"},
               {"screen", {{"width", 320}, {"height", 568}}}});
    writeJson(home / "settings.json",
              {{"b", "home"}, {"c", "home"}, {"screen", {{"height", 480}}}});
    kit::Paths::setBundle(bundle);

    auto& settings = kit::Settings::shared();
    ASSERT_TRUE(settings.load({"--set", "c=flag"}));
    EXPECT_EQ(settings.string("a"), "bundle");
    EXPECT_EQ(settings.string("b"), "home");
    EXPECT_EQ(settings.string("c"), "flag");
    // Objects merge key by key: the data root file sets only the height, yet the width of 320 from
    // the bundle survives.
    EXPECT_EQ(settings.number("screen.width"), 320);
    EXPECT_EQ(settings.number("screen.height"), 480);

    // A second load starts afresh. The c=flag of the first call is forgotten, so c falls back to
    // "home", and the height flag now beats the 480 in the file.
    ASSERT_TRUE(settings.load({"--screen-height", "568"}));
    EXPECT_EQ(settings.number("screen.height"), 568);
    EXPECT_EQ(settings.string("c"), "home");
}

// The flags must take effect before the files are read, as both files lie in folders that only the
// flags name.
TEST_F(SettingsTest, HomeAndBundleFlagsDecideWhichFilesAreRead) {
    const auto bundle = m_folder.path() / "elsewhere" / "bundle";
    const auto home = m_folder.path() / "elsewhere" / "home";
    writeJson(bundle / "settings.json", {{"contentServer", "http://127.0.0.1:1/"}, {"x", 1}});
    writeJson(home / "settings.json", {{"x", 2}});

    auto& settings = kit::Settings::shared();
    ASSERT_TRUE(settings.load({"--home", home.string(), "--bundle", bundle.string()}));
    EXPECT_EQ(kit::Paths::dataRoot(), home);
    EXPECT_EQ(kit::Paths::bundle(), bundle);
    EXPECT_EQ(settings.string("contentServer"), "http://127.0.0.1:1/");
    // Both files set x; the 2 comes from the data root file, which wins over the bundle.
    EXPECT_EQ(settings.number("x"), 2);
}

TEST_F(SettingsTest, WrongKindsAndBrokenFilesFallBack) {
    const auto bundle = m_folder.path() / "bundle";
    writeJson(bundle / "settings.json", {{"text", "t"}, {"screen", {{"height", 568}}}});
    // An unparsable file in the data root is skipped: load still succeeds and the bundle's values
    // stay in force.
    ASSERT_TRUE(kit::files::writeAtomically(m_root.path() / "settings.json", "{broken"));
    kit::Paths::setBundle(bundle);

    auto& settings = kit::Settings::shared();
    ASSERT_TRUE(settings.load({}));
    // A value of another kind counts as missing and yields the caller's fallback; the text "t" is
    // neither a number nor a boolean.
    EXPECT_EQ(settings.number("text", 7), 7);
    EXPECT_EQ(settings.boolean("text", true), true);
    EXPECT_EQ(settings.string("screen", "fallback"), "fallback");
    // The path runs on through screen.height, which is the number 568 and has no members, so the
    // fallback is returned.
    EXPECT_EQ(settings.string("screen.height.deeper", "none"), "none");
    EXPECT_EQ(settings.value("missing"), std::nullopt);
    EXPECT_EQ(settings.number("screen.height"), 568);

    EXPECT_FALSE(settings.load({"--bogus"}));
}

// Finds the file from the path of this source: the four parent_path calls climb from the file
// through foundation, kit and tests to the top folder. The path the compiler puts in __FILE__ must
// therefore still resolve when the test runs.
TEST(Settings, ShippedSettingsHoldWhatTheAppReads) {
    const auto shipped =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
        "resources" / "settings.json";
    const auto text = kit::files::read(shipped);
    ASSERT_TRUE(text.has_value()) << shipped;
    const auto settings = kit::json::parse(*text);
    ASSERT_TRUE(settings.has_value());
    const std::string server = kit::json::string(*settings, "contentServer").value_or("");
    EXPECT_EQ(server.back(), '/');
    // An empty object stands in for a missing section, so the checks below fail with a message
    // instead of dereferencing nothing.
    const auto account = kit::json::object(*settings, "account").value_or(kit::Json::object());
    EXPECT_TRUE(kit::json::string(account, "clientId").has_value());
    // Only the lengths of these two values are checked, never their contents.
    EXPECT_EQ(kit::json::string(account, "clientSecret").value_or("").size(), 32u);
    EXPECT_EQ(kit::json::string(account, "ivInfix").value_or("").size(), 3u);
    const auto screen = kit::json::object(*settings, "screen").value_or(kit::Json::object());
    EXPECT_EQ(kit::json::number(screen, "height"), 568);
    EXPECT_EQ(kit::json::number(screen, "systemVersion"), 7.0);
}

}  // namespace
