// The my-cards page and its card picker on the shipped cards, each figure against a fair
// baseline measured in turns in the same run:
// - building the families of 100 owned cards, against 100 bare id lookups (at most 2 times);
// - a scroll frame of the picker's grid over the page, against a scroll frame of the plain
//   table of bench/scroll (at most 1.5 times);
// - the picker's opening until its first frame, against one render of the unchanged window
//   (at most 1.5 times).
// Run with --benchmark_repetitions=5; min and median of each ratio are reported.

#include "bench/support/CardPictures.h"
#include "bench/support/PlainTable.h"
#include "bench/support/ScreenHarness.h"
#include "bench/support/Timing.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/Button.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/ViewController.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZSelectedDataManager.h"
#include "mycards/screens/QZSelectedViewController.h"
#include "mycards/screens/QZSelectingViewController.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kStep = 10;

using bench::perCall;

// The shipped card database on a data root of its own, its pictures on the loopback.
struct Store {
    Store() {
        kit::RunLoop::main();
        kit::Screen::main().setProfile({});
        cards = HomeDataManager::createForTesting(false);
        kit::RunLoop::main().runUntilIdle();
        bench::serveCardPictures(*cards, "ImageUrl", "cards/", {88, 100});
        provider = [c = cards]() -> HomeDataManager& { return *c; };
        personal = QZPersonalHerosDataManager::createForTesting({provider, {}, {}});
        kit::RunLoop::main().runUntilIdle();
    }
    // 100 owned cards: the shipped ones over and over, as a player holds copies.
    [[nodiscard]] QZSelectedDataManager::CardList hundredCards() const {
        const auto all = cards->selectWhereInfo("");
        QZSelectedDataManager::CardList owned;
        for (std::size_t i = 0; owned.size() < 100 && !all.empty(); ++i) {
            owned.push_back(all[i % all.size()]);
        }
        return owned;
    }
    test::TempDataRoot root;
    std::shared_ptr<HomeDataManager> cards;
    CardStoreProvider provider;
    std::shared_ptr<QZPersonalHerosDataManager> personal;
};

void FamiliesAgainstIdLookups(benchmark::State& state) {
    Store store;
    const auto owned = store.hundredCards();
    auto families = [&] {
        benchmark::DoNotOptimize(QZSelectedDataManager::loading(*store.cards, owned));
    };
    auto lookups = [&] {
        for (const auto& card : owned) {
            benchmark::DoNotOptimize(store.cards->selectWhereInfo("where id=?", {card->string_id}));
        }
    };
    perCall(families, 5);
    perCall(lookups, 5);
    double familySeconds = 0;
    double lookupSeconds = 0;
    for (auto _ : state) {
        familySeconds += perCall(families, 10);
        lookupSeconds += perCall(lookups, 10);
    }
    state.counters["families_us"] = familySeconds / double(state.iterations()) * 1e6;
    state.counters["lookups_us"] = lookupSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = familySeconds / lookupSeconds;
}

// The page pushed in a window with a headless host.
struct Page : bench::ScreenHarness {
    explicit Page(Store& store) {
        page = QZSelectedViewController::create(store.provider, store.personal, nullptr);
        show(page, std::chrono::milliseconds(600));
    }
    void openPicker() {
        page->jumpSelectingView(*page->button_add);
        settle();
    }
    void closePicker() {
        page->selectingVC_Main->showCloseAnimation(*page->selectingVC_Main->button_close);
        settle();
    }
    std::shared_ptr<QZSelectedViewController> page;
};

void PickerScrollAgainstAPlainTable(benchmark::State& state) {
    Store store;
    Page page(store);
    page.openPicker();
    auto& picker = *page.page->selectingVC_Main;
    while (picker.datamanager_basic->startLoading()) {
        kit::RunLoop::main().runUntilIdle();
    }
    picker.loadingSuccess(true, true, std::nullopt);
    auto& grid = *picker.tableView_main;
    // Every picture once, as a player who has scrolled the grid has them in the cache.
    for (double y = 0; y <= grid.maximumContentOffset().y; y += 100) {
        grid.setContentOffset({0, y});
        page.settle();
    }

    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::black());
    window->makeKeyAndVisible();
    auto host = kit::Host::createHeadless(window);
    auto rows = std::make_shared<bench::PlainRows>();
    auto plain = kit::TableView::create(window->bounds());
    plain->setRowHeight(80);
    plain->setDataSource(rows);
    window->addSubview(plain);

    auto pickerStep = bench::tableScroller(grid, kStep);
    auto plainStep = bench::tableScroller(*plain, kStep);
    auto pickerFrame = [&] {
        pickerStep();
        kit::RunLoop::main().runOnce();
        page.frame();
    };
    auto plainFrame = [&] {
        plainStep();
        kit::RunLoop::main().runOnce();
        window->layoutIfNeeded();
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
    };
    perCall(pickerFrame, 100);
    perCall(plainFrame, 100);
    double pickerSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        pickerSeconds += perCall(pickerFrame, 100);
        plainSeconds += perCall(plainFrame, 100);
    }
    kit::RunLoop::main().runUntilIdle();
    state.counters["picker_frame_us"] = pickerSeconds / double(state.iterations()) * 1e6;
    state.counters["plain_frame_us"] = plainSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = pickerSeconds / plainSeconds;
}

void PickerOpenToFirstFrame(benchmark::State& state) {
    Store store;
    Page page(store);
    // The picker made once and its pictures seen, as on a second opening.
    page.openPicker();
    page.closePicker();
    auto opening = [&] {
        page.page->jumpSelectingView(*page.page->button_add);
        page.frame();
    };
    auto unchanged = [&] { page.frame(); };
    double openSeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            openSeconds += perCall(opening, 1);
            // Its animation, load and blur run out untimed; then the closing.
            page.settle();
            frameSeconds += perCall(unchanged, 1);
            page.closePicker();
        }
    }
    state.counters["open_us"] = openSeconds / double(state.iterations() * 10) * 1e6;
    state.counters["frame_us"] = frameSeconds / double(state.iterations() * 10) * 1e6;
    state.counters["ratio"] = openSeconds / frameSeconds;
}

}  // namespace

BENCHMARK(FamiliesAgainstIdLookups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PickerScrollAgainstAPlainTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PickerOpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
