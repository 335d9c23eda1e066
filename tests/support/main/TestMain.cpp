#include "kit/dispatch/RunLoop.h"

#include <gmock/gmock.h>

// Every test program runs its tests on the thread that owns the main run loop, as the app does,
// however ctest picks the tests it runs.
int main(int argc, char** argv) {
    kit::RunLoop::main();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
