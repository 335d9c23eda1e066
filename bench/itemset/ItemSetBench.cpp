// The item-set screen on the shipped card database, on a manual clock that moves a 60th of a
// second per frame. Two figures, each a ratio to a frame of the same screen measured in the
// same run:
// - an icon tap to the frame that shows the stages dropping the item (the tap, the drop query
//   on its thread, the hand-over, the table reload, layout and drawing), against drawing the
//   unchanged screen: at most 3 (the processor time of all threads is reported beside it, as
//   a busy machine makes the query's thread wait for a processor);
// - a frame of the set list's opening movement over the blurred backdrop, against a frame of
//   the list standing open: at most 1.5.

#include "carddb/HomeDataManager.h"
#include "cards/QZDetailSetElement.h"
#include "cards/QZSetDataManager.h"
#include "cards/QZSetElement.h"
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
#include <time.h>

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

    test::TempDataRoot root;
    test::ManualClockScope clock;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<QZSetViewController> screen;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::Host> host;
};

[[nodiscard]] double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of every thread of the program: the query's thread included, its wait for
// a processor on a busy machine left out.
[[nodiscard]] double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

[[nodiscard]] double processorSeconds(const std::function<void()>& work) {
    const double start = processSeconds();
    work();
    return processSeconds() - start;
}

[[nodiscard]] double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The medians of the measured and the baseline frames, taken in turns so that both see the same
// machine, and their ratio.
void report(benchmark::State& state,
            const std::vector<double>& measured,
            const std::vector<double>& baseline,
            const char* ratioName) {
    const double frame = median(measured);
    const double base = median(baseline);
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["baseline_ms"] = base * 1e3;
    state.counters[ratioName] = base > 0 ? frame / base : 0;
}

void IconTapToStagesFrame(benchmark::State& state) {
    kit::RunLoop::main();
    Scene scene;
    const auto& buttons = scene.header().switchView_main->mutArray_buttons;
    std::vector<double> taps;
    std::vector<double> unchanged;
    std::vector<double> tapWork;
    std::vector<double> unchangedWork;
    // Between two items, so every tap chooses another icon and asks again.
    std::size_t next = 1;
    for (auto _ : state) {
        const auto drawUnchanged = [&scene] { scene.frame(); };
        const auto tapToStages = [&scene, &buttons, next] {
            scene.tap(*buttons[next]);
            // The drop query's thread and its hand-over to the main thread.
            kit::RunLoop::main().runUntilIdle();
            scene.frame();
        };
        // In turns, on the two clocks, so that every figure sees the same machine.
        if (next == 1) {
            unchanged.push_back(seconds(drawUnchanged));
            taps.push_back(seconds(tapToStages));
        } else {
            unchangedWork.push_back(processorSeconds(drawUnchanged));
            tapWork.push_back(processorSeconds(tapToStages));
        }
        next = next == 1 ? 2 : 1;
    }
    report(state, taps, unchanged, "ratio_to_unchanged");
    const double work = median(unchangedWork);
    state.counters["cpu_ratio_to_unchanged"] = work > 0 ? median(tapWork) / work : 0;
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
    std::vector<double> moving;
    std::vector<double> standing;
    // The movement lasts 0.3 seconds, 18 frames; each turn draws the next one of them.
    int step = 0;
    for (auto _ : state) {
        header.bool_show = false;
        header.showAnimation(false, 0);
        scene.clock.advance(kFrame);
        header.showTableView();
        for (int i = 0; i < step; ++i) {
            scene.clock.advance(kFrame);
        }
        moving.push_back(seconds([&scene] { scene.frame(); }));
        scene.clock.advance(0.3);
        standing.push_back(seconds([&scene] { scene.frame(); }));
        step = (step + 1) % 17;
    }
    report(state, moving, standing, "ratio_to_open");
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
