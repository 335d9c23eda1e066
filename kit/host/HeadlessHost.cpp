/*
 * Draws a window's frames into memory with no display: run() makes renderIfNeeded() the main run
 * loop's turn handler, while runOnce() calls it directly.
 */
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/Window.h"

namespace kit {

namespace {

// Frames go to memory; the loop is the run loop's own.
class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(std::shared_ptr<Window> window)
        : Host(std::move(window)) {}

    // The handler from run() captures `this`, so it must not stay in the loop once the host is
    // gone.
    ~HeadlessHost() override { RunLoop::main().setTurnHandler(nullptr); }

    void run() override {
        RunLoop::main().setTurnHandler([this] { renderIfNeeded(); });
        RunLoop::main().run();
        RunLoop::main().setTurnHandler(nullptr);
    }

    void runOnce(double) override {
        RunLoop::main().runOnce();
        renderIfNeeded();
    }

    void quit() override { RunLoop::main().stop(); }
};

}  // namespace

std::unique_ptr<Host> Host::createHeadless(std::shared_ptr<Window> window) {
    return std::make_unique<HeadlessHost>(std::move(window));
}

}  // namespace kit
