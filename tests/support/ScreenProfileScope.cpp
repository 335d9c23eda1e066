/*
 * Both constructors copy the main screen's whole profile before changing it, and the destructor
 * writes that copy back, so however many use() calls came in between are undone at once. Nested
 * scopes must end in reverse order.
 */
#include "tests/support/ScreenProfileScope.h"

namespace test {

ScreenProfileScope::ScreenProfileScope(double height, double systemVersion)
    : m_previous(kit::Screen::main().profile()) {
    use(height, systemVersion);
}

ScreenProfileScope::ScreenProfileScope(const kit::ScreenProfile& profile)
    : m_previous(kit::Screen::main().profile()) {
    kit::Screen::main().setProfile(profile);
}

ScreenProfileScope::~ScreenProfileScope() {
    kit::Screen::main().setProfile(m_previous);
}

void ScreenProfileScope::use(double height, double systemVersion) {
    // The rest (idiom, model, scale) stays as the test set it.
    kit::ScreenProfile profile = kit::Screen::main().profile();
    profile.size.height = height;
    profile.systemVersion = systemVersion;
    kit::Screen::main().setProfile(profile);
}

}  // namespace test
