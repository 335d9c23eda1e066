/*
 * Checks the two device identifiers, one for the app and one for the account, that are kept as
 * files in the config folder. Each test first sets up a temporary data root, then asks for an
 * identifier; the first call creates the file and later calls must return the same text. The tests
 * also inspect or overwrite the files directly to check their mode and what happens to bad
 * content.
 */
#include "kit/foundation/DeviceIdentity.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "tests/support/TempDataRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

namespace {

bool isIdentifier(const std::string& id) {
    // regex_match must match the whole string, so 39 or 41 digits fail, as do upper-case letters.
    return std::regex_match(id, std::regex("[0-9a-f]{40}"));
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(DeviceIdentity, IdsAreStableDistinctPrivateHex) {
    const test::TempDataRoot root;
    const std::string app = kit::DeviceIdentity::app();
    const std::string account = kit::DeviceIdentity::account();
    EXPECT_TRUE(isIdentifier(app)) << app;
    EXPECT_TRUE(isIdentifier(account)) << account;
    EXPECT_NE(app, account);
    EXPECT_EQ(kit::DeviceIdentity::app(), app);
    EXPECT_EQ(kit::DeviceIdentity::account(), account);

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.configDir())) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(modeOf(entry.path()), 0600u);
        ++files;
    }
    // Without the count, the mode check would also pass on an empty folder.
    EXPECT_EQ(files, 2);

    // A new data root keeps them: they live in the config folder.
    kit::Paths::setDataRoot(root.path() / "other home");
    EXPECT_EQ(kit::DeviceIdentity::app(), app);
}

TEST(DeviceIdentity, ACorruptFileIsRegenerated) {
    const test::TempDataRoot root;
    const std::string first = kit::DeviceIdentity::app();
    const auto file = root.configDir() / "device-id";
    ASSERT_TRUE(kit::files::exists(file));
    // Each case breaks the 40 lower-case hex digits in one way: length, case or alphabet.
    const std::string cases[] = {"",
                                 "not hex",
                                 std::string(39, 'a'),
                                 std::string(41, 'a'),
                                 std::string(40, 'A'),
                                 std::string(40, 'g')};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        // Written as 0644 so that the 0600 check below proves the mode is tightened along with the
        // content.
        ASSERT_TRUE(kit::files::writeAtomically(file, bytes, 0644));
        const std::string id = kit::DeviceIdentity::app();
        EXPECT_TRUE(isIdentifier(id)) << id;
        EXPECT_NE(id, first);
        // A second call returning the same id shows that the new one was stored.
        EXPECT_EQ(kit::DeviceIdentity::app(), id);
        EXPECT_EQ(modeOf(file), 0600u);
    }
}

}  // namespace
