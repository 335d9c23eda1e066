#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where the account module keeps its values: the preference keys, and the credential store's
// service with its account names.
inline constexpr std::string_view kPardelle_client_id = "Pardelle_client_id";
inline constexpr std::string_view kPardelle_client_Userid = "Pardelle_client_Userid";
inline constexpr std::string_view kPardelle_Remember = "Pardelle_Remember";
inline constexpr std::string_view kPardelleCredentialService = "cardguide.account";
inline constexpr std::string_view kPardelle_client_secret = "Pardelle_client_secret";
inline constexpr std::string_view kPardelle_UserName = "Pardelle_UserName";
inline constexpr std::string_view kPardelle_UserPassWord = "Pardelle_UserPassWord";
inline constexpr std::string_view kPardelle_AutoLogin = "Pardelle_AutoLogin";
inline constexpr std::string_view kPardelle_SuccessUserName = "Pardelle_SuccessUserName";
inline constexpr std::string_view kPardelle_SuccessPassword = "Pardelle_SuccessPassword";

// The account module's transport, reply decoding, digests, encryption, input checks and device
// fields. Every operation may run on any thread unless it says otherwise.
class Pardelle_AppUtil : public kit::Object {
public:
    // Created on first use, never destroyed. Nothing calls it; kept for the module's callers.
    static std::shared_ptr<Pardelle_AppUtil> getInstance();

    // The account server's request: the body's UTF-8 bytes as they are (never percent-escaped, so
    // Base64's "+", "/" and "=" travel unchanged), a time-out from "timeouts.account" (15 s), and
    // with `isGZ` the reply inflated here. None on a transport failure or when inflation fails;
    // the HTTP status is not looked at. Blocks the calling thread; never on main.
    [[nodiscard]] static std::optional<std::string> loadDataFromUrl(
        const std::string& url,
        const std::string& method,
        const std::optional<std::string>& data,
        bool isGZ);
    // A gzip or zlib stream, told apart by its header; empty data stays empty. None for anything
    // else, a truncated stream, or output beyond the inflate cap.
    [[nodiscard]] static std::optional<std::string> uncompressZippedData(const std::string& data);
    // The reply's JSON object; none for none, for text that is not JSON, and for a top level that
    // is not an object (an envelope is always one).
    [[nodiscard]] static std::optional<kit::Json> UtilParseJSONData(
        const std::optional<std::string>& data);

    // Texts shown by the module's screens pass through here; they come back unchanged.
    [[nodiscard]] static std::string KqLocalizedString(const std::string& text);
    // 32 upper-case hex digits of the MD5 of the text's UTF-8 bytes.
    [[nodiscard]] static std::string UtilMD5(const std::string& text);
    // AES-256-CBC with PKCS#7 padding; the key fills 32 bytes and the IV 16, zero-filled when
    // shorter. None (and an error line) when encryption fails.
    [[nodiscard]] static std::optional<std::string> encryptData(
        const std::string& data, const std::string& key, const std::optional<std::string>& iv);

    // Whole-text checks over code points; text that is not valid UTF-8 fails them all.
    // name@domain.tld: [A-Z0-9a-z._%+-]+ "@" [A-Za-z0-9.-]+ "." [A-Za-z]{2,4}.
    [[nodiscard]] static bool validateEmail(const std::string& text);
    // 6 to 20 ASCII letters and digits.
    [[nodiscard]] static bool validatePassword(const std::string& text);
    // 3 to 15 characters, each an ideograph U+4E00 to U+9FA5, an ASCII letter or a digit.
    [[nodiscard]] static bool validateNickname(const std::string& text);
    // One or more ASCII letters and digits. Codes go into bodies unescaped, so anything else
    // ("&", "=") could add fields; screens refuse such a code with their own message.
    [[nodiscard]] static bool validateVerificationCode(const std::string& text);

    // The kind of the device model named by the "screen.model" setting.
    [[nodiscard]] static std::string getDeviceString();
    // "ipad" when the device model name contains "iPad", else "iphone".
    [[nodiscard]] static std::string getDeviceString(std::string_view modelName);
    // The module's own device identifier, 40 lowercase hex digits, apart from the app's. Never
    // logged.
    [[nodiscard]] static std::string uuid();
    // The advertising identifier; this platform has none.
    [[nodiscard]] static std::optional<std::string> getIDFA();
    // Always the empty text.
    [[nodiscard]] static std::string getGloballyUnique();

protected:
    Pardelle_AppUtil() = default;
};
