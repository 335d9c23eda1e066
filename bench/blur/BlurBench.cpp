// The title bar's backdrop blur: three passes of a 41-pixel box over a 320 x 65 capture at
// scale 1, against a plain running-sum box blur of the same result (one sum per channel along
// each row, then down each column, an integer division per output value). The kit's figure
// includes its copy out of and back into an image, which the baseline does not pay.

#include "kit/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 65;
constexpr int kBox = 41;
constexpr int kPasses = 3;

std::vector<std::uint32_t> capture() {
    std::mt19937 random(1);
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (auto& p : pixels) {
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return pixels;
}

// One line of `count` pixels `stride` apart, blurred from `in` into `out`; edges extended.
void runningSumLine(const std::uint32_t* in, std::uint32_t* out, int count, int stride) {
    const int radius = kBox / 2;
    const auto at = [in, count, stride](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
        const std::uint32_t p = at(k);
        for (int c = 0; c < 4; ++c) {
            sum[c] += (p >> (8 * c)) & 0xFF;
        }
    }
    for (int i = 0; i < count; ++i) {
        std::uint32_t result = 0;
        for (int c = 0; c < 4; ++c) {
            result |= ((sum[c] + kBox / 2) / kBox) << (8 * c);
        }
        out[i * stride] = result;
        const std::uint32_t add = at(i + radius + 1);
        const std::uint32_t sub = at(i - radius);
        for (int c = 0; c < 4; ++c) {
            sum[c] += ((add >> (8 * c)) & 0xFF) - ((sub >> (8 * c)) & 0xFF);
        }
    }
}

std::vector<std::uint32_t> runningSumBlur(std::vector<std::uint32_t> pixels) {
    std::vector<std::uint32_t> scratch(pixels.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int y = 0; y < kHeight; ++y) {
            runningSumLine(&pixels[y * kWidth], &scratch[y * kWidth], kWidth, 1);
        }
        for (int x = 0; x < kWidth; ++x) {
            runningSumLine(&scratch[x], &pixels[x], kHeight, kWidth);
        }
    }
    return pixels;
}

double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double medianBaselineSeconds() {
    const auto pixels = capture();
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto blurred = runningSumBlur(pixels);
        benchmark::DoNotOptimize(blurred.data());
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 50, times.end());
    return times[50];
}

void BM_KitBoxBlur(benchmark::State& state) {
    const auto image = kit::Image::fromPixels(kWidth, kHeight, capture(), 1);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto blurred = image->boxBlurred(kBox, kPasses);
        benchmark::DoNotOptimize(blurred);
    }
    const double kit =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double baseline = medianBaselineSeconds();
    state.counters["kit_us"] = kit * 1e6;
    state.counters["baseline_us"] = baseline * 1e6;
    state.counters["vs_running_sum"] = kit / baseline;
}
// The median of the repetitions is the figure to report.
BENCHMARK(BM_KitBoxBlur)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

void BM_RunningSumBoxBlur(benchmark::State& state) {
    const auto pixels = capture();
    for (auto _ : state) {
        auto blurred = runningSumBlur(pixels);
        benchmark::DoNotOptimize(blurred.data());
    }
}
BENCHMARK(BM_RunningSumBoxBlur)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

// Not timed: the two must agree, or the comparison means nothing.
void BM_ResultsAgree(benchmark::State& state) {
    const auto image = kit::Image::fromPixels(kWidth, kHeight, capture(), 1);
    const bool same =
        image->boxBlurred(kBox, kPasses)->premultipliedPixels() == runningSumBlur(capture());
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
    }
    state.counters["agree"] = same ? 1 : 0;
    if (!same) {
        state.SkipWithError("kit blur differs from the baseline");
    }
}
BENCHMARK(BM_ResultsAgree)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
