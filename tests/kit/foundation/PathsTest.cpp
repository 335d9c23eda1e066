/*
 * Runs kit::Paths against temporary folders and checks which paths it returns, which folders it
 * creates and with what mode, and which leftover files it deletes. The data root, config folder,
 * app name and bundle are process-wide settings, so a test sets the ones it needs, calls the
 * getters and then resets them, or a later test would see paths from a folder that is already
 * deleted. The defaults also depend on environment variables, which ScopedEnvironment changes and
 * puts back.
 */
#include "kit/foundation/Paths.h"

#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using foundationtest::TemporaryFolder;

// Sets or clears an environment variable for one scope.
class ScopedEnvironment {
public:
    // A null value unsets the variable, which is a different case from setting it to some text.
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name) {
        // The old value is copied into a string before setenv or unsetenv runs, since those may
        // invalidate the pointer that getenv returned.
        if (const char* old = ::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, possibly after another scope had changed
    // it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Nested scopes unwind in reverse order, so each one puts back what it found on entry.
    ~ScopedEnvironment() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The callers here pass string
    // literals.
    const char* m_name;
    // Empty when the variable did not exist before; the destructor then unsets it instead of
    // leaving a value behind.
    std::optional<std::string> m_old;
};

// A getter both returns a path and creates the folder. Library needs no entry in the loop, because
// its two subfolders cannot exist without it.
TEST(Paths, GettersCreateTheFoldersUnderTheDataRoot) {
    const TemporaryFolder folder;
    // This folder does not exist yet, so the getters have to create the root as well as what lies
    // below it.
    const auto root = folder.path() / "root";
    kit::Paths::setDataRoot(root);
    EXPECT_EQ(kit::Paths::documents(), root / "Documents");
    EXPECT_EQ(kit::Paths::library(), root / "Library");
    EXPECT_EQ(kit::Paths::personalInfo(), root / "Library" / "PersonalInfo");
    EXPECT_EQ(kit::Paths::preferencesDir(), root / "Library" / "Preferences");
    for (const char* dir : {"Documents", "Library/PersonalInfo", "Library/Preferences"}) {
        SCOPED_TRACE(dir);
        EXPECT_TRUE(std::filesystem::is_directory(root / dir));
    }
    // Clears the override before the temporary folder is deleted at the end of the scope.
    kit::Paths::setDataRoot({});
}

TEST(Paths, FoldersAreMadePrivate) {
    const TemporaryFolder folder;
    const auto root = folder.path() / "root";
    kit::Paths::setDataRoot(root);
    (void)kit::Paths::personalInfo();
    (void)kit::Paths::preferencesDir();
    (void)kit::Paths::documents();
    // Library is checked although no getter was asked for it here: a parent made on the way to a
    // subfolder must be private too.
    for (const char* dir :
         {"", "Documents", "Library", "Library/PersonalInfo", "Library/Preferences"}) {
        SCOPED_TRACE(dir);
        struct stat info {};
        // Fatal on failure, because the mode in info means nothing when stat did not fill it.
        ASSERT_EQ(::stat((root / dir).c_str(), &info), 0);
        // The mask drops the file type bits. With a common umask of 022 a plain mkdir would give
        // 0755, so 0700 shows that the mode is set on purpose.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    kit::Paths::setDataRoot({});
}

// A temporary is recognised by its whole shape: a leading dot, a name, ".tmp-" and six letters or
// digits. The kept names each miss a part of that or lie in a folder that is not swept, such as
// Documents/nested.
TEST(Paths, StartRemovesOnlyTheTemporariesOfUnfinishedWrites) {
    const TemporaryFolder folder;
    const auto root = folder.path() / "root";
    kit::Paths::setDataRoot(root);
    // The config folder lies outside the data root, so it has to be set separately for the sweep
    // to reach the .device-id temporary in it.
    kit::Paths::setConfigDir(folder.path() / "config");
    // Creates the parents first, since an ofstream cannot open a file in a folder that does not
    // exist.
    const auto write = [](const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    };
    // What a kill between creating and renaming leaves, in each folder the app writes.
    const std::filesystem::path stale[] = {
        root / "Library" / "Preferences" / ".preferences.json.tmp-a1B2c3",
        root / "Library" / "PersonalInfo" / ".QZContactInfo.tmp-ZZZZZZ",
        root / "Documents" / ".nav.json.tmp-000000",
        root / "Library" / ".credentials.json.tmp-q9q9q9",
        root / "Library" / "Caches" / "images" / ".0123abcd.tmp-xyzxyz",
        folder.path() / "config" / ".device-id.tmp-AbCdEf",
    };
    // Names that only look alike, and the user's own files.
    const std::filesystem::path kept[] = {
        root / "Documents" / "nav.json",
        root / "Documents" / "nav.json.tmp-a1B2c3",
        root / "Documents" / ".nav.json.tmp-abc",
        root / "Documents" / ".hidden",
        root / "Documents" / "nested" / ".nav.json.tmp-a1B2c3",
        root / "Library" / "Caches" / "downloads" / "0123abcd",
    };
    for (const auto& path : stale) {
        write(path);
    }
    for (const auto& path : kept) {
        write(path);
    }

    kit::Paths::removeStaleTemporaries();

    for (const auto& path : stale) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    for (const auto& path : kept) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    kit::Paths::setDataRoot({});
    kit::Paths::setConfigDir({});
}

TEST(Paths, DefaultsFollowTheXdgVariablesAndTheAppName) {
    const TemporaryFolder folder;
    kit::Paths::setAppName("guide");
    // These strings must live as long as cases, which holds only their c_str() pointers.
    const std::string home = (folder.path() / "home").string();
    const std::string data = (folder.path() / "data").string();
    const std::string config = (folder.path() / "config").string();
    struct Case {
        const char* name;
        const char* dataHome;
        const char* configHome;
        std::filesystem::path root;
        std::filesystem::path configDir;
    };
    // A relative value such as "data" gives the same result as an unset variable: the folder under
    // HOME. The XDG base directory specification asks for absolute paths.
    const Case cases[] = {
        {"set",
         data.c_str(),
         config.c_str(),
         folder.path() / "data" / "guide",
         folder.path() / "config" / "guide"},
        {"unset",
         nullptr,
         nullptr,
         folder.path() / "home" / ".local" / "share" / "guide",
         folder.path() / "home" / ".config" / "guide"},
        {"relative is ignored",
         "data",
         "config",
         folder.path() / "home" / ".local" / "share" / "guide",
         folder.path() / "home" / ".config" / "guide"},
    };
    // Points the fallback at the temporary folder, so the unset and relative cases create nothing
    // in the real home folder.
    const ScopedEnvironment homeVariable("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to one pass of the loop, so each case starts from the original environment. The
        // getters must read the variables again on every pass to give the expected paths.
        const ScopedEnvironment dataVariable("XDG_DATA_HOME", c.dataHome);
        const ScopedEnvironment configVariable("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(kit::Paths::dataRoot(), c.root);
        EXPECT_EQ(kit::Paths::configDir(), c.configDir);
        EXPECT_TRUE(std::filesystem::is_directory(c.root));
        EXPECT_TRUE(std::filesystem::is_directory(c.configDir));
    }
    kit::Paths::setAppName("app");
}

TEST(Paths, BundleDefaultsToTheFolderBesideBin) {
    kit::Paths::setBundle({});
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    // The default is derived from the location of the executable: /x/bin/tests gives /x/bundle.
    // The test binary must therefore be built into a folder named bin.
    ASSERT_EQ(exe.parent_path().filename(), "bin");
    EXPECT_EQ(kit::Paths::bundle(), exe.parent_path().parent_path() / "bundle");

    kit::Paths::setBundle("/somewhere/bundle");
    EXPECT_EQ(kit::Paths::bundlePath("nav.json"), "/somewhere/bundle/nav.json");
    // Unlike the data folders, a bundle path is only computed; asking for it creates nothing.
    EXPECT_FALSE(std::filesystem::exists("/somewhere"));
    kit::Paths::setBundle({});
}

}  // namespace
