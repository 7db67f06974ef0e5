// Median Cover and the short-header statistic "St.Dev. 0.1-0.9" of the
// species-data column on synthetic tables of 10,000 to 1,000,000 relevés
// (5,000 species, 30 per relevé), next to one pass over all occurrence cells.
// Costs per cell are reported as counters, so that the growth with the
// table can be read off.

#include <map>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "core/editing/species_data.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

AppState& tableOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (slot) return *slot;
    slot = std::make_unique<AppState>();
    bench::buildSyntheticTable(*slot, releves);
    // Short headers of many values, so that the order statistics have work.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(0, 99999);
    for (std::int32_t id = 1; id <= releves; ++id) slot->table.shortHeaderValues[id] = std::to_string(value(random));
    return *slot;
}

void perCell(benchmark::State& st, std::int32_t releves) {
    const double cells = static_cast<double>(releves) * bench::kPerReleve;
    st.counters["ns_per_cell"] =
        benchmark::Counter(cells * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CellPass(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(bench::releveBytesSum(t, n));
    perCell(st, n);
}

void BM_MedianCover(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(coverStatisticTexts(t, CoverStatistic::Median, 0));
    perCell(st, n);
}

void BM_CentralBandDeviation(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(headerStatisticTexts(t, HeaderStatistic::CentralBandDeviation));
    perCell(st, n);
}

}  // namespace

BENCHMARK(BM_CellPass)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianCover)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentralBandDeviation)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
