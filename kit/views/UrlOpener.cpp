/*
 * Checks an address and hands it to whichever opener sits in the shared slot: openUrl refuses what
 * canOpenUrl rejects and only then calls the subclass's launch. The slot is filled by setShared,
 * or with the desktop opener on first use.
 */
#include "kit/views/UrlOpener.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/dispatch/RunLoop.h"

namespace kit {

namespace {

std::unique_ptr<UrlOpener>& sharedSlot() {
    static std::unique_ptr<UrlOpener> s_opener;
    return s_opener;
}

}  // namespace

UrlOpener& UrlOpener::shared() {
    KIT_DCHECK(RunLoop::isMainThread());
    auto& slot = sharedSlot();
    // Also the case after setShared(nullptr). A reference from shared() is good only until the
    // next setShared.
    if (!slot) {
        slot = createDesktop();
    }
    return *slot;
}

void UrlOpener::setShared(std::unique_ptr<UrlOpener> opener) {
    KIT_DCHECK(RunLoop::isMainThread());
    sharedSlot() = std::move(opener);
}

bool UrlOpener::canOpenUrl(std::string_view url) {
    // A control character could end the argument early in the opener's own parsing.
    for (const char c : url) {
        // The cast keeps bytes from 0x80 up, which can be negative as char, from counting as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return url::isHttpOrHttps(url) && url::parse(url).has_value();
}

bool UrlOpener::openUrl(const std::string& url) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (!canOpenUrl(url)) {
        logWarning("views", "refused to open an address that is not http or https");
        return false;
    }
    const bool launched = launch(url);
    logInfo("views", "open " + url::withoutQuery(url) + (launched ? "" : " failed"));
    return launched;
}

std::unique_ptr<RecordingUrlOpener> RecordingUrlOpener::create() {
    return std::unique_ptr<RecordingUrlOpener>(new RecordingUrlOpener);
}

bool RecordingUrlOpener::launch(const std::string& url) {
    m_opened.push_back(url);
    return true;
}

}  // namespace kit
