// The card library on the shipped cards, each figure measured against a fair baseline in the
// same run:
// - a filter choice until the first frame of its new page, against rendering the unchanged
//   screen (at most 4 times);
// - a keystroke in search mode until the frame showing its results, against the same unchanged
//   frame (at most 4 times), and the same keystroke on a card table 100 times the shipped one,
//   against the shipped figure (at most 2 times);
// - a scroll frame of the library, whose title bar re-renders its blurred backdrop, against a
//   scroll frame of a plain table over the same rows on the same background (at most 1.5
//   times).
// Run with --benchmark_repetitions=5; min and median of each ratio are reported.

#include "bench/support/CardPictures.h"
#include "bench/support/PlainTable.h"
#include "bench/support/ScreenHarness.h"
#include "bench/support/Timing.h"
#include "carddb/HomeDataManager.h"
#include "carddb/chooseElement.h"
#include "cards/screens/QZDataBaseViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/TextField.h"
#include "kit/views/ViewController.h"
#include "kit/views/Window.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kStep = 10;

using bench::perCall;
using bench::seconds;

// Every column but the id, so a copy of a row can take a new one.
constexpr const char* kColumns =
    "Profession, Title, pinyin, ImageUrl, SmallImageUrl, Star, StarAdd, Star_ex, Leadership, "
    "role, Cost, Originate, OriginateUrl, SellPrice, MaxLevel, LeastAttack, Attack, LeastBlood, "
    "Blood, OrdinarySkill, InitiativeSkill, PassiveSkill, SkillRound, CardGroup, LastHeroID, "
    "NextHeroID, EvolutionGold, EvolutionStarHeros, EvolutionMaterial, Comic";

// The store on a data root of its own: the shipped database, or that with 99 copies of every
// card whose names begin with "x", so the keyword finds the same cards in a table 100 times as
// large.
struct Store {
    explicit Store(bool hundredfold) {
        store = HomeDataManager::createForTesting(false);
        kit::RunLoop::main().runUntilIdle();
        if (hundredfold) {
            std::string sql;
            const std::string columns = kColumns;
            std::string copied = columns;
            copied.replace(copied.find("Title, pinyin"), 13, "'x' || Title, 'x' || pinyin");
            for (int k = 1; k < 100; ++k) {
                sql += "insert into cards (id, " + columns + ") select id || '_" +
                       std::to_string(k) + "', " + copied +
                       " from cards where id not like '%\\_%' escape '\\';\n";
            }
            if (!store->execSql(sql)) {
                std::abort();
            }
        }
        bench::serveCardPictures(*store, "ImageUrl", "cards/", {65, 73});
    }
    test::TempDataRoot root;
    std::shared_ptr<HomeDataManager> store;
};

// The library pushed in a window with a headless host; every page loaded when asked.
struct Library : bench::ScreenHarness {
    explicit Library(std::shared_ptr<HomeDataManager> cards) {
        screen = QZDataBaseViewController::create([cards]() -> HomeDataManager& { return *cards; },
                                                  nullptr);
        show(screen, std::chrono::milliseconds(400));
    }
    void loadAllPages() {
        while (screen->datamanager_basic->startLoading()) {
            kit::RunLoop::main().runUntilIdle();
        }
        screen->loadingSuccess(true, true, std::nullopt);
        frame();
    }
    // Work to the frame that shows it: the loader's answer, then the frame. Pictures the rows
    // ask for load on their own and are not waited for.
    void frameAfterLoad() {
        while (screen->datamanager_basic->lock() || screen->datamanager_search->lock_thread()) {
            if (!kit::RunLoop::main().runOnce()) {
                std::this_thread::yield();
            }
        }
        frame();
    }

    std::shared_ptr<QZDataBaseViewController> screen;
};

void setUp() {
    kit::RunLoop::main();
    kit::Screen::main().setProfile({});
}

void FilterChoiceToFirstFrame(benchmark::State& state) {
    setUp();
    Store shipped(false);
    Library library(shipped.store);
    auto& bar = *library.screen->chooseView_main;
    // "Star": alternate two star levels, so every choice lists other cards.
    std::size_t star = 0;
    for (std::size_t i = 0; i < bar.theConditionsArray.size(); ++i) {
        if (bar.theConditionsArray[i]->key == "Star") {
            star = i;
        }
    }
    auto& grid = *bar.tableViewsArray[star];
    int option = 0;
    auto choice = [&] {
        option = option == 4 ? 5 : 4;
        bar.didSelectRowAtIndex(grid, option);
        library.frameAfterLoad();
    };
    auto unchanged = [&] { library.frame(); };
    perCall(choice, 20);
    perCall(unchanged, 20);
    double choiceSeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        choiceSeconds += perCall(choice, 20);
        frameSeconds += perCall(unchanged, 20);
    }
    state.counters["choice_us"] = choiceSeconds / double(state.iterations()) * 1e6;
    state.counters["frame_us"] = frameSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = choiceSeconds / frameSeconds;
}

// A keystroke that changes the results: "苍" and "苍岚" in turn.
struct Keystrokes {
    explicit Keystrokes(Library& lib)
        : library(lib) {
        library.screen->searchBar_main->showKeyBoardWithButton(
            *library.screen->searchBar_main->button_show);
        field().insertText("苍");
        library.settle();
    }
    kit::TextField& field() const { return *library.screen->searchBar_main->textField_main; }
    void once() {
        if (longer) {
            field().keyPressed(kit::Key::Backspace);
        } else {
            field().insertText("岚");
        }
        longer = !longer;
        library.frameAfterLoad();
    }
    Library& library;
    bool longer = false;
};

void KeystrokeToResultsFrame(benchmark::State& state) {
    setUp();
    Store shipped(false);
    Library library(shipped.store);
    Keystrokes keys(library);
    auto keystroke = [&] { keys.once(); };
    auto unchanged = [&] { library.frame(); };
    perCall(keystroke, 20);
    perCall(unchanged, 20);
    double keySeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        keySeconds += perCall(keystroke, 20);
        frameSeconds += perCall(unchanged, 20);
    }
    state.counters["keystroke_us"] = keySeconds / double(state.iterations()) * 1e6;
    state.counters["frame_us"] = frameSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = keySeconds / frameSeconds;
}

void KeystrokeOnAHundredfoldTable(benchmark::State& state) {
    setUp();
    Store shipped(false);
    Library small(shipped.store);
    Keystrokes smallKeys(small);
    Store large(true);
    Library big(large.store);
    Keystrokes bigKeys(big);
    auto smallKey = [&] { smallKeys.once(); };
    auto bigKey = [&] { bigKeys.once(); };
    perCall(smallKey, 10);
    perCall(bigKey, 10);
    double smallSeconds = 0;
    double bigSeconds = 0;
    for (auto _ : state) {
        smallSeconds += perCall(smallKey, 10);
        bigSeconds += perCall(bigKey, 10);
    }
    state.counters["cards"] = double(large.store->getTotalWithArray({}));
    state.counters["shipped_us"] = smallSeconds / double(state.iterations()) * 1e6;
    state.counters["hundredfold_us"] = bigSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = bigSeconds / smallSeconds;
}

void ScrollFrameAgainstAPlainTable(benchmark::State& state) {
    setUp();
    Store shipped(false);
    Library library(shipped.store);
    library.loadAllPages();
    auto& table = *library.screen->tablewview_main;

    // The same rows from the same loader in a bare table of the same size.
    auto window = kit::Window::create(kit::Screen::main().bounds());
    window->makeKeyAndVisible();
    auto host = kit::Host::createHeadless(window);
    // Over the library's own background, as its table is.
    auto background = kit::View::create(library.screen->view_bg->frame());
    background->setBackgroundColor(library.screen->view_bg->backgroundColor());
    window->addSubview(background);
    auto plain = kit::TableView::create(table.frame());
    plain->setRowHeight(table.rowHeight());
    plain->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    plain->setDataSource(library.screen->datamanager_basic);
    plain->setTableHeaderView(kit::View::create(table.tableHeaderView()->frame()));
    background->addSubview(plain);

    auto libraryStep = bench::tableScroller(table, kStep);
    auto plainStep = bench::tableScroller(*plain, kStep);
    auto libraryFrame = [&] {
        libraryStep();
        // The blurred backdrop comes back from its worker as it would between frames.
        kit::RunLoop::main().runOnce();
        library.frame();
    };
    auto plainFrame = [&] {
        plainStep();
        kit::RunLoop::main().runOnce();
        window->layoutIfNeeded();
        window->markNeedsRender();
        benchmark::DoNotOptimize(host->renderIfNeeded());
    };
    // The same screen without the live backdrop: what the re-render itself costs.
    auto stillFrame = [&] {
        table.setDelegate({});
        libraryFrame();
        table.setDelegate(library.screen);
    };
    perCall(libraryFrame, 100);
    perCall(plainFrame, 100);
    perCall(stillFrame, 100);
    double librarySeconds = 0;
    double plainSeconds = 0;
    double stillSeconds = 0;
    for (auto _ : state) {
        librarySeconds += perCall(libraryFrame, 100);
        plainSeconds += perCall(plainFrame, 100);
        stillSeconds += perCall(stillFrame, 100);
    }
    kit::RunLoop::main().runUntilIdle();
    state.counters["library_frame_us"] = librarySeconds / double(state.iterations()) * 1e6;
    state.counters["plain_frame_us"] = plainSeconds / double(state.iterations()) * 1e6;
    state.counters["still_backdrop_frame_us"] = stillSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio_to_still"] = librarySeconds / stillSeconds;
    state.counters["ratio"] = librarySeconds / plainSeconds;
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace

BENCHMARK(FilterChoiceToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", minimum);
BENCHMARK(KeystrokeToResultsFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", minimum);
BENCHMARK(KeystrokeOnAHundredfoldTable)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", minimum);
BENCHMARK(ScrollFrameAgainstAPlainTable)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
