// The card page and the web page against fair baselines measured in the same run, on the
// shipped card data in a fresh data root, headless at scale 2:
// - push of a card page to the frame after its load, against pushing an empty base screen to
//   its frame: at most 3 times;
// - a stage switch to its frame, against a frame of the unchanged page: at most 2 times; a
//   stepper tick to its frame: at most 1.2 times;
// - a web page's load to its finish, against a bare GET of the same page plus its layout: at
//   most 1.2 times.
// Each benchmark alternates the case and its baseline within one run and reports both and their
// ratio; run with --benchmark_repetitions to get the min and median of the ratios.

#include "app/QZMainNavigationController.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/CustomSwtichLevelView.h"
#include "cards/screens/CustomTouchButton.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZWebViewController.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/host/Host.h"
#include "kit/net/Http.h"
#include "kit/views/Screen.h"
#include "kit/views/Window.h"
#include "kit/web/HtmlDocument.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TempDataRoot.h"
#include "ui/QZBasicViewController.h"
#include "ui/ScreenOpener.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The shipped data in a fresh data root, a window and its headless host.
struct Scene {
    Scene() {
        kit::Screen::main().setProfile({});
        kit::RunLoop::main();
        cards = HomeDataManager::createForTesting(false);
        sets = QZSetDataManager::create(cards);
        sets->startLoadWithDictionary();
        kit::RunLoop::main().runUntilIdle();
        for (const auto& card : cards->selectWhereInfo("")) {
            ids.push_back(card->string_id);
        }
        navigation = QZMainNavigationController::create(QZBasicViewController::create());
        window = kit::Window::create(kit::Screen::main().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        host = kit::Host::createHeadless(window);
        host->renderIfNeeded();
    }

    std::shared_ptr<QZDetailViewController> cardPage(const std::string& id) {
        return QZDetailViewController::createWithHeroId(
            [store = cards]() -> HomeDataManager& { return *store; },
            [store = sets]() -> QZSetDataManager& { return *store; },
            opener,
            id);
    }

    // Pushes without animation, lets every load end and renders the frame.
    void pushAndRender(std::shared_ptr<kit::ViewController> screen) {
        navigation->pushViewController(std::move(screen), false);
        kit::RunLoop::main().runUntilIdle();
        window->markNeedsRender();
        host->renderIfNeeded();
    }

    void pop() {
        navigation->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
    }

    void render() {
        window->markNeedsRender();
        host->renderIfNeeded();
    }

    test::TempDataRoot root;
    std::shared_ptr<HomeDataManager> cards;
    std::shared_ptr<QZSetDataManager> sets;
    std::shared_ptr<ScreenOpener> opener = std::make_shared<ScreenOpener>();
    std::vector<std::string> ids;
    std::shared_ptr<QZMainNavigationController> navigation;
    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::Host> host;
};

void report(benchmark::State& state, double caseSeconds, double baseSeconds, const char* name) {
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters[std::string(name) + "_ms"] = caseSeconds / runs * 1e3;
    state.counters["baseline_ms"] = baseSeconds / runs * 1e3;
    state.counters["ratio"] = caseSeconds / baseSeconds;
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void CardPagePush(benchmark::State& state) {
    Scene scene;
    double page = 0;
    double base = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        // Every iteration another shipped card, as a person browsing the library would.
        const std::string& id = scene.ids[next++ % scene.ids.size()];
        auto start = Clock::now();
        scene.pushAndRender(scene.cardPage(id));
        page += secondsSince(start);
        scene.pop();
        start = Clock::now();
        scene.pushAndRender(QZBasicViewController::create());
        base += secondsSince(start);
        scene.pop();
    }
    report(state, page, base, "page");
}

void CardPageStageSwitch(benchmark::State& state) {
    Scene scene;
    // A family with several stages.
    std::string id = scene.ids.front();
    for (const auto& candidate : scene.ids) {
        auto family = scene.cards->selectWhereInfo(
            "where CardGroup=(select CardGroup from cards where id=?)", {candidate});
        if (family.size() >= 3) {
            id = candidate;
            break;
        }
    }
    auto page = scene.cardPage(id);
    scene.pushAndRender(page);
    const int stages = int(page->datamanager_main->groupElement_now->array_group.size());
    double stage = 0;
    double base = 0;
    int index = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        page->switchTableViewWithIndex(++index % std::max(stages, 1));
        scene.render();
        stage += secondsSince(start);
        start = Clock::now();
        scene.render();
        base += secondsSince(start);
    }
    report(state, stage, base, "switch");
}

void CardPageStepperTick(benchmark::State& state) {
    Scene scene;
    auto page = scene.cardPage(scene.ids.front());
    scene.pushAndRender(page);
    auto body = page->detailScrollView_main.lock();
    auto& stepper = *body->switchView_main;
    stepper.resetWithMaxNumber(std::max<std::int64_t>(stepper.number_max(), 60), 1);
    double tick = 0;
    double base = 0;
    bool down = true;
    for (auto _ : state) {
        auto start = Clock::now();
        if (stepper.number_index() <= stepper.number_least() + 1) {
            down = false;
        } else if (stepper.number_index() >= stepper.number_max()) {
            down = true;
        }
        if (down) {
            stepper.reduceNumber(*stepper.button_left);
        } else {
            stepper.addNumber(*stepper.button_right);
        }
        scene.render();
        tick += secondsSince(start);
        start = Clock::now();
        scene.render();
        base += secondsSince(start);
    }
    report(state, tick, base, "tick");
}

std::string guidePage() {
    std::string html = "<html><head><style>body{color:#ddd}a{color:#7fd0ff}</style></head><body>";
    html += "<h2>副本攻略</h2>";
    for (int i = 0; i < 40; ++i) {
        html += "<p>第" + std::to_string(i + 1) +
                "关：推荐 <a href=\"http://card:" + std::to_string(1000 + i) + "/\">卡牌" +
                std::to_string(i) + "</a>，注意敌方的控制技能与站位，优先击破后排。</p>";
    }
    return html + "</body></html>";
}

void WebPageLoad(benchmark::State& state) {
    Scene scene;
    test::FakeHttpServer server;
    auto reply = test::FakeReply::text(guidePage());
    reply.contentType = "text/html; charset=utf-8";
    server.setReply("GET", "/guide", reply);
    const std::string url = server.url("guide");
    auto page = QZWebViewController::create(scene.opener, url);
    scene.pushAndRender(page);
    const double width = page->webView->bounds().width();
    const double height = page->webView->bounds().height();
    double load = 0;
    double base = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // A link to the page's own address loads in place; runUntilIdle returns once the fetch
        // thread and the posted display have run, which is the load's finish here (no pictures).
        page->shouldStartLoadWithRequest(
            *page->webView, url, kit::WebViewNavigationType::LinkClicked);
        kit::RunLoop::main().runUntilIdle();
        load += secondsSince(start);
        if (page->webView->isLoading() || !page->webView->document()) {
            state.SkipWithError("the page did not finish");
            break;
        }
        start = Clock::now();
        kit::HttpRequest request;
        request.url = url;
        request.decodeContentEncoding = true;
        const auto response = kit::Http::send(request);
        auto document = kit::HtmlDocument::create(response ? response->body : "", url);
        document->layout(width, height);
        benchmark::DoNotOptimize(document->height());
        base += secondsSince(start);
    }
    report(state, load, base, "load");
}

}  // namespace

BENCHMARK(CardPagePush)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(CardPageStageSwitch)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(CardPageStepperTick)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(WebPageLoad)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
