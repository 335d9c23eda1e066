/*
 * Keeps two name and password pairs, the last login and the last successful one, with names in the
 * preferences and passwords in AccountSecrets. rememberLogin writes both pairs; forgetSuccess
 * drops the second alone, so the first can still be read through userName and password.
 */
#include "account/AccountLoginMemory.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/foundation/Preferences.h"

void AccountLoginMemory::rememberLogin(const std::string& name,
                                       const std::optional<std::string>& password) {
    auto& preferences = kit::Preferences::standard();
    // Read before the new name is written below, as the comparison needs the old one. With "ann"
    // stored, a call for "ann" without a password keeps her password, while one for "bob" removes
    // it.
    const auto previous = preferences.string(kPardelle_UserName);
    if (password) {
        AccountSecrets::set(kPardelle_UserPassWord, *password);
    } else if (previous != name) {
        // The stored password belongs to another name.
        AccountSecrets::remove(kPardelle_UserPassWord);
    }
    preferences.setString(std::string(kPardelle_UserName), name);
    // Compared with its own stored name, since forgetSuccess may have cleared this pair alone.
    const auto previousSuccess = preferences.string(kPardelle_SuccessUserName);
    if (password) {
        AccountSecrets::set(kPardelle_SuccessPassword, *password);
    } else if (previousSuccess != name) {
        AccountSecrets::remove(kPardelle_SuccessPassword);
    }
    preferences.setString(std::string(kPardelle_SuccessUserName), name);
}

void AccountLoginMemory::forgetSuccess() {
    kit::Preferences::standard().remove(kPardelle_SuccessUserName);
    AccountSecrets::remove(kPardelle_SuccessPassword);
}

void AccountLoginMemory::forgetAll() {
    AccountSecrets::remove(kPardelle_UserPassWord);
    kit::Preferences::standard().remove(kPardelle_UserName);
    forgetSuccess();
}

std::optional<std::string> AccountLoginMemory::userName() {
    auto name = kit::Preferences::standard().string(kPardelle_UserName);
    if (!name || name->empty()) {
        return std::nullopt;
    }
    return name;
}

// A password counts only together with a non-empty name.
std::optional<std::string> AccountLoginMemory::password() {
    if (!userName()) {
        return std::nullopt;
    }
    return AccountSecrets::get(kPardelle_UserPassWord);
}

bool AccountLoginMemory::hasSuccessfulLogin() {
    return kit::Preferences::standard().string(kPardelle_SuccessUserName).has_value() &&
           AccountSecrets::get(kPardelle_SuccessPassword).has_value();
}
