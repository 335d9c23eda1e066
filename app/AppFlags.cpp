/*
 * Maps command-line flags to settings keys, so other code can read a setting without knowing which
 * flag filled it. Text flags and switches carry only the two names; number flags add a test and a
 * message.
 */
#include "app/AppFlags.h"

kit::Settings::FlagList appFlags() {
    using Flag = kit::Settings::Flag;
    // Each test and its message state the same range, so change them together: a window scale of 4
    // passes, 0 and 4.5 do not.
    return {
        Flag::textFlag("content-server", "contentServer"),
        Flag::textFlag("account-server", "accountServer"),
        Flag::numberFlag(
            "screen-height",
            "screen.height",
            [](double height) { return height == 568 || height == 480; },
            "takes 568 or 480"),
        Flag::numberFlag(
            "system-version",
            "screen.systemVersion",
            [](double version) { return version > 0; },
            "takes a positive number"),
        Flag::numberFlag(
            "window-scale",
            "window.scale",
            [](double scale) { return scale > 0 && scale <= 4; },
            "takes a number above 0, up to 4"),
        Flag::textFlag("snapshot", "snapshot"),
        Flag::switchFlag("offline", "offline"),
        Flag::switchFlag("headless", "headless"),
        Flag::switchFlag("verbose", "verbose"),
        Flag::switchFlag("version", "version"),
        Flag::switchFlag("exit-after-first-frame", "exit-after-first-frame"),
    };
}
