// The my-cards page and its card picker on the shipped cards, each figure against a fair
// baseline measured in turns in the same run:
// - building the families of 100 owned cards, against 100 bare id lookups (at most 2 times);
// - a scroll frame of the picker's grid over the page, against a scroll frame of the plain
//   table of bench/scroll (at most 1.5 times);
// - the picker's opening until its first frame, against one render of the unchanged window
//   (at most 1.5 times).
// Run with --benchmark_repetitions=5; min and median of each ratio are reported.

#include "bench/support/ScreenHarness.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/host/Host.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/ViewController.h"
#include "kit/views/Window.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZSelectedDataManager.h"
#include "mycards/screens/QZSelectedViewController.h"
#include "mycards/screens/QZSelectingViewController.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kStep = 10;

double seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Body>
double perCall(Body&& body, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        body();
    }
    return seconds(start) / calls;
}

// The card pictures on the loopback, as the development server serves them.
test::FakeHttpServer& pictureServer() {
    static auto* const s_server = [] {
        auto* server = new test::FakeHttpServer;
        auto context = kit::DrawingContext::create({88, 100}, true, 2);
        context->fillRoundedRect({0, 0, 88, 100}, 6, kit::Color::fromRGB255(60, 110, 170));
        test::FakeReply reply;
        reply.body = context->makeImage()->pngData().value_or("");
        reply.contentType = "image/png";
        server->setDefaultReply(std::move(reply));
        return server;
    }();
    return *s_server;
}

// The shipped card database on a data root of its own, its pictures on the loopback.
struct Store {
    Store() {
        kit::RunLoop::main();
        kit::Screen::main().setProfile({});
        cards = HomeDataManager::createForTesting(false);
        kit::RunLoop::main().runUntilIdle();
        if (!cards->execSql("update cards set ImageUrl = '" + pictureServer().url("cards/") +
                            "' || id || '.png';")) {
            std::abort();
        }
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

// bench/scroll's plain table: 1,000 rows of a picture and two labels.
class PlainCell : public kit::TableViewCell {
public:
    static std::shared_ptr<PlainCell> create(const std::string& identifier) {
        std::shared_ptr<PlainCell> self(new PlainCell);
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
    PlainCell() = default;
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

class PlainRows : public kit::TableViewDataSource {
public:
    PlainRows() {
        auto context = kit::DrawingContext::create({60, 60}, false, 2);
        context->fillRoundedRect({0, 0, 60, 60}, 8, kit::Color::fromRGB255(40, 120, 200));
        context->fillEllipse({10, 10, 40, 40}, kit::Color::white().withAlpha(0.7));
        image = context->makeImage();
    }
    int numberOfRowsInSection(kit::TableView&, int) override { return 1000; }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override {
        auto cell =
            std::static_pointer_cast<PlainCell>(tableView.dequeueReusableCellWithIdentifier("P"));
        if (!cell) {
            cell = PlainCell::create("P");
        }
        cell->fill(indexPath.row, image);
        return cell;
    }
    std::shared_ptr<kit::Image> image;
};

auto scroller(kit::TableView& view) {
    return [&view, offset = 0.0]() mutable {
        const double end = view.maximumContentOffset().y;
        offset = offset + kStep > end ? 0 : offset + kStep;
        view.setContentOffset({0, offset});
    };
}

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
    auto rows = std::make_shared<PlainRows>();
    auto plain = kit::TableView::create(window->bounds());
    plain->setRowHeight(80);
    plain->setDataSource(rows);
    window->addSubview(plain);

    auto pickerStep = scroller(grid);
    auto plainStep = scroller(*plain);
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
