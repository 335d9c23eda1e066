/*
 * Answers where the app's files live, from overrides kept in one process-wide state under a mutex,
 * or else from the environment and the executable's location. The setters only store a value; the
 * getters work their path out afresh, so an override takes effect on the next call. Getters for
 * writable folders also try to create the folder, while the bundle getters create nothing.
 */
#include "kit/foundation/Paths.h"

#include "kit/base/Log.h"
#include "kit/foundation/Files.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace kit {

namespace {

struct PathState {
    // Guards appName, root, bundle and config.
    std::mutex mutex;
    std::string appName = "app";
    std::filesystem::path root;
    std::filesystem::path bundle;
    std::filesystem::path config;
};

PathState& state() {
    // Allocated once and never destroyed, so code running during static destruction at exit can
    // still ask for paths.
    static PathState* s_state = new PathState;
    return *s_state;
}

// XDG says relative values are to be ignored.
std::filesystem::path xdgFolder(const char* variable, const char* fallbackUnderHome) {
    const std::string app = Paths::appName();
    // An unset, empty or relative variable falls through to the home folder. With
    // XDG_DATA_HOME=/data and the name "app" the answer is /data/app; with neither variable usable
    // it is /tmp/.local/share/app.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return std::filesystem::path(value) / app;
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = (home != nullptr && home[0] == '/') ? home : "/tmp";
    return base / fallbackUnderHome / app;
}

std::filesystem::path ensured(std::filesystem::path dir) {
    // A failure is only logged and the path is returned anyway, so callers must still handle
    // errors when they open files there.
    if (!files::createDirectories(dir)) {
        logWarning("paths", "cannot create " + dir.string());
    }
    return dir;
}

}  // namespace

void Paths::setAppName(std::string name) {
    std::scoped_lock lock(state().mutex);
    state().appName = std::move(name);
}

std::string Paths::appName() {
    std::scoped_lock lock(state().mutex);
    return state().appName;
}

void Paths::setDataRoot(std::filesystem::path root) {
    std::scoped_lock lock(state().mutex);
    state().root = std::move(root);
}

void Paths::setBundle(std::filesystem::path bundle) {
    std::scoped_lock lock(state().mutex);
    state().bundle = std::move(bundle);
}

void Paths::setConfigDir(std::filesystem::path dir) {
    std::scoped_lock lock(state().mutex);
    state().config = std::move(dir);
}

std::filesystem::path Paths::dataRoot() {
    std::filesystem::path root;
    {
        // The root is copied and the lock released before xdgFolder runs, because that calls
        // appName, which takes the same non-recursive mutex and would deadlock.
        std::scoped_lock lock(state().mutex);
        root = state().root;
    }
    if (root.empty()) {
        root = xdgFolder("XDG_DATA_HOME", ".local/share");
    }
    return ensured(std::move(root));
}

std::filesystem::path Paths::documents() {
    return ensured(dataRoot() / "Documents");
}

std::filesystem::path Paths::library() {
    return ensured(dataRoot() / "Library");
}

std::filesystem::path Paths::personalInfo() {
    return ensured(dataRoot() / "Library" / "PersonalInfo");
}

std::filesystem::path Paths::preferencesDir() {
    return ensured(dataRoot() / "Library" / "Preferences");
}

std::filesystem::path Paths::bundle() {
    {
        std::scoped_lock lock(state().mutex);
        if (!state().bundle.empty()) {
            return state().bundle;
        }
    }
    // The build and the install both put the executable in bin/ with bundle/ beside it.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        logWarning("paths", "cannot read /proc/self/exe; bundle taken from the working folder");
        return std::filesystem::path("bundle");
    }
    // For /opt/app/bin/app the two parent_path calls drop the file name and then bin, giving
    // /opt/app/bundle.
    return exe.parent_path().parent_path() / "bundle";
}

std::filesystem::path Paths::bundlePath(std::string_view name) {
    // The name must be relative: joining an absolute path would replace the bundle folder instead
    // of extending it.
    return bundle() / std::filesystem::path(name);
}

std::filesystem::path Paths::configDir() {
    std::filesystem::path dir;
    {
        std::scoped_lock lock(state().mutex);
        dir = state().config;
    }
    if (dir.empty()) {
        dir = xdgFolder("XDG_CONFIG_HOME", ".config");
    }
    return ensured(std::move(dir));
}

void Paths::removeStaleTemporaries() {
    // Calling the getters creates these folders as a side effect, except Caches/images, which is
    // only joined onto the library path.
    const std::filesystem::path folders[] = {dataRoot(),
                                             documents(),
                                             library(),
                                             personalInfo(),
                                             preferencesDir(),
                                             library() / "Caches" / "images",
                                             configDir()};
    std::size_t removed = 0;
    for (const auto& folder : folders) {
        removed += files::removeStaleTemporaries(folder);
    }
    if (removed > 0) {
        logInfo("paths", "removed " + std::to_string(removed) + " unfinished temporary files");
    }
}

}  // namespace kit
