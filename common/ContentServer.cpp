/*
 * Joins paths to the configured server base, posts forms there and reads the status code from the
 * JSON reply. It also puts configurable time and size limits on downloads. No state is kept here:
 * settings are read again on each call, so a changed value applies from the next request.
 */
#include "common/ContentServer.h"

#include "kit/base/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/net/Download.h"

#include <cstddef>

namespace {

constexpr double kDownloadTimeoutSeconds = 20;
constexpr double kDownloadTotalSeconds = 600;
constexpr double kMinTimeoutSeconds = 0.1;
constexpr double kMaxTimeoutSeconds = 3600;
constexpr double kMaxDownloadTotalSeconds = 86400;
constexpr double kMinCapBytes = 1 << 10;

}  // namespace

std::string ContentServer::url(std::string_view path) {
    std::string base = kit::Settings::shared().string("contentServer");
    // Adds the slash only where it is missing: "base" and "base/" both turn "list" into
    // "base/list". An empty setting leaves the path alone.
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + std::string(path);
}

std::optional<kit::Json> ContentServer::post(std::string_view path,
                                             const MyUtil::FormParams& params) {
    auto reply = MyUtil::UtilParseJSONData(MyUtil::loadDataFromUrl(url(path), "POST", params, {}));
    // A failed request and a body that does not parse both end here, so callers cannot tell them
    // apart.
    if (!reply) {
        kit::logInfo("content", std::string(path) + ": no JSON reply");
    }
    return reply;
}

std::optional<std::int64_t> ContentServer::replyCode(const kit::Json& reply) {
    const kit::Json* code = kit::json::member(reply, "code");
    // The type is tested before the conversion, so a null, boolean or nested "code" gives none and
    // not a made-up number.
    if (code == nullptr || !(code->is_number() || code->is_string())) {
        return std::nullopt;
    }
    return kit::json::intValue(*code);
}

void ContentServer::limitDownload(kit::Download& download,
                                  const char* capKey,
                                  double shippedCap,
                                  double maxCap) {
    const kit::Settings& settings = kit::Settings::shared();
    download.setTimeoutSeconds(settings.numberInRange(
        "timeouts.download", kMinTimeoutSeconds, kMaxTimeoutSeconds, kDownloadTimeoutSeconds));
    download.setDeadlineSeconds(settings.numberInRange("timeouts.downloadTotal",
                                                       kMinTimeoutSeconds,
                                                       kMaxDownloadTotalSeconds,
                                                       kDownloadTotalSeconds));
    // The cap can be set no lower than 1,024 bytes; the upper bound and the default come from the
    // caller, since they differ by kind of file.
    download.setMaxBytes(
        static_cast<std::size_t>(settings.numberInRange(capKey, kMinCapBytes, maxCap, shippedCap)));
}
