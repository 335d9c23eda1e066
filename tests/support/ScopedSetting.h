#pragma once

#include "kit/base/Json.h"

#include <optional>
#include <string>

namespace test {

// One of kit::Settings' values for one test; the old value (or its absence, as null) comes back
// on destruction. Main thread.
class ScopedSetting {
public:
    ScopedSetting(std::string key, kit::Json value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string m_key;
    std::optional<kit::Json> m_old;
};

}  // namespace test
