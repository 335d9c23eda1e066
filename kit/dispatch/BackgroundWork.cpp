#include "kit/dispatch/BackgroundWork.h"

#include "kit/dispatch/RunLoop.h"

namespace kit {

void BackgroundWork::began() {
    // Also settles which thread is main, in case the first caller starts work before posting.
    RunLoop::main().backgroundWorkBegan();
}

void BackgroundWork::ended() {
    RunLoop::main().backgroundWorkEnded();
}

int BackgroundWork::pending() {
    return RunLoop::main().backgroundWorkCount();
}

}  // namespace kit
