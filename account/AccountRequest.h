#pragma once

#include "kit/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The client, time and device of one signed request, and the protection of its fields: AES-256-CBC
// under the client secret's bytes, with an IV made from the timestamp, the infix and the secret.
// Holds the secret: never log any of it.
struct AccountSigning {
    // "(null)" in the body when none was stored.
    std::optional<std::string> clientId;
    std::string clientSecret;
    std::string ivInfix;
    // Whole seconds since 1970: the "timestamp" field and the IV.
    std::int64_t timestamp = 0;
    std::string uuid;
    std::string unique;
    // "(null)" in the body when none.
    std::optional<std::string> idfa;
    // The login bodies' "remember"; "(null)" before the switch was ever used.
    std::optional<std::string> remember;

    // The stored client id, secret and remember flag, the infix setting, the current second and
    // this device's fields.
    [[nodiscard]] static AccountSigning current();

    // The last 16 characters of the lower-case MD5 of timestamp, infix and secret.
    [[nodiscard]] std::string iv() const;
    // The secret's first 32 bytes, zero-filled to 32; the hex digits are not decoded.
    [[nodiscard]] std::string key() const;
    // Base64 of the encrypted UTF-8 text, with CR LF after each 64 characters of a longer one;
    // none when encryption failed.
    [[nodiscard]] std::optional<std::string> protect(const std::string& text) const;
};

// One account server request: the path under "/client/user/" and its body, with values standing
// in the body exactly as given (the server reads the form raw). Screens pass texts their own
// checks accepted; a verification code must pass validateVerificationCode.
struct AccountRequest {
    // The "getulist" body's timestamp and IV, whatever the clock says.
    static constexpr std::int64_t kGetulistTimestamp = 1394882655;

    std::string path;
    std::string body;

    // The "accountServer" setting, then "/client/user/", then the path.
    [[nodiscard]] std::string address() const;
    // The reply envelope, or none when nothing readable came back. Blocks; never on main.
    [[nodiscard]] std::optional<kit::Json> send() const;

    // Signed bodies. The password of uid, signup, resetpsw and updatepsw, the user id of uinfo,
    // updatepsw and the e-mail requests, and the Unique of uid2, getulist and delname travel
    // protected.
    [[nodiscard]] static AccountRequest uid(const AccountSigning& signing,
                                            const std::string& name,
                                            const std::string& password);
    [[nodiscard]] static AccountRequest uidWithoutRemember(const AccountSigning& signing,
                                                           const std::string& name,
                                                           const std::string& password);
    [[nodiscard]] static AccountRequest uid2(const AccountSigning& signing,
                                             const std::string& name);
    [[nodiscard]] static AccountRequest getulist(const AccountSigning& signing);
    [[nodiscard]] static AccountRequest delname(const AccountSigning& signing,
                                                const std::string& name);
    [[nodiscard]] static AccountRequest uinfo(const AccountSigning& signing,
                                              const std::string& userId);
    [[nodiscard]] static AccountRequest signup(const AccountSigning& signing,
                                               const std::string& name,
                                               const std::string& password);
    [[nodiscard]] static AccountRequest resetpsw(const AccountSigning& signing,
                                                 const std::string& name,
                                                 const std::string& password,
                                                 const std::string& email,
                                                 const std::string& vcode);
    // The old password travels as typed.
    [[nodiscard]] static AccountRequest updatepsw(const AccountSigning& signing,
                                                  const std::string& oldPassword,
                                                  const std::string& userId,
                                                  const std::string& password);
    [[nodiscard]] static AccountRequest sendVcode(const AccountSigning& signing,
                                                  const std::string& userId,
                                                  const std::string& email);
    [[nodiscard]] static AccountRequest bindEmail(const AccountSigning& signing,
                                                  const std::string& userId,
                                                  const std::string& email,
                                                  const std::string& vcode);
    [[nodiscard]] static AccountRequest unbindEmail(const AccountSigning& signing,
                                                    const std::string& userId,
                                                    const std::string& email);
    [[nodiscard]] static AccountRequest checkUnbind(const AccountSigning& signing,
                                                    const std::string& userId,
                                                    const std::string& email,
                                                    const std::string& vcode);

    // Unsigned bodies: no client, time or device field, nothing protected.
    [[nodiscard]] static AccountRequest sendName(const std::string& email);
    [[nodiscard]] static AccountRequest checkName(const std::string& name);
    [[nodiscard]] static AccountRequest checkEmail(const std::string& email,
                                                   const std::string& name);
    [[nodiscard]] static AccountRequest checkVcode(const std::string& email,
                                                   const std::string& vcode);
};
