/*
 * Points the process-wide paths at a fresh folder and undoes that on destruction. The live roots
 * form a chain through s_current and each root's m_previous, so the end of a nested root hands the
 * paths back to the root around it, or to the defaults when there is none.
 */
#include "tests/support/TempDataRoot.h"

#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace test {

namespace {

// Paths has no getter for what was set, so the live roots remember their order themselves.
const TempDataRoot* s_current = nullptr;

std::filesystem::path makeTemporaryFolder() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    // mkdtemp needs the six X's at the very end and overwrites them in place, so the pattern is a
    // mutable string that afterwards holds the folder's real name.
    std::string pattern = (base / "cardguide-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "TempDataRoot: cannot create %s\n", pattern.c_str());
        std::abort();
    }
    return pattern;
}

}  // namespace

TempDataRoot::TempDataRoot()
    : m_folder(makeTemporaryFolder())
    , m_dataRoot(m_folder / "data")
    , m_configDir(m_folder / "config")
    , m_previous(s_current) {
    std::error_code error;
    std::filesystem::create_directories(m_dataRoot, error);
    std::filesystem::create_directories(m_configDir, error);
    kit::Paths::setDataRoot(m_dataRoot);
    kit::Paths::setConfigDir(m_configDir);
    kit::Preferences::resetForTesting();
    s_current = this;
}

TempDataRoot::~TempDataRoot() {
    s_current = m_previous;
    // Empty paths bring the defaults back.
    kit::Paths::setDataRoot(m_previous != nullptr ? m_previous->path() : std::filesystem::path());
    kit::Paths::setConfigDir(m_previous != nullptr ? m_previous->configDir()
                                                   : std::filesystem::path());
    kit::Preferences::resetForTesting();
    std::error_code error;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_folder, error);
}

}  // namespace test
