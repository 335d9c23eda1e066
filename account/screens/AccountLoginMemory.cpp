/*
 * Keeps the last login's names, passwords and user id, split between preferences and the
 * credential store. Each public call becomes work on one serial queue: the setters return at once,
 * while the getters and flush block until their task has run. The pair that fills in the login
 * screen and the pair for the automatic login are stored separately, so forgetSuccess can drop one
 * and leave the other.
 */
#include "account/screens/AccountLoginMemory.h"

#include "account/AccountSecrets.h"
#include "account/Pardelle_AppUtil.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Preferences.h"

#include <memory>

namespace {

// Every write goes through one serial queue, so a login's outcome never waits for the disk and
// the writes land in call order; a read waits for the writes queued before it.
kit::SerialQueue& writer() {
    static const auto* s_queue =
        new std::shared_ptr<kit::SerialQueue>(kit::SerialQueue::create("account memory"));
    return **s_queue;
}

template <typename T, typename Read>
T readAfterWrites(Read read) {
    T value{};
    // The lambda borrows value and read from this frame, which works because sync returns only
    // after it has run.
    writer().sync([&value, &read] { value = read(); });
    return value;
}

}  // namespace

void AccountLoginMemory::rememberLogin(const std::string& name,
                                       const std::optional<std::string>& password) {
    writer().async([name, password] {
        // Queue: the name and, when one was typed, its password.
        auto& preferences = kit::Preferences::standard();
        if (password) {
            AccountSecrets::set(kPardelle_UserPassWord, *password);
        } else if (preferences.string(kPardelle_UserName) != name) {
            // The stored password belongs to another name.
            AccountSecrets::remove(kPardelle_UserPassWord);
        }
        // Written after the comparison above, which needs the previous name. With "ann" stored, a
        // login as "bob" without a password removes the stored one; another as "ann" keeps it.
        preferences.setString(std::string(kPardelle_UserName), name);
        // The second pair is compared with its own name: after forgetSuccess that name is gone, so
        // a login without a password leaves no pair for the automatic login.
        if (password) {
            AccountSecrets::set(kPardelle_SuccessPassword, *password);
        } else if (preferences.string(kPardelle_SuccessUserName) != name) {
            AccountSecrets::remove(kPardelle_SuccessPassword);
        }
        preferences.setString(std::string(kPardelle_SuccessUserName), name);
    });
}

void AccountLoginMemory::rememberUserId(const std::string& userId) {
    writer().async([userId] {
        // Queue.
        kit::Preferences::standard().setString(std::string(kPardelle_client_Userid), userId);
    });
}

void AccountLoginMemory::forgetSuccess() {
    writer().async([] {
        // Queue.
        kit::Preferences::standard().remove(kPardelle_SuccessUserName);
        AccountSecrets::remove(kPardelle_SuccessPassword);
    });
}

void AccountLoginMemory::forgetAll() {
    writer().async([] {
        // Queue.
        AccountSecrets::remove(kPardelle_UserPassWord);
        kit::Preferences::standard().remove(kPardelle_UserName);
    });
    forgetSuccess();
}

std::optional<std::string> AccountLoginMemory::userName() {
    return readAfterWrites<std::optional<std::string>>([] {
        auto name = kit::Preferences::standard().string(kPardelle_UserName);
        return name && !name->empty() ? name : std::nullopt;
    });
}

std::optional<std::string> AccountLoginMemory::password() {
    return readAfterWrites<std::optional<std::string>>([]() -> std::optional<std::string> {
        const auto name = kit::Preferences::standard().string(kPardelle_UserName);
        // Without a name there is nobody the stored password belongs to, so it is not handed out.
        if (!name || name->empty()) {
            return std::nullopt;
        }
        return AccountSecrets::get(kPardelle_UserPassWord);
    });
}

bool AccountLoginMemory::hasSuccessfulLogin() {
    return readAfterWrites<bool>([] {
        return kit::Preferences::standard().string(kPardelle_SuccessUserName).has_value() &&
               AccountSecrets::get(kPardelle_SuccessPassword).has_value();
    });
}

void AccountLoginMemory::flush() {
    writer().sync([] {});
}
