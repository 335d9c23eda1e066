#pragma once

#include <optional>
#include <string>
#include <string_view>

// The account module's secrets in the credential store. When the store refuses one, a warning
// (naming the entry, never the value) goes to the log and the value is kept in memory for the
// rest of the run, so the module still works. Any thread.
class AccountSecrets {
public:
    static void set(std::string_view account, const std::string& secret);
    // The value kept in memory for the run, else the store's; none when neither has one.
    [[nodiscard]] static std::optional<std::string> get(std::string_view account);
    static void remove(std::string_view account);
    // Drops what memory holds (tests, between cases).
    static void forgetForTesting();
};
