// One frame of a 1,000-row table scrolling (layout, cell reuse and drawing) against drawing the
// same cells placed once in a plain view and only moved. The table should cost at most 1.3
// times the plain frame, and scrolling 10,000 rows should leave no more memory in use than
// scrolling the first thousand did.

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/host/Host.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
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

constexpr int kRows = 1000;
constexpr double kRowHeight = 80;
// Points per frame: a brisk 600 points a second at 60 Hz.
constexpr double kStep = 10;

std::shared_ptr<kit::Image> picture() {
    auto context = kit::DrawingContext::create({60, 60}, false, 2);
    context->fillRoundedRect({0, 0, 60, 60}, 8, kit::Color::fromRGB255(40, 120, 200));
    context->fillEllipse({10, 10, 40, 40}, kit::Color::white().withAlpha(0.7));
    return context->makeImage();
}

// A row of the benchmark: a picture, a name and a line of detail.
class BenchCell : public kit::TableViewCell {
public:
    static std::shared_ptr<BenchCell> create(const std::string& identifier) {
        std::shared_ptr<BenchCell> self(new BenchCell);
        self->initWithStyle(kit::TableViewCellStyle::Default, identifier);
        return self;
    }
    void fill(int row, const std::shared_ptr<kit::Image>& image) {
        m_image->setImage(image);
        m_name->setText("英雄 " + std::to_string(row));
        m_detail->setText("攻击 " + std::to_string(1200 + row) + " · 生命 " +
                          std::to_string(3000 + row));
    }

protected:
    BenchCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, const std::string& identifier) {
        kit::TableViewCell::initWithStyle(style, identifier);
        setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
        m_image = kit::ImageView::create({10, 10, 60, 60});
        m_name = kit::Label::create({80, 14, 230, 20});
        m_name->setFont(kit::Font::boldSystemFont(17));
        m_name->setTextColor(kit::Color::white());
        m_detail = kit::Label::create({80, 44, 230, 18});
        m_detail->setFont(kit::Font::systemFont(15));
        m_detail->setTextColor(kit::Color::fromRGB255(226, 133, 0));
        contentView()->addSubview(m_image);
        contentView()->addSubview(m_name);
        contentView()->addSubview(m_detail);
    }

private:
    std::shared_ptr<kit::ImageView> m_image;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::Label> m_detail;
};

class BenchRows : public kit::TableViewDataSource {
public:
    int numberOfRowsInSection(kit::TableView&, int) override { return kRows; }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override {
        auto cell = std::static_pointer_cast<BenchCell>(
            tableView.dequeueReusableCellWithIdentifier("BenchCell"));
        if (!cell) {
            cell = BenchCell::create("BenchCell");
        }
        cell->fill(indexPath.row, image);
        return cell;
    }
    std::shared_ptr<kit::Image> image = picture();
};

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

void TableScrolling(benchmark::State& state) {
    Scene scene = makeScene();
    auto rows = std::make_shared<BenchRows>();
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
    auto rows = std::make_shared<BenchRows>();
    // The cells a 568-point screen shows, filled once and moved as a whole.
    auto strip = kit::View::create(scene.window->bounds());
    strip->setClipsToBounds(true);
    const int count = int(scene.window->bounds().height() / kRowHeight) + 2;
    for (int i = 0; i < count; ++i) {
        auto cell = BenchCell::create("");
        cell->fill(i, rows->image);
        cell->setFrame({0, i * kRowHeight, 320, kRowHeight});
        strip->addSubview(cell);
    }
    scene.window->addSubview(strip);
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
    auto measure = [](auto&& body, int frames) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            body();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               frames;
    };
    Scene plainScene = makeScene();
    Scene tableScene = makeScene();
    auto rows = std::make_shared<BenchRows>();
    auto strip = kit::View::create(plainScene.window->bounds());
    strip->setClipsToBounds(true);
    for (int i = 0; i < int(plainScene.window->bounds().height() / kRowHeight) + 2; ++i) {
        auto cell = BenchCell::create("");
        cell->fill(i, rows->image);
        cell->setFrame({0, i * kRowHeight, 320, kRowHeight});
        strip->addSubview(cell);
    }
    plainScene.window->addSubview(strip);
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
    measure(tableFrame, 200);
    measure(plainFrame, 200);
    double tableSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        tableSeconds += measure(tableFrame, 100);
        plainSeconds += measure(plainFrame, 100);
    }
    state.counters["table_frame_us"] = tableSeconds / double(state.iterations()) * 1e6;
    state.counters["plain_frame_us"] = plainSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = tableSeconds / plainSeconds;
}
BENCHMARK(TableToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
