#pragma once

#include <functional>

namespace kit {

// The status bar's network-activity indicator as plain state: requests switch it, the status
// bar draws it. Main thread.
class NetworkActivity {
public:
    static void setVisible(bool visible);
    [[nodiscard]] static bool isVisible();
    // Called on main after every change.
    static void setObserver(std::function<void(bool visible)> observer);
};

}  // namespace kit
