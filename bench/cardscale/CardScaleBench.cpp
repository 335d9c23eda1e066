// The card database store's queries, and its opening of the working copy, on a card table a
// thousand times the shipped one (90,000 cards: the shipped rows again and again under new ids),
// each against the same call on the shipped data in the same run. Aim: every query within 5x of
// its shipped figure, the opening within 3x. Each store is opened as on a later start: the
// working copy in Documents, everything the app keeps on it already made.

#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationAppElement.h"
#include "carddb/chooseElement.h"
#include "kit/foundation/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kCopies = 1000;
constexpr int kPage = 18;

// Every column of the shipped table, in order; the id gets a new value per copy.
constexpr const char* kReplicate =
    "create temp table shipped as select * from cards;\n"
    "with recursive copy(n) as (select 1 union all select n + 1 from copy where n < ?)\n"
    "insert into cards select cast(cast(s.id as integer) + copy.n * 10000 as text), "
    "s.Profession, s.Title, s.pinyin, s.ImageUrl, s.SmallImageUrl, s.Star, s.StarAdd, s.Star_ex, "
    "s.Leadership, s.role, s.Cost, s.Originate, s.OriginateUrl, s.SellPrice, s.MaxLevel, "
    "s.LeastAttack, s.Attack, s.LeastBlood, s.Blood, s.OrdinarySkill, s.InitiativeSkill, "
    "s.PassiveSkill, s.SkillRound, s.CardGroup, s.LastHeroID, s.NextHeroID, s.EvolutionGold, "
    "s.EvolutionStarHeros, s.EvolutionMaterial, s.Comic from copy, shipped as s;\n";

std::filesystem::path bundle() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("bin") : self.parent_path()).parent_path() / "bundle";
}

bool replicate(const std::filesystem::path& path, int copies) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char* sql = kReplicate;
    while (ok && sql && *sql) {
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v2(db, sql, -1, &stmt, &sql) == SQLITE_OK;
        if (ok && stmt) {
            if (sqlite3_bind_parameter_count(stmt) == 1) {
                sqlite3_bind_int(stmt, 1, copies - 1);
            }
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A data root whose working copy holds the shipped cards `copies` times over.
struct DataRoot {
    explicit DataRoot(int copies) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cardguide-scale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        kit::Paths::setBundle(bundle());
        kit::Paths::setDataRoot(folder);
        std::error_code error;
        std::filesystem::create_directories(kit::Paths::documents(), error);
        std::filesystem::copy_file(kit::Paths::bundlePath("cards.sqlite"),
                                   kit::Paths::documents() / "cards.sqlite",
                                   error);
        if (error || (copies > 1 && !replicate(kit::Paths::documents() / "cards.sqlite", copies))) {
            std::fprintf(stderr, "cannot build the card database under %s\n", folder.c_str());
            std::exit(1);
        }
        // The first opening makes what the app keeps on its working copy; later ones find it.
        store = HomeDataManager::createForTesting(false);
    }
    ~DataRoot() {
        store.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

    std::filesystem::path folder;
    std::shared_ptr<HomeDataManager> store;
};

DataRoot& shipped() {
    static auto* s = new DataRoot(1);
    return *s;
}

DataRoot& scaled() {
    static auto* s = new DataRoot(kCopies);
    return *s;
}

// The filters with the option at `choice` of each key chosen; the rest left unrestricted.
HomeDataManager::Conditions conditions(HomeDataManager& store,
                                       const std::vector<std::pair<std::string, int>>& choice) {
    HomeDataManager::Conditions result;
    for (const auto& condition : store.mutArray_choose()) {
        auto copy = chooseElement::create();
        copy->key = condition->key;
        copy->values = condition->values;
        for (const auto& [key, index] : choice) {
            if (key == condition->key && index < static_cast<int>(condition->values.size())) {
                copy->curVale = condition->values[static_cast<std::size_t>(index)];
            }
        }
        result.push_back(std::move(copy));
    }
    return result;
}

using Query = std::function<std::size_t(DataRoot&)>;

double medianSeconds(DataRoot& root, const Query& query) {
    std::vector<double> times;
    for (int i = 0; i < 51; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(query(root));
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 25, times.end());
    return times[25];
}

// Times `query` on the large table; the shipped figure is measured right after, in this run.
void scaledAgainstShipped(benchmark::State& state, const Query& query) {
    DataRoot& large = scaled();
    DataRoot& small = shipped();
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rows = query(large);
        benchmark::DoNotOptimize(rows);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double shippedSeconds = medianSeconds(small, query);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["shipped_rows"] = static_cast<double>(query(small));
    state.counters["scaled_ms"] = seconds * 1e3;
    state.counters["shipped_ms"] = shippedSeconds * 1e3;
    state.counters["vs_shipped"] = seconds / shippedSeconds;
}

double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void BM_LibraryFirstPage(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return root.store->selectDataWithArray(conditions(*root.store, {}), 0, kPage).size();
    });
}

// The fifth page: the last one the shipped data fills.
void BM_LibraryLaterPage(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return root.store->selectDataWithArray(conditions(*root.store, {}), 4 * kPage, kPage)
            .size();
    });
}

// Three filters at once: a profession, a star level and the breakthrough switch.
void BM_LibraryFilteredPage(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        const auto chosen = conditions(*root.store, {{"Class", 1}, {"Star", 4}, {"Star_ex", 1}});
        return root.store->selectDataWithArray(chosen, 0, kPage).size();
    });
}

void BM_LibraryCount(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return static_cast<std::size_t>(root.store->getTotalWithArray(conditions(*root.store, {})));
    });
}

void BM_LibraryFilteredCount(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        const auto chosen = conditions(*root.store, {{"Class", 1}, {"Star", 4}, {"Star_ex", 1}});
        return static_cast<std::size_t>(root.store->getTotalWithArray(chosen));
    });
}

// A pinyin prefix a few families share, and one nothing matches.
void BM_KeywordSearch(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return root.store->selectDataWithkeyWord("feng")
            .value_or(HomeDataManager::CardList{})
            .size();
    });
}

void BM_KeywordSearchNoMatch(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return root.store->selectDataWithkeyWord("zzz")
            .value_or(HomeDataManager::CardList{})
            .size();
    });
}

void BM_KeywordCount(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        return static_cast<std::size_t>(root.store->getTotalWithKey("feng"));
    });
}

void BM_Combinations(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        const auto model =
            QZCombinationAppElement::createWithGroupId(*root.store, "1", std::nullopt);
        return model ? model->mutDictionary_combinations.size() : 0;
    });
}

// A later start's opening of the working copy, checks included.
void BM_OpenWorkingCopy(benchmark::State& state) {
    scaledAgainstShipped(state, [](DataRoot& root) {
        kit::Paths::setDataRoot(root.folder);
        const auto store = HomeDataManager::createForTesting(false);
        return static_cast<std::size_t>(store->getTotalWithArray({}));
    });
}

#define CARD_SCALE_BENCHMARK(name)          \
    BENCHMARK(name)                         \
        ->Unit(benchmark::kMicrosecond)     \
        ->Repetitions(5)                    \
        ->ComputeStatistics("min", minimum) \
        ->ReportAggregatesOnly(true)

CARD_SCALE_BENCHMARK(BM_LibraryFirstPage);
CARD_SCALE_BENCHMARK(BM_LibraryLaterPage);
CARD_SCALE_BENCHMARK(BM_LibraryFilteredPage);
CARD_SCALE_BENCHMARK(BM_LibraryCount);
CARD_SCALE_BENCHMARK(BM_LibraryFilteredCount);
CARD_SCALE_BENCHMARK(BM_KeywordSearch);
CARD_SCALE_BENCHMARK(BM_KeywordSearchNoMatch);
CARD_SCALE_BENCHMARK(BM_KeywordCount);
CARD_SCALE_BENCHMARK(BM_Combinations);
CARD_SCALE_BENCHMARK(BM_OpenWorkingCopy);

}  // namespace

BENCHMARK_MAIN();
