// One frame of a 1,000-row table scrolling (layout, cell reuse and drawing) against drawing the
// same cells placed once in a plain view and only moved. The table should cost at most 1.3
// times the plain frame, and scrolling 10,000 rows should leave no more memory in use than
// scrolling the first thousand did.

#include "bench/support/PlainTable.h"
#include "bench/support/Timing.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/Window.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Blocks handed out and not yet given back, over the whole program.
std::atomic<long long> s_liveAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    s_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void operator delete(void* p) noexcept {
    if (p) {
        s_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int kRows = bench::PlainRows::kRows;
constexpr double kRowHeight = 80;
// Points per frame: a brisk 600 points a second at 60 Hz.
constexpr double kStep = 10;

struct Scene {
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::Host> host;
};

Scene makeScene() {
    kit::RunLoop::main();
    kit::Screen::main().setProfile({});
    Scene scene;
    scene.window = kit::Window::create(kit::Screen::main().bounds());
    scene.window->setBackgroundColor(kit::Color::black());
    scene.window->makeKeyAndVisible();
    scene.host = kit::Host::createHeadless(scene.window);
    return scene;
}

void frame(Scene& scene) {
    scene.window->layoutIfNeeded();
    scene.window->markNeedsRender();
    benchmark::DoNotOptimize(scene.host->renderIfNeeded());
}

// The cells a 568-point screen shows, filled once and placed in a clipping strip over the whole
// window, to be moved as a whole.
std::shared_ptr<kit::View> addPlainStrip(Scene& scene) {
    const bench::PlainRows rows;
    auto strip = kit::View::create(scene.window->bounds());
    strip->setClipsToBounds(true);
    const int count = int(scene.window->bounds().height() / kRowHeight) + 2;
    for (int i = 0; i < count; ++i) {
        auto cell = bench::PlainCell::create("");
        cell->fill(i, rows.image);
        cell->setFrame({0, i * kRowHeight, 320, kRowHeight});
        strip->addSubview(cell);
    }
    scene.window->addSubview(strip);
    return strip;
}

void TableScrolling(benchmark::State& state) {
    Scene scene = makeScene();
    auto rows = std::make_shared<bench::PlainRows>();
    auto table = kit::TableView::create(scene.window->bounds());
    table->setRowHeight(kRowHeight);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setDataSource(rows);
    scene.window->addSubview(table);
    const double end = kRows * kRowHeight - table->bounds().height();
    double offset = 0;
    auto scrollOneFrame = [&](double step) {
        offset += step;
        if (offset > end) {
            offset = 0;
        }
        table->setContentOffset({0, offset});
        frame(scene);
    };
    // A row a frame: warm first (every row once, so the pool, fonts and caches are as large as
    // they get), then 10,000 rows more.
    for (int i = 0; i < kRows; ++i) {
        scrollOneFrame(kRowHeight);
    }
    const long long warm = s_liveAllocations.load();
    for (int i = 0; i < 10 * kRows; ++i) {
        scrollOneFrame(kRowHeight);
    }
    state.counters["alloc_growth_10k_rows"] = double(s_liveAllocations.load() - warm);
    for (auto _ : state) {
        scrollOneFrame(kStep);
    }
}

void PlainCells(benchmark::State& state) {
    Scene scene = makeScene();
    const auto strip = addPlainStrip(scene);
    double offset = 0;
    for (auto _ : state) {
        offset += kStep;
        if (offset >= kRowHeight) {
            offset -= kRowHeight;
        }
        strip->setBounds({{0, offset}, strip->bounds().size});
        frame(scene);
    }
}

BENCHMARK(PlainCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableScrolling)->Unit(benchmark::kMicrosecond);

// Both frames measured back to back, so the ratio sees the same machine state.
void TableToPlainRatio(benchmark::State& state) {
    Scene plainScene = makeScene();
    Scene tableScene = makeScene();
    auto rows = std::make_shared<bench::PlainRows>();
    const auto strip = addPlainStrip(plainScene);
    auto table = kit::TableView::create(tableScene.window->bounds());
    table->setRowHeight(kRowHeight);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setDataSource(rows);
    tableScene.window->addSubview(table);
    const double end = kRows * kRowHeight - table->bounds().height();
    double tableOffset = 0;
    double plainOffset = 0;
    auto tableFrame = [&] {
        tableOffset = tableOffset + kStep > end ? 0 : tableOffset + kStep;
        table->setContentOffset({0, tableOffset});
        frame(tableScene);
    };
    auto plainFrame = [&] {
        plainOffset = plainOffset + kStep >= kRowHeight ? plainOffset + kStep - kRowHeight
                                                        : plainOffset + kStep;
        strip->setBounds({{0, plainOffset}, strip->bounds().size});
        frame(plainScene);
    };
    bench::perCall(tableFrame, 200);
    bench::perCall(plainFrame, 200);
    double tableSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        tableSeconds += bench::perCall(tableFrame, 100);
        plainSeconds += bench::perCall(plainFrame, 100);
    }
    state.counters["table_frame_us"] = tableSeconds / double(state.iterations()) * 1e6;
    state.counters["plain_frame_us"] = plainSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = tableSeconds / plainSeconds;
}
BENCHMARK(TableToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
