#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kit {

// Where the app's files live. The data root holds Documents/, Library/, Library/PersonalInfo/
// and Library/Preferences/; the bundle is the installed resources folder and is never written.
// Folders are created on demand by the getters. Any thread once set up at start.
class Paths {
public:
    // The program's name, which names its default folders, its credentials and its messages;
    // "app" until set. Set by main before anything else.
    static void setAppName(std::string name);
    [[nodiscard]] static std::string appName();
    // An empty path restores the default.
    static void setDataRoot(std::filesystem::path root);
    static void setBundle(std::filesystem::path bundle);
    // Where device identities and the credential key live: outside the data root.
    static void setConfigDir(std::filesystem::path dir);

    // $XDG_DATA_HOME/<app> (or ~/.local/share/<app>) unless set.
    [[nodiscard]] static std::filesystem::path dataRoot();
    [[nodiscard]] static std::filesystem::path documents();
    [[nodiscard]] static std::filesystem::path library();
    [[nodiscard]] static std::filesystem::path personalInfo();
    [[nodiscard]] static std::filesystem::path preferencesDir();
    // The bundle folder: set, or bundle/ beside the executable's bin/ folder.
    [[nodiscard]] static std::filesystem::path bundle();
    [[nodiscard]] static std::filesystem::path bundlePath(std::string_view name);
    // $XDG_CONFIG_HOME/<app> (or ~/.config/<app>) unless set.
    [[nodiscard]] static std::filesystem::path configDir();

    // Removes the temporaries an atomic write left when the process was killed mid-write, in
    // every folder the app writes. Main thread, at start, before anything writes.
    static void removeStaleTemporaries();
};

}  // namespace kit
