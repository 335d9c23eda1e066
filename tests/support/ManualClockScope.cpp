/*
 * Gives the main run loop a manual clock for the scope's lifetime, resetting the loop before and
 * after so that tests share no queued work.
 */
#include "tests/support/ManualClockScope.h"

#include "kit/dispatch/Clock.h"
#include "kit/dispatch/RunLoop.h"

namespace test {

ManualClockScope::ManualClockScope()
    : m_clock(std::make_shared<kit::ManualClock>()) {
    kit::RunLoop::main().resetForTesting();
    kit::RunLoop::main().setClock(m_clock);
}

ManualClockScope::~ManualClockScope() {
    kit::RunLoop::main().resetForTesting();
}

void ManualClockScope::advance(double seconds) {
    kit::RunLoop::main().advance(seconds);
}

}  // namespace test
