// Drawing a dense full screen (100 labels, 30 images, 10 stretchable buttons, alpha groups) at
// scale 2, unchanged and with every label's text new in each frame, against one full-surface
// fill of the same size. Aims: the unchanged frame within 3 ms, the frame with every text new
// within twice the unchanged one.

#include "bench/support/Timing.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/CairoAccess.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/host/Host.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Times a headless host drawing one window that denseScreen fills with translucent label groups,
// tile pictures and stretched buttons. Both screen benchmarks draw one frame before timing, so
// first-use work stays out of the figures, then mark the window or change the label texts and call
// renderIfNeeded. DenseScreen reports a mean frame time against medianFillSeconds, run straight
// after its loop. DenseScreenChangingText keeps the label pointers and compares the medians of two
// kinds of frame timed in turn.
std::shared_ptr<kit::Image> tile(int i) {
    auto context = kit::DrawingContext::create({40, 40}, false, 2);
    context->fillRoundedRect({0, 0, 40, 40}, 6, kit::Color::fromRGB255(40 + i * 7, 120, 200));
    context->fillEllipse({8, 8, 24, 24}, kit::Color::white().withAlpha(0.7));
    return context->makeImage();
}

// The second fill is inset by one point with a radius one smaller, so the darker first fill
// remains as an even rim. Caps of 12 points on a 25-point picture leave one point in the middle to
// stretch, which keeps the 6-point corners inside the caps.
std::shared_ptr<kit::Image> buttonBackground() {
    auto context = kit::DrawingContext::create({25, 25}, false, 2);
    context->fillRoundedRect({0, 0, 25, 25}, 6, kit::Color::fromRGB255(0, 70, 140));
    context->fillRoundedRect({1, 1, 23, 23}, 5, kit::Color::fromRGB255(0, 155, 255));
    return context->makeImage()->stretchable(12, 12);
}

// `labels` may be null; otherwise it receives the 100 labels in the order of their numbers, panel
// * 25 + i. The screen profile is set first because the window takes its size from the screen's
// bounds.
std::shared_ptr<kit::Window> denseScreen(std::vector<std::shared_ptr<kit::Label>>* labels) {
    kit::Screen::main().setProfile({});
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
    // Four translucent panels hold the labels, so each is drawn as an alpha group.
    for (int panel = 0; panel < 4; ++panel) {
        // Panels start at y 20, 150, 280 and 410, with 5 points between them.
        auto group = kit::View::create({0, 20 + panel * 130.0, 320, 125});
        group->setAlpha(0.85);
        group->setBackgroundColor(kit::Color::grey(0.2));
        for (int i = 0; i < 25; ++i) {
            // Integer division gives two columns: label 24 lands in column 0, row 12, at x 4 and y
            // 120.
            auto label = kit::Label::create({(i % 2) * 160.0 + 4, (i / 2) * 10.0, 156, 12});
            label->setText("英雄 " + std::to_string(panel * 25 + i) + " · 攻击 1200");
            label->setFont(kit::Font::systemFont(10));
            label->setTextColor(kit::Color::white());
            group->addSubview(label);
            if (labels) {
                labels->push_back(label);
            }
        }
        window->addSubview(group);
    }
    for (int i = 0; i < 30; ++i) {
        auto image = kit::ImageView::create(tile(i));
        // Three rows of ten, counted from the bottom up at y 500, 466 and 432.
        image->setFrame({(i % 10) * 32.0, 540 - (i / 10) * 34.0 - 40, 30, 30});
        window->addSubview(image);
    }
    auto background = buttonBackground();
    for (int i = 0; i < 10; ++i) {
        // Five rows from y 20 to y 124, over the area of the first panel.
        auto button = kit::Button::create({(i % 2) * 160.0 + 5, 20 + (i / 2) * 26.0, 150, 24});
        button->setBackgroundImage(background);
        button->setTitle("按钮 " + std::to_string(i));
        window->addSubview(button);
    }
    window->makeKeyAndVisible();
    return window;
}

void FullSurfaceFill(benchmark::State& state) {
    auto context = kit::DrawingContext::create({320, 568}, true, 2);
    cairo_t* cr = kit::CairoAccess::context(*context);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
        cairo_paint(cr);
        // Completes any pending drawing inside the timed loop, so the fill is paid for in the
        // iteration that asked for it.
        cairo_surface_flush(kit::CairoAccess::surface(*context));
        benchmark::DoNotOptimize(cr);
    }
}
BENCHMARK(FullSurfaceFill)->Unit(benchmark::kMicrosecond);

// Takes 201 separate samples, an odd number, so index 100 is the true middle with 100 samples on
// either side. A few fills interrupted by the system hardly move it.
double medianFillSeconds() {
    auto context = kit::DrawingContext::create({320, 568}, true, 2);
    cairo_t* cr = kit::CairoAccess::context(*context);
    std::vector<double> times;
    for (int i = 0; i < 201; ++i) {
        const auto start = std::chrono::steady_clock::now();
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
        cairo_paint(cr);
        cairo_surface_flush(kit::CairoAccess::surface(*context));
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 100, times.end());
    return times[100];
}

using bench::seconds;

// Takes a copy because nth_element reorders its input. With an even count it returns the upper of
// the two middle values, so four values give the one at sorted index 2.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void DenseScreen(benchmark::State& state) {
    kit::RunLoop::main();
    auto window = denseScreen(nullptr);
    auto host = kit::Host::createHeadless(window);
    host->renderIfNeeded();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Nothing on this screen changes between frames, so the window is marked by hand to give
        // renderIfNeeded a frame to draw.
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
    }
    // Read before the fills below are run, so their time is not counted as frame time. The max
    // keeps the divisor from being zero.
    const double frame =
        seconds(start) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double fill = medianFillSeconds();
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["fill_ms"] = fill * 1e3;
    state.counters["ratio_to_fill"] = frame / fill;
}

// Every label shows a text it has not shown before in each timed frame, so no layout is ever
// found in a cache. Each is followed by an untimed-for-the-iteration frame with nothing
// changed, so the ratio of the two compares frames drawn under the same machine load.
void DenseScreenChangingText(benchmark::State& state) {
    kit::RunLoop::main();
    std::vector<std::shared_ptr<kit::Label>> labels;
    auto window = denseScreen(&labels);
    auto host = kit::Host::createHeadless(window);
    host->renderIfNeeded();
    std::vector<std::string> stems;
    for (const auto& label : labels) {
        // The original text is kept as a stem, so each frame's number replaces the last one
        // instead of piling up: label 0 ends in "1200 7" in frame 7.
        stems.push_back(label->text() + " ");
    }
    // Static, because the library may call this function several times, for trial runs and
    // repetitions. Starting again from 1 would bring back texts already shown in this process.
    static long s_frame = 0;
    std::vector<double> changing;
    std::vector<double> unchanged;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string count = std::to_string(++s_frame);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setText(stems[i] + count);
        }
        benchmark::DoNotOptimize(host->renderIfNeeded());
        const double changed = seconds(start);
        // Only the changed frame is handed over as the iteration's time; the second frame below
        // goes into the counters alone.
        state.SetIterationTime(changed);
        changing.push_back(changed);

        const auto again = std::chrono::steady_clock::now();
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
        unchanged.push_back(seconds(again));
    }
    const double changingMedian = median(changing);
    const double unchangedMedian = median(unchanged);
    state.counters["changing_median_ms"] = changingMedian * 1e3;
    state.counters["unchanged_median_ms"] = unchangedMedian * 1e3;
    // An empty sample list gives a median of 0, and the ratio is then reported as 0 instead of
    // dividing by it.
    state.counters["vs_unchanged"] = unchangedMedian > 0 ? changingMedian / unchangedMedian : 0;
}

// Needs at least one value, since the result of min_element is dereferenced.
double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// The median of the repetitions is the figure to report.
BENCHMARK(DenseScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
// UseManualTime makes the library take the time set in the loop; wall time would include the
// unchanged frames too.
BENCHMARK(DenseScreenChangingText)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
