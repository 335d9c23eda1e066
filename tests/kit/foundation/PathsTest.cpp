#include "kit/foundation/Paths.h"

#include "tests/kit/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

using foundationtest::TemporaryFolder;

// Sets or clears an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name) {
        if (const char* old = ::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Paths, GettersCreateTheFoldersUnderTheDataRoot) {
    const TemporaryFolder folder;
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
    kit::Paths::setDataRoot({});
}

TEST(Paths, DefaultsFollowTheXdgVariablesAndTheAppName) {
    const TemporaryFolder folder;
    kit::Paths::setAppName("guide");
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
    const ScopedEnvironment homeVariable("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    ASSERT_EQ(exe.parent_path().filename(), "bin");
    EXPECT_EQ(kit::Paths::bundle(), exe.parent_path().parent_path() / "bundle");

    kit::Paths::setBundle("/somewhere/bundle");
    EXPECT_EQ(kit::Paths::bundlePath("nav.json"), "/somewhere/bundle/nav.json");
    EXPECT_FALSE(std::filesystem::exists("/somewhere"));
    kit::Paths::setBundle({});
}

}  // namespace
