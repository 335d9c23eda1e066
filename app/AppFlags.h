#pragma once

#include "kit/foundation/Settings.h"

// The program's name, as it names its folders and its messages.
inline constexpr const char* kAppName = "cardguide";

// The app's own command-line flags and the settings they set.
[[nodiscard]] kit::Settings::FlagList appFlags();
