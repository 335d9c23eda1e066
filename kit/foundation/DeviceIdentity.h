#pragma once

#include <string>

namespace kit {

// Per-device identifiers: 40 lowercase hex digits, generated once and kept in private files
// (0600) under Paths::configDir(), so a new data root keeps them. The app's and the account
// module's are separate. Never logged except where the app logs its own at start. Any thread.
class DeviceIdentity {
public:
    [[nodiscard]] static std::string app();
    [[nodiscard]] static std::string account();
};

}  // namespace kit
