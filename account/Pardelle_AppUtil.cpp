#include "account/Pardelle_AppUtil.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/Url.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/DeviceIdentity.h"
#include "kit/foundation/Settings.h"
#include "kit/net/Http.h"

namespace {

constexpr double kDefaultTimeoutSeconds = 15;
constexpr double kMinTimeoutSeconds = 0.1;
constexpr double kMaxTimeoutSeconds = 600;

bool isAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool isAsciiLetterOrDigit(char32_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}

bool isEmailNameCharacter(char32_t c) {
    return isAsciiLetterOrDigit(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

bool isEmailDomainCharacter(char32_t c) {
    return isAsciiLetterOrDigit(c) || c == U'.' || c == U'-';
}

bool isNicknameCharacter(char32_t c) {
    return isAsciiLetterOrDigit(c) || (c >= U'\u4E00' && c <= U'\u9FA5');
}

// Whether the text is `min` to `max` code points, each passing `accepts`.
template <typename Accepts>
bool matchesRun(const std::string& text, std::size_t min, std::size_t max, Accepts accepts) {
    const auto points = kit::text::codePoints(text);
    if (!points || points->size() < min || points->size() > max) {
        return false;
    }
    for (const char32_t c : *points) {
        if (!accepts(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<Pardelle_AppUtil> Pardelle_AppUtil::getInstance() {
    static const std::shared_ptr<Pardelle_AppUtil> s_instance(new Pardelle_AppUtil);
    return s_instance;
}

std::optional<std::string> Pardelle_AppUtil::loadDataFromUrl(const std::string& url,
                                                             const std::string& method,
                                                             const std::optional<std::string>& data,
                                                             bool isGZ) {
    kit::HttpRequest request;
    request.url = url;
    request.method = method;
    // A deadline for the whole request, and no redirect: a 307 would carry the login body to
    // whatever host it names.
    request.timeoutSeconds = kit::Settings::shared().numberInRange(
        "timeouts.account", kMinTimeoutSeconds, kMaxTimeoutSeconds, kDefaultTimeoutSeconds);
    request.deadlineSeconds = request.timeoutSeconds;
    request.followRedirects = false;
    // The replies are compressed by the server itself, without a Content-Encoding header; they
    // are inflated below, so the transport must hand them over untouched.
    request.decodeContentEncoding = false;
    if (data) {
        request.body = *data;
        // What the phone's URL loading sends for a request body; the server reads the form by it.
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }

    // kit::Http logs the address and the outcome of every request; the body and the reply never.
    const auto response = kit::Http::send(request);
    if (!response) {
        return std::nullopt;
    }
    if (!isGZ) {
        return response->body;
    }
    auto inflated = uncompressZippedData(response->body);
    if (!inflated) {
        kit::logWarning("account",
                        kit::url::lastPathComponent(kit::url::withoutQuery(url)) +
                            ": the reply is not a whole gzip or zlib stream");
    }
    return inflated;
}

std::optional<std::string> Pardelle_AppUtil::uncompressZippedData(const std::string& data) {
    if (data.empty()) {
        return data;
    }
    return kit::crypto::inflate(data, kit::crypto::Compression::Auto, kit::crypto::kInflateCap);
}

std::optional<kit::Json> Pardelle_AppUtil::UtilParseJSONData(
    const std::optional<std::string>& data) {
    if (!data) {
        return std::nullopt;
    }
    auto value = kit::json::parse(*data);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    return value;
}

std::string Pardelle_AppUtil::KqLocalizedString(const std::string& text) {
    return text;
}

std::string Pardelle_AppUtil::UtilMD5(const std::string& text) {
    return kit::crypto::md5Hex(text, true);
}

std::optional<std::string> Pardelle_AppUtil::encryptData(const std::string& data,
                                                         const std::string& key,
                                                         const std::optional<std::string>& iv) {
    // PKCS#7 always adds at least one block, so an empty result can only mean a failure.
    std::string cipher = kit::crypto::aes256CbcEncrypt(data, key, iv.value_or(std::string()));
    if (cipher.empty()) {
        kit::logError("account", "[ERROR] failed to encrypt|CCCryptoStatus: -1");
        return std::nullopt;
    }
    return cipher;
}

bool Pardelle_AppUtil::validateEmail(const std::string& text) {
    const auto points = kit::text::codePoints(text);
    if (!points) {
        return false;
    }
    const std::u32string_view all(*points);
    // Neither part's characters include "@", so the first one is the only possible split.
    const std::size_t at = all.find(U'@');
    if (at == std::u32string_view::npos || at == 0) {
        return false;
    }
    for (const char32_t c : all.substr(0, at)) {
        if (!isEmailNameCharacter(c)) {
            return false;
        }
    }
    const std::u32string_view domain = all.substr(at + 1);
    for (const char32_t c : domain) {
        if (!isEmailDomainCharacter(c)) {
            return false;
        }
    }
    // The top-level part holds letters only, so it starts after the domain's last dot.
    const std::size_t dot = domain.rfind(U'.');
    if (dot == std::u32string_view::npos || dot == 0) {
        return false;
    }
    const std::u32string_view top = domain.substr(dot + 1);
    if (top.size() < 2 || top.size() > 4) {
        return false;
    }
    for (const char32_t c : top) {
        if (!isAsciiLetter(c)) {
            return false;
        }
    }
    return true;
}

bool Pardelle_AppUtil::validatePassword(const std::string& text) {
    return matchesRun(text, 6, 20, isAsciiLetterOrDigit);
}

bool Pardelle_AppUtil::validateNickname(const std::string& text) {
    return matchesRun(text, 3, 15, isNicknameCharacter);
}

bool Pardelle_AppUtil::validateVerificationCode(const std::string& text) {
    return matchesRun(text, 1, text.size(), isAsciiLetterOrDigit);
}

std::string Pardelle_AppUtil::getDeviceString() {
    return getDeviceString(kit::Settings::shared().string("screen.model", "iPhone"));
}

std::string Pardelle_AppUtil::getDeviceString(std::string_view modelName) {
    return modelName.find("iPad") != std::string_view::npos ? "ipad" : "iphone";
}

std::string Pardelle_AppUtil::uuid() {
    return kit::DeviceIdentity::account();
}

std::optional<std::string> Pardelle_AppUtil::getIDFA() {
    return std::nullopt;
}

std::string Pardelle_AppUtil::getGloballyUnique() {
    return std::string();
}
