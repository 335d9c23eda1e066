/*
 * Builds the form bodies of the account requests and posts them. AccountSigning::current() takes
 * one snapshot of client, time and device; a builder appends its fields to a Body, encrypting some
 * through protect(), and request() turns the text into an AccountRequest whose send() posts it and
 * parses the reply. The timestamp travels in plain form and also feeds the IV, so one body must
 * take its fields and its encryption from the same unchanged signing.
 */
#include "account/AccountRequest.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/base/Text.h"
#include "kit/base/Time.h"
#include "kit/crypto/Crypto.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Settings.h"

#include <cmath>

namespace {

// AES-256 takes a key of exactly 32 bytes.
constexpr std::size_t kKeyBytes = 32;
// CBC takes an IV of one 16-byte block; here each hex character supplies one byte.
constexpr std::size_t kIvCharacters = 16;

// A form text in template order. A missing value is written "(null)", as the server has always
// received it.
class Body {
public:
    // The separator goes in only once there is text, so the body never starts with "&". A
    // client_id of "7" followed by a missing idfa gives "client_id=7&idfa=(null)".
    Body& add(std::string_view name, const std::optional<std::string>& value) {
        if (!m_text.empty()) {
            m_text += '&';
        }
        m_text += name;
        m_text += '=';
        m_text += value ? *value : std::string("(null)");
        return *this;
    }
    // Writes the number as decimal text through the overload above, so the separator rule lives in
    // one place.
    Body& add(std::string_view name, std::int64_t value) {
        return add(name, std::optional<std::string>(std::to_string(value)));
    }

    // Leaves this body empty.
    [[nodiscard]] AccountRequest request(std::string path) {
        return AccountRequest{std::move(path), std::move(m_text)};
    }

private:
    std::string m_text;
};

}  // namespace

AccountSigning AccountSigning::current() {
    auto& preferences = kit::Preferences::standard();
    AccountSigning signing;
    signing.clientId = preferences.string(kPardelle_client_id);
    // A missing secret becomes an empty string, unlike the client id, which stays missing and is
    // written as "(null)".
    signing.clientSecret = AccountSecrets::get(kPardelle_client_secret).value_or(std::string());
    signing.ivInfix = kit::Settings::shared().string("account.ivInfix");
    // Rounded down to a whole second, so 1000.9 becomes 1000. The same integer is used for the
    // form field and for the IV, which keeps the two in step.
    signing.timestamp = static_cast<std::int64_t>(std::floor(kit::time::now()));
    signing.uuid = Pardelle_AppUtil::uuid();
    signing.unique = Pardelle_AppUtil::getGloballyUnique();
    signing.idfa = Pardelle_AppUtil::getIDFA();
    signing.remember = preferences.string(kPardelle_Remember);
    return signing;
}

std::string AccountSigning::iv() const {
    // The order of the three parts matters: timestamp 5, infix "x" and secret "y" hash the text
    // "5xy". Lower case matters too, because the characters themselves become the IV bytes and "A"
    // and "a" are different bytes.
    const std::string digest = kit::text::toLower(
        Pardelle_AppUtil::UtilMD5(std::to_string(timestamp) + ivInfix + clientSecret));
    // An MD5 in hex is 32 characters, so this starts at 32 - 16 = 16 and returns the second half.
    return digest.substr(digest.size() - kIvCharacters);
}

std::string AccountSigning::key() const {
    // substr stops at the end of a shorter secret and resize then fills the rest: 20 bytes gain 12
    // zero bytes, while 40 bytes are cut to 32.
    std::string bytes = clientSecret.substr(0, kKeyBytes);
    bytes.resize(kKeyBytes, '\0');
    return bytes;
}

// The key and IV are worked out anew on each call from the current fields, so changing timestamp,
// ivInfix or clientSecret between two calls changes the result. PKCS#7 padding fills up to the
// next 16-byte block: a 10-byte text encrypts to 16 bytes, or 24 Base64 characters, and a 16-byte
// text to 32 bytes, or 44 characters. A text of 48 bytes or more passes 64 characters and so
// contains line breaks.
std::optional<std::string> AccountSigning::protect(const std::string& text) const {
    const auto cipher = Pardelle_AppUtil::encryptData(text, key(), iv());
    if (!cipher) {
        return std::nullopt;
    }
    return kit::crypto::base64Encode(*cipher, true);
}

std::string AccountRequest::address() const {
    // The path is joined as it is, so it carries no leading slash: "uid" ends the address in
    // "/client/user/uid".
    return kit::Settings::shared().string("accountServer") + "/client/user/" + path;
}

std::optional<kit::Json> AccountRequest::send() const {
    // The final true asks for the reply to be inflated before it is parsed. A failed transfer, a
    // broken compressed stream and JSON that is not an object all end as none, so the caller
    // cannot tell them apart.
    return Pardelle_AppUtil::UtilParseJSONData(
        Pardelle_AppUtil::loadDataFromUrl(address(), "POST", body, true));
}

// Login with name and password. The password is encrypted while Unique goes plain, the reverse of
// uid2, which has no password and encrypts Unique.
AccountRequest AccountRequest::uid(const AccountSigning& signing,
                                   const std::string& name,
                                   const std::string& password) {
    return Body()
        .add("client_id", signing.clientId)
        .add("name", name)
        .add("password", signing.protect(password))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .add("remember", signing.remember)
        .request("uid");
}

// Posts to the same path as uid with the same fields in the same order, but stops after idfa. The
// remember field is absent altogether, which differs from the "(null)" that uid sends when no flag
// is stored.
AccountRequest AccountRequest::uidWithoutRemember(const AccountSigning& signing,
                                                  const std::string& name,
                                                  const std::string& password) {
    return Body()
        .add("client_id", signing.clientId)
        .add("name", name)
        .add("password", signing.protect(password))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("uid");
}

// Login by name alone: no password field is sent.
AccountRequest AccountRequest::uid2(const AccountSigning& signing, const std::string& name) {
    return Body()
        .add("client_id", signing.clientId)
        .add("name", name)
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.protect(signing.unique))
        .add("idfa", signing.idfa)
        .add("remember", signing.remember)
        .request("uid2");
}

AccountRequest AccountRequest::getulist(const AccountSigning& signing) {
    // A copy, so the caller's signing keeps its own timestamp for later requests.
    AccountSigning fixed = signing;
    // Must be set before protect() runs, since the IV is made from this field. Replaced later, the
    // timestamp sent would no longer match the one used to encrypt Unique.
    fixed.timestamp = kGetulistTimestamp;
    return Body()
        .add("client_id", fixed.clientId)
        .add("timestamp", fixed.timestamp)
        .add("uuid", fixed.uuid)
        .add("Unique", fixed.protect(fixed.unique))
        .add("idfa", fixed.idfa)
        .request("getulist");
}

// Unlike in uid2, the name comes last, after the device fields, and there is no remember field.
AccountRequest AccountRequest::delname(const AccountSigning& signing, const std::string& name) {
    return Body()
        .add("client_id", signing.clientId)
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.protect(signing.unique))
        .add("idfa", signing.idfa)
        .add("name", name)
        .request("delname");
}

// The account is named by its encrypted user id, and Unique stays plain.
AccountRequest AccountRequest::uinfo(const AccountSigning& signing, const std::string& userId) {
    return Body()
        .add("client_id", signing.clientId)
        .add("user_id", signing.protect(userId))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("uinfo");
}

// Same fields and order as uidWithoutRemember; only the path tells a registration from a login.
AccountRequest AccountRequest::signup(const AccountSigning& signing,
                                      const std::string& name,
                                      const std::string& password) {
    return Body()
        .add("client_id", signing.clientId)
        .add("name", name)
        .add("password", signing.protect(password))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("signup");
}

// Carries neither a user id nor an old password: the account is given by name, with the e-mail
// address and its code beside it. The password here is the new one.
AccountRequest AccountRequest::resetpsw(const AccountSigning& signing,
                                        const std::string& name,
                                        const std::string& password,
                                        const std::string& email,
                                        const std::string& vcode) {
    return Body()
        .add("client_id", signing.clientId)
        .add("name", name)
        .add("password", signing.protect(password))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("email", email)
        .add("vcode", vcode)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("resetpsw");
}

AccountRequest AccountRequest::updatepsw(const AccountSigning& signing,
                                         const std::string& oldPassword,
                                         const std::string& userId,
                                         const std::string& password) {
    // The old password opens this body, ahead of the client_id that comes first in the other
    // signed ones.
    return Body()
        .add("oldpassword", oldPassword)
        .add("client_id", signing.clientId)
        .add("user_id", signing.protect(userId))
        .add("password", signing.protect(password))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("updatepsw");
}

// Same fields and order as unbindEmail, with only the path differing. No vcode field is included.
AccountRequest AccountRequest::sendVcode(const AccountSigning& signing,
                                         const std::string& userId,
                                         const std::string& email) {
    return Body()
        .add("client_id", signing.clientId)
        .add("user_id", signing.protect(userId))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("email", email)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("send_vcode");
}

namespace {

// "bind_email" and "check_unbind" share one body text.
Body emailCodeBody(const AccountSigning& signing,
                   const std::string& userId,
                   const std::string& email,
                   const std::string& vcode) {
    // A named local, because add() returns a reference: returning the chain itself would copy the
    // text, while returning the local can move it.
    Body body;
    body.add("client_id", signing.clientId)
        .add("user_id", signing.protect(userId))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("email", email)
        .add("vcode", vcode)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa);
    return body;
}

}  // namespace

AccountRequest AccountRequest::bindEmail(const AccountSigning& signing,
                                         const std::string& userId,
                                         const std::string& email,
                                         const std::string& vcode) {
    // request() moves the text out of the temporary Body, which ends with this statement.
    return emailCodeBody(signing, userId, email, vcode).request("bind_email");
}

// Has no code field; the code goes with checkUnbind.
AccountRequest AccountRequest::unbindEmail(const AccountSigning& signing,
                                           const std::string& userId,
                                           const std::string& email) {
    return Body()
        .add("client_id", signing.clientId)
        .add("user_id", signing.protect(userId))
        .add("timestamp", signing.timestamp)
        .add("uuid", signing.uuid)
        .add("email", email)
        .add("Unique", signing.unique)
        .add("idfa", signing.idfa)
        .request("unbind_email");
}

// Differs from bindEmail in the path alone, so a change to emailCodeBody alters both requests.
AccountRequest AccountRequest::checkUnbind(const AccountSigning& signing,
                                           const std::string& userId,
                                           const std::string& email,
                                           const std::string& vcode) {
    return emailCodeBody(signing, userId, email, vcode).request("check_unbind");
}

AccountRequest AccountRequest::sendName(const std::string& email) {
    return Body().add("email", email).request("send_name");
}

AccountRequest AccountRequest::checkName(const std::string& name) {
    return Body().add("name", name).request("check_name");
}

// The e-mail address goes first in the body, matching the parameter order.
AccountRequest AccountRequest::checkEmail(const std::string& email, const std::string& name) {
    return Body().add("email", email).add("name", name).request("check_email");
}

// Values enter the form raw, so the letters-and-digits rule for codes is what keeps "&" and "="
// out of vcode.
AccountRequest AccountRequest::checkVcode(const std::string& email, const std::string& vcode) {
    return Body().add("email", email).add("vcode", vcode).request("check_vcode");
}
