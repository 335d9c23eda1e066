// The web view's costs against fair baselines, each ratio measured in one run:
// - a real-looking page of about 100 KB (headings, paragraphs, tables, lists, pictures) from its
//   bytes to the first screen drawn, against parsing the same bytes with the HTML parser alone
//   (at most 3);
// - one screen drawn from a 5 MB page against one screen of a 10 KB page (at most 2).
// Every iteration starts from the bytes: no parsed tree or laid-out text survives from the one
// before except the text measurer's cache, which a user's device keeps too.

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/web/HtmlDocument.h"
#include "kit/web/HtmlSource.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;

// One section of a documentation page; sections repeat to the size asked for.
std::string section(int index) {
    const std::string n = std::to_string(index);
    std::string html = "<h2 id='s" + n + "'>" + n + ". Configuring the package</h2>";
    html += "<p>The <code>daemon</code> reads <a href='conf.html#" + n +
            "'>its configuration</a> at start-up. Values given on the command line take "
            "precedence over the file, and <em>unknown</em> keys are reported once. "
            "配置文件在启动时读取，命令行参数优先。</p>";
    html +=
        "<img src='pictures/figure" + n + ".png' width='240' height='120' alt='Figure " + n + "'>";
    html +=
        "<ul><li>First item with <b>bold</b> text</li><li>Second item, a little longer "
        "than the first one</li><li>Third <a href='x.html'>linked</a> item</li></ul>";
    html += "<table border='1'><tr><th>Key</th><th>Default</th><th>Meaning</th></tr>";
    for (int row = 0; row < 4; ++row) {
        html += "<tr><td>key" + std::to_string(row) + "</td><td>" + std::to_string(row * 10) +
                "</td><td>What the key changes, in a few words</td></tr>";
    }
    html += "</table><pre>$ daemon --config /etc/daemon.conf\n  started, pid " + n + "</pre>";
    return html;
}

std::string pageOfSize(std::size_t bytes) {
    std::string html =
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Manual</title>"
        "<style>body{font-family:sans-serif} code{color:#600} th{background:#ddd}</style>"
        "</head><body><h1>Package manual</h1>";
    for (int i = 0; html.size() < bytes; ++i) {
        html += section(i);
    }
    return html + "</body></html>";
}

std::shared_ptr<kit::HtmlDocument> laidOut(const std::string& bytes) {
    auto document = kit::HtmlDocument::create(kit::HtmlSource::decode(bytes, "text/html"), "");
    document->layout(kScreenWidth, kScreenHeight);
    return document;
}

void drawScreen(kit::HtmlDocument& document, kit::DrawingContext& context, double top) {
    context.fillRect({0, 0, kScreenWidth, kScreenHeight}, kit::Color::white());
    document.draw(context, {0, -top}, {0, 0, kScreenWidth, kScreenHeight});
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

template <typename F>
double medianSeconds(int runs, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median(std::move(times));
}

double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void PageToFirstScreen(benchmark::State& state) {
    kit::RunLoop::main();
    const std::string bytes = pageOfSize(100 * 1024);
    auto context = kit::DrawingContext::create({kScreenWidth, kScreenHeight}, true, 2);
    double load = 0;
    double parse = 0;
    double bounded = 0;
    double parsed = 0;
    double laidOutOnce = 0;
    double drawn = 0;
    for (auto _ : state) {
        // Taking the page down is not part of showing it: documents go after the timing.
        std::vector<std::shared_ptr<kit::HtmlDocument>> shown;
        load = medianSeconds(5, [&] {
            shown.push_back(laidOut(bytes));
            drawScreen(*shown.back(), *context, 0);
        });
        shown.clear();
        // Where the time goes, for whoever works on it next.
        bounded =
            medianSeconds(5, [&] { benchmark::DoNotOptimize(kit::HtmlSource::bounded(bytes)); });
        parsed = medianSeconds(5, [&] { shown.push_back(kit::HtmlDocument::create(bytes, "")); });
        laidOutOnce = medianSeconds(5, [&] { shown[0]->layout(kScreenWidth, kScreenHeight); });
        drawn = medianSeconds(5, [&] { drawScreen(*shown[0], *context, 0); });
        shown.clear();
        parse = medianSeconds(5, [&] {
            GumboOutput* output =
                gumbo_parse_with_options(&kGumboDefaultOptions, bytes.data(), bytes.size());
            benchmark::DoNotOptimize(output);
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        });
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["load_ms"] = load * 1e3;
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["ratio_to_parse"] = load / parse;
    state.counters["bounded_ms"] = bounded * 1e3;
    state.counters["document_ms"] = parsed * 1e3;
    state.counters["layout_ms"] = laidOutOnce * 1e3;
    state.counters["draw_ms"] = drawn * 1e3;
}
BENCHMARK(PageToFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

void ScreenOfALargePage(benchmark::State& state) {
    kit::RunLoop::main();
    // Laid out once: what is measured is a screen drawn of a page already shown.
    static const auto large = laidOut(pageOfSize(5 * 1024 * 1024));
    static const auto small = laidOut(pageOfSize(10 * 1024));
    auto context = kit::DrawingContext::create({kScreenWidth, kScreenHeight}, true, 2);
    const double largeTop = large->height() / 2;
    const double smallTop = std::max(0.0, small->height() / 2 - kScreenHeight / 2);
    double largeScreen = 0;
    double smallScreen = 0;
    for (auto _ : state) {
        largeScreen = medianSeconds(5, [&] { drawScreen(*large, *context, largeTop); });
        smallScreen = medianSeconds(5, [&] { drawScreen(*small, *context, smallTop); });
    }
    state.counters["large_ms"] = largeScreen * 1e3;
    state.counters["small_ms"] = smallScreen * 1e3;
    state.counters["ratio_to_small"] = largeScreen / smallScreen;
}
BENCHMARK(ScreenOfALargePage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
