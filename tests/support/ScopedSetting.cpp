/*
 * Reads the setting's old value before overwriting it and writes that back at the end; m_key is
 * initialised first because m_old reads it.
 */
#include "tests/support/ScopedSetting.h"

#include "kit/foundation/Settings.h"

#include <utility>

namespace test {

ScopedSetting::ScopedSetting(std::string key, kit::Json value)
    : m_key(std::move(key))
    , m_old(kit::Settings::shared().value(m_key)) {
    kit::Settings::shared().set(m_key, std::move(value));
}

ScopedSetting::~ScopedSetting() {
    kit::Settings::shared().set(m_key, m_old.value_or(nullptr));
}

}  // namespace test
