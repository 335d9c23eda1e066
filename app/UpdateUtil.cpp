#include "app/UpdateUtil.h"

#include "common/ContentServer.h"
#include "common/MyUtil.h"
#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/KeyedArchive.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/SerialFileWriter.h"
#include "kit/foundation/Settings.h"
#include "kit/views/UrlOpener.h"

#include <memory>
#include <utility>

namespace {

constexpr const char* kTabBarFile = "TabBar.json";
constexpr const char* kNavFile = "nav.json";
constexpr const char* kContactFile = "QZContactInfo";
// Each configuration file, read whole into memory to be checked; the shipped ones are a few
// kilobytes.
constexpr double kConfigurationCapBytes = 4 << 20;
constexpr double kMaxCapBytes = 256 << 20;
constexpr int kDownloadRetries = 2;
constexpr int kAlertConfirmIndex = 0;

// The stored version, or "1" for a file the server has never described.
std::string storedVersion(const char* key) {
    const auto version = kit::Preferences::standard().string(key);
    return version && !version->empty() ? *version : std::string("1");
}

std::int64_t intMember(const kit::Json& object, std::string_view key) {
    const kit::Json* value = kit::json::member(object, key);
    return value ? kit::json::intValue(*value) : 0;
}

// Whether the bytes are the file as its reader takes it: "TabBar.json" a list of tab entries,
// "nav.json" (and anything else) a dictionary of tables.
bool isConfiguration(const std::string& name, const std::optional<std::string>& bytes) {
    const auto parsed = bytes ? MyUtil::parseDataFile(*bytes) : std::nullopt;
    if (!parsed) {
        return false;
    }
    return name == kTabBarFile ? parsed->is_array() : parsed->is_object();
}

// The reply of a form request as a JSON object, or none.
std::optional<kit::Json> requestObject(const std::string& path, MyUtil::FormParams params) {
    auto reply = MyUtil::UtilParseJSONData(
        MyUtil::loadDataFromUrl(ContentServer::url(path), "POST", std::move(params), std::nullopt));
    if (!reply || !reply->is_object()) {
        kit::logInfo("config", path + " gave no usable reply");
        return std::nullopt;
    }
    return reply;
}

}  // namespace

UpdateUtil& UpdateUtil::getInstance() {
    // Never destroyed: the refresh thread and the alert may outlive any owner. The keeper stays
    // reachable, so leak checkers do not count it.
    static std::shared_ptr<UpdateUtil>* const s_keeper =
        new std::shared_ptr<UpdateUtil>(new UpdateUtil);
    return **s_keeper;
}

void UpdateUtil::updateTabbarAndNavbar() {
    KIT_DCHECK(!kit::RunLoop::isMainThread());
    const std::pair<const char*, const char*> configurations[] = {{kTabBarFile, kTabVersionKey},
                                                                  {kNavFile, kNavVersionKey}};
    for (const auto& [name, key] : configurations) {
        const auto workingCopy = kit::Paths::documents() / name;
        if (kit::files::exists(workingCopy) &&
            !isConfiguration(name, kit::files::read(workingCopy))) {
            // Kept as it is, a broken copy would leave every later start without its tables.
            const auto aside = kit::files::brokenCopyPath(workingCopy);
            if (kit::files::replace(workingCopy, aside)) {
                kit::Preferences::standard().remove(key);
                kit::logWarning("config",
                                std::string(name) + " does not read; kept as " +
                                    aside.filename().string() +
                                    ", the shipped one is copied again");
            }
        }
        // A sound working copy is never overwritten by the bundle's, even a newer one: the
        // server's download may already have replaced it.
        if (!kit::files::exists(workingCopy)) {
            if (!MyUtil::UtilCopyFileFrom(kit::Paths::bundlePath(name), workingCopy)) {
                kit::logWarning("config", std::string("cannot copy the shipped ") + name);
            }
        }
    }
    kit::RunLoop::main().postAndWait([this] {
        // Main: starts the refresh.
        endWrite();
    });
}

void UpdateUtil::endWrite() {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    kit::detach([self = kit::retain(this)] {
        // Refresh thread: the request and the downloads, one after the other.
        self->startUpdate();
    });
}

void UpdateUtil::startUpdate() {
    const auto reply = requestObject("api/navUpdate",
                                     {{"nav_version", storedVersion(kNavVersionKey)},
                                      {"tab_version", storedVersion(kTabVersionKey)}});
    if (!reply) {
        return;
    }
    updateWithNeed(intMember(*reply, "tab_needupdate") != 0,
                   kit::json::text(*reply, "tab_version"),
                   kit::json::string(*reply, "tab_jsonurl").value_or(""),
                   kTabVersionKey,
                   kit::Paths::documents() / kTabBarFile);
    updateWithNeed(intMember(*reply, "nav_needupdate") != 0,
                   kit::json::text(*reply, "nav_version"),
                   kit::json::string(*reply, "nav_jsonurl").value_or(""),
                   kNavVersionKey,
                   kit::Paths::documents() / kNavFile);
}

void UpdateUtil::updateWithNeed(bool need,
                                const std::optional<std::string>& version,
                                const std::string& jsonurl,
                                const std::string& key,
                                const std::filesystem::path& respath) {
    if (!need) {
        if (version && !version->empty()) {
            kit::Preferences::standard().setString(key, *version);
        }
        return;
    }
    if (jsonurl.empty()) {
        return;
    }
    // Named after the working copy, not the address: two addresses ending alike would
    // otherwise share one temporary file while the first still waits to be placed on main.
    const auto temporary = respath.parent_path() / (respath.filename().string() + "_temp");
    auto download = kit::Download::create(jsonurl, temporary);
    download->setUserInfo({{"version", version.value_or("")},
                           {"url", jsonurl},
                           {"key", key},
                           {"respath", respath.string()}});
    ContentServer::limitDownload(
        *download, "limits.configurationBytes", kConfigurationCapBytes, kMaxCapBytes);
    download->setRetries(kDownloadRetries);
    download->setDelegate(kit::weak(this));
    // Synchronous, so the next file is decided only once this download has ended.
    (void)download->runSynchronously();
}

void UpdateUtil::requestFinished(kit::Download& download) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    const kit::Json& record = download.userInfo();
    const auto respath = kit::json::string(record, "respath");
    const auto key = kit::json::string(record, "key");
    const auto version = kit::json::string(record, "version").value_or("");
    const auto& temporary = download.destination();
    if (!respath || !key) {
        kit::files::remove(temporary);
        return;
    }
    const std::string name = std::filesystem::path(*respath).filename().string();

    // Only a whole configuration replaces the working copy: an error page or a cut-off file
    // would leave the app without filters until the next start.
    if (!download.didFinish() || !isConfiguration(name, kit::files::read(temporary))) {
        kit::logWarning("config", "downloaded " + name + " is not a configuration, kept the old");
        kit::files::remove(temporary);
        return;
    }
    // A rename: readers find the old file or the new one, never none.
    if (!kit::files::replace(temporary, *respath)) {
        kit::logError("config", "cannot replace " + name);
        kit::files::remove(temporary);
        return;
    }
    if (!version.empty()) {
        kit::Preferences::standard().setString(*key, version);
    }
    kit::logInfo("config", name + " replaced");
}

void UpdateUtil::updateVersion() {
    KIT_DCHECK(!kit::RunLoop::isMainThread());
    auto reply = requestObject("api/version",
                               {{"version", kit::Settings::shared().string("bundleVersion")}});
    if (!reply) {
        return;
    }
    const auto path = kit::Paths::personalInfo() / kContactFile;
    kit::SerialFileWriter::forPath(path)->write(kit::archive::encodeJson(kContactFile, *reply));
    if (intMember(*reply, "needupdate") == 1) {
        kit::RunLoop::main().post([self = kit::retain(this), reply = std::move(*reply)]() mutable {
            // Main: the alert.
            self->endUpdate(std::move(reply));
        });
    }
}

void UpdateUtil::endUpdate(kit::Json reply) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    verDic = std::move(reply);
    const std::string version = kit::json::text(verDic, "version").value_or("");
    auto alert =
        kit::AlertView::create("最新版本为" + version, "", kit::weak(this), "确定", {"取消"});
    alert->show();
}

void UpdateUtil::clickedButtonAtIndex(kit::AlertView&, int buttonIndex) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (buttonIndex != kAlertConfirmIndex) {
        return;
    }
    const std::string address = kit::json::string(verDic, "value").value_or("");
    // The address comes from the server: only a web page may be opened, never a local program.
    if (!kit::UrlOpener::canOpenUrl(address)) {
        kit::logWarning("config", "the version alert's address is not http or https");
        return;
    }
    (void)kit::UrlOpener::shared().openUrl(address);
}
