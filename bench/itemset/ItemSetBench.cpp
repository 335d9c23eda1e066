// The item-set screen on the shipped card database, on a manual clock that moves a 60th of a
// second per frame. Two figures, each a ratio to a frame of the same screen measured in the
// same run:
// - an icon tap to the frame that shows the stages dropping the item (the tap, the drop query
//   on its thread, the hand-over, the table reload, layout and drawing), against drawing the
//   unchanged screen: at most 3;
// - a frame of the set list's opening movement over the blurred backdrop, against a frame of
//   the list standing open: at most 1.5.

#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/CustomSwitchView.h"
#include "cards/screens/CustomTopSwitchView.h"
#include "cards/screens/QZSetViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

// The screen as the app shows it, on stores of a fresh data root, in a headless window.
struct Scene {
    Scene() {
        kit::Screen::main().setProfile({});
        cards = HomeDataManager::createForTesting(false);
        kit::RunLoop::main().runUntilIdle();
        sets = QZSetDataManager::create(cards);
        screen = QZSetViewController::create(sets, std::nullopt);
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        host = kit::Host::createHeadless(window);
        settle();
        if (sets->mutArray_main.empty() || header().switchView_main->mutArray_buttons.size() < 3) {
            std::fprintf(stderr, "the bundle's card database has no item set to show\n");
            std::abort();
        }
    }
    ~Scene() { settle(); }

    [[nodiscard]] CustomTopSwitchView& header() const { return *screen->switchview_main; }

    // Loads, queries, pictures and movements run out.
    void settle() {
        kit::RunLoop::main().runUntilIdle();
        clock.advance(0.5);
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    void frame() {
        clock.advance(kFrame);
        window->layoutIfNeeded();
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
    }
    void tap(const kit::View& view) {
        const kit::Rect b = view.bounds();
        const kit::Point point = view.convertPointToView({b.midX(), b.midY()}, nullptr);
        window->sendTouch(1, kit::TouchPhase::Began, point);
        window->sendTouch(1, kit::TouchPhase::Ended, point);
    }
    // The median of 101 runs of `work`, in seconds.
    [[nodiscard]] static double median(const std::function<void()>& work) {
        std::vector<double> times;
        for (int i = 0; i < 101; ++i) {
            const auto start = std::chrono::steady_clock::now();
            work();
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(times.begin(), times.begin() + 50, times.end());
        return times[50];
    }

    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<QZSetViewController> screen;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::Host> host;
};

void reportRatio(benchmark::State& state,
                 std::chrono::steady_clock::time_point start,
                 double baseline,
                 const char* name) {
    const double each =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ms"] = each * 1e3;
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters[name] = each / baseline;
}

void IconTapToStagesFrame(benchmark::State& state) {
    kit::RunLoop::main();
    Scene scene;
    const auto& buttons = scene.header().switchView_main->mutArray_buttons;
    const double unchanged = Scene::median([&scene] { scene.frame(); });
    // Between two items, so every tap chooses another icon and asks again.
    std::size_t next = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.tap(*buttons[next]);
        // The drop query's thread and its hand-over to the main thread.
        kit::RunLoop::main().runUntilIdle();
        scene.frame();
        next = next == 1 ? 2 : 1;
    }
    reportRatio(state, start, unchanged, "ratio_to_unchanged");
}

void ListOpeningFrame(benchmark::State& state) {
    kit::RunLoop::main();
    Scene scene;
    auto& header = scene.header();
    // A scroll of the stages renders the backdrop; its blur comes back from a worker.
    scene.screen->tableview_main->setContentOffset({0, 1});
    scene.settle();
    if (!header.imageView_main.lock() || !header.imageView_main.lock()->image()) {
        std::fprintf(stderr, "the backdrop was not rendered\n");
        std::abort();
    }
    header.showTableView();
    scene.settle();
    const double open = Scene::median([&scene] { scene.frame(); });

    auto restart = [&scene, &header] {
        header.bool_show = false;
        header.showAnimation(false, 0);
        scene.clock.advance(kFrame);
        header.showTableView();
    };
    restart();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The movement lasts 0.3 seconds: 18 frames, then it begins again.
        if (++frames > 17) {
            state.PauseTiming();
            restart();
            frames = 0;
            state.ResumeTiming();
        }
        scene.frame();
    }
    reportRatio(state, start, open, "ratio_to_open");
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

BENCHMARK(IconTapToStagesFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(ListOpeningFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
