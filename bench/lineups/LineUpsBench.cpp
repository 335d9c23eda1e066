// Building the line-ups of a reply of 100 entries (six card ids each, half of them the player's,
// among 30 owned cards) from the parsed reply, against parsing that reply from its GB 18030
// bytes, as the loader's worker does both: the ratio of building to parsing is at most 1.5.
// The two are timed in turns, so both see the same machine.

#include "carddb/QZHeroAppElement.h"
#include "common/MyUtil.h"
#include "kit/base/Json.h"
#include "kit/base/Text.h"
#include "mycards/QZRecommendAppElement.h"
#include "mycards/screens/QZRecommendDataManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLineUps = 100;
constexpr int kOwned = 30;

[[nodiscard]] QZRecommendDataManager::CardList ownedCards() {
    QZRecommendDataManager::CardList cards;
    for (int id = 1; id <= kOwned; ++id) {
        auto card = QZHeroAppElement::create();
        card->string_id = std::to_string(1000 + id);
        card->string_name = "卡牌" + std::to_string(id);
        card->string_imageUrl = "http://127.0.0.1:8470/cards/" + card->string_id + ".png";
        cards.push_back(std::move(card));
    }
    return cards;
}

// The reply as the server sends it: GB 18030 text of a JSON list.
[[nodiscard]] std::string replyBytes() {
    kit::Json list = kit::Json::array();
    for (int n = 0; n < kLineUps; ++n) {
        std::string ids;
        for (int slot = 0; slot < 6; ++slot) {
            // Ids 1001 to 1060: about half owned.
            ids += (slot > 0 ? "," : "") + std::to_string(1001 + (n * 7 + slot * 11) % 60);
        }
        list.push_back(
            {{"name", "推荐阵容第" + std::to_string(n) + "号"},
             {"ids", ids},
             {"cskill", "裂空斩"},
             {"citem", "翠玉套组"},
             {"curl", "http://127.0.0.1:8470/pages/lineup/" + std::to_string(n) + ".html"},
             {"ctitle", "竞技场"},
             {"msg", ""}});
    }
    const auto bytes = kit::text::encodeGb18030(kit::json::dump(list));
    if (!bytes) {
        std::fprintf(stderr, "the reply does not encode\n");
        std::abort();
    }
    return *bytes;
}

[[nodiscard]] double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[nodiscard]] double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void BuildLineUpsFromReply(benchmark::State& state) {
    const auto cards = ownedCards();
    const std::optional<std::string> bytes = replyBytes();
    const auto parsed = MyUtil::ParseJSONData(bytes, true, std::nullopt);
    if (!parsed || !parsed->is_array() || parsed->size() != std::size_t(kLineUps)) {
        std::fprintf(stderr, "the reply does not parse\n");
        std::abort();
    }
    std::vector<double> builds;
    std::vector<double> parses;
    for (auto _ : state) {
        parses.push_back(seconds([&bytes] {
            auto json = MyUtil::ParseJSONData(bytes, true, std::nullopt);
            benchmark::DoNotOptimize(json);
        }));
        builds.push_back(seconds([&parsed, &cards] {
            auto lineUps = QZRecommendDataManager::recommendsWithArray(*parsed, cards);
            benchmark::DoNotOptimize(lineUps);
        }));
    }
    const double build = median(builds);
    const double parse = median(parses);
    state.counters["build_us"] = build * 1e6;
    state.counters["parse_us"] = parse * 1e6;
    state.counters["ratio_to_parse"] = parse > 0 ? build / parse : 0;
}

BENCHMARK(BuildLineUpsFromReply)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
