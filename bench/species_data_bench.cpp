// Median Cover and the short-header statistic "St.Dev. 0.1-0.9" of the
// species-data column on synthetic tables of 10,000 to 1,000,000 relevés
// (5,000 species, 30 per relevé), next to one pass over all occurrence cells.
// Each is timed in thread CPU time (the machine is shared) together with the
// pass in the same run; "ratio" is its time over the pass's, and the costs per
// cell are reported so that the growth with the table can be read off.

#include <time.h>

#include <map>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "core/editing/species_data.h"
#include "synthetic_table.h"
#include "thread_clock.h"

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

using bench::threadCpuSeconds;

// Thread CPU seconds of one pass over the cells, the best of three.
double cellPassSeconds(const Table& t, std::int32_t releves) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpuSeconds();
        benchmark::DoNotOptimize(bench::releveBytesSum(t, releves));
        best = std::min(best, threadCpuSeconds() - start);
    }
    return best;
}

template <class Run>
void timed(benchmark::State& st, Run run) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    const double pass = cellPassSeconds(t, n);
    double cpu = 0;
    for (auto _ : st) {
        const double start = threadCpuSeconds();
        run(t);
        cpu += threadCpuSeconds() - start;
    }
    const double cells = static_cast<double>(n) * bench::kPerReleve;
    const auto iterations = static_cast<double>(st.iterations());
    st.counters["cpu_ms"] = 1000 * cpu / iterations;
    st.counters["pass_cpu_ms"] = 1000 * pass;
    st.counters["ratio"] = cpu / iterations / pass;
    st.counters["ns_per_cell"] = 1e9 * cpu / iterations / cells;
}

void BM_CellPass(benchmark::State& st) {
    timed(st, [&](const Table& t) { benchmark::DoNotOptimize(bench::releveBytesSum(t, static_cast<std::int32_t>(st.range(0)))); });
}

void BM_MedianCover(benchmark::State& st) {
    timed(st, [](const Table& t) { benchmark::DoNotOptimize(coverStatisticTexts(t, CoverStatistic::Median, 0)); });
}

void BM_CentralBandDeviation(benchmark::State& st) {
    timed(st, [](const Table& t) {
        benchmark::DoNotOptimize(headerStatisticTexts(t, HeaderStatistic::CentralBandDeviation));
    });
}

}  // namespace

BENCHMARK(BM_CellPass)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianCover)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentralBandDeviation)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
