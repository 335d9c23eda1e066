/*
 * Checks how command-line flags become settings, using the app's own flag table with the general
 * parser. Accepted flags turn into key and value pairs or into the home and bundle folders; one
 * bad flag makes the whole parse fail with a message.
 */
#include "app/AppFlags.h"

#include "kit/base/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Flags = std::vector<std::string>;

TEST(AppFlags, ParseFlagsMapsEachFlagToItsKey) {
    struct Case {
        Flags flags;
        const char* key;
        // Held as Json so the comparison covers the kind of value too: 480 must arrive as a number
        // and not as text.
        kit::Json value;
    };
    // The --set rows show that a value is read as JSON where possible and kept as plain text
    // otherwise: 0.5 becomes a number, Card guide stays text. The split is at the first equals
    // sign, so equation=a=b gives a=b.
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
        const auto parsed = kit::Settings::parseFlags(c.flags, appFlags());
        ASSERT_TRUE(parsed.has_value());
        // Exactly one entry, so a flag may not bring along defaults or other keys.
        ASSERT_EQ(parsed->values.size(), 1u);
        EXPECT_EQ(parsed->values[0].first, c.key);
        EXPECT_EQ(parsed->values[0].second, c.value);
    }

    const auto folders =
        kit::Settings::parseFlags({"--home", "/h", "--bundle", "/b", "--offline"}, appFlags());
    ASSERT_TRUE(folders.has_value());
    EXPECT_EQ(folders->home, "/h");
    EXPECT_EQ(folders->bundle, "/b");
    // The folders have fields of their own, so of the three flags only --offline counts here.
    EXPECT_EQ(folders->values.size(), 1u);
}

TEST(AppFlags, ParseFlagsRefusesBadInput) {
    // Covers unknown flags, missing values, a height outside the accepted ones, units after a
    // number, scales out of range, and --set without an equals sign or without a key.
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
        // Fresh for each row, so a message from an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_EQ(kit::Settings::parseFlags(flags, appFlags(), &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
