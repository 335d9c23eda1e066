// The title bar's backdrop blur: three passes of a 41-pixel box over a 320 x 65 capture at
// scale 1, against a straightforward per-pixel convolution of the same result.

#include "kit/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Every output channel sums its whole window; edges extended.
std::vector<std::uint32_t> referenceBlur(std::vector<std::uint32_t> pixels) {
    const int radius = kBox / 2;
    std::vector<std::uint32_t> out(pixels.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    std::uint32_t result = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        std::uint32_t sum = 0;
                        for (int k = -radius; k <= radius; ++k) {
                            const int sx = vertical ? x : std::clamp(x + k, 0, kWidth - 1);
                            const int sy = vertical ? std::clamp(y + k, 0, kHeight - 1) : y;
                            sum += (pixels[sy * kWidth + sx] >> shift) & 0xFF;
                        }
                        result |= ((sum + kBox / 2) / kBox) << shift;
                    }
                    out[y * kWidth + x] = result;
                }
            }
            pixels.swap(out);
        }
    }
    return pixels;
}

void BM_KitBoxBlur(benchmark::State& state) {
    const auto image = kit::Image::fromPixels(kWidth, kHeight, capture(), 1);
    for (auto _ : state) {
        auto blurred = image->boxBlurred(kBox, kPasses);
        benchmark::DoNotOptimize(blurred);
    }
}
BENCHMARK(BM_KitBoxBlur)->Unit(benchmark::kMicrosecond);

void BM_ReferenceBoxBlur(benchmark::State& state) {
    const auto pixels = capture();
    for (auto _ : state) {
        auto blurred = referenceBlur(pixels);
        benchmark::DoNotOptimize(blurred);
    }
}
BENCHMARK(BM_ReferenceBoxBlur)->Unit(benchmark::kMicrosecond);

// Not timed: the two must agree, or the comparison means nothing.
void BM_ResultsAgree(benchmark::State& state) {
    const auto image = kit::Image::fromPixels(kWidth, kHeight, capture(), 1);
    const bool same =
        image->boxBlurred(kBox, kPasses)->premultipliedPixels() == referenceBlur(capture());
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
    }
    state.counters["agree"] = same ? 1 : 0;
    if (!same) {
        state.SkipWithError("kit blur differs from the reference");
    }
}
BENCHMARK(BM_ResultsAgree)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
