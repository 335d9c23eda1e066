#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"
#include "kit/net/Download.h"
#include "kit/views/AlertView.h"

#include <filesystem>
#include <optional>
#include <string>

// The start-up update service: working copies of "TabBar.json" and "nav.json" in Documents,
// newer ones fetched from the content server, and the app's own version check with its alert
// and the cached contact information "QZContactInfo". Runs once per start.
class UpdateUtil : public kit::Object,
                   public kit::DownloadDelegate,
                   public kit::AlertViewDelegate,
                   public kit::AlertViewDelegate::ClickedButtonAtIndex {
public:
    // Preference keys of the working copies' versions.
    static constexpr const char* kTabVersionKey = "version_tab";
    static constexpr const char* kNavVersionKey = "version_nav";

    // The shared service, never destroyed. Any thread.
    static UpdateUtil& getInstance();

    // The "api/version" reply the alert offers. Main thread.
    kit::Json verDic;

    // Start-up thread: copies each missing working copy from the bundle, then has main start
    // the refresh and waits until it has. Never on main.
    void updateTabbarAndNavbar();
    // Main: starts the refresh on a thread of its own.
    void endWrite();
    // Refresh thread: asks "api/navUpdate" and handles "TabBar.json", then "nav.json".
    void startUpdate();
    // Refresh thread: downloads the offered file (and waits for it), or stores the version the
    // server says is current, or does nothing.
    void updateWithNeed(bool need,
                        const std::optional<std::string>& version,
                        const std::string& jsonurl,
                        const std::string& key,
                        const std::filesystem::path& respath);
    // Start-up thread: "api/version", the contact file, and the alert when a newer app exists.
    // Never on main.
    void updateVersion();
    // Main: shows the version alert for the reply.
    void endUpdate(kit::Json reply);

    // kit::DownloadDelegate (main):
    void requestFinished(kit::Download& download) override;
    // kit::AlertViewDelegate::ClickedButtonAtIndex (main):
    void clickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;

protected:
    UpdateUtil() = default;
};
