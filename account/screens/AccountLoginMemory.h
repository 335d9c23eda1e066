#pragma once

#include <optional>
#include <string>

// What the device remembers of the last login for the login screen: the name, its password and
// the pair the automatic login needs. A password is only ever kept for the name it was typed
// with, so a login with a remembered account (which has no password on this side) keeps the
// stored one only when the name is the same. Passwords live in the credential store. Writes are
// queued on one writer in call order; reads wait for the writes queued before them. Any thread.
class AccountLoginMemory {
public:
    // After a login or a registration with `name`. `password` is what was typed and sent; none
    // for a remembered-account login.
    static void rememberLogin(const std::string& name, const std::optional<std::string>& password);
    // The user id of the last login or registration, for the user-state check.
    static void rememberUserId(const std::string& userId);
    // After a failed login: the next opening does not log in by itself.
    static void forgetSuccess();
    // After a remembered account was deleted: the name and both passwords go.
    static void forgetAll();

    // The stored name; none when empty.
    [[nodiscard]] static std::optional<std::string> userName();
    // The password stored for userName().
    [[nodiscard]] static std::optional<std::string> password();
    // Whether the last login succeeded and left both halves of the automatic login.
    [[nodiscard]] static bool hasSuccessfulLogin();
    // Waits until every write queued so far has landed.
    static void flush();
};
