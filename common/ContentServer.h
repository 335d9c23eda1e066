#pragma once

#include "common/MyUtil.h"
#include "kit/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class Download;
}

// The content server's form requests as the player's stores send them, and the reads of its
// reply envelope.
class ContentServer {
public:
    // The setting "contentServer" followed by the path. Any thread.
    [[nodiscard]] static std::string url(std::string_view path);
    // The synchronous form POST, its reply as JSON; none when none came or it is no JSON.
    // Worker.
    [[nodiscard]] static std::optional<kit::Json> post(std::string_view path,
                                                       const MyUtil::FormParams& params);
    // "code" read as an integer; none when it is missing or neither a number nor a text.
    [[nodiscard]] static std::optional<std::int64_t> replyCode(const kit::Json& reply);
    // Gives a download of a file the server announced the time-outs of the settings
    // "timeouts.download" and "timeouts.downloadTotal", and the size cap of setting `capKey`
    // (`shippedCap` bytes unless set, at most `maxCap`). Any thread.
    static void limitDownload(kit::Download& download,
                              const char* capKey,
                              double shippedCap,
                              double maxCap);
};
