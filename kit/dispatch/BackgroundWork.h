#pragma once

namespace kit {

// The count of detached threads and queue tasks that RunLoop::runUntilIdle waits for. Internal
// to kit/dispatch. Any thread.
class BackgroundWork {
public:
    // Before the work is handed to its thread, so the count never dips to zero in between.
    static void began();
    // After the work ran and its captures are gone, so an idle loop holds no worker's references.
    static void ended();
    [[nodiscard]] static int pending();
};

}  // namespace kit
