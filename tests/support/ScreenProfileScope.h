#pragma once

#include "kit/views/Screen.h"

namespace test {

// The main screen's profile for one test: a phone of `height` points on `systemVersion`, the
// rest as by default. The previous profile comes back on destruction. Main thread.
class ScreenProfileScope {
public:
    explicit ScreenProfileScope(double height = 568, double systemVersion = 7.0);
    explicit ScreenProfileScope(const kit::ScreenProfile& profile);
    ~ScreenProfileScope();
    ScreenProfileScope(const ScreenProfileScope&) = delete;
    ScreenProfileScope& operator=(const ScreenProfileScope&) = delete;

    // Switches within the scope; the profile from before the scope still comes back.
    static void use(double height, double systemVersion);

private:
    kit::ScreenProfile m_previous;
};

}  // namespace test
