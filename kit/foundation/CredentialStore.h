#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Secrets by service and account name: the desktop's Secret Service where one answers, otherwise
// a 0600 file under Library/ whose values are encrypted with a key kept in a second 0600 file
// outside the data root. Values never reach a log. Any thread.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // Chosen once: the Secret Service when it answers, else the file form.
    static CredentialStore& shared();
    // The file form at the given paths (tests).
    static std::unique_ptr<CredentialStore> createFileStore(std::filesystem::path file,
                                                            std::filesystem::path keyFile);
    // Replaces what shared() answers (tests); null restores the choice.
    static void setSharedForTesting(std::unique_ptr<CredentialStore> store);

    [[nodiscard]] virtual std::optional<std::string> get(std::string_view service,
                                                         std::string_view account) = 0;
    [[nodiscard]] virtual bool set(std::string_view service,
                                   std::string_view account,
                                   std::string_view secret) = 0;
    virtual bool remove(std::string_view service, std::string_view account) = 0;

private:
    // The desktop's Secret Service, or null when none answers within a short time.
    static std::unique_ptr<CredentialStore> createSecretServiceStore();
};

}  // namespace kit
