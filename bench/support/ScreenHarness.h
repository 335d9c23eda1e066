#pragma once

#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ViewController.h"
#include "kit/views/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>

namespace bench {

// A screen pushed over an empty root, in a window that a headless host draws: how the screen
// benchmarks show the screen they measure. Main thread.
struct ScreenHarness {
    // Pushes the screen without animation and lets it settle for `settleTime`.
    void show(std::shared_ptr<kit::ViewController> screen, std::chrono::milliseconds settleTime) {
        m_settleTime = settleTime;
        navigation = kit::NavigationController::create(kit::ViewController::create());
        navigation->setNavigationBarHidden(true, false);
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        host = kit::Host::createHeadless(window);
        navigation->pushViewController(std::move(screen), false);
        settle();
    }
    // Posted work and background threads, then frames for the settle time, so pictures and
    // animations have landed.
    void settle() {
        kit::RunLoop::main().runUntilIdle();
        const auto until = std::chrono::steady_clock::now() + m_settleTime;
        while (std::chrono::steady_clock::now() < until) {
            kit::RunLoop::main().runOnce();
            frame();
        }
        kit::RunLoop::main().runUntilIdle();
    }
    // One frame of the whole window, drawn whether or not anything changed.
    void frame() {
        window->layoutIfNeeded();
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
    }

    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::Host> host;

private:
    std::chrono::milliseconds m_settleTime{0};
};

}  // namespace bench
