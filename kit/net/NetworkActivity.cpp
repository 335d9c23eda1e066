#include "kit/net/NetworkActivity.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"

#include <utility>

namespace kit {

namespace {

// Main-thread state only, so no lock.
struct ActivityState {
    bool visible = false;
    std::function<void(bool visible)> observer;
};

ActivityState& state() {
    static ActivityState* s_state = new ActivityState;
    return *s_state;
}

}  // namespace

void NetworkActivity::setVisible(bool visible) {
    KIT_DCHECK(RunLoop::isMainThread());
    state().visible = visible;
    // A copy, so an observer that replaces itself does not destroy the function it runs in.
    if (auto observer = state().observer) {
        observer(visible);
    }
}

bool NetworkActivity::isVisible() {
    KIT_DCHECK(RunLoop::isMainThread());
    return state().visible;
}

void NetworkActivity::setObserver(std::function<void(bool visible)> observer) {
    KIT_DCHECK(RunLoop::isMainThread());
    state().observer = std::move(observer);
}

}  // namespace kit
