// The team-activation simulator on the shipped cards and combinations: a slot tap that removes
// a card, through the recomputation of the teams' combinations, to the frame that shows the new
// lists, against one render of the unchanged screen, measured in turns in the same run (at most
// 2 times).
// Run with --benchmark_repetitions=5; min and median of the ratio are reported.

#include "bench/support/CardPictures.h"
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
#include "mycards/screens/QZCombinationDataManager.h"
#include "mycards/screens/QZCombinationGroupView.h"
#include "mycards/screens/QZCombinationViewController.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::seconds;

// The simulator on the shipped card database, pushed in a window with a headless host, its
// teams two five-card line-ups of shipped combinations.
struct Simulator : bench::ScreenHarness {
    Simulator() {
        kit::RunLoop::main();
        kit::Screen::main().setProfile({});
        cards = HomeDataManager::createForTesting(false);
        kit::RunLoop::main().runUntilIdle();
        bench::serveCardPictures(*cards, "SmallImageUrl", "small/", {52, 52});
        CardStoreProvider provider = [c = cards]() -> HomeDataManager& { return *c; };
        personal = QZPersonalHerosDataManager::createForTesting({provider, {}, {}});
        kit::RunLoop::main().runUntilIdle();
        personal->mutArray_combination1 = team({"7", "12", "14", "20", "23"});
        personal->mutArray_combination2 = team({"4", "11", "19", "5", "10"});

        screen = QZCombinationViewController::create(provider, personal);
        show(screen, std::chrono::milliseconds(300));
    }
    // The highest-star card of each family.
    [[nodiscard]] QZPersonalHerosDataManager::CardList team(const std::vector<std::string>& ids) {
        QZPersonalHerosDataManager::CardList list;
        for (const auto& family : ids) {
            auto found = cards->selectWhereInfo("where CardGroup=?", {family});
            if (found.empty()) {
                std::abort();
            }
            list.push_back(found.front());
        }
        return list;
    }

    test::TempDataRoot root;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZPersonalHerosDataManager> personal;
    std::shared_ptr<QZCombinationViewController> screen;
};

void SlotChangeAgainstAnUnchangedFrame(benchmark::State& state) {
    Simulator sim;
    auto& panel = *sim.screen->groupView_first;
    auto& lastSlot = *panel.mutArray_buttons.back();
    const auto full = *sim.personal->mutArray_combination1;
    const auto rowsBefore = sim.screen->tableView_first->numberOfRowsInSection(0);
    // The tap removes team 1's last card; its result lands and the frame shows it.
    auto slotChange = [&] {
        sim.screen->touchHerosWithButton(lastSlot, panel);
        kit::RunLoop::main().runUntilIdle();
        sim.frame();
    };
    auto unchanged = [&] { sim.frame(); };
    auto restore = [&] {
        sim.personal->mutArray_combination1 = full;
        sim.screen->resetCombinationView();
        kit::RunLoop::main().runUntilIdle();
        sim.frame();
    };
    int rowsAfter = 0;
    double changeSeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            auto start = std::chrono::steady_clock::now();
            slotChange();
            changeSeconds += seconds(start);
            rowsAfter = sim.screen->tableView_first->numberOfRowsInSection(0);
            start = std::chrono::steady_clock::now();
            unchanged();
            frameSeconds += seconds(start);
            restore();
        }
    }
    const double frames = double(state.iterations() * 20);
    state.counters["rows_before"] = rowsBefore;
    state.counters["rows_after"] = rowsAfter;
    state.counters["change_us"] = changeSeconds / frames * 1e6;
    state.counters["frame_us"] = frameSeconds / frames * 1e6;
    state.counters["ratio"] = changeSeconds / frameSeconds;
}

}  // namespace

BENCHMARK(SlotChangeAgainstAnUnchangedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
