// Sort Relevés and Sort Species on synthetic tables of 10,000 to 1,000,000
// relevés (5,000 species, 30 per relevé), next to one pass over the cells
// and next to std::sort of the same keys. Per-relevé costs are reported as
// counters, so that the growth from 10,000 to 1,000,000 can be read off.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/sorting/sort_releves_engine.h"
#include "core/sorting/sort_species_engine.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

// One table per size, built once for every benchmark of that size.
AppState& tableOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (slot) return *slot;
    slot = std::make_unique<AppState>();
    bench::buildSyntheticTable(*slot, releves);
    return *slot;
}

void perReleve(benchmark::State& st, std::int32_t releves) {
    st.counters["ns_per_releve"] = benchmark::Counter(static_cast<double>(releves) * st.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CellPass(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(bench::releveBytesSum(t, n));
    perReleve(st, n);
}

void BM_SortRelevesEngine(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(sorting::sortRelevesOrder(t, {}));
    perReleve(st, n);
}

// The quicksort alone, and std::sort, on the same relevé keys.
void BM_FifoSortReleveKeys(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    const sorting::ReleveKeys keys = sorting::sortRelevesKeys(t, {});
    for (auto _ : st) benchmark::DoNotOptimize(sorting::sortRelevesByKeys(keys.keys, sorting::kAllColours));
    perReleve(st, n);
}

void BM_StdSortReleveKeys(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    const sorting::ReleveKeys keys = sorting::sortRelevesKeys(t, {});
    for (auto _ : st) {
        std::vector<sorting::ReleveKey> sorted(keys.keys.begin() + 1, keys.keys.end());
        std::sort(sorted.begin(), sorted.end(), [](const sorting::ReleveKey& a, const sorting::ReleveKey& b) {
            return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) > 0;
        });
        benchmark::DoNotOptimize(sorted.data());
    }
    perReleve(st, n);
}

void BM_SortSpeciesEngine(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    const Table& t = tableOf(n).table;
    for (auto _ : st) benchmark::DoNotOptimize(sorting::sortSpeciesOrder(t, {}));
    perReleve(st, n);
}

// The whole command: undo backup, progress, keys, sort and installing.
void BM_SortRelevesCommand(benchmark::State& st) {
    const auto n = static_cast<std::int32_t>(st.range(0));
    AppState& state = tableOf(n);
    ScriptedPlatform platform;
    for (auto _ : st) benchmark::DoNotOptimize(sortReleves(state, {}, platform));
    perReleve(st, n);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CellPass)->Apply(sizes);
BENCHMARK(BM_SortRelevesEngine)->Apply(sizes);
BENCHMARK(BM_FifoSortReleveKeys)->Apply(sizes);
BENCHMARK(BM_StdSortReleveKeys)->Apply(sizes);
BENCHMARK(BM_SortSpeciesEngine)->Apply(sizes);
BENCHMARK(BM_SortRelevesCommand)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
